#include "platform/core/Notifier.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace {

// Notice types as small numbers, so a delivery compares numbers, not text. 0 is never handed out.
class NoticeTypes {
public:
    uint32_t intern(std::string_view type) { return entry(type).second; }
    // The id with its text, which stays where it is for the rest of the run.
    const std::pair<const std::string, uint32_t>& entry(std::string_view type) {
        auto it = ids_.find(type);
        if (it != ids_.end()) return *it;
        return *ids_.emplace(std::string(type), static_cast<uint32_t>(ids_.size() + 1)).first;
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

void Notice::setCurrent(Notifier* current, NoticePhase phase) {
    phase_ = phase;
    currentIsTarget_ = current == target_.get();
    if (!currentIsTarget_ && current_.get() != current) current_ = Weak<Notifier>(current);
}

uint32_t Notice::internType() const {
    const auto& entry = noticeTypes().entry(type);
    typeText_ = entry.first.data();
    typeSize_ = entry.first.size();
    typeId_ = entry.second;
    return typeId_;
}

std::string Notice::toText() const { return "[Notice type=\"" + type + "\"]"; }

PLATFORM_DEFINE_CLASS_NAMED_NO_MEMBERS(Notifier, "platform.events", "Notifier")

Notifier::~Notifier() = default;

void Notifier::addEventListener(std::string_view type, const Ref<Function>& listener, bool capture, int priority,
                                bool /*weak*/) {
    if (!listener) return;
    const uint32_t id = noticeTypes().intern(type);
    const uint64_t key = keyOf(id, capture);
    for (auto& e : entries_)
        if (e.key == key && Function::same(e.fn.get(), listener.get())) return;
    const bool had = has(id);
    Entry entry{key, listener->direct_, listener->callable_, listener, priority, nextOrder_++};
    if (delivering()) {
        entries_.push_back(std::move(entry));  // placed once the delivery is over
        state_ |= Unordered;
    } else {
        // Higher priority first, then registration order.
        auto at = std::upper_bound(entries_.begin(), entries_.end(), priority,
                                   [](int p, const Entry& e) { return p > e.priority; });
        entries_.insert(at, std::move(entry));
    }
    if (!had) listenersChanged(type, true);
}

void Notifier::removeEventListener(std::string_view type, const Function* listener, bool capture) {
    if (!listener) return;
    const uint32_t id = noticeTypes().find(type);
    if (id == 0) return;
    const uint64_t key = keyOf(id, capture);
    bool removed = false;
    for (auto& e : entries_) {
        if (e.key == key && Function::same(e.fn.get(), listener)) {
            e.key |= deadBit;
            removed = true;
        }
    }
    if (!removed) return;
    state_ |= Dead;
    if (!delivering()) compact();
    if (!has(id)) listenersChanged(type, false);
}

void Notifier::compact() {
    if (state_ & Dead) std::erase_if(entries_, [](const Entry& e) { return (e.key & deadBit) != 0; });
    if (state_ & Unordered) {
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            if (a.priority != b.priority) return a.priority > b.priority;
            return a.order < b.order;
        });
    }
    state_ &= ~uint32_t{Dead | Unordered};
}

bool Notifier::has(uint32_t type) const {
    // A live entry of either phase.
    for (auto& e : entries_)
        if ((e.key & ~captureBit) == type) return true;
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
        if ((e.key & ~captureBit) == id) ++n;
    return n;
}

void Notifier::deliverHere(Notice& notice, bool capturePhase) { deliver(notice, capturePhase); }

// Holds the notifier, and counts the delivery so that removals meanwhile only
// mark their entries dead; the outermost one tidies up before letting go.
struct Notifier::Delivering {
    Notifier& n;
    explicit Delivering(Notifier& n) : n(n) {
        n.retainRef();
        n.state_ += OneDelivery;
    }
    Delivering(const Delivering&) = delete;
    Delivering& operator=(const Delivering&) = delete;
    ~Delivering() {
        // The outermost delivery, with something to tidy.
        if ((n.state_ -= OneDelivery) - 1 < OneDelivery - 1) [[unlikely]]
            n.compact();
        n.releaseRef();
    }
};

// In line in both ways in: a notice sent to a plain notifier costs no call
// beyond its listeners' own. The common case, one listener of the type and
// phase that takes the notice as it is, needs no walk after its call; the
// rest goes out of line.
[[gnu::always_inline]] inline void Notifier::deliver(Notice& notice, bool capturePhase) {
    const Entry* const first = entries_.data();
    const Entry* const end = first + entries_.size();
    if (first == end) return;
    const uint64_t key = keyOf(notice.typeId(), capturePhase);
    const Entry* hit = first;
    while (hit != end && hit->key != key) ++hit;
    if (hit == end) return;
    const Entry* next = hit + 1;
    while (next != end && next->key != key) ++next;
    if (next != end || !hit->direct) [[unlikely]] {
        deliverSeveral(notice, key, static_cast<size_t>(hit - first), static_cast<size_t>(end - first));
        return;
    }
    // A single match needs no order, even among additions waiting to be placed.
    Delivering delivering(*this);
    hit->direct(hit->callable, &notice);
}

void Notifier::deliverSeveral(Notice& notice, uint64_t key, size_t from, size_t n) {
    Delivering delivering(*this);
    // Only the entries that stood when the delivery began; entries never move
    // while it runs (see Entry), and a removed one is marked dead in place.
    if (state_ & Unordered) {
        deliverOutOfOrder(notice, key, n);
        return;
    }
    for (size_t i = from; i < n; ++i) {
        // Read again each time: a listener may add entries and so move them.
        const Entry& e = entries_[i];
        if (e.key != key) continue;
        // The entry holds its function until the delivery ends: it is only
        // marked dead meanwhile, never erased.
        if (!e.direct) {
            deliverBoxed(notice, key, i, n);
            return;
        }
        e.direct(e.callable, &notice);
        if (notice.stoppedNow_) return;
    }
}

void Notifier::deliverBoxed(Notice& notice, uint64_t key, size_t from, size_t n) {
    // The rest of an in-order delivery, from a listener that takes the notice
    // as a value: it is boxed once for the rest.
    const Value arg(static_cast<const Object*>(&notice));
    for (size_t i = from; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.key != key) continue;
        if (e.direct)
            e.direct(e.callable, &notice);
        else
            e.fn->callHeld(Args(&arg, 1));
        if (notice.stoppedNow_) return;
    }
}

void Notifier::deliverOutOfOrder(Notice& notice, uint64_t key, size_t n) {
    // A delivery inside another one, after listeners were added: those wait
    // at the end, so put this delivery's share in order first.
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i)
        if ((entries_[i].key & ~deadBit) == key) order.push_back(i);
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        if (x.priority != y.priority) return x.priority > y.priority;
        return x.order < y.order;
    });
    const Value arg(static_cast<const Object*>(&notice));
    for (size_t i : order) {
        const Entry& e = entries_[i];
        if (e.key != key) continue;  // removed meanwhile
        if (e.direct)
            e.direct(e.callable, &notice);
        else
            e.fn->callHeld(Args(&arg, 1));
        if (notice.stoppedNow_) return;
    }
}

bool Notifier::dispatchEvent(const Ref<Notice>& notice) {
    // The sender's reference may be the notice's only one, and a listener may
    // let it go.
    const Ref<Notice> hold(notice);
    Notice* const e = hold.get();
    if (!e) return false;
    e->beginDelivery(this);
    deliver(*e, false);
    return !e->prevented_;
}

}  // namespace platform
