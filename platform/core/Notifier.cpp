#include "platform/core/Notifier.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace {

// Notice types as small numbers, so a delivery compares numbers, not text. 0 is never handed out.
class NoticeTypes {
public:
    uint32_t intern(std::string_view type) {
        auto it = ids_.find(type);
        if (it != ids_.end()) return it->second;
        return ids_.emplace(std::string(type), static_cast<uint32_t>(ids_.size() + 1)).first->second;
    }
    // 0 for a type nobody has listened for or sent yet.
    uint32_t find(std::string_view type) const {
        auto it = ids_.find(type);
        return it == ids_.end() ? 0 : it->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> ids_;
};

NoticeTypes& noticeTypes() {
    static NoticeTypes types;
    return types;
}

}  // namespace

PLATFORM_DEFINE_CLASS_NAMED(Notice, "platform.events", "Notice")

void Notice::bindMembers(ClassBuilder<Notice>& b) {
    b.field<&Notice::type>("type");
    b.field<&Notice::bubbles>("bubbles");
    b.field<&Notice::cancelable>("cancelable");
    b.property<&Notice::target>("target");
    b.property<&Notice::currentTarget>("currentTarget");
}

Notifier* Notice::target() const { return target_.get(); }
Notifier* Notice::currentTarget() const { return current_.get(); }

void Notice::setCurrent(Notifier* current, NoticePhase phase) {
    current_ = Weak<Notifier>(current);
    phase_ = phase;
}

uint32_t Notice::internType() const {
    typeId_ = noticeTypes().intern(type);
    typeIdOf_ = type;
    return typeId_;
}

std::string Notice::toText() const { return "[Notice type=\"" + type + "\"]"; }

PLATFORM_DEFINE_CLASS_NAMED_NO_MEMBERS(Notifier, "platform.events", "Notifier")

Notifier::~Notifier() = default;

void Notifier::addEventListener(std::string_view type, const Ref<Function>& listener, bool capture, int priority,
                                bool /*weak*/) {
    if (!listener) return;
    const uint32_t id = noticeTypes().intern(type);
    for (auto& e : entries_)
        if (!e.dead && e.type == id && e.capture == capture && Function::same(e.fn.get(), listener.get())) return;
    const bool had = has(id);
    Entry entry{id, capture, false, priority, nextOrder_++, listener};
    if (delivering_ > 0) {
        entries_.push_back(std::move(entry));  // placed once the delivery is over
    } else {
        // Higher priority first, then registration order.
        auto at = std::upper_bound(entries_.begin(), entries_.end(), priority,
                                   [](int p, const Entry& e) { return p > e.priority; });
        entries_.insert(at, std::move(entry));
        ordered_ = entries_.size();
    }
    if (!had) listenersChanged(type, true);
}

void Notifier::removeEventListener(std::string_view type, const Function* listener, bool capture) {
    if (!listener) return;
    const uint32_t id = noticeTypes().find(type);
    if (id == 0) return;
    bool removed = false;
    for (auto& e : entries_) {
        if (!e.dead && e.type == id && e.capture == capture && Function::same(e.fn.get(), listener)) {
            e.dead = true;
            removed = true;
        }
    }
    if (!removed) return;
    anyDead_ = true;
    if (delivering_ == 0) compact();
    if (!has(id)) listenersChanged(type, false);
}

void Notifier::compact() {
    if (anyDead_) {
        std::erase_if(entries_, [](const Entry& e) { return e.dead; });
        anyDead_ = false;
    }
    if (ordered_ < entries_.size()) {
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            if (a.priority != b.priority) return a.priority > b.priority;
            return a.order < b.order;
        });
    }
    ordered_ = entries_.size();
}

bool Notifier::has(uint32_t type) const {
    for (auto& e : entries_)
        if (!e.dead && e.type == type) return true;
    return false;
}

bool Notifier::hasEventListener(std::string_view type) const {
    const uint32_t id = noticeTypes().find(type);
    return id != 0 && has(id);
}

size_t Notifier::listenerCount(std::string_view type) const {
    const uint32_t id = noticeTypes().find(type);
    if (id == 0) return 0;
    size_t n = 0;
    for (auto& e : entries_)
        if (!e.dead && e.type == id) ++n;
    return n;
}

void Notifier::deliverHere(Notice& notice, bool capturePhase) { deliver(notice, capturePhase); }

// In line in both ways in: a notice sent to a plain notifier costs no call
// beyond its listeners' own.
[[gnu::always_inline]] inline void Notifier::deliver(Notice& notice, bool capturePhase) {
    const size_t n = entries_.size();
    if (n == 0) return;
    Ref<Notifier> keep(this);
    struct Delivering {
        Notifier& n;
        explicit Delivering(Notifier& n) : n(n) { ++n.delivering_; }
        ~Delivering() {
            if (--n.delivering_ == 0 && (n.anyDead_ || n.ordered_ < n.entries_.size())) [[unlikely]]
                n.compact();
        }
    } delivering(*this);
    const uint32_t type = notice.typeId();
    // Only the entries that stood when the delivery began; entries never move
    // while it runs (see Entry), and a removed one is marked dead in place.
    if (ordered_ != n) [[unlikely]] {
        deliverOutOfOrder(notice, type, capturePhase, n);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.dead || e.type != type || e.capture != capturePhase) continue;
        // The entry holds its function until the delivery ends: it is only
        // marked dead meanwhile, never erased.
        if (!e.fn->callHeldWith(&notice)) {
            deliverBoxed(notice, type, capturePhase, i, n);
            return;
        }
        if (notice.immediatePropagationStopped()) return;
    }
}

void Notifier::deliverBoxed(Notice& notice, uint32_t type, bool capturePhase, size_t from, size_t n) {
    // The rest of an in-order delivery, from a listener that takes the notice
    // as a value: it is boxed once for the rest.
    const Value arg(static_cast<const Object*>(&notice));
    for (size_t i = from; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.dead || e.type != type || e.capture != capturePhase) continue;
        if (!e.fn->callHeldWith(&notice)) e.fn->callHeld(Args(&arg, 1));
        if (notice.immediatePropagationStopped()) return;
    }
}

void Notifier::deliverOutOfOrder(Notice& notice, uint32_t type, bool capturePhase, size_t n) {
    // A delivery inside another one, after listeners were added: those wait
    // at the end, so put this delivery's share in order first.
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i)
        if (entries_[i].type == type && entries_[i].capture == capturePhase) order.push_back(i);
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        if (x.priority != y.priority) return x.priority > y.priority;
        return x.order < y.order;
    });
    const Value arg(static_cast<const Object*>(&notice));
    for (size_t i : order) {
        const Entry& e = entries_[i];
        if (e.dead) continue;
        if (!e.fn->callHeldWith(&notice)) e.fn->callHeld(Args(&arg, 1));
        if (notice.immediatePropagationStopped()) return;
    }
}

bool Notifier::dispatchEvent(const Ref<Notice>& notice) {
    if (!notice) return false;
    notice->beginDelivery(this);
    deliver(*notice, false);
    return !notice->defaultPrevented();
}

}  // namespace platform
