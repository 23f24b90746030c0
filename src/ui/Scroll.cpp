/*
 * Scrolls a content object inside a display window by dragging, by panning near the edges, by
 * scrollbars or by animation. Input ends up as a ratio on one of two axes kept by the base, and
 * updateScrollDisplay turns the ratios into a scroll rectangle or a position for the content and
 * into bar positions. Content and display sizes decide whether an axis scrolls, how large the
 * bar's range is and how far a drag must go to count, so a change of content size has to go
 * through updateContentSize. A drag runs from startTouchScroll through monitorTouchScroll to
 * endDrag, which removes the listeners the start put on.
 */
#include "ui/Scroll.h"

#include "Tools/EventManager.h"
#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"

#include "platform/core/Convert.h"
#include "platform/geom/Rectangle.h"

#include <algorithm>
#include <cmath>

namespace ui {

using helpers::Animate;
using helpers::Listen;
using platform::Bag;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Function;
using platform::Notice;
using platform::Ref;
using platform::Value;
using Tools::Scrollbar;

PLATFORM_DEFINE_CLASS(Scroll, "com.trevalon.ui")

void Scroll::bindMembers(platform::ClassBuilder<Scroll>& b) {
    b.field<&Scroll::scrollbar_object_horizontal>("scrollbar_object_horizontal");
    b.field<&Scroll::scrollbar_object_vertical>("scrollbar_object_vertical");
    b.field<&Scroll::interaction_object>("interaction_object");
    b.field<&Scroll::display_object>("display_object");
    b.field<&Scroll::scrollbar_props>("scrollbar_props");
    b.field<&Scroll::scrollbar_alpha>("scrollbar_alpha");
    b.field<&Scroll::scrollbar_offset>("scrollbar_offset");
    b.field<&Scroll::scrollbar_class>("scrollbar_class");
    b.field<&Scroll::scroll_dynamic>("scroll_dynamic");
    b.field<&Scroll::force_scrollbars>("force_scrollbars");
    b.field<&Scroll::never_hide_scroll_bars>("never_hide_scroll_bars");
    b.field<&Scroll::prevent_scroll_axis>("prevent_scroll_axis");
    b.field<&Scroll::pan_percent_min>("pan_percent_min");
    b.field<&Scroll::pan_percent_max>("pan_percent_max");
    b.field<&Scroll::max_pan_speed>("max_pan_speed");
    b.field<&Scroll::scroll_active>("scroll_active");
    b.field<&Scroll::position_style>("position_style");
    b.field<&Scroll::auto_display_offset>("auto_display_offset");
    b.field<&Scroll::offset_x>("offset_x");
    b.field<&Scroll::offset_y>("offset_y");
    b.field<&Scroll::display_width>("display_width");
    b.field<&Scroll::display_height>("display_height");
    b.field<&Scroll::content_width>("content_width");
    b.field<&Scroll::content_height>("content_height");
    b.field<&Scroll::scroll_activation_distance>("scroll_activation_distance");
    b.field<&Scroll::kill_drag_on_opposite>("kill_drag_on_opposite");
    b.field<&Scroll::scroll_scale_x>("scroll_scale_x");
    b.field<&Scroll::scroll_scale_y>("scroll_scale_y");
    b.property<&Scroll::no_scroll_item>("no_scroll_item");
    b.property<&Scroll::range_x>("range_x");
    b.property<&Scroll::range_y>("range_y");
    b.property<&Scroll::range_x_sanitised>("range_x_sanitised");
    b.property<&Scroll::range_y_sanitised>("range_y_sanitised");
    b.property<&Scroll::range>("range");
    b.property<&Scroll::range_opp>("range_opp");
    b.property<&Scroll::offset>("offset");
    b.property<&Scroll::offset_opp>("offset_opp");
    b.property<&Scroll::mouse_x>("mouse_x");
    b.property<&Scroll::mouse_y>("mouse_y");
    b.property<&Scroll::scroll_x>("scroll_x");
    b.property<&Scroll::scroll_y>("scroll_y");
    b.property<&Scroll::scroll_required_x>("scroll_required_x");
    b.property<&Scroll::scroll_required_y>("scroll_required_y");
    b.property<&Scroll::scroll_required>("scroll_required");
    b.property<&Scroll::pan_active>("pan_active");
    b.property<&Scroll::threshold_range_x>("threshold_range_x");
    b.property<&Scroll::threshold_range_y>("threshold_range_y");
    b.property<&Scroll::scroll_value>("scroll_value");
    b.property<&Scroll::scroll_value_opp>("scroll_value_opp");
    b.property<&Scroll::stage>("stage");
    // The animated scroll in scrollTo tweens these two properties by name, so the names here and
    // in its bag must match.
    b.property<&Scroll::animate_axis_x, &Scroll::setAnimateAxisX>("animate_axis_x");
    b.property<&Scroll::animate_axis_y, &Scroll::setAnimateAxisY>("animate_axis_y");
    b.method<&Scroll::scrollTo>("scrollTo");
    b.method<&Scroll::applyScroll>("applyScroll");
    b.method<&Scroll::updateContentSize>("updateContentSize");
    b.method<&Scroll::updateScrollRange>("updateScrollRange");
    b.method<&Scroll::updateDisplayHeight>("updateDisplayHeight");
    b.method<&Scroll::hideScrollbars>("hideScrollbars");
    b.method<&Scroll::resetDrag>("resetDrag");
    b.method<&Scroll::destroy>("destroy");
}

Ref<Scroll> Scroll::create(platform::Stage* stage, const ObjectRef& content, const ObjectRef& surface,
                           const BagRef& props) {
    // The props go to the constructor and not in as the creation bag, because the constructor lays
    // them over defaults it measures itself.
    return MultiEvent::create<Scroll>(nullptr, nullptr, stage, content, surface, props);
}

// The merged bag is filled here, before the model applies it: the display
// update as callback and the content's measured size, with the caller's keys
// over them.
Scroll::Scroll(platform::Stage* stage, ObjectRef content, ObjectRef surface, const BagRef& props)
    : ScrollCore(platform::make<Bag>()), stage_(stage), no_scroll_items_(tool::NamedArrayFast::create()) {
    display_object = std::move(content);
    // Without a surface of its own the content also takes the pointer input.
    interaction_object = surface ? std::move(surface) : display_object;
    // Neither is the scroller's to tear down.
    public_members_to_skip_destroying = {"interaction_object", "display_object", "scrollbar_props"};
    const BagRef& bag = this->props();
    bag->set("update_style", UPDATE_CALLBACK);
    bag->set("update_callback", Value(Function::bind(this, &Scroll::updateScrollDisplay)));
    if (display_object) {
        // Adding 0.5 before the floor rounds to the nearest whole pixel: 299.5 becomes 300 and
        // 299.4 becomes 299.
        bag->set("content_width", std::floor(display_object->width() + 0.5));
        bag->set("content_height", std::floor(display_object->height() + 0.5));
    }
    if (props) helpers::Objects::addPropsToObject(bag.get(), props.get());
    // The switch is read from the bag because the field has not been filled yet. Content drawn
    // from -30 gets an offset of -30, so ratio 0 shows its true left edge.
    if (display_object && bag->has("auto_display_offset") && platform::toBoolean(bag->get("auto_display_offset"))) {
        auto box = helpers::Clip::boundsSelf(display_object.get());
        offset_x = box->x;
        offset_y = box->y;
    }
}

// The order matters at the end: applyScroll draws the first position and in doing so makes the
// bars visible, so hiding them has to come after it. The time of 0 hides them without a visible
// fade.
void Scroll::init() {
    ScrollCore::init();
    initDisplayObject();
    initInteractionObject();
    initScrollBars();
    listen(Function::bind(this, &Scroll::doEvent));
    applyScroll();
    if (!never_hide_scroll_bars) hideScrollbars(0);
}

void Scroll::initDisplayObject() {
    if (!display_object || !(scroll_required() || force_scrollbars)) return;
    if (position_style == POSITION_STYLE_SCROLLRECT) {
        // The window opens at 0, 0 here; applyScroll at the end of init moves it to the offsets.
        display_object->setScrollRect(platform::Rectangle::of(0, 0, display_width, display_height));
    } else if (position_style == POSITION_STYLE_XY) {
        display_object->setX(0);
        display_object->setY(0);
    }
}

void Scroll::initInteractionObject() {
    DisplayObject* surface = interaction_object.get();
    if (!surface) return;
    if (scroll_behaviour == BEHAVIOUR_PAN) {
        // Panning is hooked up only if there is something to scroll at this moment. Touch and
        // scroll behaviour always listen and test the need at each press, so content that grows
        // later can still be dragged.
        if (!(scroll_required() || force_scrollbars)) return;
        pan_active_ = true;
        axisX()->pan_speed = 0;
        axisY()->pan_speed = 0;
        Listen::addCycle(cycle(), Function::bind(this, &Scroll::mousePan));
        Listen::addOver(surface, Function::bind(this, &Scroll::setInside));
        Listen::addOut(surface, Function::bind(this, &Scroll::setOutside));
    } else if (scroll_behaviour == BEHAVIOUR_SCROLL || scroll_behaviour == BEHAVIOUR_TOUCH) {
        Listen::addDown(surface, Function::bind(this, &Scroll::startTouchScroll));
        if (auto* c = dynamic_cast<DisplayContainer*>(surface)) c->setMouseChildren(true);
    }
}

void Scroll::initScrollBars() {
    DisplayObject* surface = interaction_object.get();
    // The surface's window must be set before the bars are made, because they are placed by its
    // size. A stage is left without a window.
    if (position_style == POSITION_STYLE_SCROLLRECT && surface && !dynamic_cast<platform::Stage*>(surface))
        surface->setScrollRect(platform::Rectangle::of(0, 0, display_width, display_height));
    scrollbar_object_horizontal = initScrollbar("x");
    scrollbar_object_vertical = initScrollbar("y");
    pan_active_ = true;
    if (scroll_dynamic) updateScrollRange();
    updateScrollThresholds();
}

// A class named for the bar clips must be registered and make display
// objects; anything else falls back to the built bar.
Scroll::ObjectRef Scroll::makeBarClip() {
    if (!scrollbar_class.empty())
        if (ObjectRef clip = Scrollbar::clipOfClass(scrollbar_class)) return clip;
    // The bar's look is chosen in order: the named class, then the props, then the built-in style.
    if (scrollbar_props) return helpers::Create::scrollbarFromProps(scrollbar_props.get());
    return helpers::Create::scrollbarIos();
}

// The wheel over the surface belongs to the axis along the orientation, y
// under "both", so one turn moves one axis.
Ref<Scrollbar> Scroll::initScrollbar(const std::string& axisName) {
    DisplayObject* surface = interaction_object.get();
    if (!surface) return nullptr;
    const bool horizontal = axisName == "x";
    ObjectRef clip = makeBarClip();
    auto* parts = dynamic_cast<DisplayContainer*>(clip.get());
    DisplayObject* dragBar = parts ? parts->getChildByName("myDragBar") : nullptr;
    DisplayObject* arrowUp = parts ? parts->getChildByName("myArrowUp") : nullptr;

    // A bar lies along the far edge of the surface, so the horizontal bar needs the height and the
    // vertical bar the width. The window's size is preferred: a surface 1200 high seen through a
    // window of 300 gets its bar at 300, not 1200.
    const auto window = surface->scrollBox();
    const double extent = horizontal ? (window ? window->y1 - window->y0 : surface->height())
                                     : (window ? window->x1 - window->x0 : surface->width());
    // An unset offset is worked out by the first bar and kept for the second. A drag bar 12 wide
    // gives -12, which draws the bar inside the edge.
    if (std::isnan(scrollbar_offset)) scrollbar_offset = dragBar ? -dragBar->width() : 0;
    if (horizontal) {
        clip->setY(surface->y() + extent + scrollbar_offset);
        clip->setX(surface->x());
        // The clip is still upright here, so its height is the length of the bar in both cases.
        // Setting it after the rotation below would change the thickness instead.
        clip->setHeight(display_width);
    } else {
        clip->setX(surface->x() + extent + scrollbar_offset);
        clip->setY(surface->y());
        clip->setHeight(display_height);
    }
    // The bar goes directly above the surface in the same parent, so it shares its coordinates. A
    // surface without a parent, such as the stage itself, gets the bar on the stage.
    if (surface->parent())
        helpers::Clip::addOver(clip.get(), surface);
    else if (platform::Stage* s = stage())
        s->addChild(clip);

    const bool wheelHere = horizontal ? scroll_orientation == "horizontal" : scroll_orientation != "horizontal";
    auto bar = platform::make<Scrollbar>(
        clip, horizontal ? Function::bind(this, &Scroll::doScrollX) : Function::bind(this, &Scroll::doScrollY),
        wheelHere ? surface : nullptr, true, true);
    clip->setAlpha(scrollbar_alpha);
    // After a turn of -90 degrees the clip's length runs to the right and its width runs upwards
    // from its origin, so it is moved down by the arrow's width to bring it back.
    if (horizontal) {
        clip->setRotation(-90);
        clip->setY(clip->y() + (arrowUp ? arrowUp->width() : 0));
    }
    // Touch bars stay out of sight until updateScrollDisplay shows them.
    if (scroll_behaviour == BEHAVIOUR_TOUCH && !never_hide_scroll_bars) {
        clip->setVisible(false);
        clip->setAlpha(0);
    }
    return bar;
}

// The fade lasts only until the next display update, which sets visibility and alpha again for the
// bars the orientation uses.
void Scroll::hideScrollbars(double time) {
    for (auto* bar : {scrollbar_object_horizontal.get(), scrollbar_object_vertical.get()})
        if (bar && bar->clip()) Animate::fade(bar->clip(), 0, nullptr, time, "linear", true);
}

// Resizes the vertical bar alone; display_height itself is unchanged. NaN asks for the current
// display height.
void Scroll::updateDisplayHeight(double height) {
    if (scrollbar_object_vertical) scrollbar_object_vertical->setHeight(std::isnan(height) ? display_height : height);
}

void Scroll::addNoScrollItem(const std::string& name, const ObjectRef& object) {
    no_scroll_items_->add(name, Value(object));
}

// One hit among the registered objects is enough, and it keeps startTouchScroll from beginning a
// drag. Entries that are no longer display objects are passed over.
bool Scroll::no_scroll_item() const {
    for (int32_t i = 0; i < no_scroll_items_->length(); ++i) {
        auto* o = no_scroll_items_->getItemFast(i).as<DisplayObject>();
        if (!o) continue;
        DisplayObject* space = o->stage();
        if (helpers::Clip::withinBounds(o, space)) return true;
    }
    return false;
}

// The range is the share of the content that can be seen: 300 of 1200 gives 0.25. The larger size
// is the divisor, so content smaller than the window gives 1 and not more.
void Scroll::updateScrollRange() {
    if (scrollbar_object_horizontal)
        scrollbar_object_horizontal->setDisplayRange(display_width / std::max(display_width, content_width));
    if (scrollbar_object_vertical)
        scrollbar_object_vertical->setDisplayRange(display_height / std::max(display_height, content_height));
}

// NaN keeps that dimension. The sizes are stored first because both updates below read them.
void Scroll::updateContentSize(double width, double height) {
    if (!std::isnan(width)) content_width = width;
    if (!std::isnan(height)) content_height = height;
    if (scroll_dynamic) updateScrollRange();
    updateScrollThresholds();
}

void Scroll::updateScrollThresholds() {
    // Pixels become ratios through the same ranges monitorTouchScroll divides by, so the two can
    // be compared: 10 pixels over a range of 500 is 0.02.
    updateAxisThresholds(scroll_activation_distance / threshold_range_x(),
                         scroll_activation_distance / threshold_range_y());
}

// Bar input moves that axis to the bar's ratio, when the axis scrolls at all;
// a running inertia or animated scroll stops, so the two do not fight.
void Scroll::doScroll(const std::string& axisName, double ratio) {
    const bool x = axisName == "x";
    if (!(x ? scroll_required_x() : scroll_required_y()) && !force_scrollbars) return;
    // Both the tween and the inertia have to go, since either would overwrite the bar's ratio on
    // its next step.
    Animate::killTweens(this);
    killEase(false);
    ScrollAxis* a = x ? axisX() : axisY();
    a->setScroll(ratio, NaN, true);
    updateScrollDisplay();
}

// Takes ratios, not pixels, and writes them straight to the axes; scrollTo is the call that takes
// pixels. NaN leaves an axis where it is.
void Scroll::applyScroll(double x, double y) {
    if (!std::isnan(x)) axisX()->scroll_value = x;
    if (!std::isnan(y)) axisY()->scroll_value = y;
    updateScrollDisplay();
}

void Scroll::updateScrollDisplay() {
    if (display_object) {
        if (position_style == POSITION_STYLE_SCROLLRECT) {
            // With a scroll rectangle the window moves over the content, so the position is used
            // as it is; in the other style the content moves under a fixed window, so the sign is
            // turned round.
            display_object->setScrollRect(
                platform::Rectangle::of(scroll_x(), scroll_y(), display_width, display_height));
        } else if (position_style == POSITION_STYLE_XY) {
            display_object->setX(-scroll_x());
            display_object->setY(-scroll_y());
        }
    }
    // Only the bars that belong to the orientation are shown again; under "both" that is both of
    // them. The ratios below go to either bar even if it is hidden.
    if (scroll_orientation != "vertical" && scrollbar_object_horizontal && scrollbar_object_horizontal->clip()) {
        scrollbar_object_horizontal->clip()->setVisible(true);
        scrollbar_object_horizontal->clip()->setAlpha(scrollbar_alpha);
    }
    if (scroll_orientation != "horizontal" && scrollbar_object_vertical && scrollbar_object_vertical->clip()) {
        scrollbar_object_vertical->clip()->setVisible(true);
        scrollbar_object_vertical->clip()->setAlpha(scrollbar_alpha);
    }
    if (scrollbar_object_horizontal) scrollbar_object_horizontal->setScrollRatio(scroll_ratio_x(), true, false);
    if (scrollbar_object_vertical) scrollbar_object_vertical->setScrollRatio(scroll_ratio_y(), true, false);
}

// Pixels are divided by the axis range to get the tween's target: 150 over a range of 600 becomes
// 0.25. NaN aims at the present ratio, so that axis stands still while the other moves.
void Scroll::scrollTo(double x, double y, double time, const std::string& curve) {
    const double tx = std::isnan(x) ? scroll_ratio_x() : x / range_x_sanitised();
    const double ty = std::isnan(y) ? scroll_ratio_y() : y / range_y_sanitised();
    auto props = Bag::of({{"animate_axis_x", tx},
                          {"animate_axis_y", ty},
                          {"onUpdate", Value(Function::bind(this, &Scroll::doAnimatedScrollUpdate))}});
    Animate::tween(this, props, time, curve, Function::bind(this, &Scroll::doAnimatedScrollComplete), false);
}

// The tween has only written the axis values so far; passing the same ratios through setScroll
// lets the base act on them at each step.
void Scroll::doAnimatedScrollUpdate() { setScroll(scroll_ratio_x(), scroll_ratio_y(), true, true, false); }

void Scroll::doAnimatedScrollComplete() { sendEvent(EVENT_ANIMATED_SCROLL_COMPLETE); }

void Scroll::setAnimateAxisX(double v) {
    // The axis is checked because the property can be set by name at a time when there is none.
    if (axisX()) axisX()->scroll_value = v;
}

void Scroll::setAnimateAxisY(double v) {
    if (axisY()) axisY()->scroll_value = v;
}

double Scroll::distanceAsRatio(double d, const std::string& axisName) const {
    return axisName == "x" ? distanceAsRatioX(d) : distanceAsRatioY(d);
}

double Scroll::distanceAsRatioOrientation(double d) const {
    if (scroll_orientation == "horizontal") return distanceAsRatioX(d);
    if (scroll_orientation == "vertical") return distanceAsRatioY(d);
    // Under "both" no single axis can convert the distance, so the answer is 0.
    return 0;
}

void Scroll::mousePan() {
    DisplayObject* surface = interaction_object.get();
    if (!pan_active_ || !surface) return;
    double x = surface->mouseX(), y = surface->mouseY();
    // The surface's coordinates move along with its window. With the window at 200 and the pointer
    // at 250 the pointer is 50 from the visible edge, which is what the edge zones need.
    if (const auto& window = surface->scrollBox()) {
        x -= window->x0;
        y -= window->y0;
    }
    // The pointer has to be within the display size on both axes. A pan already under way goes on
    // even if an out event has cleared the inside flag.
    if (!(x > 0 && x < display_width && y > 0 && y < display_height && (inside_ || manual_pan_))) return;
    setPanSpeed("x", x);
    setPanSpeed("y", y);
    applyScrollSpeed(axisX()->pan_speed, axisY()->pan_speed);
}

// Sets the speed by how deep the pointer is in an edge zone. On a surface 400 wide with zones
// ending at 100 and starting at 300, a pointer at 25 gives (25 - 100) / 100 = -0.75 and one at 350
// gives 50 / 100 = 0.5.
void Scroll::setPanSpeed(const std::string& axisName, double coordinate) {
    DisplayObject* surface = interaction_object.get();
    if (!surface) return;
    const bool x = axisName == "x";
    ScrollAxis* a = x ? axisX() : axisY();
    const double size = x ? surface->width() : surface->height();
    const double near = size * pan_percent_min, far = size * pan_percent_max;
    a->pan_speed *= 0.95;
    double r = a->pan_speed;
    if (coordinate > 0 && coordinate < near) {
        manual_pan_ = true;
        auto_scroll = false;
        r = (coordinate - near) / near;
    } else if (coordinate > far && coordinate < size) {
        manual_pan_ = true;
        auto_scroll = false;
        r = (coordinate - far) / (size - far);
    } else if (std::fabs(a->pan_speed) < 0.001) {
        r = 0;
        manual_pan_ = false;
    }
    // Dividing by the content size turns the speed into a ratio: 0.5 with a maximum of 10 on
    // content 1000 wide is 0.005 a step, so long content does not race.
    a->pan_speed = r * max_pan_speed / (x ? content_width : content_height);
    // Automatic scrolling overrides the speed just worked out; entering an edge zone has already
    // switched it off above.
    if (auto_scroll) a->pan_speed = 1;
}

void Scroll::startTouchScroll() {
    // The need to scroll is tested at the press, with the sizes of that moment.
    if (!scroll_active || !(scroll_required() || force_scrollbars) || no_scroll_item()) return;
    platform::Stage* s = stage();
    if (!s) return;
    Animate::killTweens(this);
    killEase(false);
    updateScrollRange();
    // Clears a drag whose release was missed, so the listeners below are not added on top of old
    // ones.
    endDrag();
    mouse_down_x_ = s->pointerX();
    mouse_down_y_ = s->pointerY();
    initDragValues();
    dragging_ = true;
    // The stage is remembered so that endDrag takes the listener off the one it was put on, even
    // if the surface has left the display list by then.
    drag_stage_ = Ref<platform::Stage>(s);
    Listen::addCycle(cycle(), Function::bind(this, &Scroll::monitorTouchScroll));
    // The release is heard on the stage because the pointer may be outside the surface when it
    // comes.
    Listen::listen(s, "mouseUp", Function::bind(this, &Scroll::doDragComplete));
    s->setMouseChildren(true);
    sendEvent(EVENT_DRAG_STARTED);
}

// The axis across the orientation starts each drag unshifted, so its rubber
// band is measured from there.
void Scroll::initDragValues() {
    if (allow_opp_over_drag && scroll_orientation == "vertical") axisX()->setScroll(0, NaN, true);
    if (allow_opp_over_drag && scroll_orientation == "horizontal") axisY()->setScroll(0, NaN, true);
    ScrollCore::initDragValues();
}

void Scroll::monitorTouchScroll() {
    platform::Stage* s = drag_stage_.get();
    if (!s) return;
    const double dx = (s->pointerX() - mouse_down_x_) * scroll_scale_x;
    const double dy = (s->pointerY() - mouse_down_y_) * scroll_scale_y;
    // A scaled pull of -50 over a range of 500 is -0.1. Under a vertical orientation with
    // over-drag allowed, the x value then becomes -1.1 and its offset 1.
    double dragX = dx / threshold_range_x(), dragY = dy / threshold_range_y();
    double offsetX = 0, offsetY = 0;
    if (allow_opp_over_drag) {
        // A pull towards smaller coordinates asks for a position past 1; the
        // offset keeps the shift out of the mileage.
        if (scroll_orientation == "vertical" && dx < 0) {
            dragX -= 1;
            offsetX = 1;
        } else if (scroll_orientation == "horizontal" && dy < 0) {
            dragY -= 1;
            offsetY = 1;
        }
    }
    updateDrag(dragX, dragY, offsetX, offsetY);
}

// May be called with no drag running, as startTouchScroll and destroy do: it then finds no stage
// and only resets the state.
void Scroll::endDrag() {
    if (cycle()) Listen::killCycle(cycle(), Function::bind(this, &Scroll::monitorTouchScroll));
    if (auto s = drag_stage_.lock()) {
        Listen::removeListener(s.get(), "mouseUp", Function::bind(this, &Scroll::doDragComplete));
        s->setMouseChildren(true);
    }
    drag_stage_ = nullptr;
    dragging_ = false;
}

// The drag is closed before any event goes out, so a handler can begin a new one without this call
// ending it.
void Scroll::doDragComplete(Notice* notice) {
    endDrag();
    // A press that passed no threshold counts as a tap and its release travels on to other
    // listeners. After a real scroll the release is stopped, so that it does not also act as a
    // click on the content.
    if (no_threshold_passed()) {
        sendEvent(EVENT_NO_SCROLL);
    } else if (notice) {
        notice->stopImmediatePropagation();
        notice->preventDefault();
    }
    // Content pulled past its end is contained before the inertia starts.
    if (over_drag()) contain();
    startEase();
}

// Makes the pointer's present position the new start of the drag, so the distance covered so far
// no longer counts. Without a stage only the base's origin is reset.
void Scroll::resetDrag() {
    if (platform::Stage* s = stage()) {
        mouse_down_x_ = s->pointerX();
        mouse_down_y_ = s->pointerY();
    }
    resetDragOrigin();
}

void Scroll::doEvent() {
    const std::string name = event();
    if (name == EVENT_EASE_COMPLETE) {
        if (!never_hide_scroll_bars) hideScrollbars(0.25);
    } else if (name == EVENT_UPDATE) {
        // The base reports its own moves by event, and this is where they reach the screen.
        updateScrollDisplay();
    } else if (name == EVENT_OPP_SCROLL && kill_drag_on_opposite && dragging_) {
        // A move along the other axis cancels the drag without starting inertia; content left past
        // its end is still contained.
        endDrag();
        if (over_drag()) contain();
    }
}

// The content, the surface and the registered no-scroll objects are dropped,
// not torn down: other owners hold them and their other listeners.
void Scroll::destroy() {
    // Taking the listeners off may drop the last outside reference, so this one keeps the object
    // alive until the base has finished.
    Ref<Scroll> keep(this);
    endDrag();
    if (scrollbar_object_horizontal) scrollbar_object_horizontal->destroy();
    if (scrollbar_object_vertical) scrollbar_object_vertical->destroy();
    scrollbar_object_horizontal = nullptr;
    scrollbar_object_vertical = nullptr;
    if (DisplayObject* surface = interaction_object.get()) {
        // The methods are bound afresh here, so removal depends on two binds of the same object
        // and method counting as equal. A listener added in initInteractionObject under another
        // method needs its own line here.
        Listen::removeListener(surface, "mouseDown", Function::bind(this, &Scroll::startTouchScroll));
        Listen::removeListener(surface, "mouseOver", Function::bind(this, &Scroll::setInside));
        Listen::removeListener(surface, "mouseOut", Function::bind(this, &Scroll::setOutside));
    }
    interaction_object = nullptr;
    display_object = nullptr;
    no_scroll_items_->clear();
    ScrollCore::destroy();
}

double Scroll::range() const {
    // The accessors for the main and the opposite axis give NaN when no single axis leads, so
    // callers must test for it before calculating.
    if (no_orientation()) return NaN;
    return axis() == "x" ? range_x() : range_y();
}

double Scroll::range_opp() const {
    if (no_orientation()) return NaN;
    return axis() == "x" ? range_y() : range_x();
}

double Scroll::offset() const {
    if (no_orientation()) return NaN;
    return axis() == "x" ? offset_x : offset_y;
}

double Scroll::offset_opp() const {
    if (no_orientation()) return NaN;
    return axis() == "x" ? offset_y : offset_x;
}

double Scroll::mouse_x() const {
    platform::Stage* s = stage();
    return s ? s->pointerX() : 0;
}

double Scroll::mouse_y() const {
    platform::Stage* s = stage();
    return s ? s->pointerY() : 0;
}

// The usual position is ratio times range plus offset: 0.5 of 600 with an offset of 20 is 320. The
// axis across the orientation is measured in display sizes instead, so a converted pull of 0.1 on
// a width of 400 shifts it by 40.
double Scroll::scroll_x() const {
    if (scroll_orientation == "vertical" && allow_opp_over_drag)
        return convertOppositeOverRatio(scroll_ratio_x()) * display_width + offset_x;
    return scroll_ratio_x() * range_x() + offset_x;
}

double Scroll::scroll_y() const {
    if (scroll_orientation == "horizontal" && allow_opp_over_drag)
        return convertOppositeOverRatio(scroll_ratio_y()) * display_height + offset_y;
    return scroll_ratio_y() * range_y() + offset_y;
}

bool Scroll::scroll_required_x() const {
    // Content exactly as wide as the window does not scroll.
    return (scroll_orientation == "horizontal" || scroll_orientation == "both") && content_width > display_width;
}

bool Scroll::scroll_required_y() const {
    return (scroll_orientation == "vertical" || scroll_orientation == "both") && content_height > display_height;
}

bool Scroll::pan_active() const {
    return pan_active_ && ((axisX() && axisX()->pan_speed > 0) || (axisY() && axisY()->pan_speed > 0));
}

double Scroll::scroll_value() const {
    if (no_orientation()) return NaN;
    return offset() + scroll_ratio() * range();
}

double Scroll::scroll_value_opp() const {
    if (no_orientation()) return NaN;
    return offset_opp() + scroll_ratio_opp() * range_opp();
}

// The stage given at creation comes first; otherwise the surface's own is used, which is null
// while the surface is off the display list.
platform::Stage* Scroll::stage() const {
    if (platform::Stage* s = stage_.get()) return s;
    return interaction_object ? interaction_object->stage() : nullptr;
}

}  // namespace ui
