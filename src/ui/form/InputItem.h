#pragma once
// One entry of a form: a display object (a text field, a check clip or a
// slider clip) bound to an entry type, a default text, a rule, an error
// display and the parameters the rules read. For the text types the item runs
// the field's interaction: it clears and restores the default text, masks a
// password, colours the text, moves the focus on in a date-of-birth row and
// reports focus and soft-keyboard changes to its form. Only a form makes items.

#include "tool/MultiEvent.h"

#include "base/Range.h"
#include "platform/core/Containers.h"
#include "platform/core/Function.h"
#include "platform/date/Date.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace ui::form {

class Form;

class InputItem : public tool::MultiEvent {
    PLATFORM_CLASS(InputItem, tool::MultiEvent)
public:
    using Fn = platform::Ref<platform::Function>;

    static platform::Ref<InputItem> build(Form* form, platform::DisplayObject* item, const Fn& validation,
                                          const Fn& error, const platform::Ref<platform::Bag>& bag = nullptr);

    platform::Weak<Form> form;
    platform::Ref<platform::DisplayObject> item;
    // (item) -> message; an empty message passes. Null: not validated.
    Fn validation;
    // (item, message, force clean). Null: no error display.
    Fn error;
    std::string type;
    std::string default_value;
    double no_error_text_colour = std::nan("");
    bool selected = false;
    bool password = false;
    bool only_highlight_default = true;
    bool highlight_on_focus = true;
    int32_t group = 0;
    bool ignore_whitespace = false;
    int32_t min_characters = 0;
    double max_characters = std::numeric_limits<double>::infinity();
    int32_t digits_min = 0;
    double value_min = std::nan("");
    double value_max = std::nan("");
    platform::Ref<platform::TextField> password_1, password_2, email_1, email_2;
    std::optional<platform::Date> start_date, end_date;
    platform::Ref<base::Range> range;
    std::string external_ref;
    int32_t id = 0;

    std::string id_string() const { return "input_" + std::to_string(id); }
    // The kind the type expects: "clip", "field" or "" (none).
    std::string type_class() const;
    platform::DisplayObject* item_cast() const;
    platform::TextField* item_field() const;
    platform::Sprite* item_clip() const;
    bool isTextType() const;

    // The item's own no-error colour, else the form's, else black.
    uint32_t noErrorColour() const;

    virtual void addFieldEvents();
    virtual void doSoftKeyboardDectivate(platform::Notice* notice);
    virtual void doSoftKeyboardActivate(platform::Notice* notice);
    virtual void doFieldLoseFocus(platform::Notice* notice);
    virtual void fieldLoseFocus();
    virtual void doFieldFocus(platform::Notice* notice);
    virtual void doFieldDown(platform::Notice* notice);
    virtual void doFieldChange(platform::Notice* notice);
    virtual void fieldChange();
    virtual void doFieldUp(platform::Notice* notice);
    virtual void doDOBChange(platform::Notice* notice);
    // The date-of-birth day and month fields run doDOBChange on a key release
    // in place of doFieldChange.
    void setAdvancesOnTwoDigits(bool on);
    bool advancesOnTwoDigits() const { return dobAdvance_; }

    // The soft keyboard's height of the latest activation notice.
    double keyboard_height = 0;

    void destroy() override;
    bool destroyed() const { return destroyed_; }

protected:
    InputItem(Form* form, platform::DisplayObject* item, Fn validation, Fn error, platform::Ref<platform::Bag> bag);
    void afterBase() override;

private:
    void onTextInput(platform::Notice* notice);
    void onTypedChange(platform::Notice* notice);
    void onKeyUp(platform::Notice* notice);
    void caretToPointer();
    bool atDefault() const;
    platform::Ref<platform::Bag> pendingBag_;
    bool destroyed_ = false;
    bool dobAdvance_ = false;
    // A key is held between its press and its release; typed text that comes
    // with no key held (an input method, a scripted session) counts as a
    // press before it goes in and a release after it changed the text.
    bool keyHeld_ = false;
    bool releaseOnChange_ = false;
    struct Handler {
        const char* type;
        Fn fn;
    };
    std::vector<Handler> handlers_;
};

}  // namespace ui::form
