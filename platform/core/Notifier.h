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
        // `type` is a public field: the id stands while its text is the text the id was taken for.
        if (type.size() == typeSize_ && sameText(typeText_, type.data(), typeSize_)) return typeId_;
        return internType();
    }

    std::string toText() const override;

private:
    friend class Notifier;
    // Out of line, so that the check above stays small enough to sit in line.
    [[gnu::noinline]] uint32_t internType() const;
    // Notice types are short and this runs for every notice sent: a word at a
    // time, in line. Both texts are std::string's, which keep a NUL past their
    // end, so a text shorter than a word is read in two overlapping loads.
    static bool sameText(const char* x, const char* y, size_t n) {
        auto load = [](const char* p, auto w) {
            std::memcpy(&w, p, sizeof w);
            return w;
        };
        if (n >= 8) {
            // Whole words, then the last word (which may overlap the one before).
            for (size_t i = 0; i + 8 < n; i += 8)
                if (load(x + i, uint64_t{}) != load(y + i, uint64_t{})) return false;
            return load(x + n - 8, uint64_t{}) == load(y + n - 8, uint64_t{});
        }
        if (n >= 3)  // 4 to 8 bytes with the NUL
            return load(x, uint32_t{}) == load(y, uint32_t{}) &&
                   load(x + n - 3, uint32_t{}) == load(y + n - 3, uint32_t{});
        // 0 to 2 bytes: the first and the last (for none, the NUL twice)
        return x[0] == y[0] && x[n >> 1] == y[n >> 1];
    }

    Weak<Notifier> target_;
    Weak<Notifier> current_;  // stands only while currentIsTarget_ is false
    // Set together as a delivery begins.
    NoticePhase phase_ = NoticePhase::None;
    bool stopped_ = false;
    bool stoppedNow_ = false;
    bool prevented_ = false;
    bool currentIsTarget_ = false;
    mutable uint32_t typeId_ = 0;
    // The text typeId_ was taken for, as interned (it lives as long as the
    // program); no text has the first size.
    mutable size_t typeSize_ = ~size_t{0};
    mutable const char* typeText_ = nullptr;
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
        // The type, the capture flag and the dead mark in one word: a delivery
        // picks its entries with one compare (see keyOf).
        uint64_t key;
        // The listener's way in (see Function), kept here so that a delivery
        // reads one entry and nothing else before the call.
        void (*direct)(void* callable, Object* arg);
        void* callable;
        Ref<Function> fn;
        int priority;
        uint64_t order;
    };
    static constexpr uint64_t captureBit = uint64_t{1} << 32;
    static constexpr uint64_t deadBit = uint64_t{1} << 33;
    static uint64_t keyOf(uint32_t type, bool capture) { return type | (capture ? captureBit : 0); }
    // state_ counts the deliveries running in its upper bits, and says in its
    // two lowest why compact() has work: a removal left a dead entry, or an
    // addition during a delivery waits at the end.
    enum State : uint32_t { Dead = 1, Unordered = 2, OneDelivery = 4 };
    bool delivering() const { return state_ >= OneDelivery; }

    bool has(uint32_t type) const;
    struct Delivering;
    void deliver(Notice& notice, bool capturePhase);
    [[gnu::noinline]] void deliverSeveral(Notice& notice, uint64_t key, size_t from, size_t count);
    void deliverBoxed(Notice& notice, uint64_t key, size_t from, size_t count);
    void deliverOutOfOrder(Notice& notice, uint64_t key, size_t count);
    void compact();
    std::vector<Entry> entries_;
    uint32_t state_ = 0;
    uint64_t nextOrder_ = 0;
};

inline Notifier* Notice::target() const { return target_.get(); }
inline Notifier* Notice::currentTarget() const { return currentIsTarget_ ? target_.get() : current_.get(); }

// In line: it runs for every notice sent.
inline void Notice::beginDelivery(Notifier* target) {
    // A notice sent again by the same notifier keeps its reference.
    if (target_.get() != target) target_ = Weak<Notifier>(target);
    phase_ = NoticePhase::AtTarget;
    stopped_ = stoppedNow_ = prevented_ = false;
    currentIsTarget_ = true;
}

}  // namespace platform
