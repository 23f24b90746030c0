/*
 * Builds buttons, crosses, covers and dot indicators as small display trees whose parts carry
 * fixed names. Those names tie the pieces together: buttonClip wraps button and add wraps close,
 * and both wrappers then look a child up by name to adjust it, so renaming a part makes that step
 * drop out silently. Clips that can change later get function members, which reach their clip
 * through a weak handle and do nothing once it is gone.
 */
#include "helpers/Create.h"

#include "helpers/Clip.h"
#include "helpers/Colours.h"
#include "helpers/Misc.h"
#include "helpers/Objects.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"

#include <algorithm>

namespace helpers {

using platform::Function;
using platform::make;
using platform::Ref;
using platform::Value;

Create::SpriteRef Create::button(const std::string& text, double fontSize, double textColour, const std::string& font,
                                 double backgroundColour, bool embed, const std::string& kind, double minWidth,
                                 double minHeight, double margin, const std::string& align, const Bag* props) {
    // props is a raw pointer, so the empty bag that stands in for a null argument needs an owner
    // that lasts until the function returns. With it in place the lookups below need no null
    // checks.
    Ref<Bag> noProps;
    if (!props) props = (noProps = make<Bag>()).get();
    FieldRef title = field(text, fontSize, textColour, align, NaN, NaN, font, embed, props);
    title->setName("txt_title");
    title->setEmbedFonts(embed);
    Clip::noMouse(title.get());

    SpriteRef b;
    if (kind == CONTAINER) {
        b = make<platform::Sprite>();
    } else if (kind == CLIP) {
        b = make<platform::Clip>();
    } else {
        // Callers look the parts up by name, so a button of the default kind
        // serves them better than nothing.
        platform::logLine("unknown type: " + kind);
        b = make<platform::Sprite>();
    }

    // An outline needs both a numeric width and a numeric colour; if either is missing, both keep
    // these starting values.
    double strokeColour = 0, strokeWidth = -1;
    Value sw = props->get("stroke_width"), sc = props->get("stroke_colour");
    if (Misc::isNumber(sw) && Misc::isNumber(sc)) {
        strokeWidth = platform::toNumber(sw);
        strokeColour = platform::toNumber(sc);
    }
    // A radius that counts as false skips the number conversion and becomes 0.
    Value r = props->get("corner_radius");
    double radius = platform::toBoolean(r) ? platform::toNumber(r) : 0;

    // The title is built first because its measured size drives the background. With a margin of
    // 5, a title 60 wide asks for 70, which wins over a minWidth of 50 but loses to one of 100.
    SpriteRef bg = squareRounded(radius, backgroundColour, std::max(minWidth, title->width() + 2 * margin),
                                 std::max(minHeight, title->height() + 2 * margin), 1, strokeColour, strokeWidth);
    bg->setName("mc_bg");
    // Children draw in the order they are added, so the background must go in before the title.
    b->addChild(bg);
    title->setX((bg->width() - title->width()) / 2);
    title->setY((bg->height() - title->height()) / 2);
    b->addChild(title);
    b->setName("mc_" + text);
    return b;
}

Create::ClipRef Create::buttonClip(const std::string& text, double fontSize, double textColour, const std::string& font,
                                   double backgroundColour, bool embed, double minWidth, double minHeight,
                                   double margin, const std::string& align, const Bag* props) {
    ClipRef c = platform::cast<platform::Clip>(button(text, fontSize, textColour, font, backgroundColour, embed, CLIP,
                                                      minWidth, minHeight, margin, align, props));
    // Automatic sizing goes off only after button has measured the title, so the field keeps that
    // box when its text changes.
    if (platform::TextField* title = Clip::field(c.get(), "txt_title")) title->setAutoSize("none");
    // Held weakly: the clip owns this member, and a strong hold would keep it alive forever.
    platform::Weak<platform::Clip> self(c);
    // This member is a function that takes the new string, not the string itself. It replaces the
    // field's content alone; the background, the title's position and the clip's name still follow
    // the text given at creation.
    c->setDynamic("text", Value(Function::of([self](const std::string& newText) {
                      if (platform::Clip* clip = self.get())
                          if (platform::TextField* title = Clip::field(clip, "txt_title")) title->setText(newText);
                  })));
    return c;
}

Create::ClipRef Create::close(double backgroundColour, double crossColour, double size, double crossSize,
                              double backgroundStrokeColour, double crossStrokeWidth, double backgroundStrokeWidth,
                              double cornerRadius) {
    // The background colour carries an alpha with it, which the division by 255 below brings to
    // the 0 to 1 range: 51 becomes 0.2.
    Colours::AlphaAndColour split = Colours::seperateAlphaAndColourFromHex(backgroundColour);
    SpriteRef bg = squareRounded(cornerRadius, split.colour, size, size, split.alpha / 255.0, backgroundStrokeColour,
                                 backgroundStrokeWidth, 1, CLIP);
    bg->setName("mc_background");
    SpriteRef x = cross(crossColour, crossSize, crossStrokeWidth);
    x->setName("mc_cross");
    // cross draws around its own origin, so moving that origin to half the size centres it, at 10,
    // 10 for a size of 20.
    x->setX(size / 2);
    x->setY(size / 2);
    ClipRef c = make<platform::Clip>();
    c->addChild(bg);
    c->addChild(x);
    return c;
}

Create::ClipRef Create::add(double backgroundColour, double crossColour, double size, double crossSize,
                            double backgroundStrokeColour) {
    ClipRef c = close(backgroundColour, crossColour, size, crossSize, backgroundStrokeColour);
    // The strokes are diagonals through the origin, so an eighth of a turn makes them level and
    // upright: a plus.
    if (platform::DisplayObject* x = Clip::child(c.get(), "mc_cross")) x->setRotation(45);
    return c;
}

Create::SpriteRef Create::cross(double colour, double size, double strokeWidth) {
    SpriteRef s = make<platform::Sprite>();
    platform::Graphics* g = s->graphics();
    g->lineStyle(strokeWidth, platform::toUint32(colour), 1);
    // The size is the side of the square whose corners the strokes join. A size of 10 runs from -5
    // to 5, and each stroke is about 14.1 long.
    double h = size / 2;
    g->moveTo(-h, -h);
    g->lineTo(h, h);
    g->moveTo(-h, h);
    g->lineTo(h, -h);
    return s;
}

Create::ClipRef Create::cover(double width, double height, double colour, double alpha, bool blockPointer) {
    ClipRef c = square_mc(colour, width, height, alpha);
    if (blockPointer) Clip::yesMouse(c.get());
    return c;
}

Create::ClipRef Create::dotIndicator(double radius, const Bag* props) {
    // The default active radius comes from the argument, before props are applied. With an
    // argument of 5 it is 9, and a "radius" of 10 in props leaves it at 9 unless "active_radius"
    // is given too.
    auto s = Bag::of({{"radius", radius},
                      {"active_radius", radius + 4},
                      {"colour", 0xCCCCCC},
                      {"active_colour", 0xFFFFFF},
                      {"stroke_colour", 0xCCCCCC},
                      {"active_stroke_colour", 0xFFFFFF},
                      {"alpha", 0.8},
                      {"active_alpha", 1}});
    Objects::addPropsToObject(s.get(), props);
    auto n = [&s](std::string_view key) { return platform::toNumber(s->get(key)); };
    SpriteRef off = circleCentred(n("colour"), n("radius"), n("alpha"), n("stroke_colour"));
    off->setName("mc_off");
    SpriteRef on = circleCentred(n("active_colour"), n("active_radius"), n("active_alpha"), n("active_stroke_colour"));
    on->setName("mc_on");
    ClipRef c = make<platform::Clip>();
    c->addChild(off);
    c->addChild(on);
    // The indicator starts in the off state; activate and deactivate then set both dots together,
    // so one shows while the other is hidden.
    on->setVisible(false);
    c->setDynamic("on", Value(Clip::child(c.get(), "mc_on")));
    c->setDynamic("off", Value(Clip::child(c.get(), "mc_off")));
    // The dots are read from the clip's members on each call, so storing another display object
    // there redirects the switch; a member of any other type is skipped.
    auto show = [self = platform::Weak<platform::Clip>(c)](bool active) {
        platform::Clip* clip = self.get();
        if (!clip) return;
        if (auto* o = clip->getDynamic("on").as<platform::DisplayObject>()) o->setVisible(active);
        if (auto* o = clip->getDynamic("off").as<platform::DisplayObject>()) o->setVisible(!active);
    };
    c->setDynamic("activate", Value(Function::of([show] { show(true); })));
    c->setDynamic("deactivate", Value(Function::of([show] { show(false); })));
    return c;
}

}  // namespace helpers
