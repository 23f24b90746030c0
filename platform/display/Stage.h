#pragma once
// The stage: the root of the display tree that the runtime shows.
//
// Input entry points, called by the runtime with stage pixel coordinates, in
// the order the events happened:
//   pointerMove(x, y)  moves the pointer (and a sprite being dragged, see
//                      Sprite::startDrag). When the object under it changes,
//                      "mouseOut" goes to the old object, "rollOut" to it and
//                      each ancestor the pointer left (innermost first),
//                      "rollOver" to each ancestor entered and the new object
//                      (outermost first), then "mouseOver" to the new one
//                      (relatedObject the other one; roll notices do not
//                      bubble); then "mouseMove" to the object under the pointer.
//   pointerDown(x, y)  moves there, then "mouseDown" to the object under it.
//   pointerUp(x, y)    moves there, then "mouseUp" to the object under it; when
//                      that is the object pressed (or inside it), "click", and
//                      "doubleClick" instead of a second click within 500 ms
//                      on an object with doubleClickEnabled; when the press
//                      was on another object, "releaseOutside" to that one.
//   pointerWheel(d)    "mouseWheel" with delta d to the object under the pointer.
//   touchBegin/Move/End(id, x, y)
//                      "touchBegin", "touchMove", "touchEnd" to the object
//                      under the touch; "touchTap" after an end on the object
//                      the touch began on. The first touch down is the primary one.
//   keyDown/keyUp(keyCode, charCode, shift)
//                      "keyDown"/"keyUp" to the focus object when it is on
//                      the stage, else to the stage. Unless a listener
//                      prevents its default, a key down of Tab then moves the
//                      focus (moveFocus, backwards with shift) and the editing
//                      keys edit a focused input field (TextField::editKey).
//   textInput(text)    typed text to the focused input field
//                      (TextField::typeText); nothing without one.
// The object under a point is the top-most one hit: children from the top,
// skipping invisible objects and masks, objects with mouseEnabled false (their
// children still count) and the children of containers with mouseChildren
// false (which then take the hit themselves); buttons are hit by their hit
// state. With nothing hit the stage is the target. Notices bubble, with a
// capture phase before the target.
//
// Drawing: render(buffer) draws the whole stage (background colour, then the
// tree); renderIfChanged(buffer) only when something changed since the last
// render into a buffer of that size.
//
// Playing clips on the stage advance one frame per frame, before "enterFrame".

#include "platform/display/Sprite.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace platform {

class PixelBuffer;
class KeyNotice;
class TextField;

class Stage : public DisplayContainer {
    PLATFORM_CLASS(Stage, DisplayContainer)
public:
    Stage();
    ~Stage() override;

    // The stage of this run (one at a time); null before one is made.
    static Stage* current();

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Changes the size and sends "resize" when it differs.
    void setSize(int width, int height);
    // The device's screen, as distinct from the stage (the stage size until set).
    int fullScreenWidth() const { return fullW_ > 0 ? fullW_ : width_; }
    int fullScreenHeight() const { return fullH_ > 0 ? fullH_ : height_; }
    void setFullScreenSize(int width, int height);

    // "low", "medium", "high" (default), "best"; other names are ignored. Reads give the name.
    const std::string& quality() const { return quality_; }
    void setQuality(const std::string& q);
    const std::string& align() const { return align_; }
    void setAlign(const std::string& a) { align_ = a; }
    const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(const std::string& m) { scaleMode_ = m; }
    // Background colour 0xRRGGBB.
    uint32_t color() const { return color_; }
    void setColor(uint32_t c);
    DisplayObject* focus() const { return focus_.get(); }
    // A change sends "focusOut" to the old object (and "softKeyboardDeactivate"
    // when it is an input field), then "focusIn" to the new (and
    // "softKeyboardActivate" for an input field). A pointer press on an input
    // field focuses it and puts the caret under the pointer.
    void setFocus(const Ref<DisplayObject>& o);
    // The objects Tab steps through: visible objects on the stage with
    // tabEnabled, in tree order, not inside containers with tabChildren
    // false. When any of them has a tabIndex of 0 or more, only those take
    // part, in the order of their tabIndex (tree order among equals).
    std::vector<DisplayObject*> tabOrder();
    // Focus to the next object of the tab order (the previous one when
    // backward), wrapping around; from outside the order, the first (last).
    // A text field reached this way has its whole text selected.
    void moveFocus(bool backward);
    // The height of the screen's keyboard while an input field has the focus:
    // 0 on a desktop, where none is shown (the runtime sets it on a device).
    double softKeyboardHeight() const { return keyboardHeight_; }
    void setSoftKeyboardHeight(double h) { keyboardHeight_ = h > 0 ? h : 0; }
    // Where the keyboard covers the stage: along the bottom while an input
    // field has the focus, else empty.
    Ref<Rectangle> softKeyboardRect() const;
    // Whether touch notices come from the device (the runtime sets it).
    static bool supportsTouchEvents();
    static void setSupportsTouchEvents(bool v);

    double pointerX() const { return pointerX_; }
    double pointerY() const { return pointerY_; }
    bool pointerIsDown() const { return down_; }

    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void pointerWheel(int delta);
    void touchBegin(int id, double x, double y);
    void touchMove(int id, double x, double y);
    void touchEnd(int id, double x, double y);
    void keyDown(uint32_t keyCode, uint32_t charCode = 0, bool shift = false);
    void keyUp(uint32_t keyCode, uint32_t charCode = 0, bool shift = false);
    void textInput(const std::string& utf8);

    // The drag of Sprite::startDrag, moved on every pointer move.
    void beginDrag(Sprite* sprite, bool lockCenter, const Ref<Rectangle>& bounds);
    void endDrag();
    Sprite* dragged() const { return drag_.sprite.get(); }

    // The object that would receive a pointer notice at a stage point.
    DisplayObject* pointerTargetAt(double x, double y);

    // Draws into an opaque buffer of the stage's size (made anew when null or
    // of another size or kind).
    void render(Ref<PixelBuffer>& target);
    // Draws only when the picture changed since the last render (or the
    // buffer was replaced); true when it drew.
    bool renderIfChanged(Ref<PixelBuffer>& target);

private:
    void sendPointer(DisplayObject* target, const char* type, const Ref<DisplayObject>& related = nullptr,
                     int delta = 0, bool bubbles = true);
    // The notice as delivered, for its prevented default.
    Ref<KeyNotice> sendKey(const char* type, uint32_t keyCode, uint32_t charCode, bool shift);
    // The focused input field on this stage, or null.
    TextField* focusedInput() const;
    void sendSoftKeyboard(DisplayObject* o, const char* type, const Ref<DisplayObject>& related);
    void sendTouch(DisplayObject* target, const char* type, int id, double x, double y);
    void updateOver();
    void setButtonStates();
    int width_ = 540;
    int height_ = 960;
    int fullW_ = 0, fullH_ = 0;
    std::string quality_ = "high";
    std::string align_ = "";
    std::string scaleMode_ = "showAll";
    uint32_t color_ = 0xFFFFFF;
    Ref<DisplayObject> focus_;
    double keyboardHeight_ = 0;
    double pointerX_ = 0, pointerY_ = 0;
    bool down_ = false;
    Weak<DisplayObject> over_;
    Weak<DisplayObject> pressed_;
    Weak<DisplayObject> lastClick_;
    double lastClickMs_ = -1e9;
    struct Touch {
        Weak<DisplayObject> began;
        bool primary;
    };
    std::map<int, Touch> touches_;
    struct Drag {
        Weak<Sprite> sprite;
        double offsetX = 0, offsetY = 0;
        std::optional<Box> bounds;
    } drag_;
    void followDrag();
    std::pair<double, double> pointerInParent(const DisplayObject& o) const;
    uint64_t frameHandler_ = 0;
    uint64_t renderedChange_ = 0;
    const PixelBuffer* renderedInto_ = nullptr;
};

}  // namespace platform
