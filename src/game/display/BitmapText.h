#pragma once
// A row of character pictures that takes a text field's place on the display
// tree. Each character of the list is drawn once, in the field's own look,
// into a picture; showing a text then only points pooled picture holders at
// those pictures, so changing the text costs no text layout.
//
// Construction is two-phase so that overridden steps run: create(...) makes
// the object and then calls init(), which builds the alphabet (unless one was
// given) and then puts the row where the field was.

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace game::display {

class BitmapText : public platform::Object {
    PLATFORM_CLASS(BitmapText, platform::Object)
public:
    // The characters a built alphabet covers when no list is given.
    static constexpr std::string_view CHARACTERS =
        " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890!@#$%^&*()+=-?/.,<>;':[]{}`~\"\\";

    BitmapText() = default;

    // alphabet: pictures to use instead of building them (one-character texts
    // to pixel buffers); characters: one-character texts to build pictures
    // for; bag: members set before the alphabet is built (scaleX, scaleY,
    // alphabet, copy_filters, margin, edge_buffer, clip).
    template <class T = BitmapText>
    static platform::Ref<T> create(const platform::Ref<platform::TextField>& field,
                                   const platform::Ref<platform::Bag>& alphabet = nullptr,
                                   const platform::Ref<platform::Array>& characters = nullptr,
                                   const platform::Ref<platform::Bag>& bag = nullptr) {
        platform::Ref<T> o = platform::make<T>();
        o->construct(field, alphabet, characters, bag);
        return o;
    }
    void construct(const platform::Ref<platform::TextField>& field, const platform::Ref<platform::Bag>& alphabet,
                   const platform::Ref<platform::Array>& characters, const platform::Ref<platform::Bag>& bag);

    // The default list as one-character texts (a new list each call).
    static platform::Ref<platform::Array> defaultCharacters();

    // One-character text to its picture (a pixel buffer).
    platform::Ref<platform::Bag> alphabet;
    bool copy_filters = true;
    // Space from one picture to the next (negative: they overlap).
    double margin = -2;
    // Added to each picture's width and height beyond the character's bounds.
    double edge_buffer = 2;
    // NaN: the field's own scale.
    double scaleX = std::numeric_limits<double>::quiet_NaN();
    double scaleY = std::numeric_limits<double>::quiet_NaN();
    // Shows the row; a caller may move it or give one of its own.
    platform::Ref<platform::DisplayContainer> clip = platform::make<platform::Sprite>();

    const std::string& text() const { return text_; }
    void setText(const std::string& t) { displayText(t); }
    std::string class_name() const { return "BitmapText"; }

    // One picture holder per 16-bit unit of the text; a unit the alphabet
    // lacks shows nothing and takes no width.
    virtual void displayText(const std::string& text);
    // Nothing to tear down: pictures and holders go with their last owner.
    virtual void destroy() {}

    // The holders shown, in text order, and the spare ones.
    const std::vector<platform::Ref<platform::Bitmap>>& shownHolders() const { return shown_; }
    const std::vector<platform::Ref<platform::Bitmap>>& spareHolders() const { return pool_; }

    virtual void init();
    virtual void initDisplay();
    virtual void initAlphabet();

protected:
    platform::Ref<platform::TextField> field_;
    platform::Ref<platform::Array> characters_;
    double anchorX_ = 0, anchorY_ = 0;
    std::string align_ = "left";

private:
    std::string text_;
    std::vector<platform::Ref<platform::Bitmap>> shown_;
    std::vector<platform::Ref<platform::Bitmap>> pool_;
};

}  // namespace game::display
