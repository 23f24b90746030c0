#pragma once
// The scrolling trace of the microphone level on the recording screen: the
// last `length` levels, one a frame, drawn as a row of small green dots
// across the design width with the newest on the right. The dots are
// entities of the recording screen's scene, made once from one drawing and
// hidden between takes; they belong to that scene and go with it.
//
// The trace leaves its newest level undrawn and never shows its last dot:
// with n levels kept, dot i - 1 shows level i - 1 for i from 1 to n - 1,
// so the rightmost drawn dot always stands at 48 steps from the left edge.

#include "game/scene/EntityManager.h"

#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace view::pages::record::screens {

class Visualiser : public platform::Object {
    PLATFORM_CLASS(Visualiser, platform::Object)
public:
    static constexpr const char* DOT_PREFIX = "line_";
    static constexpr double DOT_COLOUR = 0x00FF00;
    static constexpr double DOT_RADIUS = 8;

    // Makes the dots in the scene and uploads the sheet that holds them.
    explicit Visualiser(game::scene::EntityManager* scene);

    int32_t length = 50;
    // Nothing reads it.
    double segment_length = 100;
    // The kept levels, oldest first, at most `length`.
    std::vector<double> history;

    // Appends a level; the oldest goes once more than `length` are kept.
    void add(double level);
    // Places and shows the dots from the history.
    void update();
    // Empties the history and hides every dot.
    void reset();
    // Forgets the scene and the history; the dots stay with the scene.
    void destroy();

    game::scene::EntityManager* scene() const { return scene_.get(); }
    game::entity::Entity* dot(int32_t index) const;

private:
    platform::Weak<game::scene::EntityManager> scene_;
    std::vector<platform::Weak<game::entity::Entity>> dots_;
};

}  // namespace view::pages::record::screens
