#pragma once

#include "platform/display/Sprite.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A container with numbered frames (from 1) and labels, and named member
// slots for children placed by instance name. Dynamic: any key can be set.
class Clip : public Sprite {
    PLATFORM_CLASS(Clip, Sprite)
public:
    Clip() = default;

    struct Label {
        std::string name;
        int frame;
    };

    int currentFrame() const { return current_; }
    int totalFrames() const { return total_; }
    void setTotalFrames(int n);
    const std::vector<Label>& labels() const { return labels_; }
    void addLabel(std::string name, int frame) { labels_.push_back({std::move(name), frame}); }
    // The label at or before the current frame ("" when none).
    std::string currentLabel() const;
    bool playing() const { return playing_; }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    // A frame number or a label; unknown labels are ignored.
    void gotoAndStop(const Value& frame);
    void gotoAndPlay(const Value& frame);
    void nextFrame();
    void prevFrame();

    // Named members (instance names of children, and any other key).
    bool isDynamic() const override { return true; }
    bool hasDynamic(std::string_view key) const override;
    Value getDynamic(std::string_view key) const override;
    bool setDynamic(std::string_view key, const Value& v) override;
    std::vector<std::string> dynamicKeys() const override;

    // Advances every playing clip on the stage by one frame, parents before
    // children in tree order; the stage runs it once a frame before "enterFrame".
    static void advanceClipsOn(DisplayObject* root);

protected:
    // Frame content changes; subclasses that hold per-frame children rebuild here.
    virtual void frameChanged(int /*oldFrame*/) {}
    // Advances a playing clip; called once a frame for clips on the stage.
    void advancePlayhead();

private:
    int resolveFrame(const Value& frame) const;
    void moveTo(int frame);
    int current_ = 1;
    int total_ = 1;
    bool playing_ = false;
    std::vector<Label> labels_;
    std::vector<std::pair<std::string, Value>> members_;
};

}  // namespace platform
