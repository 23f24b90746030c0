#pragma once
// The display component of every entity made from a captured clip: it shows
// the clip's atlas through the batched quad renderer.
//
// It steps the current cycle (per call by fps_ratio, or by elapsed time),
// wrapping at the cycle's loop index and, when asked, dispatching
// "loop_complete" on itself at every wrap; keeps the hit rectangle and the
// hit offsets from the cycle's hit rectangle, the position, scale, mirror
// flag and right-angle rotation; and writes its quad into the renderer's
// vertex memory, applying scale, rotation and mirroring to the frame's
// stored quad. The corner points are rebuilt only when the frame rectangle
// or the scale changed and turned only when the rotation changed, so an
// unchanged display costs one comparison and 24 stores a frame.
//
// Displays are pooled under CLASS_NAME. The event base's teardown clears
// their public fields, so take() resets a pooled display before init.

#include "game/display/AnimationAtlas.h"
#include "game/entity/components/interfaces/IEntityDisplay.h"
#include "tool/MultiEvent.h"

#include "platform/core/ByteArray.h"

#include <array>
#include <limits>
#include <string>

namespace game::entity::components {

class DisplayTexture : public tool::MultiEvent, public interfaces::IEntityDisplay {
    PLATFORM_CLASS(DisplayTexture, tool::MultiEvent)
public:
    static constexpr const char* LOOP_COMPLETE = "loop_complete";
    static constexpr const char* NEW_HITTER = "new_hitter";
    static const std::string& CLASS_NAME();
    static constexpr uint32_t QUAD_BYTES = 96;
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    using AtlasRef = platform::Ref<game::display::AnimationAtlas>;
    using BagRef = platform::Ref<platform::Bag>;

    // A new display; with thisInitialise, init runs with the atlas and the bag.
    static platform::Ref<DisplayTexture> create(const AtlasRef& thisAtlas = nullptr, const BagRef& thisProps = nullptr,
                                                bool thisInitialise = true);
    // A display from the pool (or a new one, not initialised), reset: the
    // caller applies its bag and calls init.
    static platform::Ref<DisplayTexture> take();

    platform::Ref<game::display::AnimationFrame> _frame;
    AtlasRef atlas;
    platform::Ref<platform::DisplayObject> _hitter;
    game::display::AnimationCycle::Sequence _sequence;
    std::string entity_name;
    std::string current_sequence = "default";
    std::string _current_variation = "default";
    std::string _animation = "default";
    std::string start_animation = "default";
    int32_t last_frame_index = 0;
    int32_t current_frame_index = 0;
    double x = 0;
    double y = 0;
    double last_x = 0;
    double last_y = 0;
    double scale_x = 1;
    double scale_y = 1;
    double _last_scale_x = 0;
    double _last_scale_y = 0;
    double rotation = 0;
    double rotation_last_rendered = NaN;
    int32_t dir = 1;
    double fps_ratio = 1;
    bool loop = false;
    bool use_z = true;
    bool time_step = false;
    bool dispatch_loop = false;
    bool create_hitter = false;
    bool add_mouse_events = false;
    bool reverse = false;
    bool tile = false;
    platform::Ref<platform::Rectangle> hitter_offset_bounds;
    platform::Ref<platform::Rectangle> hitter_rect;
    bool hitter_rotate = true;
    int32_t _loop_index = 0;
    int32_t _texture_index = 0;
    double _reg_hyp = NaN;
    double fps = 40;
    double hitter_created = 0;
    platform::Ref<platform::Point> _hitter_offset;
    platform::Ref<platform::Point> _offset;
    platform::Ref<platform::Point> _offset_scale;
    platform::Ref<platform::Point> _last_scale_offset;

    void init(const AtlasRef& thisAtlas, const BagRef& thisProps = nullptr);
    void reset();
    void pool() override;
    void destroy() override;

    // IEntityDisplay.
    void place(double thisX = NaN, double thisY = NaN, double thisZ = NaN, bool thisOffsetRotation = false) override;
    void setScale(double thisScaleX, double thisScaleY = NaN, bool thisRebuildHitter = true,
                  bool thisForce = false) override;
    void play(const std::string& thisName, bool thisRebuildHitter = false) override;
    void animate(bool thisAnimate = true, bool thisOffsetRotation = false, bool thisPlace = true) override;
    platform::Ref<platform::DisplayObject> display() const override { return nullptr; }
    platform::Ref<platform::DisplayObject> hitter() override;
    void setHitter(const platform::Ref<platform::DisplayObject>& h) { _hitter = h; }
    std::string animation() const override { return _animation; }
    void setAnimation(const std::string& thisName);
    platform::Ref<platform::Point> offset() const override { return _offset; }
    void setOffset(const platform::Ref<platform::Point>& p) { _offset = p; }
    platform::Ref<platform::Point> offset_scale() const override { return _offset_scale; }
    void setOffsetScale(const platform::Ref<platform::Point>& p) { _offset_scale = p; }
    bool end_frame_reached() const override { return current_frame_index == sequence_length_ - 1; }
    platform::Notifier& notifier() override { return *this; }

    // Stepping.
    int32_t next_index();
    int32_t getNextIndex() const;
    void renderFast(bool a = true, bool b = true, bool c = true);
    void setFrame(int32_t thisIndex);
    void updateFrameProps();

    // Hit rectangle.
    void updateHitter(bool thisForce = false);
    void updateHitterRect(bool thisPosition = true, bool thisScale = true, bool thisRotate = true,
                          bool thisForceRotation = false);

    // Writes this display's quad, 96 bytes, at thisOffset of the vertex
    // memory; a quad that would not fit in it is not written.
    void getBytesInline(platform::ByteArray* thisMemory, uint32_t thisOffset, double thisX, double thisY, double thisZ,
                        double thisRotation, double thisAlpha);
    void getBytes(platform::ByteArray* thisMemory, uint32_t thisOffset, double thisX = 0, double thisY = 0,
                  double thisZ = 0.5, double thisRotation = 0, double thisAlpha = 1);
    // The same 24 values as 64-bit numbers, from thisOffset of the list.
    void getVertexes(platform::Array* thisList, uint32_t thisOffset, double thisX = 0, double thisY = 0,
                     double thisZ = 0.5, double thisRotation = 0, double thisAlpha = 1);

    // Accessors.
    platform::Ref<game::display::AnimationCycle> cycle() const;
    game::display::AnimationCycle::Sequence sequence() const;
    int32_t sequence_length() const { return sequence_length_; }
    int32_t loop_index() const;
    platform::Ref<game::display::AnimationFrame> frame() const;
    int32_t texture_index() const { return _frame ? _frame->_texture_index : -1; }
    std::string chardirection() const { return reverse ? "reverse" : "forward"; }
    platform::Ref<platform::Rectangle> hitter_rect_raw() const;
    platform::Ref<platform::Point> reg_point() const { return pivot_; }
    double width() const { return _hitter ? _hitter->width() : 0; }
    double height() const { return _hitter ? _hitter->height() : 0; }
    std::string class_name() const { return "DisplayTexture"; }

protected:
    DisplayTexture() = default;
    void setVariables() override;

private:
    friend class tool::MultiEvent;
    void takeFromPools();
    // The cycle of the current animation, searched for by name.
    platform::Ref<game::display::AnimationCycle> findCycle() const;
    // One step of animate for a display that sends no loop notices.
    void stepQuietly();
    void updateOffsetBounds();
    void refreshCaches();
    void forwardPointer(platform::Notice* thisNotice);
    // Corner i's coordinates in the last drawn rectangle: top-left,
    // bottom-left, bottom-right, top-right.
    void cornerOf(int i, double& cx, double& cy) const;
    // Steps 1 to 6 of a quad write; the results in ox, oy and the
    // displacements. A change of rotation alone turns the corners by the
    // rotation minus turnBase; turnedMirror mirrors along the turned axis.
    void prepareQuad(double thisX, double thisY, double thisRotation, double turnBase, bool turnedMirror, double& ox,
                     double& oy);

    // The whole quad: vertices of x, y, z, u, v, alpha.
    void buildQuad(double thisX, double thisY, double thisZ, double thisRotation, double thisAlpha, double turnBase,
                   bool turnedMirror, double (&out)[24]);

    // Kept inside the component, not behind references: the renderer reads
    // them for every entity of every frame.
    struct Box {
        double x = 0, y = 0, width = 0, height = 0;
    };
    struct Displacement {
        double x = 0, y = 0;
    };
    // The cycle found in the atlas's list of cycles under the animation's
    // name: every placing reads its hit rectangle, so it is searched for
    // again only when the list (another atlas, or a torn-down one) or the
    // name changed, or a cycle is played. An atlas's list is complete once
    // the atlas is built.
    mutable platform::Ref<tool::NamedArrayFast> cycle_list_;
    mutable std::string cycle_animation_;
    mutable platform::Ref<game::display::AnimationCycle> cycle_;
    Box last_frame_rect_;
    int32_t sequence_length_ = 1;
    double step_clock_ = 0;
    double step_position_ = 0;
    platform::Ref<platform::Array> corners_;
    std::array<Displacement, 4> displacements_{};
    platform::Ref<platform::Point> pivot_;
    double w2_ = 0;
    double h2_ = 0;
};

}  // namespace game::entity::components
