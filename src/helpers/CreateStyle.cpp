// Widgets drawn from style bags: each bag becomes style objects, the widget is
// laid out from their sizes, minimums and paddings and drawn with the plain
// builders.
#include "helpers/Create.h"

#include "helpers/Clip.h"
#include "helpers/Misc.h"
#include "helpers/Objects.h"

#include "platform/core/Convert.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "styles/BoxedContent.h"
#include "styles/CheckBoxStyleVars.h"
#include "styles/Containers.h"

#include <algorithm>
#include <cmath>

namespace helpers {

using platform::make;
using platform::Ref;
using platform::Value;
using styles::BoxedContentVars;
using styles::CheckBoxStyleVars;
using styles::ContainerStyleVars;
using styles::StyleBase;

namespace {

// squareStyle asks the plain builder for the CLIP kind, which is what lets this cast find a clip.
Create::ClipRef asClip(const Create::SpriteRef& s) { return platform::cast<platform::Clip>(s); }

// The caller's bag over a preset's: every value it gives that is not null
// wins, not-a-number values included.
Ref<platform::Bag> overPreset(Ref<platform::Bag> preset, const platform::Bag* bag) {
    // The merge writes into the preset bag and returns that same bag; the caller's bag is only
    // read.
    Objects::addPropsToObject(preset.get(), bag);
    return preset;
}

// The pointer is borrowed: the Value made here is gone on return, so the object must stay held
// elsewhere for as long as the bag is read.
const platform::Bag* bagOf(const Ref<platform::Object>& o) { return Value(o).asBag(); }

// The order of the arguments matters for NaN, because a comparison with it is false and the first
// argument is then kept: larger(NaN, 20) is NaN, while larger(20, NaN) is 20.
double larger(double a, double b) { return std::max(a, b); }

// The larger of a size and its minimum, rounded up to a whole number.
double wholeSize(double size, double minimum) { return std::ceil(larger(size, minimum)); }

// Zero and NaN both mean that no size was given; a negative size counts as given.
bool missing(double size) { return size == 0 || std::isnan(size); }

void setText(platform::TextField& f, const std::string& text, bool html) {
    if (html)
        f.setHtmlText(text);
    else
        f.setText(text);
}

void setWrap(platform::TextField& f, bool on) {
    if (f.wordWrap() != on) f.setWordWrap(on);
}

}  // namespace

// A minimum takes over when the size is below it: width 0 with width_min 80 draws a square 80
// wide.
Create::ClipRef Create::squareStyle(const Bag* style) {
    auto c = StyleBase::create<ContainerStyleVars>(overPreset(styles::Containers::style_1()->props(), style));
    return asClip(square(c->colour, larger(c->width, c->width_min), larger(c->height, c->height_min), c->alpha,
                         c->stroke_colour, c->stroke_width, c->stroke_alpha, CLIP, false, c->corner_radius));
}

// Format settings passed in by the caller win; only without them is the style's own "format_props"
// entry used. The style bag also goes along as the field's properties, which fieldObject applies
// last.
Create::FieldRef Create::fieldObjectStyle(const Bag* style, const Bag* formatProps) {
    auto s = StyleBase::create<StyleBase>(style);
    if (!formatProps && style) formatProps = style->get("format_props").asBag();
    return fieldObject(s->font_size, s->font_colour, s->font, s->font_embed, style, formatProps, s->format.get());
}

// The button preset supplies what the caller leaves out. The merged bag, not the caller's, is
// handed on as the field's properties, so preset entries reach the field too.
Create::FieldRef Create::inputStyle(const std::string& text, const Bag* style, const Bag* formatProps) {
    Ref<Bag> merged = overPreset(styles::BoxedContent::style_1_button()->props(), style);
    auto s = StyleBase::create<styles::InputStyleVars>(merged);
    return input(text, s->width, s->height, s->font_size, s->font_colour, s->font, s->font_embed, merged.get(),
                 formatProps);
}

// Works in two rounds. A trial field with the real text measures the space needed, from which the
// widths and heights of container and field are settled; then the box and a second field are built
// at those sizes. The container's paddings lie between the two, so a container 200 wide with 20 of
// horizontal padding leaves 180 for the text.
Create::ClipRef Create::textBoxStyle(const std::string& text, const Bag* style) {
    auto v = StyleBase::create<BoxedContentVars>(style);
    Ref<ContainerStyleVars> c = v->container_vars();

    Ref<Bag> textBag = v->props();
    Ref<platform::TextFormat> format = v->format ? v->format : make<platform::TextFormat>();
    if (!v->text_align.empty()) format->setAlign(Value(v->text_align));
    // Trial and final field are both built from this bag, so they share one format and the
    // measured size fits the text that is shown.
    textBag->set("format", Value(format));

    double cw = wholeSize(c->width, c->width_min), ch = wholeSize(c->height, c->height_min);
    double fw = wholeSize(v->width, v->width_min), fh = wholeSize(v->height, v->height_min);
    const double padX = c->padding_x_total(), padY = c->padding_y_total();
    bool autoSize = v->width <= 0 || v->height <= 0;

    // A trial field tells the size the text needs.
    FieldRef trial = fieldObjectStyle(textBag.get());
    // Only when both field sizes are given may the trial stop fitting itself to its text.
    if (!autoSize) trial->setAutoSize("none");
    trial->setWidth(larger(fw, cw - padX));
    setWrap(*trial, v->wordwrap || (v->width > 0 && c->width > 0));
    trial->setEmbedFonts(v->font_embed);
    setText(*trial, text, v->html);
    // The measured size is never below the asked one, since fw and fh take part in the maximum.
    double mw = std::ceil(std::max({trial->width(), trial->textWidth(), fw}));
    double mh = std::ceil(std::max({trial->height(), trial->textHeight(), fh}));

    // With neither width given the container wraps the text: 120 measured plus 20 padding makes
    // 140, or a container minimum of 200 wins and the field gets 180. With only the field's width
    // given the container grows round the field. With only the container's given the field takes
    // what the padding leaves, whatever was measured. With both given the widths stay as they are.
    if (c->width == 0 && v->width == 0) {
        cw = larger(mw + padX, cw);
        fw = cw - padX;
    } else if (c->width <= 0 && v->width > 0) {
        fw = std::max({mw, fw, cw - padX});
        cw = fw + padX;
    } else if (v->width <= 0 && c->width > 0) {
        fw = cw - padX;
    }
    fh = mh;
    // The container grows with the text only if it has no height of its own; its minimum still
    // holds, being already in ch.
    if (c->height == 0) ch = larger(ch, mh + padY);

    // squareStyle reads the sizes from the style's properties, so the settled ones must be written
    // back before it is called.
    c->width = cw;
    c->height = ch;
    ClipRef box = squareStyle(c->props().get());
    box->setName("mc_box");

    FieldRef f = fieldObjectStyle(textBag.get());
    f->setMultiline(Misc::isTrue(Value(v->multiline)));
    // Auto-size goes off before the sizes are set; otherwise the field would refit itself to the
    // text and lose them.
    f->setAutoSize("none");
    f->setWidth(std::ceil(fw));
    f->setHeight(std::ceil(fh));
    setWrap(*f, Misc::isTrue(Value(v->wordwrap)));
    f->setEmbedFonts(v->font_embed);
    setText(*f, text, platform::toBoolean(textBag->get("html")));
    f->setName("txt_text");
    f->setX(c->padding_left());
    // Centres the text vertically but never above the top padding. With a measured height of 20
    // and a top padding of 8, a container 60 high gives 20, and one 30 high gives 8 instead of 5.
    f->setY(larger(c->padding_top(), (ch - mh) / 2));

    ClipRef clip = make<platform::Clip>();
    // The box goes in first so that it lies behind the text.
    clip->addChild(box);
    clip->addChild(f);
    return clip;
}

Create::ClipRef Create::textBoxStyleORig(const std::string& text, const Bag* style) {
    auto v = StyleBase::create<BoxedContentVars>(style);
    Ref<ContainerStyleVars> c = v->container_vars();
    // The style goes along as the property bag as well, and its non-null entries override the
    // sizes and font passed here when textBox gathers its box settings.
    return textBox(text, v->font_colour, style, c->width, c->height, v->font_size, v->font, v->font_embed);
}

Create::ClipRef Create::buttonStyle(const std::string& text, const Bag* style) {
    // The merged bag is a temporary that lives until textBoxStyle has returned, so lending its raw
    // pointer for the call is enough.
    return textBoxStyle(text, overPreset(styles::BoxedContent::style_1_button()->props(), style).get());
}

Create::ClipRef Create::buttonStyleORig(const std::string& text, const Bag* style) {
    Ref<Bag> b = overPreset(styles::BoxedContent::style_1_button()->props(), style);
    // A corner radius of 0 counts as not given, just as null does, and is replaced by the
    // background's. The result is stored in the bag because the whole bag is handed to buttonClip.
    if (!platform::toBoolean(b->get("corner_radius"))) b->set("corner_radius", b->get("bg_corner_radius"));
    auto num = [&](const char* key) { return platform::toNumber(b->get(key)); };
    return buttonClip(text, num("font_size"), num("font_colour"), platform::toText(b->get("font")), num("bg_colour"),
                      platform::toBoolean(b->get("font_embed")), num("width_min"), num("height_min"), num("padding"),
                      platform::toText(b->get("text_align")), b.get());
}

Create::ClipRef Create::checkStyle(const std::string& title, const Bag* style) {
    // U the unchecked square, C its surroundings, K the mark, B the box.
    auto u = StyleBase::create<CheckBoxStyleVars>(style);
    // The surroundings are not drawn: they lend their size and paddings to the layout below.
    auto c = StyleBase::create<ContainerStyleVars>(bagOf(u->container_props_init));
    auto k = StyleBase::create<ContainerStyleVars>(bagOf(u->highlight_props_init));
    auto b = StyleBase::create<ContainerStyleVars>(
        StyleBase::create<CheckBoxStyleVars>(bagOf(u->checkbox_props_init))->props());

    // One axis at a time: the unchecked square fills the box (or the
    // surroundings) less their paddings, and the box wraps the square.
    auto solve = [&](double StyleBase::*size, double StyleBase::*minimum, double (StyleBase::*padding)() const,
                     double& uOut, double& bOut) {
        double cs = larger(c.get()->*size, c.get()->*minimum);
        double us = larger(u.get()->*size, u.get()->*minimum);
        double bs = larger(b.get()->*size, b.get()->*minimum);
        // For a square without a size: a box of 30 with padding 6 gives 24. With no box size,
        // surroundings of 40 with padding 4 give 40 - 4 - 6 = 30. With neither, the square's
        // minimum is used, or, if that is 0, the mark's size plus the square's padding, so a mark
        // of 10 with padding 4 gives 14.
        if (missing(u.get()->*size)) {
            if (bs == 0 && cs == 0)
                us = us > 0 ? us : k.get()->*size + (u.get()->*padding)();
            else if (bs != 0)
                us = bs - (b.get()->*padding)();
            else
                us = cs - (c.get()->*padding)() - (b.get()->*padding)();
        }
        // The minimum stands first so that a NaN size gives way to it.
        us = larger(u.get()->*minimum, us);
        // Only a box without a size of its own is fitted round the square: a square of 14 with box
        // padding 6 makes a box of 20.
        if (missing(b.get()->*size)) bs = larger(us + (b.get()->*padding)(), b.get()->*minimum);
        uOut = us;
        bOut = bs;
    };
    double uw, bw, uh, bh;
    solve(&StyleBase::width, &StyleBase::width_min, &StyleBase::padding_x_total, uw, bw);
    solve(&StyleBase::height, &StyleBase::height_min, &StyleBase::padding_y_total, uh, bh);
    u->width = uw;
    u->height = uh;
    b->width = bw;
    b->height = bh;
    // Without a tick the mark is a square that covers the unchecked one exactly; a tick keeps its
    // own size and is centred further down.
    if (!u->use_tick) {
        k->width = uw;
        k->height = uh;
    }

    ClipRef clip = make<platform::Clip>();
    ClipRef box = squareStyle(b->props().get());
    box->setName("mc_background");
    ClipRef unchecked = squareStyle(u->props().get());
    unchecked->setName("mc_check_background");
    unchecked->setX(b->padding_left());
    unchecked->setY(b->padding_top());
    clip->addChild(box);
    clip->addChild(unchecked);

    ClipRef mark;
    if (u->use_tick) {
        mark = tickStyle(k->props().get());
        clip->addChild(mark);
        // Centres the tick by its edges: with the square spanning 4 to 24 and a tick 10 wide, the
        // tick's right edge goes to 24 - 5 = 19, leaving 5 on either side.
        Clip::setRight(mark.get(), Clip::right(unchecked.get()) - (unchecked->width() - mark->width()) / 2);
        Clip::setBottom(mark.get(), Clip::bottom(unchecked.get()) - (unchecked->height() - mark->height()) / 2);
    } else {
        mark = squareStyle(k->props().get());
        mark->setX(b->padding_left());
        mark->setY(b->padding_top());
        clip->addChild(mark);
    }
    mark->setName("mc_check");
    // The mark is built and placed but starts invisible; raising the alpha of "mc_check" shows it.
    mark->setAlpha(0);

    if (!title.empty()) {
        FieldRef f = field(title);
        f->setX(box->width() + c->padding_left());
        f->setY(0);
        clip->addChild(f);
    }
    return clip;
}

Create::ClipRef Create::checkStyleOrig(const std::string& title, const Bag* style) {
    auto u = StyleBase::create<CheckBoxStyleVars>(style);
    auto c = StyleBase::create<ContainerStyleVars>(bagOf(u->container_props_init));
    auto k = StyleBase::create<ContainerStyleVars>(bagOf(u->highlight_props_init));
    // A container height of zero, below zero or NaN falls back to 20.
    return check(title, c->colour, u->font_colour, k->font_colour, c->height > 0 ? c->height : 20, c->content_height(),
                 c->stroke_colour, u->stroke_colour, c->stroke_width, k->alpha);
}

Create::ClipRef Create::tickStyle(const Bag* style) {
    // Unlike squareStyle this adds no preset and reads no minimums, so the bag must carry the
    // tick's real size.
    auto c = StyleBase::create<ContainerStyleVars>(style);
    return tick(c->colour, c->width, c->height, c->font_size, c->alpha, c->stroke_colour, c->stroke_width,
                c->stroke_alpha, c->corner_radius);
}

Create::ClipRef Create::sliderStyle(double value, const Bag* style) {
    auto in = StyleBase::create<CheckBoxStyleVars>(style);
    auto c = StyleBase::create<ContainerStyleVars>(bagOf(in->container_props_init));
    double cw = larger(c->width, c->width_min), ch = larger(c->height, c->height_min);

    SpriteRef path = squareRounded(in->corner_radius / 2, in->colour, in->width, 10);
    path->setName("mc_path");
    // The handle is sized from the font, not from the value's text: font size 12 with total
    // paddings of 8 and 6 gives 32 by 18.
    SpriteRef handle = squareRoundedCentred(in->corner_radius, in->colour, 2 * in->font_size + in->padding_x_total(),
                                            in->font_size + in->padding_y_total());
    handle->setName("mc_handle");

    // Centring is the default here; the caller's non-null entries are laid over it.
    auto textBag = Bag::of({{"format_props", Bag::of({{"align", "center"}})}});
    Objects::addPropsToObject(textBag.get(), style);
    FieldRef text = fieldObjectStyle(textBag.get());
    text->setText(platform::numberToText(value));
    text->setName("txt_value");
    Clip::centreRect(text.get(), handle.get());
    // Later values stay centred on the handle.
    text->setAutoSize("center");

    // A size still 0 means that neither size nor minimum was given, so the box wraps the path's
    // width and the handle's height plus padding.
    if (cw == 0) cw = path->width() + c->padding_x_total();
    if (ch == 0) ch = handle->height() + c->padding_y_total();
    c->width = cw;
    c->height = ch;
    ClipRef box = squareStyle(c->props().get());
    box->setName("mc_box");

    ClipRef clip = make<platform::Clip>();
    clip->addChild(box);
    clip->addChild(path);
    // As a child of the handle the text moves along with it.
    handle->addChild(text);
    clip->addChild(handle);
    double middle = box->height() / 2;
    // The handle is drawn about its own centre and so goes straight to the middle line, while the
    // path needs half its height taken off.
    handle->setY(middle);
    path->setY(middle - path->height() / 2);
    path->setX(c->padding_left());
    return clip;
}

}  // namespace helpers
