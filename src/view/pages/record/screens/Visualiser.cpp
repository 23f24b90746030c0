/*
 * Draws the recent levels as a row of dots that fills from the right edge and then scrolls left.
 * The constructor creates all dots hidden, add() keeps the latest levels, and update() moves and
 * shows the dots that have one. No dot is created or removed while recording; reset() only hides
 * them for the next take.
 */
#include "view/pages/record/screens/Visualiser.h"

#include "application/global/E.h"
#include "helpers/Create.h"

#include <cmath>

namespace view::pages::record::screens {

using application::global::E;
using game::entity::Entity;

PLATFORM_DEFINE_CLASS(Visualiser, "com.trevalon.view.pages.record.screens")

void Visualiser::bindMembers(platform::ClassBuilder<Visualiser>& b) {
    b.field<&Visualiser::length>("length");
    b.field<&Visualiser::segment_length>("segment_length");
    b.method<&Visualiser::add>("add");
    b.method<&Visualiser::update>("update");
    b.method<&Visualiser::reset>("reset");
}

Visualiser::Visualiser(game::scene::EntityManager* scene) : scene_(scene) {
    if (!scene) return;
    // One drawing for every dot: each renamed copy gets an atlas of its own name.
    auto drawing = helpers::Create::circleCentred(DOT_COLOUR, DOT_RADIUS, 1, -1, helpers::Create::CLIP);
    for (int32_t i = 0; i < length; ++i) {
        drawing->setName(DOT_PREFIX + std::to_string(i));
        platform::Ref<Entity> dot = scene->initEntityFromInstance(drawing.get(), false, -1, false);
        if (dot) dot->alpha = 0;
        // Stored even when null, so a dot's index always matches its place in the row.
        dots_.emplace_back(dot);
    }
    // Done once after the loop, when every dot's drawing has been added.
    if (auto textures = scene->textures()) textures->uploadCurrentBufferToTexture();
    if (Entity* last = this->dot(length - 1)) last->alpha = 0;
}

// Gives null for an index out of range or a dot that no longer exists, so callers must test the
// result.
Entity* Visualiser::dot(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= dots_.size()) return nullptr;
    return dots_[static_cast<size_t>(index)].get();
}

void Visualiser::add(double level) {
    // The oldest level leaves first, and a negative length counts as 0.
    history.push_back(level);
    while (history.size() > static_cast<size_t>(std::max(length, 0))) history.erase(history.begin());
}

void Visualiser::update() {
    const auto n = static_cast<int32_t>(history.size());
    if (n <= 1) return;
    const double dx = E::native_width / length;
    // Shifts a short history to the right. With a length of 100 and 3 levels the offset is 97
    // steps, so the two dots stand at steps 97 and 98; the newest level gets its dot when another
    // follows.
    const double offset = dx * (length - n);
    for (int32_t i = 1; i < n; ++i) {
        Entity* d = dot(i - 1);
        if (!d) continue;
        d->alpha = 1;
        // A level that is not a number leaves the dot at its height (place keeps a NaN coordinate).
        d->place((i - 1) * dx - E::native_width / 2 + offset, history[static_cast<size_t>(i - 1)]);
    }
}

void Visualiser::reset() {
    history.clear();
    for (const auto& weak : dots_)
        if (Entity* d = weak.get()) d->alpha = 0;
}

// The scene is only borrowed: the pointer is dropped, and neither the scene nor its dots are
// destroyed here.
void Visualiser::destroy() {
    scene_ = nullptr;
    history.clear();
}

}  // namespace view::pages::record::screens
