/*
 * Builds the bar's layers, then moves and recolours its fill. percent_ holds the fraction aimed
 * at, while the width of power_ is what the viewer sees: setPercent changes both at once, whereas
 * a slide changes percent_ first and lets a tween bring the width after it. Both ways end in
 * updatePowerColour, which picks the fill's colour from either of the two. Markers are held twice,
 * by name in markers_ and as sorted numbers in marker_positions_, and the two have to agree.
 * initClip must have run before there is a fill to size or tint.
 */
#include "Tools/PowerBar.h"

#include "Tools/Colours.h"
#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "units/UnitTextSimple.h"

#include "platform/core/Convert.h"

#include <algorithm>
#include <cmath>

namespace Tools {

using helpers::Animate;
using helpers::Clip;
using helpers::Create;
using helpers::Listen;
using helpers::Objects;
using platform::Bag;
using platform::DisplayObject;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(PowerBar, "com.trevalon.Tools")

void PowerBar::bindMembers(platform::ClassBuilder<PowerBar>& b) {
    b.field<&PowerBar::width>("width");
    b.field<&PowerBar::height>("height");
    b.field<&PowerBar::max>("max");
    // Writing percent stores the fraction and leaves the fill as it is; percent_and_display below
    // goes through setPercent and redraws as well.
    b.property<&PowerBar::percent, &PowerBar::setPercentMember>("percent");
    b.field<&PowerBar::bg_colour>("bg_colour");
    b.field<&PowerBar::bg_alpha>("bg_alpha");
    b.field<&PowerBar::bg_stroke_colour>("bg_stroke_colour");
    b.field<&PowerBar::bg_stroke_width>("bg_stroke_width");
    b.field<&PowerBar::bg_corner_radius>("bg_corner_radius");
    b.field<&PowerBar::radius>("radius");
    b.field<&PowerBar::power_corner_radius>("power_corner_radius");
    b.field<&PowerBar::border_width>("border_width");
    b.field<&PowerBar::power_colour_1>("power_colour_1");
    b.field<&PowerBar::power_colour_2>("power_colour_2");
    b.field<&PowerBar::do_tinting>("do_tinting");
    b.field<&PowerBar::marker_tinting>("marker_tinting");
    b.field<&PowerBar::marker_over>("marker_over");
    b.field<&PowerBar::overshoot>("overshoot");
    b.field<&PowerBar::slide_time>("slide_time");
    b.field<&PowerBar::standard_ease>("standard_ease");
    b.field<&PowerBar::show_name>("show_name");
    b.field<&PowerBar::font>("font");
    b.field<&PowerBar::text_embed>("text_embed");
    b.field<&PowerBar::font_colour>("font_colour");
    b.field<&PowerBar::font_size>("font_size");
    b.field<&PowerBar::title_x_offset>("title_x_offset");
    b.field<&PowerBar::title_y_offset>("title_y_offset");
    b.field<&PowerBar::name_cache>("name_cache");
    b.field<&PowerBar::name_cache_as_bitmap>("name_cache_as_bitmap");
    b.field<&PowerBar::target_percent>("target_percent");
    b.field<&PowerBar::is_sliding>("is_sliding");
    b.property<&PowerBar::power_width_full>("power_width_full");
    b.property<&PowerBar::power_width>("power_width");
    b.property<&PowerBar::display_percent>("display_percent");
    b.property<&PowerBar::value>("value");
    b.property<&PowerBar::name>("name");
    b.property<&PowerBar::bg>("bg");
    b.property<&PowerBar::power>("power");
    b.property<&PowerBar::power_mask>("power_mask");
    b.property<&PowerBar::name_field>("name_field");
    b.property<&PowerBar::clip>("clip");
    b.property<&PowerBar::value_and_display, &PowerBar::setValueAndDisplay>("value_and_display");
    b.property<&PowerBar::percent_and_display, &PowerBar::setPercentAndDisplay>("percent_and_display");
    b.method<&PowerBar::stopSlide>("stopSlide");
    b.method<&PowerBar::updateName>("updateName");
    b.method<&PowerBar::destroy>("destroy");
}

Ref<PowerBar> PowerBar::create(const std::string& name, double max, double percent, double width, double height,
                               const BagRef& props) {
    Ref<PowerBar> bar = platform::make<PowerBar>(name, max, percent, width, height, props);
    bar->init();
    return bar;
}

// The arguments go in first, so a bag key of the same name overrides them.
PowerBar::PowerBar(std::string name, double max, double percent, double width, double height, const BagRef& props)
    : width(width), height(height), max(max), name_(std::move(name)), percent_(percent) {
    Objects::addProps(this, props.get());
    // Runs after the bag is applied, so a radius given there wins over both separate corner radii.
    // With radius 10 and stroke 4 the background gets 10 and the fill's mask 10 - 4 / 2 = 8, which
    // follows the inner edge of the stroke.
    if (radius > -1) {
        bg_corner_radius = radius;
        power_corner_radius = radius - bg_stroke_width / 2;
    }
    markers_ = tool::NamedArrayFast::create();
}

void PowerBar::init() { initClip(); }

void PowerBar::initClip() {
    const double s = bg_stroke_width, b = border_width;
    // Made once and kept when initClip runs again; addMarker puts it on the clip.
    if (!marker_holder_) marker_holder_ = platform::make<platform::Sprite>();
    marker_holder_->setName("power_bar_marker_holder");

    clip_ = platform::make<platform::Sprite>();
    clip_->setName("power_bar_" + name_);

    ObjectRef bg = buildBGClip();
    clip_->addChild(bg);
    bg_ = Clip::cachedCopy(bg.get(), true, Clip::PLAIN_CONTAINER, 0);
    bg_->setName("power_bar_bg");

    // Keeps markers off the inner half of the stroke. At 280 by 30 with stroke 4 the mask is 276
    // by 26, placed at (2, 2).
    marker_mask_ = buildMask(bg_corner_radius - s / 2, s / 2);
    marker_mask_->setAlpha(0);
    marker_mask_->setX(s / 2);
    marker_mask_->setY(s / 2);
    marker_mask_->setName("power_bar_marker_mask");
    clip_->addChild(marker_mask_);

    // The margin is taken off both sides in buildMask, so the same amount has to be the offset
    // here. With border 3 and stroke 4 it is 5: a 280 by 30 bar gets a 270 by 20 mask at (5, 5).
    power_mask_ = buildMask(power_corner_radius, b + s / 2);
    power_mask_->setX(b + s / 2);
    power_mask_->setY(b + s / 2);
    power_mask_->setName("power_bar_mask");
    clip_->addChild(power_mask_);

    // Drawn with square corners and no stroke because its width gets stretched later, which would
    // distort a rounding; the mask supplies the round corners. Its full width equals
    // power_width_full(), so fraction 1 fills the bar.
    ObjectRef power = buildBarClip(power_colour_1, 1, 0, 0, 0x000000, b);
    power->setX(b);
    power->setY(b);
    clip_->addChild(power);
    power_ = Clip::cachedCopy(power.get(), true, Clip::PLAIN_CONTAINER, 0);
    // A colour without an alpha byte leaves the fill opaque; a byte of 128 gives about 0.5.
    const int alphaByte = Colours::getAlphaFromHex(power_colour_1);
    power_->setAlpha(alphaByte > 0 ? alphaByte / 255.0 : 1);
    power_->setName("power_bar_power");
    power_->setMask(power_mask_);

    // Needs power_ in place, as it sizes and tints the fill. It also applies the cap to a starting
    // fraction that came from the arguments or the bag: 1.5 becomes 1 unless overshoot is set.
    setPercent(percent_);

    // A rebuild makes a new label; the old one went with the old clip tree.
    if (name_field_) name_field_->destroy();
    name_field_ = nullptr;
    if (show_name) {
        auto props = Bag::of({{"font", font},
                              {"pTextEmbed", text_embed},
                              {"text_colour", font_colour},
                              {"font_size", font_size},
                              {"fade", false},
                              {"background_alpha", 0},
                              {"cache", name_cache},
                              {"cache_as_bitmap", name_cache_as_bitmap}});
        name_field_ = units::UnitTextSimple::create(name_, props);
        if (DisplayObject* label = name_field_->clip.get()) {
            clip_->addChild(Ref<DisplayObject>(label));
            // Centring sets y, so the title offset is added only afterwards; the other way round
            // it would be lost.
            Clip::centre(label, bg_.get(), "y");
            label->setX(b + title_x_offset);
            label->setY(label->y() + title_y_offset);
        }
    }
}

PowerBar::ObjectRef PowerBar::buildBGClip() {
    return buildBarClip(bg_colour, bg_alpha, bg_corner_radius, bg_stroke_width, bg_stroke_colour);
}

// The colour is of no account, since a mask lends only its shape.
PowerBar::ObjectRef PowerBar::buildMask(double cornerRadius, double margin, double strokeWidth) {
    return buildBarClip(0xFF0000, 1, cornerRadius, strokeWidth, 0x000000, margin);
}

PowerBar::ObjectRef PowerBar::buildBarClip(double colour, double alpha, double cornerRadius, double strokeWidth,
                                           double strokeColour, double margin) {
    const double w = width - 2 * margin, h = height - 2 * margin;
    const double stroke = strokeWidth > 0 ? strokeColour : -1;
    // The radius can reach zero or less through the subtraction in initClip: a corner of 2 with
    // stroke 4 gives 2 - 2 = 0, and a plain rectangle is drawn.
    if (cornerRadius > 0) return Create::squareRounded(cornerRadius, colour, w, h, alpha, stroke, strokeWidth);
    return Create::square(colour, w, h, alpha, stroke, strokeWidth);
}

// Measured from the fill itself, so it follows a running tween: a fill 70 wide in a full width of
// 280 gives 0.25. Without a fill it is 0.
double PowerBar::display_percent() const {
    if (!power_) return 0;
    return power_->width() / power_width_full();
}

// NaN, the default argument, means the current target fraction.
double PowerBar::powerWidthAtPercent(double fraction) const {
    return (std::isnan(fraction) ? percent_ : fraction) * power_width_full();
}

// Every tint replaces the fill's whole colour transform, its opacity with it;
// a colour's alpha byte, when it has one, is the fill's opacity afterwards.
void PowerBar::tintPower(double colour) {
    Colours::tintClip(power_.get(), colour, 1);
    const int alphaByte = Colours::getAlphaFromHex(colour);
    if (alphaByte > 0) power_->setAlpha(alphaByte / 255.0);
}

// useDisplayed chooses the fraction on show over the target. force lets a marker count as reached
// even when the last recorded position was already at or past it.
void PowerBar::updatePowerColour(bool useDisplayed, bool force) {
    if (!power_) return;
    const double p = useDisplayed ? display_percent() : percent_;
    // An empty bar starts over: the first colour returns and the markers can be passed again.
    if (p == 0) {
        last_marker_index_ = -1;
        tintPower(power_colour_1);
    }
    // Marker tinting takes precedence; with both switches on, the blend is not used.
    if (marker_tinting) {
        const size_t next = static_cast<size_t>(last_marker_index_ + 1);
        if (next < marker_positions_.size()) {
            const double q = marker_positions_[next];
            // With markers at 0.25 and 0.75, going from 0 to 0.3 passes the first (0.3 >= 0.25, 0
            // < 0.25) and takes its colour. Going on to 0.5 changes nothing, as 0.75 is next; 0.8
            // then passes that one.
            if (p >= q && (last_position_ < q || force)) {
                ++last_marker_index_;
                auto marker = markers_->getAs<PowerMarker>("position_" + platform::numberToText(q));
                tintPower(marker ? marker->power_colour : NaN);
            }
        }
    } else if (do_tinting) {
        Colours::tintClip(power_.get(), Colours::blend(power_colour_1, power_colour_2, display_percent()), 1);
    }
    last_position_ = percent_;
}

void PowerBar::setPercent(double fraction, double /*time*/) {
    // Only the upper end is capped; a negative fraction goes through. With overshoot, 1.2 makes a
    // 280 wide fill 336 wide.
    percent_ = overshoot ? fraction : std::min(1.0, fraction);
    target_percent = percent_;
    // The width is set before the colour because the blend reads it back through
    // display_percent().
    if (power_) power_->setWidth(power_width());
    updatePowerColour(false, false);
}

// Capped at 1 whatever overshoot says.
void PowerBar::setValue(double value, double /*time*/) {
    percent_ = std::min(1.0, value / max);
    setPercent(percent_);
}

double PowerBar::addToPercent(double delta) {
    // A tween still running would go on writing the width and undo the one set here.
    killPowerTweens();
    setPercent(percent_ + delta);
    // Read after the cap: adding 0.3 at 0.9 returns 1 unless overshoot is set.
    return percent_;
}

double PowerBar::addToValue(double delta) {
    killPowerTweens();
    setValue(value() + delta);
    return value();
}

// percent_ takes the end value at once, so percent() and value() report the goal during the slide.
// It has to be set before startSlide, which works out the tween's end width from it.
void PowerBar::slidePercent(double fraction, double time, const Fn& complete, const std::string& ease) {
    is_sliding = true;
    percent_ = overshoot ? fraction : std::min(1.0, fraction);
    startSlide(time, complete, ease);
}

void PowerBar::slideValue(double value, double time, const Fn& complete, const std::string& ease) {
    slidePercent(value / max, time, complete, ease);
}

// A NaN time and an empty ease fall back to slide_time and standard_ease.
void PowerBar::startSlide(double time, const Fn& complete, const std::string& ease) {
    if (!power_) return;
    const double t = std::isnan(time) ? slide_time : time;
    const std::string& curve = ease.empty() ? standard_ease : ease;
    // A caller's function takes the place of slideComplete; it does not run beside it.
    Fn done = complete ? complete : Function::bind(this, &PowerBar::slideComplete);
    auto props = Bag::of({{"width", power_width()}, {"onUpdate", Value(Function::bind(this, &PowerBar::updateSlide))}});
    Animate::tween(power_.get(), props, t, curve, done, false);
}

// Goes by the width on show, since percent_ already stands at the goal.
void PowerBar::updateSlide() { updatePowerColour(true, false); }

// Listeners to the notice still find is_sliding true, because the flag is cleared after the
// dispatch.
void PowerBar::slideComplete() {
    updatePowerColour(false, true);
    dispatch(SLIDE_COMPLETE);
    is_sliding = false;
}

// The fill stays where it was stopped while percent_ keeps the goal, so percent() and
// display_percent() can differ afterwards.
void PowerBar::stopSlide() {
    is_sliding = false;
    if (power_) Animate::killTweens(power_.get());
}

void PowerBar::killPowerTweens() {
    if (power_) Animate::killAllTweens(power_.get());
}

// Adds to the goal, not to the width on show: a second 0.2 during a slide from 0.5 to 0.7 aims at
// 0.9. The clamp to 0 and 1 holds even with overshoot.
double PowerBar::addToPercentAndSlide(double delta, double time, const std::string& ease) {
    killPowerTweens();
    target_percent = helpers::Numbers::clamp(percent_ + delta, 0, 1);
    slidePercent(target_percent, time, nullptr, ease);
    return target_percent;
}

double PowerBar::addToValueAndSlide(double delta, double time, const std::string& ease) {
    killPowerTweens();
    // With max 200 at fraction 0.5, adding 30 gives (100 + 30) / 200 = 0.65.
    target_percent = helpers::Numbers::clamp((value() + delta) / max, 0, 1);
    slidePercent(target_percent, time, nullptr, ease);
    return target_percent;
}

DisplayObject* PowerBar::addMarker(double position, const BagRef& props) {
    // True for the first marker and again after a rebuild has made a new clip. marker_over is read
    // only at this moment, so changing it later does not move markers already attached.
    if (marker_holder_->parent() != clip_.get()) {
        if (marker_over)
            clip_->addChild(marker_holder_);
        else
            Clip::addUnder(marker_holder_.get(), power_.get());
        marker_holder_->setMask(marker_mask_);
    }
    // The default height is the space inside the stroke, 30 - 4 = 26; the caller's settings go in
    // afterwards and override it.
    auto bag = Bag::of({{"height", height - bg_stroke_width}});
    Objects::addPropsToObject(bag.get(), props.get());
    Ref<PowerMarker> marker = PowerMarker::create(position, bag);
    DisplayObject* shape = marker->clip.get();
    // A marker's left edge normally sits at its fraction, 140 for 0.5 of 280. At 1 that would put
    // it beyond the end, so its right edge is aligned there instead.
    if (position == 1)
        Clip::setRight(shape, power_width_full());
    else
        shape->setX(position * power_width_full());
    shape->setY((height - marker->height) / 2);

    // updatePowerColour rebuilds this key from the stored number to find the marker, so both
    // places must format it alike.
    const std::string name = "position_" + platform::numberToText(position);
    shape->setName(name);
    markers_->add(name, Value(marker));
    marker_positions_.push_back(position);
    // As their decimal texts: numeric order for plain fractions from 0 to 1.
    std::stable_sort(marker_positions_.begin(), marker_positions_.end(),
                     [](double a, double c) { return platform::numberToText(a) < platform::numberToText(c); });
    marker_holder_->addChild(marker->clip);
    return shape;
}

DisplayObject* PowerBar::getMarkerAt(int32_t index) const {
    if (index < 0 || index >= markers_->length()) return nullptr;
    auto marker = markers_->getItemAt(index).ref<PowerMarker>();
    return marker ? marker->clip.get() : nullptr;
}

// Changes the label alone. name_ keeps the name given at creation, and a rebuild makes its label
// from that.
void PowerBar::updateName(const std::string& text) {
    if (name_field_) name_field_->updateText(text);
}

void PowerBar::rebuildClip(bool replace) {
    // Parent and index are read while the old clip is still in place, so the new one can take the
    // same layer. With replace false the new clip is built but not put on the parent.
    platform::DisplayContainer* parent = clip_ ? clip_->parent() : nullptr;
    const int index = parent ? parent->getChildIndex(clip_.get()) : -1;
    if (clip_) Listen::destroy(Value(clip_));
    initClip();
    if (replace && parent) parent->addChildAt(clip_, index);
}

void PowerBar::destroy() {
    // Markers are destroyed while the list still holds them, before it is cleared.
    for (int32_t i = markers_->length() - 1; i >= 0; --i)
        if (auto marker = markers_->getItemAt(i).ref<PowerMarker>()) marker->destroy();
    markers_->clear();
    markers_->destroy();
    marker_positions_.clear();
    if (clip_) Listen::destroy(Value(clip_));
    if (name_field_) name_field_->destroy();
    name_field_ = nullptr;
    Listen::removeAll(this);
}

}  // namespace Tools
