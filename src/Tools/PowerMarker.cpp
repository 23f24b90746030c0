/*
 * Makes a marker and the rectangle that shows it, and takes both down again. create() lets the bag
 * override the fields and then draws from them; destroy() disposes of the shape and drops the bag.
 */
#include "Tools/PowerMarker.h"

#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"

namespace Tools {

using platform::Bag;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(PowerMarker, "com.trevalon.Tools")

void PowerMarker::bindMembers(platform::ClassBuilder<PowerMarker>& b) {
    b.field<&PowerMarker::position>("position");
    b.field<&PowerMarker::clip>("clip");
    b.field<&PowerMarker::colour>("colour");
    b.field<&PowerMarker::height>("height");
    b.field<&PowerMarker::width>("width");
    b.field<&PowerMarker::alpha>("alpha");
    b.field<&PowerMarker::power_colour>("power_colour");
    b.method<&PowerMarker::destroy>("destroy");
}

Ref<PowerMarker> PowerMarker::create(double position, const Ref<Bag>& props) {
    Ref<PowerMarker> marker = platform::make<PowerMarker>(position, props);
    // Has to precede the drawing, which reads colour, size and alpha once; changing those fields
    // later does not redraw the shape.
    helpers::Objects::addProps(marker.get(), props.get());
    marker->clip = helpers::Create::square_mc(marker->colour, marker->width, marker->height, marker->alpha);
    return marker;
}

PowerMarker::PowerMarker(double position, Ref<Bag> props) : position(position), props_(std::move(props)) {}

void PowerMarker::destroy() {
    // A second call finds clip null and skips this.
    if (clip) helpers::Listen::destroy(Value(clip));
    clip = nullptr;
    props_ = nullptr;
}

}  // namespace Tools
