#pragma once
// A small listener list for the controls' C++-side events (a button's click, a scroll view's value change),
// with the same surface as the script binding's ScriptEvent so that the controls can switch to it by changing
// one alias: addListener returns an id, removeListener(id), removeAllListeners, listenerCount, invoke.
//
// Listeners run in the order they were added. Adding or removing listeners while the event is being invoked is
// safe: a removed listener is not called again (even later in the same pass), an added one is first called on
// the next invoke. A listener that throws ends the pass; the exception leaves invoke(). Copying an event copies
// its listeners.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quarn::rt {

template <class... A>
class ControlEvent {
public:
    using ListenerId = std::uint32_t;

    ControlEvent() = default;
    ControlEvent(const ControlEvent& other) : listeners_(other.liveListeners()), nextId_(other.nextId_) {}
    ControlEvent& operator=(const ControlEvent& other) {
        if (this != &other) {
            listeners_ = other.liveListeners();
            nextId_ = other.nextId_;
            dirty_ = invoking_ > 0;
        }
        return *this;
    }

    ListenerId addListener(std::function<void(A...)> fn) {
        ListenerId id = nextId_++;
        if (nextId_ == 0) nextId_ = 1;
        listeners_.push_back(Entry{id, std::make_unique<std::function<void(A...)>>(std::move(fn)), false});
        return id;
    }
    void removeListener(ListenerId id) {
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i].id == id && !listeners_[i].removed) {
                drop(i);
                return;
            }
        }
    }
    void removeAllListeners() {
        for (std::size_t i = listeners_.size(); i-- > 0;) drop(i);
    }
    std::size_t listenerCount() const noexcept {
        std::size_t n = 0;
        for (const Entry& e : listeners_) n += e.removed ? 0 : 1;
        return n;
    }

    void invoke(A... args) {
        const std::size_t count = listeners_.size();  // listeners added during the pass wait for the next one
        ++invoking_;
        struct Guard {
            ControlEvent& ev;
            ~Guard() {
                if (--ev.invoking_ == 0 && ev.dirty_) ev.compact();
            }
        } guard{*this};
        for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
            if (listeners_[i].removed) continue;
            // Held by pointer: a listener that adds listeners may move the list, but not the function it runs in.
            std::function<void(A...)>* fn = listeners_[i].fn.get();
            (*fn)(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::unique_ptr<std::function<void(A...)>> fn;
        bool removed;
    };

    std::vector<Entry> liveListeners() const {
        std::vector<Entry> out;
        for (const Entry& e : listeners_) {
            if (!e.removed) out.push_back(Entry{e.id, std::make_unique<std::function<void(A...)>>(*e.fn), false});
        }
        return out;
    }
    void drop(std::size_t i) {
        if (invoking_ > 0) {
            listeners_[i].removed = true;
            dirty_ = true;
        } else {
            listeners_.erase(listeners_.begin() + std::ptrdiff_t(i));
        }
    }
    void compact() {
        std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
        dirty_ = false;
    }

    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
    int invoking_ = 0;
    bool dirty_ = false;
};

}  // namespace quarn::rt
