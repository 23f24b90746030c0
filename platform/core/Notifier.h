#pragma once
// The platform notifier: listeners by notice type, with priority and a weak
// flag, delivered in priority order and then in registration order, with the
// notifier as the notice's target.
//
// Registering the same listener (the same Function, or closures of one object
// and method) for the same type and capture flag again adds no second
// delivery. Delivery runs over a snapshot taken when it begins: listeners
// added during delivery are not called for the current notice, listeners
// removed during delivery are not called after their removal, and a notifier
// freed or torn down during its own delivery is safe (the delivery holds it).
//
// "Weak" here means a registration never keeps the listener's own object
// alive: method closures hold their object weakly (see Function.h). The
// notifier itself holds the Function.

#include "platform/core/ClassInfo.h"
#include "platform/core/Function.h"
#include "platform/core/Value.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Notifier;

enum class NoticePhase : uint8_t { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Notice : public Object {
    PLATFORM_CLASS(Notice, Object)
public:
    explicit Notice(std::string type = "", bool bubbles = false, bool cancelable = false)
        : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}

    std::string type;
    bool bubbles = false;
    bool cancelable = false;

    Notifier* target() const;
    Notifier* currentTarget() const;
    NoticePhase phase() const { return phase_; }
    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() {
        stopped_ = true;
        stoppedNow_ = true;
    }
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedNow_; }
    void preventDefault() { prevented_ = true; }
    bool defaultPrevented() const { return prevented_; }

    // Used by notifiers while delivering.
    void beginDelivery(Notifier* target);
    void setCurrent(Notifier* current, NoticePhase phase);
    // The type as a small number, the same for every notice of that type.
    [[gnu::always_inline]] uint32_t typeId() const {
        // `type` is a public field: the id stands while the text it was taken from does.
        if (typeId_ != 0 && sameText(typeIdOf_, type)) return typeId_;
        return internType();
    }

    std::string toText() const override;

private:
    // Out of line, so that the check above stays small enough to sit in line.
    [[gnu::noinline]] uint32_t internType() const;
    // Notice types are short and this runs for every notice sent: a word at a
    // time, in line.
    static bool sameText(std::string_view a, std::string_view b) {
        const size_t n = a.size();
        if (n != b.size()) return false;
        const char* x = a.data();
        const char* y = b.data();
        auto word = [](const char* p) {
            uint64_t w;
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        if (n >= 8) {
            // Whole words, then the last word (which may overlap the one before).
            for (size_t i = 0; i + 8 < n; i += 8)
                if (word(x + i) != word(y + i)) return false;
            return word(x + n - 8) == word(y + n - 8);
        }
        for (size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return false;
        return true;
    }

    Weak<Notifier> target_;
    Weak<Notifier> current_;
    NoticePhase phase_ = NoticePhase::None;
    bool stopped_ = false;
    bool stoppedNow_ = false;
    bool prevented_ = false;
    mutable uint32_t typeId_ = 0;
    mutable std::string typeIdOf_;
};

class Notifier : public Object {
    PLATFORM_CLASS(Notifier, Object)
public:
    Notifier() = default;
    ~Notifier() override;

    void addEventListener(std::string_view type, const Ref<Function>& listener, bool capture = false, int priority = 0,
                          bool weak = true);
    void removeEventListener(std::string_view type, const Function* listener, bool capture = false);
    void removeEventListener(std::string_view type, const Ref<Function>& listener, bool capture = false) {
        removeEventListener(type, listener.get(), capture);
    }
    bool hasEventListener(std::string_view type) const;
    // Listeners here or, for display objects, on the notice's way through the tree.
    virtual bool willTrigger(std::string_view type) const { return hasEventListener(type); }
    size_t listenerCount(std::string_view type) const;

    // Delivers the notice with this notifier as target. Returns false when a
    // listener prevented the default.
    virtual bool dispatchEvent(const Ref<Notice>& notice);
    bool dispatch(std::string_view type) { return dispatchEvent(make<Notice>(std::string(type))); }

    // Calls this notifier's listeners of the notice's type for one phase
    // (capture listeners when capturePhase), with this as current target.
    void deliverHere(Notice& notice, bool capturePhase);

protected:
    // Display objects hear of their first and last listener of a type
    // (the per-frame notice is broadcast to exactly those).
    virtual void listenersChanged(std::string_view /*type*/, bool /*hasAny*/) {}

private:
    // Entries stay in delivery order (priority, then registration). While a
    // delivery runs none moves: removals only mark theirs dead and additions
    // go to the end, so a delivery walks the entries that stood when it began
    // by index; compact() tidies up once the outermost delivery returns.
    struct Entry {
        uint32_t type;
        bool capture;
        bool dead;
        int priority;
        uint64_t order;
        Ref<Function> fn;
    };
    bool has(uint32_t type) const;
    void deliver(Notice& notice, bool capturePhase);
    void deliverBoxed(Notice& notice, uint32_t type, bool capturePhase, size_t from, size_t count);
    void deliverOutOfOrder(Notice& notice, uint32_t type, bool capturePhase, size_t count);
    void compact();
    std::vector<Entry> entries_;
    size_t ordered_ = 0;  // entries_[0, ordered_) are in delivery order
    bool anyDead_ = false;
    int delivering_ = 0;
    uint64_t nextOrder_ = 0;
};

// In line: it runs for every notice sent.
inline void Notice::beginDelivery(Notifier* target) {
    // A notice sent again by the same notifier keeps its references.
    if (target_.get() != target || !target) target_ = Weak<Notifier>(target);
    if (current_.get() != target || !target) current_ = Weak<Notifier>(target);
    phase_ = NoticePhase::AtTarget;
    stopped_ = stoppedNow_ = prevented_ = false;
}

}  // namespace platform
