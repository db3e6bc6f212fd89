/*
 * Counts open scopes on the document and marks what each writable view may touch, so closing the
 * last scope delivers one combined notice.
 */
#include "editor/document/DocumentChanges.h"

#include <utility>

#include "editor/document/LandscapeDocument.h"

namespace orvalis::editor {

DocumentChangeScope::DocumentChangeScope(LandscapeDocument& doc) : doc_(doc) { ++doc_.openScopes_; }

DocumentChangeScope::~DocumentChangeScope() {
    if (--doc_.openScopes_ == 0) doc_.deliverPendingChanges();
}

GridCells DocumentChangeScope::heights(GridRegion region) & {
    auto& touched = doc_.pending_.heights;
    // Calls for x 0..3 and x 10..12 are reported as the single range 0..12, the columns between
    // included.
    touched = touched ? touched->united(region) : region;
    return GridCells(doc_.landscape_.data());
}

bool DocumentChangeScope::replaceCells(std::vector<LandscapeCell> cells) & {
    if (cells.size() != doc_.landscape_.size()) return false;
    // The cells now live in other storage, so views from an earlier heights() call must not be
    // used after this.
    doc_.landscape_ = std::move(cells);
    doc_.pending_.heights = GridRegion::Whole();
    return true;
}

ObjectEntry& DocumentChangeScope::object(int32_t n) & {
    doc_.pending_.objects = true;
    // at() throws for a slot outside the list, a negative n included.
    return doc_.objects_.at(static_cast<size_t>(n));
}

void DocumentChangeScope::replaceObjects(std::vector<ObjectEntry> slots, int32_t count) & {
    doc_.pending_.objects = true;
    doc_.objects_ = std::move(slots);
    doc_.objectCount_ = count;
}

WorldSettings& DocumentChangeScope::settings() & {
    doc_.pending_.settings = true;
    return doc_.settings_;
}

} // namespace orvalis::editor
