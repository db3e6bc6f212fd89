#pragma once
// A typed notification and the connections that listen to it. A connection ends when its
// `NotifierConnection` is destroyed, so a listener that owns its connection can never be told
// after it is gone, and it may outlive the notifier as well.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvalis::editor {

namespace detail {
// What a connection needs to end itself: the notifier's listener table, if it still exists.
class ListenerTable {
  public:
    virtual ~ListenerTable() = default;
    virtual void disconnect(uint64_t id) = 0;
};
} // namespace detail

// Move-only; ends every connection it holds when destroyed. `+=` gathers several into one.
class NotifierConnection {
  public:
    NotifierConnection() = default;
    NotifierConnection(std::weak_ptr<detail::ListenerTable> table, uint64_t id) { links_.push_back({table, id}); }
    NotifierConnection(NotifierConnection&&) noexcept = default;
    NotifierConnection& operator=(NotifierConnection&& other) noexcept {
        if (this != &other) {
            disconnect();
            links_ = std::move(other.links_);
        }
        return *this;
    }
    NotifierConnection(const NotifierConnection&) = delete;
    NotifierConnection& operator=(const NotifierConnection&) = delete;
    ~NotifierConnection() { disconnect(); }

    NotifierConnection& operator+=(NotifierConnection&& other) {
        for (auto& link : other.links_) links_.push_back(std::move(link));
        other.links_.clear();
        return *this;
    }

    void disconnect() {
        for (auto& [table, id] : links_)
            if (auto live = table.lock()) live->disconnect(id);
        links_.clear();
    }

  private:
    struct Link {
        std::weak_ptr<detail::ListenerTable> table;
        uint64_t id = 0;
    };
    std::vector<Link> links_;
};

template <typename... Args> class Notifier {
  public:
    using Listener = std::function<void(Args...)>;

    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;
    // Listeners belong to the object the notifier is part of: a move carries none along.
    Notifier(Notifier&&) noexcept : Notifier() {}
    Notifier& operator=(Notifier&&) noexcept { return *this; }

    [[nodiscard]] NotifierConnection connect(Listener listener) const {
        const uint64_t id = table_->add(std::move(listener));
        return NotifierConnection(table_, id);
    }

    // Tells every listener connected now. A listener may end its own or another's connection
    // while it is told; one whose connection has ended is not told afterwards.
    void notify(Args... args) const {
        for (const uint64_t id : table_->ids())
            // Held while it runs: the listener may end its own connection from inside.
            if (const std::shared_ptr<Listener> listener = table_->find(id)) (*listener)(args...);
    }

  private:
    class Table final : public detail::ListenerTable {
      public:
        uint64_t add(Listener listener) {
            entries_.push_back({++lastId_, std::make_shared<Listener>(std::move(listener))});
            return lastId_;
        }
        void disconnect(uint64_t id) override {
            std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
        }
        std::vector<uint64_t> ids() const {
            std::vector<uint64_t> ids;
            for (const Entry& entry : entries_) ids.push_back(entry.id);
            return ids;
        }
        std::shared_ptr<Listener> find(uint64_t id) const {
            for (const Entry& entry : entries_)
                if (entry.id == id) return entry.listener;
            return nullptr;
        }

      private:
        struct Entry {
            uint64_t id;
            std::shared_ptr<Listener> listener;
        };
        std::vector<Entry> entries_;
        uint64_t lastId_ = 0;
    };

    std::shared_ptr<Table> table_ = std::make_shared<Table>();
};

} // namespace orvalis::editor
