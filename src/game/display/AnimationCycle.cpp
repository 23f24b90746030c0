/*
 * Exposes a cycle to the class system, writes it as XML and lets go of what it holds. The sequence
 * has no binding of its own, so by name it shows only through xml(). After destroy() the XML still
 * has the same shape, with four zeros for the rectangle and no text for the sequence.
 */
#include "game/display/AnimationCycle.h"

#include "game/display/AtlasXML.h"
#include "helpers/Listen.h"
#include "platform/core/Convert.h"

namespace game::display {

PLATFORM_DEFINE_CLASS(AnimationCycle, "com.trevalon.game.display")

void AnimationCycle::bindMembers(platform::ClassBuilder<AnimationCycle>& b) {
    b.field<&AnimationCycle::name>("name");
    b.field<&AnimationCycle::loop_index>("loop_index");
    b.field<&AnimationCycle::hitter>("hitter");
    b.property<&AnimationCycle::xml>("xml");
    b.method<&AnimationCycle::destroy>("destroy");
}

platform::Ref<platform::XML> AnimationCycle::xml() const {
    auto element = platform::XML::element("AnimationCycle");
    element->setAttribute("name", name);
    element->setAttribute("loop_index", platform::numberToText(loop_index));
    element->append(AtlasXML::rectangle("hitter", hitter.get()));
    // A torn-down cycle has a null sequence, which must not be dereferenced; the empty span stands
    // in for it.
    element->append(
        AtlasXML::numbers("sequence", sequence ? std::span<const int32_t>(*sequence) : std::span<const int32_t>()));
    return element;
}

void AnimationCycle::destroy() {
    sequence = nullptr;
    hitter = nullptr;
    helpers::Listen::destroy(platform::Value(this));
}

}  // namespace game::display
