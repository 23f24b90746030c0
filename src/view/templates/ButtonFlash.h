#pragma once
// The app's press look for a captured button: it lights up at once (an
// alpha above 1 draws brighter) and settles back to alpha 1 and its own
// size over 0.3 s. The pages raise the button's scale too; a text control
// only lights up.

#include "game/entity/Entity.h"

namespace view::templates {

class ButtonFlash {
public:
    static constexpr double ALPHA = 1.5;
    static constexpr double SCALE = 1.1;
    static constexpr double TIME = 0.3;
    static constexpr const char* EASE = "easeInOutCubic";

    // Nothing happens for a button the scene does not hold.
    static void flash(game::entity::Entity* thisButton, bool thisRaiseScale = true);

    ButtonFlash() = delete;
};

}  // namespace view::templates
