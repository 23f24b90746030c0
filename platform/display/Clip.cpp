/*
 * Keeps a playhead over numbered frames and moves it by command or once per frame while playing.
 * Frame changes go through moveTo, which marks the content changed and then calls the frameChanged
 * hook. A separate list of named values serves the dynamic member calls.
 */
#include "platform/display/Clip.h"

#include "platform/core/Convert.h"

#include <algorithm>

namespace platform {

PLATFORM_DEFINE_CLASS_NAMED(Clip, "platform.display", "Clip")

void Clip::bindMembers(ClassBuilder<Clip>& b) {
    b.property<&Clip::currentFrame>("currentFrame");
    b.property<&Clip::totalFrames>("totalFrames");
    b.property<&Clip::currentLabel>("currentLabel");
    b.method<&Clip::play>("play");
    b.method<&Clip::stop>("stop");
    b.method<&Clip::gotoAndStop>("gotoAndStop");
    b.method<&Clip::gotoAndPlay>("gotoAndPlay");
    b.method<&Clip::nextFrame>("nextFrame");
    b.method<&Clip::prevFrame>("prevFrame");
    b.property<&Clip::playing>("isPlaying");
}

void Clip::setTotalFrames(int n) {
    total_ = std::max(1, n);
    // Shortening pulls the playhead back: on frame 8, a new total of 5 moves it to 5.
    if (current_ > total_) moveTo(total_);
}

std::string Clip::currentLabel() const {
    std::string best;
    int bestFrame = 0;
    for (auto& l : labels_)
        if (l.frame <= current_ && l.frame >= bestFrame) {
            best = l.name;
            bestFrame = l.frame;
        }
    return best;
}

// Labels are tried before numbers, so a label named "5" hides frame 5 for text. Numbers are
// clamped: "99" in a clip of 10 frames gives 10. The result 0 means that the text is neither.
int Clip::resolveFrame(const Value& frame) const {
    if (frame.isString()) {
        for (auto& l : labels_)
            if (l.name == frame.asString()) return l.frame;
        double n = textToNumber(frame.asString());
        if (std::isnan(n)) return 0;
        return std::clamp(toInt32(n), 1, total_);
    }
    return std::clamp(toInt32(frame), 1, total_);
}

void Clip::moveTo(int frame) {
    if (frame == current_) return;
    int old = current_;
    // Set before the hook runs, so frameChanged sees the new frame and gets the old one as its
    // argument.
    current_ = frame;
    contentChanged();
    frameChanged(old);
}

void Clip::gotoAndStop(const Value& frame) {
    int f = resolveFrame(frame);
    playing_ = false;
    if (f > 0) moveTo(f);
}

void Clip::gotoAndPlay(const Value& frame) {
    int f = resolveFrame(frame);
    playing_ = true;
    if (f > 0) moveTo(f);
}

void Clip::nextFrame() {
    playing_ = false;
    if (current_ < total_) moveTo(current_ + 1);
}

void Clip::prevFrame() {
    playing_ = false;
    if (current_ > 1) moveTo(current_ - 1);
}

void Clip::advanceClipsOn(DisplayObject* root) {
    if (!root) return;
    Ref<DisplayObject> keep(root);
    if (auto* clip = dynamic_cast<Clip*>(root)) clip->advancePlayhead();
    if (auto* c = dynamic_cast<DisplayContainer*>(root)) {
        // Copied because frame hooks may change the list while it is walked. The copy is taken
        // after this clip has advanced, so children placed by its new frame advance in the same
        // pass.
        auto list = c->children();
        for (auto& k : list) advanceClipsOn(k.get());
    }
}

void Clip::advancePlayhead() {
    if (!playing_ || total_ <= 1) return;
    // Wraps from the last frame to 1, whereas nextFrame stays on the last.
    moveTo(current_ < total_ ? current_ + 1 : 1);
}

bool Clip::hasDynamic(std::string_view key) const {
    for (auto& m : members_)
        if (m.first == key) return true;
    return false;
}

Value Clip::getDynamic(std::string_view key) const {
    for (auto& m : members_)
        if (m.first == key) return m.second;
    return Value();
}

std::vector<std::string> Clip::dynamicKeys() const {
    std::vector<std::string> keys;
    for (auto& m : members_) keys.push_back(m.first);
    return keys;
}

bool Clip::setDynamic(std::string_view key, const Value& v) {
    for (auto& m : members_)
        if (m.first == key) {
            m.second = v;
            return true;
        }
    // New keys go at the end and overwritten ones keep their place, so dynamicKeys lists them in
    // the order first set.
    members_.emplace_back(std::string(key), v);
    return true;
}

}  // namespace platform
