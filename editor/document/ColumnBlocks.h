#pragma once
// Runs a column-wise stage over blocks of adjacent columns on several threads while the calling
// thread reports every column, in increasing order, once it and all columns before it are done.
// Progress and event processing therefore stay on the calling thread and rise monotonically.
#include <algorithm>
#include <functional>

namespace orvalis::editor {

struct ColumnBlocks {
    int columns;    // columns 0..columns-1
    int blockWidth; // columns per unit of work
    int blockCount() const { return (columns + blockWidth - 1) / blockWidth; }
    int firstColumn(int block) const { return block * blockWidth; }
    int endColumn(int block) const { return std::min(columns, firstColumn(block) + blockWidth); }
};

// 0 means one thread per processor this process may use.
unsigned ResolveThreadCount(unsigned requested);

// Calls work(block) for every block, on `threads` threads (on the calling thread alone, in block
// order, when threads is 1), and columnDone(column) on the calling thread for each column in order.
void RunColumnBlocks(const ColumnBlocks& layout, unsigned threads, const std::function<void(int block)>& work,
                     const std::function<void(int column)>& columnDone);

} // namespace orvalis::editor
