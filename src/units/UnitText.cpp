/*
 * Lays out one text in a text field and takes the unit's size from the result. Construction ends
 * in init, which builds the clip, hands the data text to setText and then starts the display.
 * setText does the layout and overwrites pWidth and pHeight with what it measured, so updateText
 * puts back the recorded starting size before it runs setText again. With cache on, clip is the
 * bitmap copy and source_clip_ the laid-out original; text_field finds nothing until updateText
 * swaps the original back in for the layout.
 */
#include "units/UnitText.h"

#include "units/StyleClip.h"
#include "units/TextEntities.h"

#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/text/Escape.h"
#include "platform/text/Utf16.h"

#include <cmath>

namespace units {

using helpers::Listen;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Ref;
using platform::TextField;
using platform::TextFormat;
using platform::Value;

PLATFORM_DEFINE_CLASS(UnitText, "com.trevalon.units")

void UnitText::bindMembers(platform::ClassBuilder<UnitText>& b) {
    b.field<&UnitText::pUnderline>("pUnderline");
    b.field<&UnitText::pUnderlineWidth>("pUnderlineWidth");
    b.field<&UnitText::pMargin>("pMargin");
    b.field<&UnitText::pAutoSize>("pAutoSize");
    b.field<&UnitText::pFieldType>("pFieldType");
    b.field<&UnitText::pWrap>("pWrap");
    b.field<&UnitText::pStyleSheet>("pStyleSheet");
    b.field<&UnitText::pKeepWidth>("pKeepWidth");
    b.field<&UnitText::pKeepHeight>("pKeepHeight");
    b.field<&UnitText::pUnEscape>("pUnEscape");
    b.field<&UnitText::pEscape>("pEscape");
    b.field<&UnitText::pSpecial>("pSpecial");
    b.field<&UnitText::pWidthOrig>("pWidthOrig");
    b.field<&UnitText::pHeightOrig>("pHeightOrig");
    b.field<&UnitText::text_format>("text_format");
    b.field<&UnitText::pTextEmbed>("pTextEmbed");
    // A name with an underscore binds the field itself and the plain name goes through the
    // accessors; both reach the same value.
    b.field<&UnitText::default_format_>("_default_format");
    b.property<&UnitText::default_format, &UnitText::setDefaultFormat>("default_format");
    b.field<&UnitText::html_>("_html");
    b.property<&UnitText::html, &UnitText::setHtml>("html");
    b.field<&UnitText::multiline_>("_multiline");
    b.property<&UnitText::multiline, &UnitText::setMultiline>("multiline");
    b.field<&UnitText::crop_>("_crop");
    b.property<&UnitText::crop, &UnitText::setCrop>("crop");
    b.field<&UnitText::condense_>("_condense");
    b.property<&UnitText::condense, &UnitText::setCondense>("condense");
    b.field<&UnitText::sharpness_>("_sharpness");
    b.property<&UnitText::sharpness, &UnitText::setSharpness>("sharpness");
    b.field<&UnitText::gridfit_>("_gridfit");
    b.property<&UnitText::gridfit, &UnitText::setGridfit>("gridfit");
    b.field<&UnitText::font_>("_font");
    b.property<&UnitText::font, &UnitText::setFont>("font");
    b.field<&UnitText::text_colour_>("_text_colour");
    b.property<&UnitText::text_colour, &UnitText::setTextColour>("text_colour");
    b.field<&UnitText::font_size_>("_font_size");
    b.property<&UnitText::font_size, &UnitText::setFontSize>("font_size");
    b.field<&UnitText::offset_x>("offset_x");
    b.field<&UnitText::offset_y>("offset_y");
    b.field<&UnitText::pText>("pText");
    b.field<&UnitText::display_>("_display");
    b.property<&UnitText::display, &UnitText::setDisplay>("display");
    b.field<&UnitText::reposition>("reposition");
    b.field<&UnitText::cache>("cache");
    b.field<&UnitText::cache_as_bitmap>("cache_as_bitmap");
    b.field<&UnitText::cache_buffer>("cache_buffer");
    b.field<&UnitText::shrink_text_field_to_content>("shrink_text_field_to_content");
    // Bound with a getter alone, so these three can be read by name but not set.
    b.property<&UnitText::text_field>("text_field");
    b.property<&UnitText::underline>("underline");
    b.property<&UnitText::text>("text");
    b.method<&UnitText::updateText>("updateText");
}

UnitText::UnitText(XMLRef data, BagRef props, std::string type)
    : UnitBase(std::move(data), withVerticalScroll(std::move(props)), std::move(type)) {}

UnitBase::BagRef UnitText::withVerticalScroll(BagRef props) {
    if (!props) props = platform::make<platform::Bag>();
    const Value orientation = props->get("scroll_orientation");
    // Null, undefined and empty text all count as not given; an orientation the caller chose
    // stays.
    if (orientation.isNull() || orientation.isUndefined() || platform::toText(orientation).empty())
        props->set("scroll_orientation", Value("vertical"));
    return props;
}

void UnitText::afterBase() {
    Super::afterBase();
    init();
}

void UnitText::initDataProps() { registerDataProp("text", "text"); }

void UnitText::init() {
    // A second registration keeps what the bag's overrides set.
    registerDataProp("text", "text");
    // Must be recorded before setText runs. A unit with no width of its own would otherwise carry
    // the first text's measured width, say 80, into the layout of the next text.
    pWidthOrig = pWidth;
    pHeightOrig = pHeight;
    if (!clip) buildClip();

    if (TextField* field = text_field()) {
        // NaN stands for "not set", so a sharpness of 0 is still applied. The field heeds
        // sharpness under advanced anti-aliasing, hence the type is set with it.
        if (!std::isnan(sharpness_)) {
            field->setAntiAliasType("advanced");
            field->setSharpness(sharpness_);
        }
        if (!gridfit_.empty()) field->setAntiAliasType("advanced");
    }

    // A text unit shows no preloader, whatever the bag asks.
    if (create_preloader) {
        createPreloader();
        if (preloader_) Listen::destroy(Value(preloader_));
        preloader_ = nullptr;
    }

    // An absent text becomes an empty one, and the layout still runs.
    const Value data = getData("text");
    setText(data.isNull() || data.isUndefined() ? std::string() : platform::toText(data));

    // The copy is taken after setText so that it shows the finished layout. When both settings are
    // on, cache wins.
    if (cache)
        replaceByCopy();
    else if (cache_as_bitmap && clip)
        clip->setCacheAsBitmap(true);

    // Comes after the clip may have been replaced; updateText likewise calls it again once a new
    // copy is in place.
    addInteraction();
    doLoaded();
    // A listener to "loaded" may have destroyed the unit, so this is checked before the clip is
    // touched again.
    if (isDestroyed() || !clip) return;
    if (fade_) {
        clip->setAlpha(0);
        helpers::Animate::fade(clip.get(), 1, platform::Function::bind(this, &UnitText::doDisplayed), fade_length_,
                               "linear");
    } else {
        doDisplayed();
    }
}

void UnitText::buildClip() {
    // A style that yields no clip, or one without a "myText" field, falls through to the clip
    // built in code.
    if (!pStyle.empty() && buildStyleClip()) return;
    buildCodeClip();
}

void UnitText::buildCodeClip() {
    Ref<platform::Clip> mc = createClipBase();
    clip = mc;
    auto field = platform::make<TextField>();
    // text_field and underline find their objects by these child names, so the names here and
    // there must stay the same.
    field->setName("myText");
    field->setType("dynamic");
    field->setSelectable(false);
    field->setEmbedFonts(pTextEmbed);
    field->setHeight(1);
    field->setWidth(pWidth);
    // The settings go into the format object itself, so a format handed in
    // through the bag changes with them.
    FormatRef format = default_format_ ? default_format_ : text_format ? text_format : platform::make<TextFormat>();
    // An empty font, a colour of -1 and a size of -1 leave the format's own value alone; colour 0,
    // black, is therefore a real setting.
    if (!font_.empty()) format->setFont(Value(font_));
    if (text_colour_ != -1) format->setColor(Value(text_colour_));
    if (font_size_ != -1) format->setSize(Value(font_size_));
    field->setDefaultTextFormat(format);
    mc->addChild(field);

    // The line is made whether or not it is wanted; setText gives it its real width or removes it.
    DisplayRef line = helpers::Create::square(UNDERLINE_COLOUR, 100, 1);
    line->setName("myUnderline");
    mc->addChild(line);
}

bool UnitText::buildStyleClip() {
    Ref<DisplayContainer> styled = StyleClip::create(pStyle, "UnitText");
    if (!styled) return false;
    if (!fieldOf(styled.get())) {
        platform::logLine("UnitText - style class has no myText: " + pStyle);
        return false;
    }
    // Assigned only after the checks, so a failed style leaves clip unset for buildCodeClip.
    clip = styled;
    return true;
}

TextField* UnitText::fieldOf(DisplayObject* holder) const {
    auto* container = dynamic_cast<DisplayContainer*>(holder);
    return container ? dynamic_cast<TextField*>(container->getChildByName("myText")) : nullptr;
}

TextField* UnitText::text_field() const { return fieldOf(clip.get()); }

DisplayObject* UnitText::underline() const {
    auto* container = dynamic_cast<DisplayContainer*>(clip.get());
    return container ? container->getChildByName("myUnderline") : nullptr;
}

// With a field this is the text as shown, after entity conversion and any change of case; the
// fallback is the data property without those steps.
std::string UnitText::text() const {
    if (TextField* field = text_field()) return field->text();
    const Value data = const_cast<UnitText*>(this)->getData("text");
    return data.isNull() || data.isUndefined() ? std::string() : platform::toText(data);
}

// Turns each run of white space into one space: in "a \n b" the first space is written and sets
// inRun, the line break and second space are skipped, and "b" clears it, giving "a b". Runs at the
// ends shrink to one space but are not trimmed.
std::string UnitText::condenseWhite(const std::string& html) {
    std::string out;
    out.reserve(html.size());
    bool inRun = false;
    for (char c : html) {
        const bool white = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (white && inRun) continue;
        out += white ? ' ' : c;
        inRun = white;
    }
    return out;
}

void UnitText::setText(const std::string& text) {
    TextField* field = text_field();
    if (!field) return;
    field->setText("");

    std::string shown = text;
    // Unescaping goes first, so with both settings on "%20" becomes a space and then "%20" again,
    // rather than "%2520".
    if (pUnEscape) shown = platform::unescape(shown);
    if (pEscape) shown = platform::escape(shown);
    if (pSpecial) shown = TextEntities::convert(shown);

    // "nochange" keeps the mode the field came with, which matters for a field from a style clip.
    if (pAutoSize != "nochange") field->setAutoSize(pAutoSize);
    if (field->autoSize() != "none") {
        // The field is collapsed so that auto-sizing grows it to this text. Wrapped text needs a
        // width to break at, so it gets pWidth instead of 0.
        field->setHeight(0);
        if (!pWrap)
            field->setWidth(0);
        else if (pWidth > 0)
            field->setWidth(pWidth);
    }
    if (!pFieldType.empty()) field->setType(pFieldType);
    field->setWordWrap(pWrap);
    field->setMultiline(multiline_);
    if (html_)
        field->setHtmlText(condense_ ? condenseWhite(shown) : shown);
    else
        field->setText(shown);

    // The rendered letters go back in as plain text, so the markup is gone.
    if (display_ == "uppercase")
        field->setText(platform::toUpperCase(field->text()));
    else if (display_ == "lowercase")
        field->setText(platform::toLowerCase(field->text()));

    FormatRef format = text_format;
    if (!format) {
        format = platform::make<TextFormat>();
        format->setLeftMargin(Value(0));
    }
    // Applied after the text is in, because it formats the characters already there; the default
    // format covers text set later.
    field->setTextFormat(format);
    field->setDefaultTextFormat(format);
    // pStyleSheet: the platform's fields take none (see the header).

    if (pWidth != 0 && !shrink_text_field_to_content) field->setWidth(pKeepWidth ? pWidth : pWidth - 2 * pMargin);
    // Read after the width is set, since the width decides where wrapped lines break and so how
    // high the text is.
    if (!pKeepHeight) field->setHeight(std::ceil(field->textHeight()));
    if (pWidth == 0) pWidth = field->textWidth();
    // A missing or too large height shrinks to the content: text 17.3 high with margin 5 gives a
    // field of 18 and pHeight 28, whether pHeight was 0 or 100. A height of 10 stays, and the crop
    // below cuts to it.
    if (pHeight == 0 || (pHeight > field->height() && !pKeepHeight)) pHeight = std::ceil(field->height()) + 2 * pMargin;

    const Ref<platform::Rectangle> bounds = field->getBounds(field);
    // Adds back the margins taken off the field: width 200 with margin 10 makes a field of 180,
    // and if it holds that width pWidth is 200 again. A field that auto-sized to its text gives
    // the unit the text's width instead.
    if (!pKeepWidth) pWidth = bounds->width + 2 * pMargin;
    // Auto-sizing has done its work and goes off, or the field would refit itself and undo the
    // width set next.
    field->setAutoSize("none");
    field->setWidth(pWidth);
    if (crop_) field->setScrollRect(platform::Rectangle::of(bounds->x, 0, pWidth, pHeight));
    if (pKeepHeight) field->setHeight(pHeight);
    // Places the field afresh on each layout, so the offsets added below count from the margin:
    // margin 10 and offset_x 3 give x 13 when the bounds start at 0.
    if (reposition) {
        field->setX(bounds->x + pMargin);
        field->setY(bounds->y + pMargin);
    }
    if (resize_bg_to_content) updateBGColour(true);
    field->setX(field->x() + offset_x);
    field->setY(field->y() + offset_y);

    // An unwanted line is removed for good, as no later layout builds another. A pUnderlineWidth
    // of 0 means as wide as the text.
    if (DisplayObject* line = underline()) {
        if (pUnderline)
            line->setWidth(pUnderlineWidth != 0 ? pUnderlineWidth : field->textWidth());
        else
            Listen::destroy(Value(line));
    }
    addScrollBehaviour(DisplayRef(field));
}

void UnitText::replaceByCopy() {
    DisplayRef source = clip;
    if (!source) return;
    // The second argument is true here and false in updateText, which puts its copy in place
    // itself. If no copy can be made, the laid-out clip stays in use.
    Ref<DisplayContainer> copy =
        helpers::Clip::cachedCopy(source.get(), true, helpers::Clip::PLAIN_CONTAINER, cache_buffer, true, "always");
    if (!copy) return;
    source_clip_ = source;
    clip = copy;
}

void UnitText::updateText(const std::string& text) {
    // Holds the unit alive should a callback during the layout drop the last other reference.
    Ref<UnitText> keep(this);
    // setText ends by adding the scroll behaviour again, so the old bar goes first.
    if (pScrollbar) pScrollbar->destroy();
    pScrollbar = nullptr;

    // A unit shown as a bitmap copy lays the text out in the clip behind the
    // copy and shows a fresh copy in the old one's place.
    const DisplayRef shownCopy = text_field() ? nullptr : source_clip_ ? clip : nullptr;
    // Lets setText find the real field. Each early return below must put shownCopy back, or clip
    // would point at the original that is not on display.
    if (shownCopy) clip = source_clip_;
    TextField* field = text_field();
    if (!field) {
        if (shownCopy) clip = shownCopy;
        return;
    }
    // The last crop window must not affect the measuring of the new text.
    field->setScrollRect(nullptr);
    pWidth = pWidthOrig;
    pHeight = pHeightOrig;
    setText(text);
    if (!shownCopy) return;

    Ref<DisplayContainer> copy = helpers::Clip::cachedCopy(source_clip_.get(), false, helpers::Clip::PLAIN_CONTAINER,
                                                           cache_buffer, true, "always");
    if (!copy) {
        clip = shownCopy;
        return;
    }
    // Name, position and alpha are carried over by hand; the new copy enters the parent at the old
    // one's index, so the stacking order holds. The old copy is destroyed only after all this has
    // been read from it.
    copy->setName(shownCopy->name());
    copy->setX(shownCopy->x());
    copy->setY(shownCopy->y());
    copy->setAlpha(shownCopy->alpha());
    if (DisplayContainer* parent = shownCopy->parent())
        parent->addChildAt(copy, parent->getChildIndex(shownCopy.get()));
    Listen::destroy(Value(shownCopy));
    clip = copy;
    addInteraction();
}

double UnitText::getContentHeight() const {
    // The height of the text itself, which can exceed the field's when pKeepHeight fixes that.
    if (TextField* field = text_field()) return field->textHeight();
    return Super::getContentHeight();
}

double UnitText::getContentWidth() const {
    if (TextField* field = text_field()) return field->textWidth();
    return Super::getContentWidth();
}

void UnitText::destroy() {
    // The base class does not know this member, so the clip behind a bitmap copy has to be
    // destroyed here.
    if (source_clip_) Listen::destroy(Value(source_clip_));
    source_clip_ = nullptr;
    Super::destroy();
}

}  // namespace units
