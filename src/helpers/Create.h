#pragma once
// Builders that draw shapes and small widgets into new display objects, so
// that any part of the system can make a background, a cover, a marker, a
// label or a placeholder without an editor-drawn symbol. Every builder returns
// a new object at (0, 0) that is not on any parent.
//
// Colours are reals holding 24-bit colours; alphas run from 0 to 1. As a
// stroke colour only -1 means "no stroke"; NaN counts as a colour and draws
// black. A display kind is CONTAINER (a sprite, the default) or CLIP (a sprite
// with frames and named members); the shape builders make a clip for every
// kind other than CONTAINER.
//
// Squares carry a nine-slice grid so that widgets stretched later keep their
// corners and strokes; a grid the drawing surface refuses is logged and left
// off.

#include "platform/core/Containers.h"
#include "platform/display/Clip.h"

#include <limits>
#include <string>

namespace platform {
class TextField;
class TextFormat;
}  // namespace platform

namespace helpers {

class Create {
public:
    using SpriteRef = platform::Ref<platform::Sprite>;
    using ClipRef = platform::Ref<platform::Clip>;
    using FieldRef = platform::Ref<platform::TextField>;
    using Bag = platform::Bag;
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    static constexpr const char* CONTAINER = "container";
    static constexpr const char* CLIP = "clip";

    // --- Shapes ---

    static SpriteRef square(double colour = 0xFFFFFF, double width = 100, double height = 100, double alpha = 1,
                            double strokeColour = -1, double strokeThickness = 1, double strokeAlpha = 1,
                            const std::string& kind = CONTAINER, bool centred = false, double cornerRadius = 0);
    static ClipRef square_mc(double colour = 0xFFFFFF, double width = 100, double height = 100, double alpha = 1,
                             double strokeColour = -1, double strokeThickness = 1, double strokeAlpha = 1);
    static SpriteRef squareCentred(double colour = 0xFFFFFF, double width = 100, double height = 100, double alpha = 1,
                                   double strokeColour = -1, double strokeThickness = 1, double strokeAlpha = 1,
                                   const std::string& kind = CONTAINER, double cornerRadius = 0);
    static SpriteRef squareRounded(double cornerRadius = 6, double colour = 0xFFFFFF, double width = 100,
                                   double height = 100, double alpha = 1, double strokeColour = -1,
                                   double strokeThickness = 1, double strokeAlpha = 1,
                                   const std::string& kind = CONTAINER, bool centred = false);
    // Only the grid rule of square applies.
    static SpriteRef squareRoundedCentred(double cornerRadius = 6, double colour = 0xFFFFFF, double width = 100,
                                          double height = 100, double alpha = 1, double strokeColour = -1,
                                          double strokeThickness = 1, double strokeAlpha = 1,
                                          const std::string& kind = CONTAINER);
    // Without centred the disc's bounding square starts at the origin.
    static SpriteRef circle(double colour = 0xFFFFFF, double radius = 50, double alpha = 1, double strokeColour = -1,
                            const std::string& kind = CONTAINER, bool centred = false, double strokeWidth = 2);
    static SpriteRef circleCentred(double colour = 0xFFFFFF, double radius = 50, double alpha = 1,
                                   double strokeColour = -1, const std::string& kind = CONTAINER,
                                   double strokeWidth = 2);
    // A vertical three-stop gradient; the middle stop is the half-way blend
    // of the two colours at ratio int(255 x midpoint).
    static SpriteRef squareGradient(double width = 100, double height = 100, double topColour = 0,
                                    double bottomColour = 0xFFFFFF, double midpoint = 0.5);
    // Apex up, base on y = 0 centred on x = 0.
    static SpriteRef triangle(double colour = 0xFFFFFF, double width = 100, double height = 100, double alpha = 1,
                              double strokeColour = -1, double strokeThickness = 1, double strokeAlpha = 1,
                              const std::string& kind = CONTAINER);
    // Apex down at the origin, base on y = -height. lineScaleMode as Graphics::lineStyle's.
    static SpriteRef triangleApexCentred(double colour = 0xFFFFFF, double width = 100, double height = 100,
                                         double alpha = 1, double strokeColour = -1, double strokeThickness = 1,
                                         double strokeAlpha = 1, const std::string& kind = CONTAINER,
                                         const std::string& lineScaleMode = "normal");
    // A six-pointed star centred on the origin; a NaN colour is Colours::ORANGE.
    static ClipRef star(double size = 100, double colour = NaN);

    // --- Preloader ring and sector fills ---

    // The clip "mc_preloader" with the ring "mc_ring", the title "txt_text" and
    // the percentage "txt_percent", and the members id, ring, draw, myText,
    // myPercent and update(percent). The ring turns by spin degrees every
    // frame until the clip's listeners are torn down (Listen::destroy).
    static ClipRef preloader(bool showPercent = true, bool showRing = true, double radius = 18, double margin = 5,
                             double thickness = 2.75, double colour = 0x888888, double spin = 8,
                             const std::string& title = "LOADING", double degrees = 360, double count = 80,
                             double textColour = NaN);
    // Fills the share ratio of a disc of that radius about the origin,
    // clockwise from twelve o'clock (out to the square of half-side radius).
    static void circleSegmentMask(platform::Sprite* target, double radius, double ratio = 1, double colour = 0,
                                  bool clear = true);
    // The same outline about (centreX, centreY) at the alpha; adds to what is drawn.
    static void drawCircularWipe(platform::Sprite* target, double percent, double colour = 0, double radius = 300,
                                 double centreX = 0, double centreY = 0, double alpha = 1);

    // --- Text fields and text boxes ---

    // The base of every text builder: an auto-sized, multiline, unselectable
    // display field. The colour argument wins over any colour in the formats.
    static FieldRef fieldObject(double size = 18, double colour = 0, const std::string& font = "Arial",
                                bool embed = false, const Bag* props = nullptr, const Bag* formatProps = nullptr,
                                const platform::TextFormat* baseFormat = nullptr);
    // props may also hold bold, html and text_format; a width turns word wrap on.
    static FieldRef field(const std::string& text, double size = 18, double colour = 0,
                          const std::string& align = "left", double width = NaN, double height = NaN,
                          const std::string& font = "Arial", bool embed = false, const Bag* props = nullptr,
                          const Bag* formatProps = nullptr);
    // field without props' text_format.
    static FieldRef fieldOld(const std::string& text, double size = 18, double colour = 0,
                             const std::string& align = "left", double width = NaN, double height = NaN,
                             const std::string& font = "Arial", bool embed = false, const Bag* props = nullptr,
                             const Bag* formatProps = nullptr);
    static FieldRef htmlText(const std::string& text, double size = 18, double colour = 0,
                             const std::string& font = "Arial", bool embed = false, const Bag* props = nullptr);
    // An editable field; props' expand_field_to_text_width widens it to its text.
    static FieldRef input(const std::string& text, double width = 300, double height = 300, double size = 18,
                          double colour = 0, const std::string& font = "Arial", bool embed = false,
                          const Bag* props = nullptr, const Bag* formatProps = nullptr);
    // A clip of a background square and the field sized to its text. props
    // may set background_colour, margin, background_alpha, vertical_shift and
    // horizontal_shift, and reaches the field too.
    static ClipRef textBox(const std::string& text, double textColour = 0, const Bag* props = nullptr,
                           double width = 200, double height = 200, double size = 18, const std::string& font = "Arial",
                           bool embed = false);
    // As textBox with a word-wrapping field of the settings' width and height
    // (size, font, embed, width and height may come from props too).
    static platform::Ref<platform::DisplayObject> textArea(const std::string& text, double textColour = 0,
                                                           const Bag* props = nullptr, double width = 200,
                                                           double height = 200, double size = 18,
                                                           const std::string& font = "Arial");

    // --- Buttons, close buttons, covers and dot indicators ---

    // "mc_" + text, holding "mc_bg" (the title's size plus margin on every
    // side, at least the minimums) and "txt_title" (pointer off). props reach
    // the title as in field; corner_radius, stroke_width and stroke_colour
    // shape the background. An unknown kind is logged and builds a container.
    static SpriteRef button(const std::string& text, double fontSize = 18, double textColour = 0,
                            const std::string& font = "Arial", double backgroundColour = 0xCCCCCC, bool embed = false,
                            const std::string& kind = CONTAINER, double minWidth = 0, double minHeight = 0,
                            double margin = 5, const std::string& align = "center", const Bag* props = nullptr);
    // button as a clip with the member text(newText); the title keeps its size.
    static ClipRef buttonClip(const std::string& text, double fontSize = 18, double textColour = 0,
                              const std::string& font = "Arial", double backgroundColour = 0xCCCCCC, bool embed = false,
                              double minWidth = 0, double minHeight = 0, double margin = 5,
                              const std::string& align = "center", const Bag* props = nullptr);
    // "mc_background" and "mc_cross"; the background colour may carry an
    // alpha byte above its 24 colour bits (0 there is opaque).
    static ClipRef close(double backgroundColour = 0xCCCCCC, double crossColour = 0x990000, double size = 20,
                         double crossSize = 14, double backgroundStrokeColour = 0x999999, double crossStrokeWidth = 2,
                         double backgroundStrokeWidth = 1, double cornerRadius = 0);
    // close with its cross turned into a plus sign.
    static ClipRef add(double backgroundColour = 0xCCCCCC, double crossColour = 0x990000, double size = 20,
                       double crossSize = 14, double backgroundStrokeColour = 0x999999);
    // An X centred on the origin.
    static SpriteRef cross(double colour = 0x990000, double size = 14, double strokeWidth = 2);
    // With blockPointer the cover takes the presses meant for what lies beneath.
    static ClipRef cover(double width, double height, double colour = 0, double alpha = 0.2, bool blockPointer = true);
    // "mc_off" and the hidden "mc_on", the members on, off, activate() and
    // deactivate(). props: radius, active_radius, colour, active_colour,
    // stroke_colour, active_stroke_colour, alpha, active_alpha.
    static ClipRef dotIndicator(double radius = 20, const Bag* props = nullptr);

    // --- Check boxes, ticks and sliders ---

    // "mc_background", "mc_check_background" and "mc_check" (alpha 0: a form
    // raises it to show the box checked), the inner squares centred in the
    // outer one; a title field follows the box. A check stroke colour that is
    // not a number draws no stroke on the inner squares.
    static ClipRef check(const std::string& title = "", double backgroundColour = 0xCCCCCC,
                         double uncheckedColour = 0xBBBBBB, double checkedColour = 0x25EE25, double backgroundSize = 20,
                         double checkSize = 14, double backgroundStrokeColour = 0x999999,
                         double checkStrokeColour = NaN, double backgroundStrokeWidth = 1, double checkedAlpha = 1);
    // check without a title: a 1-wide outer stroke, inner squares half a stroke further in.
    static ClipRef checkOld(double backgroundColour = 0xCCCCCC, double uncheckedColour = 0xBBBBBB,
                            double checkedColour = 0x25EE25, double backgroundSize = 20, double checkSize = 14,
                            double backgroundStrokeColour = 0x999999, double checkStrokeColour = NaN);
    // An L of arms width (short) and height (long), thickness thick, turned
    // 45 degrees so that it stands as a tick; the arm ends rounded by the radius.
    static ClipRef tick(double colour = 0xFFFFFF, double width = 100, double height = 100, double thickness = 10,
                        double alpha = 1, double strokeColour = -1, double strokeThickness = 1, double strokeAlpha = 1,
                        double cornerRadius = 0);
    // "mc_path" (100 long, centred on y = 0) and "mc_handle" holding "txt_value",
    // the value rounded to two decimals; props are not read.
    static ClipRef slider(double value, const Bag* props = nullptr);

    // --- Scrollbar parts ---

    // "mc_scrollbar" with the parts "myTrack" (thickness by 100), "myDragBar"
    // (thickness by 25), "myArrowUp" and "myArrowDown" (thickness by arrow
    // size), each a named child and a member; the scrollbar widget stretches
    // and moves them. Colours, thickness and arrow size that are not numbers
    // take their defaults (0xCCCCCC, 0x333333, 16, 16).
    static ClipRef scrollbar(double handleColour = NaN, double trackColour = NaN, double thickness = NaN,
                             double arrowSize = NaN, double cornerRadius = 0, double outlineColour = -1,
                             double outlineThickness = 0, double outlineAlpha = 0);
    // From scroll settings (scroll_handle_colour, scroll_track_colour,
    // scroll_thickness, scroll_arrow_size, scroll_corner_radius, outline_*,
    // scroll_handle_alpha, scroll_track_alpha); missing numbers are not numbers.
    static ClipRef scrollbarFromProps(const Bag* props);
    static ClipRef scrollbarIos();
    // The thin touch-style settings; a new bag on every read.
    static platform::Ref<Bag> scroll_ios_props();

    // --- Widgets drawn from style bags ---

    // A square from a container style merged over the container preset.
    static ClipRef squareStyle(const Bag* style = nullptr);
    // A text field from a style; the bag reaches the field as its props.
    static FieldRef fieldObjectStyle(const Bag* style = nullptr, const Bag* formatProps = nullptr);
    static FieldRef inputStyle(const std::string& text, const Bag* style = nullptr, const Bag* formatProps = nullptr);
    // "mc_box" and "txt_text": the box sized from its container style and the
    // measured text, the text placed in the container's padding.
    static ClipRef textBoxStyle(const std::string& text, const Bag* style = nullptr);
    static ClipRef textBoxStyleORig(const std::string& text, const Bag* style = nullptr);
    // textBoxStyle over the button preset.
    static ClipRef buttonStyle(const std::string& text, const Bag* style = nullptr);
    static ClipRef buttonStyleORig(const std::string& text, const Bag* style = nullptr);
    // "mc_background", "mc_check_background" and the mark "mc_check" (alpha 0):
    // a tick when the style's use_tick holds, otherwise a square.
    static ClipRef checkStyle(const std::string& title = "", const Bag* style = nullptr);
    static ClipRef checkStyleOrig(const std::string& title = "", const Bag* style = nullptr);
    static ClipRef tickStyle(const Bag* style);
    // "mc_box", "mc_path" and "mc_handle" holding "txt_value", the value
    // written unrounded.
    static ClipRef sliderStyle(double value, const Bag* style = nullptr);

    Create() = delete;
};

}  // namespace helpers
