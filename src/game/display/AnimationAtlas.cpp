/*
 * Holds the frames and cycles captured from one clip and serves them as lookups, as XML and for
 * teardown. xml() joins the halves that xml_cycles() and xml_frames() build, and each half can
 * also be read alone as a property. destroy() takes the frames down before the cycles; after it,
 * cycle() gives null and the XML has empty lists, while the character and manager id stay.
 */
#include "game/display/AnimationAtlas.h"

#include "helpers/Listen.h"
#include "platform/core/Convert.h"

#include <algorithm>

namespace game::display {

PLATFORM_DEFINE_CLASS(AnimationAtlas, "com.trevalon.game.display")

void AnimationAtlas::bindMembers(platform::ClassBuilder<AnimationAtlas>& b) {
    b.field<&AnimationAtlas::character>("character");
    b.field<&AnimationAtlas::cycles>("cycles");
    b.field<&AnimationAtlas::manager_id>("manager_id");
    b.property<&AnimationAtlas::xml>("xml");
    b.property<&AnimationAtlas::xml_cycles>("xml_cycles");
    b.property<&AnimationAtlas::xml_frames>("xml_frames");
    b.method<&AnimationAtlas::destroy>("destroy");
}

platform::Ref<tool::NamedArrayFast> AnimationAtlas::makeCycles() {
    return tool::NamedArrayFast::create(&AnimationCycle::staticClass());
}

platform::Ref<AnimationCycle> AnimationAtlas::cycle(const std::string& name) const {
    return cycles ? cycles->getAs<AnimationCycle>(name) : nullptr;
}

std::vector<int32_t> AnimationAtlas::getTextures() const {
    std::vector<int32_t> textures;
    // The linear search keeps the order of first appearance: frames on sheets 2, 0, 2, 1 give {2,
    // 0, 1}.
    for (const auto& frame : frames)
        if (std::find(textures.begin(), textures.end(), frame->_texture_index) == textures.end())
            textures.push_back(frame->_texture_index);
    return textures;
}

platform::Ref<platform::XML> AnimationAtlas::xml() const {
    auto element = platform::XML::element("AnimationAtlas");
    element->setAttribute("manager_id", platform::numberToText(manager_id));
    element->setAttribute("character", character);
    element->append(xml_cycles());
    element->append(xml_frames());
    return element;
}

platform::Ref<platform::XML> AnimationAtlas::xml_cycles() const {
    platform::Ref<platform::XML> element = cycles ? cycles->xml() : platform::XML::element("cycles");
    // Whatever root name the collection's own XML carries, the element ends up named as in the
    // null case.
    element->setName("cycles");
    return element;
}

platform::Ref<platform::XML> AnimationAtlas::xml_frames() const {
    auto element = platform::XML::element("frames");
    for (const auto& frame : frames) element->append(frame->xml());
    return element;
}

void AnimationAtlas::destroyFrames() {
    // The test reads i before lowering it, so the unsigned index stops at 0 without wrapping, and
    // an empty list runs no turn.
    for (size_t i = frames.size(); i-- > 0;) frames[i]->destroy();
    frames.clear();
}

void AnimationAtlas::destroy() {
    destroyFrames();
    if (cycles) cycles->destroy();
    cycles = nullptr;
    helpers::Listen::destroy(platform::Value(this));
}

}  // namespace game::display
