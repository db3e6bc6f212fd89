#pragma once
// How the document tells others what changed: observers hear of every change once it is made,
// with what it touched. A run of changes (a modifier, an open, a spread of objects) can be held in
// a `DocumentChangeScope`; its observers then hear of the whole run once, when the outermost
// scope ends, so a burst of changes costs a watcher one look instead of many.
#include <cstdint>
#include <vector>

namespace orvalis::editor {

enum class DocumentChange : uint8_t {
    Heights = 1,  // the height field (normals follow the heights and are not told apart)
    Objects = 2,  // the object list or any object's fields
    Settings = 4, // the world settings
};

// A set of DocumentChange values.
class DocumentChanges {
  public:
    constexpr DocumentChanges() = default;
    constexpr DocumentChanges(DocumentChange change) : bits_(static_cast<uint8_t>(change)) {}
    static constexpr DocumentChanges All() {
        return DocumentChanges(DocumentChange::Heights) | DocumentChange::Objects | DocumentChange::Settings;
    }

    constexpr bool has(DocumentChange change) const { return (bits_ & static_cast<uint8_t>(change)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr DocumentChanges& operator|=(DocumentChanges other) {
        bits_ = static_cast<uint8_t>(bits_ | other.bits_);
        return *this;
    }
    friend constexpr DocumentChanges operator|(DocumentChanges a, DocumentChanges b) { return a |= b; }
    friend constexpr bool operator==(DocumentChanges a, DocumentChanges b) = default;

  private:
    uint8_t bits_ = 0;
};

class DocumentObserver {
  public:
    virtual ~DocumentObserver() = default;
    // Called on the thread that changed the document, after the change. An observer must not
    // change the document from here; it looks at it later, or copies what it needs now.
    virtual void documentChanged(DocumentChanges changes) = 0;
};

// The observers of one document and the changes held for them. It belongs to the document object
// it lives in: moving a document's contents elsewhere carries no observers along.
class DocumentNotifier {
  public:
    DocumentNotifier() = default;
    DocumentNotifier(const DocumentNotifier&) = delete;
    DocumentNotifier& operator=(const DocumentNotifier&) = delete;
    DocumentNotifier(DocumentNotifier&&) noexcept {}
    DocumentNotifier& operator=(DocumentNotifier&&) noexcept { return *this; }

    void add(DocumentObserver& observer);
    void remove(DocumentObserver& observer);
    // Tells the observers now, or when the outermost scope ends while one is open.
    void notify(DocumentChanges changes);

  private:
    friend class DocumentChangeScope;
    void deliver();

    std::vector<DocumentObserver*> observers_;
    int openScopes_ = 0;
    DocumentChanges held_;
};

// Holds a document's notifications while it lives; `changes` are added for the code it spans,
// which may then write the document's members directly and still be heard of, on every way out.
class DocumentChangeScope {
  public:
    DocumentChangeScope(DocumentNotifier& notifier, DocumentChanges changes);
    ~DocumentChangeScope();
    DocumentChangeScope(const DocumentChangeScope&) = delete;
    DocumentChangeScope& operator=(const DocumentChangeScope&) = delete;

  private:
    DocumentNotifier& notifier_;
};

} // namespace orvalis::editor
