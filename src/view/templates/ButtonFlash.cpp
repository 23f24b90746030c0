/*
 * Jumps the entity to its lit values, then hands alpha and both scales to one tween ending at 1,
 * whether or not the scale was raised.
 */
#include "view/templates/ButtonFlash.h"

#include "helpers/Animate.h"

namespace view::templates {

using platform::Bag;

void ButtonFlash::flash(game::entity::Entity* thisButton, bool thisRaiseScale) {
    if (!thisButton) return;
    thisButton->alpha = ALPHA;
    if (thisRaiseScale) {
        thisButton->setScaleX(SCALE);
        thisButton->setScaleY(SCALE);
    }
    helpers::Animate::tween(thisButton, Bag::of({{"alpha", 1.0}, {"scaleX", 1.0}, {"scaleY", 1.0}}), TIME, EASE);
}

}  // namespace view::templates
