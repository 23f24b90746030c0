#pragma once
// Style objects: the look of a procedurally drawn widget (font, sizes,
// paddings, fill, stroke, corner radius, the style of a text's container) as
// typed fields with defaults, built from a property bag. The builders of
// helpers::Create read the fields; props turns a style back into a bag so that
// one style can seed another.
//
// Construction runs in two phases, so the defaults hook of the most derived
// class is the one that runs: field defaults, setVariables, then the bag.
// Styles are therefore made with StyleBase::create<T>(bag).

#include "platform/core/Containers.h"
#include "platform/display/TextFormat.h"
#include "platform/geom/Rectangle.h"

#include <string>

namespace styles {

class StyleBase : public platform::Object {
    PLATFORM_CLASS(StyleBase, platform::Object)
public:
    using Factory = StyleBase;
    using Bag = platform::Bag;

    template <class T = StyleBase>
    static platform::Ref<T> create(const Bag* props = nullptr, bool typeChecking = true) {
        platform::Ref<T> o = platform::make<T>(platform::MadeBy<StyleBase>());
        o->construct(props, typeChecking);
        return o;
    }
    template <class T = StyleBase>
    static platform::Ref<T> create(const platform::Ref<Bag>& props, bool typeChecking = true) {
        return create<T>(props.get(), typeChecking);
    }
    void initDefault() override { construct(nullptr, true); }

    double alpha = 1;
    double font_size = 18;
    double font_colour = 0;
    std::string font = "Arial";
    double width = 0;
    double height = 0;
    double width_min = 0;
    double height_min = 0;
    double padding = 5;
    // Read as four paddings: x left, y top, width right, height bottom.
    platform::Ref<platform::Rectangle> padding_rect;
    bool font_embed = false;
    platform::Ref<platform::TextFormat> format;
    bool wordwrap = false;
    bool multiline = false;
    bool html = true;
    std::string text_align = "left";
    platform::Ref<platform::Array> filters = platform::make<platform::Array>();

    double padding_left() const { return padding_rect ? padding_rect->x : padding; }
    double padding_top() const { return padding_rect ? padding_rect->y : padding; }
    double padding_right() const { return padding_rect ? padding_rect->width : padding; }
    double padding_bottom() const { return padding_rect ? padding_rect->height : padding; }
    double padding_x_total() const { return padding_left() + padding_right(); }
    double padding_y_total() const { return padding_top() + padding_bottom(); }
    double content_width() const { return width - padding_x_total(); }
    double content_height() const { return height - padding_y_total(); }
    // A new bag of every field with its current value; objects in it (lists,
    // formats, sub-style bags) are the style's own, not copies.
    platform::Ref<Bag> props() const;

    // Applies a bag to the fields by their declared kinds: null and missing
    // values are skipped, simple values convert as an assignment does (any
    // non-empty text, "false" too, is a true Boolean), and a plain bag given
    // for a rectangle, text format or list field builds a new one of that
    // class from the bag's keys.
    void addValues(const Bag* props);
    // The same, logging every field the bag leaves out.
    void addValuesOld(const Bag* props);

protected:
    StyleBase() = default;
    // The defaults hook; an override calls its base's first.
    virtual void setVariables() {}

private:
    void construct(const Bag* props, bool typeChecking);
    void apply(const Bag* props, bool reportMissing);
};

}  // namespace styles
