/*
 * Exposes a captured frame to the class system, writes it as XML and releases its rectangles and
 * quad. The raw vertex is not bound as a field, so by name it shows only through xml(). A frame
 * without pixels and a destroyed one write the same elements as a full one, with zeros or no text
 * in place of the missing values.
 */
#include "game/display/AnimationFrame.h"

#include "game/display/AtlasXML.h"
#include "helpers/Listen.h"
#include "platform/core/Convert.h"

namespace game::display {

PLATFORM_DEFINE_CLASS(AnimationFrame, "com.trevalon.game.display")

void AnimationFrame::bindMembers(platform::ClassBuilder<AnimationFrame>& b) {
    b.field<&AnimationFrame::_texture_index>("_texture_index");
    b.field<&AnimationFrame::_source_rect>("_source_rect");
    b.field<&AnimationFrame::_source_uv>("_source_uv");
    b.field<&AnimationFrame::_frame_rect>("_frame_rect");
    b.property<&AnimationFrame::xml>("xml");
    b.method<&AnimationFrame::destroy>("destroy");
}

platform::Ref<platform::XML> AnimationFrame::xml() const {
    auto element = platform::XML::element("AnimationFrame");
    element->setAttribute("_texture_index", platform::numberToText(_texture_index));
    element->append(AtlasXML::rectangle("_source_rect", _source_rect.get()));
    element->append(AtlasXML::rectangle("_source_uv", _source_uv.get()));
    element->append(AtlasXML::rectangle("_frame_rect", _frame_rect.get()));
    element->append(AtlasXML::numbers("_raw_vertex",
                                      _raw_vertex ? std::span<const double>(*_raw_vertex) : std::span<const double>()));
    return element;
}

void AnimationFrame::destroy() {
    // With the quad gone hasPixels() turns false, so a holder that still has this frame sees it as
    // one without pixels.
    _raw_vertex.reset();
    _source_rect = nullptr;
    _source_uv = nullptr;
    _frame_rect = nullptr;
    helpers::Listen::destroy(platform::Value(this));
}

}  // namespace game::display
