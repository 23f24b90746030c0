#include "Tools/PowerBar.h"

#include "helpers/Create.h"
#include "helpers/Objects.h"

#include <algorithm>

namespace Tools {

using helpers::Create;

PLATFORM_DEFINE_CLASS(PowerBar, "com.trevalon.Tools", b.field<&PowerBar::width>("width");
                      b.field<&PowerBar::height>("height"); b.field<&PowerBar::max>("max");
                      b.field<&PowerBar::bg_colour>("bg_colour"); b.field<&PowerBar::bg_alpha>("bg_alpha");
                      b.field<&PowerBar::bg_stroke_colour>("bg_stroke_colour");
                      b.field<&PowerBar::bg_stroke_width>("bg_stroke_width");
                      b.field<&PowerBar::bg_corner_radius>("bg_corner_radius");
                      b.field<&PowerBar::border_width>("border_width");
                      b.field<&PowerBar::power_colour_1>("power_colour_1"); b.field<&PowerBar::show_name>("show_name");
                      b.field<&PowerBar::font_colour>("font_colour"); b.field<&PowerBar::font_size>("font_size");
                      b.property<&PowerBar::percent, &PowerBar::setPercent>("percent");
                      b.property<&PowerBar::value>("value");)

PowerBar::PowerBar(std::string name, double maxValue, double fraction, double w, double h,
                   const platform::Ref<platform::Bag>& bag)
    : width(w), height(h), max(maxValue), _name(std::move(name)), _percent(fraction) {
    if (bag) {
        helpers::Objects::addProps(this, bag.get());
    }
    build();
}

void PowerBar::build() {
    _clip = platform::make<platform::Sprite>();
    _clip->setName("power_bar_" + _name);
    _bg = bg_corner_radius > 0 ? Create::squareRounded(bg_corner_radius, bg_colour, width, height, bg_alpha,
                                                       bg_stroke_colour, bg_stroke_width)
                               : Create::square(bg_colour, width, height, bg_alpha, bg_stroke_colour, bg_stroke_width);
    _bg->setName("power_bar_bg");
    _clip->addChild(_bg);
    _power = Create::square(power_colour_1, width - 2 * border_width, height - 2 * border_width);
    _power->setName("power_bar_power");
    _power->setX(border_width);
    _power->setY(border_width);
    _clip->addChild(_power);
    setPercent(_percent);
}

void PowerBar::setPercent(double fraction) {
    _percent = fraction;
    if (!_power) return;
    double full = power_width_full();
    _power->setScaleX(full > 0 ? std::max(0.0, _percent * full) / full : 0);
}

}  // namespace Tools
