#include "platform/gpu/FramePlan.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool layerBounds(const StageLayer& l, int width, int height, WindowBox* box) {
    if (!l.bgra || l.width <= 0 || l.height <= 0) return false;
    double left = 0, top = 0, right = 0, bottom = 0;
    const double cu[4] = {0, double(l.width), double(l.width), 0}, cv[4] = {0, 0, double(l.height), double(l.height)};
    for (int i = 0; i < 4; ++i) {
        double x = cu[i], y = cv[i];
        l.place.apply(x, y);
        if (i == 0 || x < left) left = x;
        if (i == 0 || x > right) right = x;
        if (i == 0 || y < top) top = y;
        if (i == 0 || y > bottom) bottom = y;
    }
    if (!(right > 0 && bottom > 0 && left < width && top < height)) return false;
    if (box) {
        box->x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
        box->y0 = std::max(0, static_cast<int>(std::floor(top)) - 1);
        box->x1 = std::min(width, static_cast<int>(std::ceil(right)) + 1);
        box->y1 = std::min(height, static_cast<int>(std::ceil(bottom)) + 1);
    }
    return true;
}

bool sameLayer(const StageLayer& a, const StageLayer& b) {
    const Affine &p = a.place, &q = b.place;
    return a.id == b.id && a.version == b.version && a.width == b.width && a.height == b.height && p.a == q.a &&
           p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty && a.red == b.red &&
           a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

void DamageHistory::push(const WindowBox& damage) {
    frames_.insert(frames_.begin(), damage);
    if (frames_.size() > kFrames) frames_.pop_back();
}

namespace {

// The window pixels that differ between two runs of layers, each layer
// matched by id: moved, tinted, drawn anew, gone or new, the others in the
// same order. False when the order changed.
bool layerDamage(const StageLayer* was, size_t wasCount, const StageLayer* now, size_t nowCount, int width, int height,
                 WindowBox& out) {
    auto add = [&](const StageLayer& l) {
        WindowBox b;
        if (layerBounds(l, width, height, &b)) out = out.unite(b);
    };
    auto later = [](const StageLayer* in, size_t from, size_t count, uint64_t id) {
        return std::any_of(in + from, in + count, [&](const StageLayer& l) { return l.id == id; });
    };
    size_t i = 0, j = 0;
    while (i < wasCount || j < nowCount) {
        if (i < wasCount && j < nowCount && was[i].id == now[j].id) {
            if (!sameLayer(was[i], now[j])) {
                add(was[i]);
                add(now[j]);
            }
            ++i, ++j;
        } else if (i < wasCount && !later(now, j, nowCount, was[i].id)) {
            add(was[i++]);  // gone
        } else if (j < nowCount && !later(was, i, wasCount, now[j].id)) {
            add(now[j++]);  // new
        } else {
            return false;
        }
    }
    return true;
}

FrameBase frameBase(const StageScene& s, FrameWay way) {
    if (s.hider >= 0) return s.hiderCopies ? FrameBase::HiderCopy : FrameBase::Hider;
    // A frame of one colour is a clear when drawn whole; in part it is
    // drawn as any frame: a scissored clear has the driver build a program
    // of its own in every run, and a fill of the frame's float colour could
    // round otherwise than its clear did.
    if (s.gpu && s.gpuWidth >= s.width && s.gpuHeight >= s.height)
        return s.gpuOneColour && way == FrameWay::Whole ? FrameBase::GpuColour : FrameBase::GpuFrame;
    return FrameBase::StageColour;
}

// How the frame reaches the window, before what lies at its bottom.
FramePlan planWay(const StageScene* shown, const StageScene& next, const WindowTarget& target,
                  const DamageHistory& history) {
    const WindowBox all{0, 0, next.width, next.height};
    const FramePlan whole{FrameWay::Whole, FrameBase::StageColour, 0, all, all};
    if (!shown || !target.holdsShown || shown->width != next.width || shown->height != next.height) return whole;
    // Under a layer that hides the window, shown as it was, nothing below
    // counts: neither the layers, nor the GPU frame, nor the stage colour.
    size_t wasFrom = 0, nowFrom = 0;
    bool hidden = false;
    if (next.hider >= 0) {
        const StageLayer& h = next.layers[static_cast<size_t>(next.hider)];
        for (size_t k = 0; k < shown->layers.size(); ++k)
            if (sameLayer(shown->layers[k], h)) {
                wasFrom = k + 1;
                nowFrom = static_cast<size_t>(next.hider) + 1;
                hidden = true;
                break;
            }
    }
    if (!hidden && (shown->colour != next.colour || shown->gpu != next.gpu || shown->gpuWidth != next.gpuWidth ||
                    shown->gpuHeight != next.gpuHeight))
        return whole;
    WindowBox damage;
    // A new GPU frame changed what its context says it changed; for all the
    // plan knows of it otherwise, all of the window.
    if (!hidden && shown->gpuFrame != next.gpuFrame) {
        if (!next.gpuDamageKnown) return whole;
        const WindowBox& g = next.gpuDamage;
        damage =
            WindowBox{std::max(g.x0, 0), std::max(g.y0, 0), std::min(g.x1, next.width), std::min(g.y1, next.height)};
        if (damage.empty()) damage = {};
    }
    if (!layerDamage(shown->layers.data() + wasFrom, shown->layers.size() - wasFrom, next.layers.data() + nowFrom,
                     next.layers.size() - nowFrom, next.width, next.height, damage))
        return whole;
    return planDamage(damage, next.width, next.height, target, history);
}

}  // namespace

FramePlan planDamage(const WindowBox& damage, int width, int height, const WindowTarget& target,
                     const DamageHistory& history) {
    const WindowBox all{0, 0, width, height};
    if (!target.holdsShown) return {FrameWay::Whole, FrameBase::StageColour, 0, all, all};
    if (damage.empty()) return {FrameWay::Nothing, FrameBase::StageColour, 0, {}, {}};
    // What the back buffer holds: the last frame, one older, or nothing known.
    WindowBox region = damage;
    if (!target.preserved) {
        const int age = target.bufferAge;
        if (age < 1 || history.size() < static_cast<size_t>(age - 1))
            return {FrameWay::Whole, FrameBase::StageColour, 0, damage, all};
        for (int k = 0; k < age - 1; ++k) region = region.unite(history[static_cast<size_t>(k)]);
    }
    if (region == all) return {FrameWay::Whole, FrameBase::StageColour, 0, damage, all};
    return {FrameWay::Damaged, FrameBase::StageColour, 0, damage, region};
}

FramePlan planFrame(const StageScene* shown, const StageScene& next, const WindowTarget& target,
                    const DamageHistory& history) {
    FramePlan plan = planWay(shown, next, target, history);
    plan.base = frameBase(next, plan.way);
    plan.firstLayer = next.hider >= 0 ? static_cast<size_t>(next.hider) : 0;
    return plan;
}

}  // namespace platform
