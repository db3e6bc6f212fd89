#pragma once
// What takes the texture's columns as the colour synthesis finishes them (the tile writer), and
// may hold the synthesis back so that it never runs far ahead of it.

namespace orvalis::editor {

class TexelColumnSink {
  public:
    virtual ~TexelColumnSink() = default;
    // On a worker, before it colours the columns from `firstColumn` on; may wait.
    virtual void BeforeColouring(int firstColumn) = 0;
    // Column `column` and every one before it are final (on the reporting thread, in order).
    virtual void ColumnDone(int column) = 0;
};

} // namespace orvalis::editor
