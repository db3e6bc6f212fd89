/*
 * Gathers change bits in held_ and passes them to the observers at once, or, while scopes are
 * open, when the last one closes. Nested scopes therefore end in one call carrying the union of
 * their bits.
 */
#include "editor/document/DocumentChanges.h"

#include <algorithm>

namespace orvalis::editor {

void DocumentNotifier::add(DocumentObserver& observer) {
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

void DocumentNotifier::remove(DocumentObserver& observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

void DocumentNotifier::notify(DocumentChanges changes) {
    held_ |= changes;
    if (openScopes_ == 0) deliver();
}

void DocumentNotifier::deliver() {
    if (held_.empty()) return;
    const DocumentChanges changes = held_;
    // Emptied before the calls, so bits reported during delivery form a new set instead of being
    // wiped afterwards.
    held_ = {};
    // A copy: an observer may stop observing while it is told.
    const std::vector<DocumentObserver*> told = observers_;
    // Each pointer is looked up again, which skips an observer removed earlier in this loop.
    for (DocumentObserver* observer : told)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->documentChanged(changes);
}

DocumentChangeScope::DocumentChangeScope(DocumentNotifier& notifier, DocumentChanges changes) : notifier_(notifier) {
    ++notifier_.openScopes_;
    notifier_.held_ |= changes;
}

DocumentChangeScope::~DocumentChangeScope() {
    if (--notifier_.openScopes_ == 0) notifier_.deliver();
}

} // namespace orvalis::editor
