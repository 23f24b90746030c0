#pragma once
// A dialog box built from one property bag: title, message, OK and Cancel
// buttons, a close cross and a rounded background, laid out once and centred
// on its own origin. Each press is sent under its own event name; after one
// press the dialog takes no more pointer input and waits to be removed.

#include "application/DialogBase.h"
#include "ui/Scroll.h"
#include "ui/form/Form.h"
#include "units/UnitGrid.h"
#include "units/UnitTextSimple.h"

#include "platform/xml/XML.h"

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <string>

namespace ui {

class Dialog : public application::DialogBase {
    PLATFORM_CLASS(Dialog, application::DialogBase)
public:
    static constexpr const char* EVENT_OK = "ok";
    static constexpr const char* EVENT_CANCEL = "cancel";
    static constexpr const char* EVENT_CLOSE_BUTTON = "event_close_button";
    // The two names are crossed on purpose: listeners rely on them.
    static constexpr const char* EVENT_SELECTION = "list_selection";
    static constexpr const char* EVENT_LIST_SELECTION = "selection";
    static constexpr const char* EVENT_DELETION = "deletion";
    static constexpr const char* INPUT_TYPE_STRING = "string";
    static constexpr const char* INPUT_TYPE_NUMBER = "number";
    static constexpr double NaN = __builtin_nan("");

    using Fn = platform::Ref<platform::Function>;
    using BagRef = platform::Ref<platform::Bag>;
    using DisplayRef = platform::Ref<platform::DisplayObject>;

    static platform::Ref<Dialog> create(const std::string& title, const std::string& message, const BagRef& bag);
    // The constructor's work, for a dialog made by its class with nothing
    // (as the manager makes one of a `dialog_class`): keeps the texts and the
    // bag, takes the bag's keys into the fields and lays the dialog out.
    void construct(const std::string& title, const std::string& message, const BagRef& bag) override;

    // Buttons and actions.
    std::string ok_text = "OK";
    std::string cancel_text = "Cancel";
    bool close_button = false;
    Fn ok_function;
    Fn cancel_function;
    bool close_ok = false;
    bool cancel_ok = false;
    // slide_speed and mouse_block are the base's: the manager reads and
    // writes them.
    // Texts.
    double title_font_size = 15;
    double title_colour = 0x333333;
    std::string title_font = "Arial";
    bool title_bold = false;
    std::string align_title = "center";
    double message_font_size = 15;
    double message_colour = 0x333333;
    std::string message_font = "Arial";
    bool message_bold = false;
    std::string align = "center";
    double message_line_height = 15;
    double message_letter_spacing = 0;
    bool render_as_html = false;
    bool font_embed = true;
    bool match_font_sizes = false;
    // Buttons' look.
    double button_font_size = 15;
    double button_font_colour = 0x333333;
    std::string button_font = "Arial";
    bool button_bold = false;
    double button_bg_colour = 0x999999;
    double button_corner_radius = 4;
    double button_stroke_width = 0;
    double button_stroke_colour = 0x000000;
    double min_button_width = 100;
    double min_button_height = 0;
    double button_padding = 5;
    // Box and layout.
    double bg_colour = 0xCCCCCC;
    double bg_stroke_colour = 0x000000;
    double bg_stroke_width = 0;
    double corner_radius = 4;
    double width = 0;
    double min_width = 0;
    double max_width = 0;
    double margin_horz = 10;
    double margin_vert = 10;
    double title_space_below = 0;
    double message_space_below = 0;
    bool reposition_title = true;
    bool reposition_message = true;
    bool reposition_holder = true;
    double max_message_height = 0;
    // Classes that replace built parts, each by its registered name; "" (or
    // a name that no class of the right kind is registered under, with a
    // log line) builds the part. The clip class is an editor-drawn dialog
    // clip (a timeline clip holding "mc_holder" with "txt_title" and
    // "txt_message"); the background, any display class, stretched to the
    // box (a DialogBackground is told the box's size first when
    // send_background_dimensions is set); the close cross, any display
    // class, shown as a picture of one instance; the buttons, a DialogButton.
    std::string clip_class;
    std::string background_class;
    bool send_background_dimensions = false;
    std::string close_class;
    std::string button_class;
    // Close cross.
    double close_cross_bg_colour = 0xCCCCCC;
    double close_cross_colour = 0x990000;
    double close_cross_bg_size = 20;
    double close_cross_size = 14;
    double close_cross_bg_stroke_colour = 0xCCCCCC;
    double close_cross_stroke_width = 2;
    double close_cross_bg_stroke_width = 1;
    // Input field.
    bool is_input = false;
    std::string input_type = INPUT_TYPE_STRING;
    double input_bg_colour = 0xEEEEEE;
    double input_border_colour = 0xBBBBBB;
    // List of choices.
    platform::Ref<platform::XML> list_data;
    double list_height = 300;
    double list_font_size = 18;
    bool list_edit = true;
    BagRef list_props;
    BagRef list_item_props;
    bool list_as_dropdown = false;
    std::string list_dropdown_default = "Select";
    // Makes the edit button, called without arguments; its label is its
    // child text field "txt_title". Without one, the framework button.
    Fn edit_class;
    Fn select_function;
    bool selection_made = false;

    platform::Clip* clip() const override { return clip_.get(); }
    platform::Sprite* holder() const override;
    platform::TextField* title_field() const;
    platform::TextField* message_field() const;
    platform::DisplayObject* bg() const;
    platform::DisplayObject* close() const;
    platform::DisplayObject* edit() const;
    virtual platform::DisplayObject* ok();
    virtual platform::DisplayObject* cancel();
    bool ok_visible() const { return ok_text != ""; }
    bool cancel_visible() const { return cancel_text != ""; }
    double content_width() const { return content_width_; }
    bool has_list() const { return bool(list_data); }
    bool editing() const;
    int32_t selection_index() const;
    platform::Ref<platform::XML> selection_data() const;
    platform::Ref<units::UnitBase> delete_item() const;
    int32_t kill_index() const;
    // The entry as typed. A number entry reads "" until it holds one valid
    // number (no stray letters, at most one point), so callers never take a
    // malformed one; input_error says why it was refused.
    std::string input_value() const;
    std::string input_error() const;
    units::UnitGrid* list() const { return list_.get(); }
    units::UnitTextSimple* dropdown() const { return dropdown_.get(); }
    ui::Scroll* message_scroll() const { return message_scroll_.get(); }
    bool has_message() const;
    const std::string& selection() const { return selection_; }
    bool is_ok() const { return selection_ == "ok"; }
    bool is_cancel() const { return selection_ == "cancel"; }
    platform::Bag* props() const override { return props_.get(); }
    ui::form::Form* form() const { return form_.get(); }
    bool destroyed() const { return destroyed_; }

    // The press handlers, as the buttons call them.
    virtual void doOK();
    virtual void doCancel();
    virtual void doClose();

    virtual void initList();
    virtual void doDropDownToggle();
    virtual void doItemDeleted();
    virtual void doEditToggle();
    // Dims a button 30 % toward black and makes it ignore the pointer, or
    // undoes both.
    static void disableButton(platform::DisplayObject* button, bool enable = false);

    void destroy() override;

protected:
    Dialog() = default;

    virtual void buildClip();
    virtual platform::DisplayObject* buildOK();
    virtual platform::DisplayObject* buildCancel();
    virtual void buildBG(double w, double h);
    virtual void init();
    void initWidth();
    platform::Ref<platform::TextField> makeTitle(double wrapWidth) const;
    platform::Ref<platform::TextField> makeMessage(double wrapWidth) const;
    platform::Ref<platform::DisplayObject> makeButton(const std::string& label, bool bold) const;
    platform::Ref<platform::DisplayObject> makeClose() const;
    platform::Ref<platform::DisplayObject> makeBackground(double w, double h) const;

    std::string title_;
    std::string message_;
    BagRef props_;
    platform::Ref<platform::Clip> clip_;
    platform::Ref<ui::form::Form> form_;
    platform::Ref<units::UnitGrid> list_;
    platform::Ref<units::UnitTextSimple> dropdown_;
    platform::Ref<ui::Scroll> message_scroll_;
    platform::Ref<ui::form::InputItem> input_item_;
    std::string selection_;
    double content_width_ = 0;

private:
    bool useClipOfClass();
    void addEditButton(platform::Sprite* holder);
    void afterPress();
    void initInput(platform::TextField* message);
    void initMessageScroll(platform::TextField* message);
    double placeList(double top);
    void doChoice();
    platform::Ref<platform::Bag> itemBag() const;
    bool destroyed_ = false;
};

}  // namespace ui
