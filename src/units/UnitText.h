#pragma once
// A unit that shows one piece of text from its data element in a text field
// it lays out itself: HTML or plain text, optional URL unescaping and escaping
// and entity conversion, auto-sizing with margins, cropping, an underline,
// upper or lower case, an optional bitmap copy of the result and a fade-in.
// Its data property "text" is the element's first text node unless the bag
// redirects it.
//
// The whole construction, "loaded" included, runs before the constructor
// returns; only the fade-in runs on, ending with "displayed" and the rest of
// the life cycle.
//
// A unit replaced by its bitmap copy (`cache`) keeps its laid-out clip off
// the display tree, so updateText can lay the new text out there and show a
// fresh copy of it.

#include "units/UnitBase.h"

#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <string>

namespace units {

class UnitText : public UnitBase {
    PLATFORM_CLASS(UnitText, UnitBase)
public:
    using FormatRef = platform::Ref<platform::TextFormat>;

    bool pUnderline = false;
    double pUnderlineWidth = 0;
    double pMargin = 0;
    std::string pAutoSize = "left";
    std::string pFieldType;
    bool pWrap = false;
    // Kept for callers that read it back: the platform's text fields take no
    // style sheets, so the HTML is styled by the formats alone.
    platform::Ref<platform::Object> pStyleSheet;
    bool pKeepWidth = false;
    bool pKeepHeight = false;
    bool pUnEscape = false;
    bool pEscape = false;
    bool pSpecial = true;
    double pWidthOrig = NaN;
    double pHeightOrig = NaN;
    FormatRef text_format;
    bool pTextEmbed = true;
    double offset_x = 0;
    double offset_y = 0;
    std::string pText;
    bool reposition = true;
    bool cache = false;
    bool cache_as_bitmap = false;
    double cache_buffer = 0;
    bool shrink_text_field_to_content = false;

    static constexpr uint32_t UNDERLINE_COLOUR = 0x333333;

    // Accessors of the members the system spells with an underscore.
    FormatRef default_format() const { return default_format_; }
    void setDefaultFormat(const FormatRef& f) { default_format_ = f; }
    bool html() const { return html_; }
    void setHtml(bool v) { html_ = v; }
    bool multiline() const { return multiline_; }
    void setMultiline(bool v) { multiline_ = v; }
    bool crop() const { return crop_; }
    void setCrop(bool v) { crop_ = v; }
    bool condense() const { return condense_; }
    void setCondense(bool v) { condense_ = v; }
    double sharpness() const { return sharpness_; }
    void setSharpness(double v) { sharpness_ = v; }
    const std::string& gridfit() const { return gridfit_; }
    void setGridfit(const std::string& v) { gridfit_ = v; }
    const std::string& font() const { return font_; }
    void setFont(const std::string& v) { font_ = v; }
    double text_colour() const { return text_colour_; }
    void setTextColour(double v) { text_colour_ = v; }
    double font_size() const { return font_size_; }
    void setFontSize(double v) { font_size_ = v; }
    const std::string& display() const { return display_; }
    void setDisplay(const std::string& v) { display_ = v; }

    // The clip's "myText", or null (a unit replaced by its bitmap copy has none).
    platform::TextField* text_field() const;
    // The clip's "myUnderline", or null.
    platform::DisplayObject* underline() const;
    // The field's text; without a field, the "text" data property as text.
    std::string text() const;

    // Lays the unit out again with a new text, from its size as the bag left it.
    virtual void updateText(const std::string& text);

    double getContentHeight() const override;
    double getContentWidth() const override;

    void destroy() override;

    // The text transforms of the layout, in the order it runs them.
    static std::string condenseWhite(const std::string& html);

protected:
    UnitText(XMLRef data = nullptr, BagRef props = nullptr, std::string type = "text");

    void afterBase() override;
    void initDataProps() override;
    virtual void init();
    virtual void setText(const std::string& text);

    FormatRef default_format_;
    bool html_ = true;
    bool multiline_ = true;
    bool crop_ = true;
    bool condense_ = true;
    double sharpness_ = NaN;
    std::string gridfit_;
    std::string font_;
    double text_colour_ = -1;
    double font_size_ = -1;
    std::string display_ = "none";

private:
    // The bag with the text units' scroll orientation, changed in place.
    static BagRef withVerticalScroll(BagRef props);
    void buildClip();
    void buildCodeClip();
    bool buildStyleClip();
    // Replaces the clip by a bitmap copy of itself, which takes its place.
    void replaceByCopy();
    platform::TextField* fieldOf(platform::DisplayObject* holder) const;

    // The laid-out clip behind the bitmap copy, kept for updateText.
    DisplayRef source_clip_;
};

}  // namespace units
