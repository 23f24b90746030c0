/*
 * Builds text fields and boxed texts from sizes, colours and optional property bags. Display, HTML
 * and input fields and the simple text box start from one base field, then add their own sizing
 * and text; the text area sets up its field itself. Boxed texts share one set of defaults and one
 * step that puts a background behind the field. The order of setters matters throughout, because
 * auto-size, word wrap and text each can change a field's size.
 */
#include "helpers/Create.h"

#include "helpers/Misc.h"
#include "helpers/Objects.h"

#include "platform/core/Convert.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace helpers {

using platform::make;
using platform::Ref;
using platform::TextField;
using platform::TextFormat;
using platform::Value;

namespace {

// A null bag reads like an empty one, so callers need no check of their own.
Value bagValue(const platform::Bag* bag, std::string_view key) { return bag ? bag->get(key) : Value(); }

bool truthy(const platform::Bag* bag, std::string_view key) { return platform::toBoolean(bagValue(bag, key)); }

// Setting word wrap re-runs the auto-size even when the flag stays, which
// would undo a size set just before; only a change is passed on.
void wrap(TextField& f, bool on) {
    if (f.wordWrap() != on) f.setWordWrap(on);
}

Create::FieldRef displayField(const std::string& text, double size, double colour, const std::string& align,
                              double width, double height, const std::string& font, bool embed,
                              const platform::Bag* props, const platform::Bag* formatProps, bool withBaseFormat) {
    Ref<platform::Bag> noProps;
    if (!props) props = (noProps = make<platform::Bag>()).get();
    // Bold and alignment are laid down first, so formatProps can override both.
    auto format = platform::Bag::of({{"bold", props->get("bold")}, {"align", align}});
    Objects::addPropsToObject(format.get(), formatProps);
    // The "text_format" entry is looked up only on request; this is the one difference between
    // field and fieldOld.
    const TextFormat* base = withBaseFormat ? props->get("text_format").as<TextFormat>() : nullptr;
    Create::FieldRef f = Create::fieldObject(size, colour, font, embed, props, format.get(), base);
    // NaN means that a size was not given. A width of 200 alone wraps the text at 200 and lets the
    // height follow it; with neither given the field grows along a single line.
    bool hasWidth = !std::isnan(width), hasHeight = !std::isnan(height);
    if (hasWidth) {
        f->setWidth(width);
        wrap(*f, true);
    } else {
        wrap(*f, false);
    }
    if (hasHeight) {
        f->setHeight(height);
        wrap(*f, true);
    }
    // Auto-size ends only when both sizes are fixed, since with one open it still has to find the
    // other.
    if (hasWidth && hasHeight) f->setAutoSize("none");
    if (truthy(props, "html"))
        f->setHtmlText(text);
    else
        f->setText(text);
    // The caller's settings win over the sizing above.
    Objects::addProps(f.get(), props);
    return f;
}

// The settings of the boxed texts: defaults, then the caller's non-null values.
Ref<platform::Bag> boxSettings(const platform::Bag* props, double width, double height, double size,
                               const std::string& font, bool embed) {
    auto s = platform::Bag::of({{"size", size},
                                {"font", font},
                                {"background_colour", 0xEEEEEE},
                                {"margin", 5},
                                {"background_alpha", 1},
                                {"embed", embed},
                                {"width", width},
                                {"height", height},
                                {"vertical_shift", 0},
                                {"horizontal_shift", 0}});
    // Entries in props beat the arguments: a width argument of 100 with a "width" entry of 300
    // yields 300.
    Objects::addPropsToObject(s.get(), props);
    return s;
}

double num(const platform::Bag& bag, std::string_view key) { return platform::toNumber(bag.get(key)); }

// The background square behind a placed field, then the field, in a new clip.
Create::ClipRef boxAround(const Ref<TextField>& f, const platform::Bag& settings) {
    // A field of 100 by 20 with margin 5 gets a background of 110 by 30 and sits at (5, 5). The
    // shifts move the field alone; the background keeps its place and size.
    double margin = num(settings, "margin");
    f->setX(margin + num(settings, "horizontal_shift"));
    f->setY(margin + num(settings, "vertical_shift"));
    Create::SpriteRef bg =
        Create::square(num(settings, "background_colour"), f->width() + 2 * margin, f->height() + 2 * margin);
    bg->setAlpha(num(settings, "background_alpha"));
    Create::ClipRef c = make<platform::Clip>();
    c->addChild(bg);
    c->addChild(f);
    return c;
}

}  // namespace

Create::FieldRef Create::fieldObject(double size, double colour, const std::string& font, bool embed, const Bag* props,
                                     const Bag* formatProps, const TextFormat* baseFormat) {
    auto f = make<TextField>();
    // Settings are layered, later ones winning: font and size, then formatProps, then the base
    // format, and at the end props on the field itself.
    auto format = make<TextFormat>(Value(font), Value(size));
    Objects::addProps(format.get(), formatProps);
    // Only what the base format sets overrides: addProps skips its nulls.
    if (baseFormat) Objects::addProps(format.get(), Misc::propertyValueObject(Value(baseFormat)).get());
    // Read after the layering, since either source may set the alignment. Right-aligned text grows
    // to the left from a fixed right edge; other text grows to the right.
    const Value& align = format->align();
    f->setAutoSize(align.isString() && align.asString() == "right" ? "right" : "left");
    f->setDefaultTextFormat(format);
    f->setEmbedFonts(embed);
    f->setMultiline(true);
    f->setSelectable(false);
    f->setTextColor(platform::toUint32(colour));
    f->setType("dynamic");
    wrap(*f, false);
    // A small starting size: with word wrap off, auto-size widens the field once text arrives.
    f->setWidth(5);
    f->setHeight(5);
    // Last, so that an entry in props can replace whatever was set above.
    Objects::addProps(f.get(), props);
    return f;
}

Create::FieldRef Create::field(const std::string& text, double size, double colour, const std::string& align,
                               double width, double height, const std::string& font, bool embed, const Bag* props,
                               const Bag* formatProps) {
    return displayField(text, size, colour, align, width, height, font, embed, props, formatProps, true);
}

Create::FieldRef Create::fieldOld(const std::string& text, double size, double colour, const std::string& align,
                                  double width, double height, const std::string& font, bool embed, const Bag* props,
                                  const Bag* formatProps) {
    return displayField(text, size, colour, align, width, height, font, embed, props, formatProps, false);
}

Create::FieldRef Create::htmlText(const std::string& text, double size, double colour, const std::string& font,
                                  bool embed, const Bag* props) {
    // The props are applied before the text is set and not again afterwards, unlike in
    // displayField.
    FieldRef f = fieldObject(size, colour, font, embed, props);
    f->setHtmlText(text);
    return f;
}

Create::FieldRef Create::input(const std::string& text, double width, double height, double size, double colour,
                               const std::string& font, bool embed, const Bag* props, const Bag* formatProps) {
    FieldRef f = fieldObject(size, colour, font, embed, props, formatProps);
    // Width, type and selectability are set after fieldObject has applied props, so here the
    // arguments win over the bag.
    f->setWidth(width);
    f->setAutoSize("none");
    f->setType("input");
    wrap(*f, false);
    f->setText(text);
    f->setSelectable(true);
    // The field may grow but never shrinks: with width 100, a text width of 130 and size 12 it
    // becomes 136.
    if (truthy(props, "expand_field_to_text_width"))
        f->setWidth(std::max(f->width(), std::ceil(f->textWidth() + size / 2)));
    // Measured after the text and the final width are in place; a NaN height asks for the text's
    // own height, rounded up.
    f->setHeight(std::isnan(height) ? std::ceil(f->textHeight()) : height);
    return f;
}

Create::ClipRef Create::textBox(const std::string& text, double textColour, const Bag* props, double width,
                                double height, double size, const std::string& font, bool embed) {
    // props serves twice: fieldObject sets its entries on the field, and these settings supply
    // margin, shifts and background to boxAround.
    Ref<Bag> settings = boxSettings(props, width, height, size, font, embed);
    FieldRef f = fieldObject(size, textColour, font, embed, props);
    f->setText(text);
    return boxAround(f, *settings);
}

platform::Ref<platform::DisplayObject> Create::textArea(const std::string& text, double textColour, const Bag* props,
                                                        double width, double height, double size,
                                                        const std::string& font) {
    Ref<Bag> settings = boxSettings(props, width, height, size, font, false);
    auto f = make<TextField>();
    // Font and size come from the merged settings, so props can replace the arguments.
    auto format = make<TextFormat>(Value(platform::toText(settings->get("font"))), Value(num(*settings, "size")));
    // The field is at least 5 wide and 5 high. NaN also ends up as 5, because std::max keeps its
    // first argument when the comparison fails.
    f->setWidth(std::max(5.0, num(*settings, "width")));
    f->setHeight(std::max(5.0, num(*settings, "height")));
    f->setDefaultTextFormat(format);
    // Word wrap goes on before the auto-size: without it the empty field
    // would shrink to its gutters and lose the settings' width.
    f->setWordWrap(true);
    // With wrap on, auto-size keeps the width and fits only the height to the text.
    f->setAutoSize("left");
    f->setType("dynamic");
    f->setTextColor(platform::toUint32(textColour));
    f->setText(text);
    f->setSelectable(false);
    f->setEmbedFonts(platform::toBoolean(settings->get("embed")));
    return boxAround(f, *settings);
}

}  // namespace helpers
