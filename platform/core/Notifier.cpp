#include "platform/core/Notifier.h"

#include <algorithm>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Notice, "platform.events", "Notice",
    b.field<&Notice::type>("type");
    b.field<&Notice::bubbles>("bubbles");
    b.field<&Notice::cancelable>("cancelable");
    b.property<&Notice::target>("target");
    b.property<&Notice::currentTarget>("currentTarget");
)

Notifier* Notice::target() const { return target_.get(); }
Notifier* Notice::currentTarget() const { return current_.get(); }

void Notice::beginDelivery(Notifier* target) {
    target_ = Weak<Notifier>(target);
    current_ = Weak<Notifier>(target);
    phase_ = NoticePhase::AtTarget;
    stopped_ = stoppedNow_ = prevented_ = false;
}

void Notice::setCurrent(Notifier* current, NoticePhase phase) {
    current_ = Weak<Notifier>(current);
    phase_ = phase;
}

std::string Notice::toText() const { return "[Notice type=\"" + type + "\"]"; }

PLATFORM_DEFINE_CLASS_NAMED(Notifier, "platform.events", "Notifier",

)

Notifier::~Notifier() = default;

void Notifier::addEventListener(std::string_view type, const Ref<Function>& listener, bool capture, int priority,
                                bool /*weak*/) {
    if (!listener) return;
    for (auto& e : entries_)
        if (!e.dead && e.capture == capture && e.type == type && Function::same(e.fn.get(), listener.get())) return;
    bool had = hasEventListener(type);
    entries_.push_back(Entry{std::string(type), listener, capture, priority, nextOrder_++, false});
    // Higher priority first, then registration order.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.order < b.order;
    });
    if (!had) listenersChanged(type, true);
}

void Notifier::removeEventListener(std::string_view type, const Function* listener, bool capture) {
    if (!listener) return;
    bool removed = false;
    for (auto& e : entries_) {
        if (!e.dead && e.capture == capture && e.type == type && Function::same(e.fn.get(), listener)) {
            e.dead = true;
            removed = true;
        }
    }
    if (!removed) return;
    if (delivering_ == 0) compact();
    if (!hasEventListener(type)) listenersChanged(type, false);
}

void Notifier::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                   entries_.end());
}

bool Notifier::hasEventListener(std::string_view type) const {
    for (auto& e : entries_)
        if (!e.dead && e.type == type) return true;
    return false;
}

size_t Notifier::listenerCount(std::string_view type) const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e.dead && e.type == type) ++n;
    return n;
}

void Notifier::deliverHere(Notice& notice, bool capturePhase) {
    // Snapshot: the entries as they stand now, by their order numbers.
    std::vector<std::pair<uint64_t, Ref<Function>>> snapshot;
    for (auto& e : entries_)
        if (!e.dead && e.capture == capturePhase && e.type == notice.type) snapshot.emplace_back(e.order, e.fn);
    if (snapshot.empty()) return;
    Ref<Notifier> keep(this);
    Ref<Notice> keepNotice(&notice);
    ++delivering_;
    for (auto& [order, fn] : snapshot) {
        // Skip a listener removed since the snapshot was taken.
        bool live = false;
        for (auto& e : entries_)
            if (e.order == order) {
                live = !e.dead;
                break;
            }
        if (!live) continue;
        Value arg(keepNotice);
        fn->call(Args(&arg, 1));
        if (notice.immediatePropagationStopped()) break;
    }
    if (--delivering_ == 0) compact();
}

bool Notifier::dispatchEvent(const Ref<Notice>& notice) {
    if (!notice) return false;
    notice->beginDelivery(this);
    deliverHere(*notice, false);
    return !notice->defaultPrevented();
}

}  // namespace platform
