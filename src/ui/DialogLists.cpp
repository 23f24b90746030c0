// The dialog's optional parts: the message as an input field, a long message
// through a scrolling window, and a list of choices, inline or as a dropdown
// under a header, with an edit mode that deletes items.
#include "ui/Dialog.h"

#include "application/global/E.h"
#include "helpers/Clip.h"
#include "helpers/Colours.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "units/UnitText.h"

#include "platform/display/TextFormat.h"

namespace ui {

using helpers::Clip;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

namespace {
// doChoice() casts the chosen item to units::UnitText to read its text. An item_class of another
// kind, given through list_props, still selects but leaves the dropdown header's text as it was.
const char* const kItemClass = "com.trevalon.units::UnitText";
}

// Edit mode has no flag of its own: it is read from the list's select style, which doEditToggle()
// switches. Without a list the answer is false.
bool Dialog::editing() const { return list_ && list_->select_style == units::UnitSelector::SELECT_DELETE; }
int32_t Dialog::selection_index() const { return list_ ? list_->index_current() : -1; }
Ref<platform::XML> Dialog::selection_data() const { return list_ ? list_->current_data() : nullptr; }
Ref<units::UnitBase> Dialog::delete_item() const { return list_ ? list_->item_kill() : nullptr; }
// -1 stands for "no list", as in selection_index(), so test for it before using either as an
// index.
int32_t Dialog::kill_index() const { return list_ ? list_->index_kill() : -1; }

// An empty result has three causes: no message field, a number that fails validation, or nothing
// typed. input_error() tells the second from the others, since it returns the validator's text.
std::string Dialog::input_value() const {
    platform::TextField* f = message_field();
    if (!f) return "";
    // validNumber() returns a message and an empty one counts as valid, so a non-empty string here
    // means the typed text is withheld.
    if (input_item_ && input_type == INPUT_TYPE_NUMBER && !form_->validNumber(input_item_.get()).empty()) return "";
    return f->text();
}

std::string Dialog::input_error() const {
    if (!input_item_ || input_type != INPUT_TYPE_NUMBER) return "";
    return form_->validNumber(input_item_.get());
}

// Turns the message field itself into the input, so input_value() later reads the same field that
// showed the message.
void Dialog::initInput(platform::TextField* message) {
    Ref<platform::TextFormat> format = message->defaultTextFormat();
    format->setAlign(Value("left"));
    // The default format governs text set later; the second call gives the same alignment to the
    // text already in the field.
    message->setDefaultTextFormat(format);
    message->setTextFormat(format);
    message->setBackground(true);
    message->setBackgroundColor(static_cast<uint32_t>(input_bg_colour));
    message->setBorder(true);
    message->setBorderColor(static_cast<uint32_t>(input_border_colour));
    message->setSelectable(true);
    // Any other input_type registers nothing with the form: input_item_ stays unset, input_value()
    // returns the raw text and input_error() stays empty.
    if (input_type == INPUT_TYPE_NUMBER)
        input_item_ = form_->addNumber(message, 0, 0, NaN, NaN, true, false);
    else if (input_type == INPUT_TYPE_STRING)
        input_item_ = form_->addField(message);
}

// The window keeps the field's own width and cuts only its height, to max_message_height.
// initList() relies on that same height when it places the list under the message.
void Dialog::initMessageScroll(platform::TextField* message) {
    auto bag = Bag::of({{"display_height", max_message_height},
                        {"display_width", message->width()},
                        {"scroll_orientation", "vertical"},
                        {"allow_opp_over_drag", false},
                        {"scrollbar_offset", 5}});
    Ref<platform::TextField> field(message);
    Ref<platform::Stage> stage = application::global::E::stage.lock();
    message_scroll_ = Scroll::create(stage.get(), field, field, bag);
}

// Gives a new bag on each call, because initList() uses one for the list's items and changes
// another for the dropdown header.
Ref<Bag> Dialog::itemBag() const {
    auto bag = Bag::of({{"pTextEmbed", false},
                        {"html", false},
                        {"pEscape", false},
                        {"pUnEscape", true},
                        {"font", message_font},
                        {"background_colour", 0xFFFFFF},
                        {"background_alpha", 1},
                        {"pKeepWidth", true},
                        {"font_size", list_font_size},
                        {"cache", true},
                        {"cache_buffer", 0}});
    // The caller's props go over the defaults above, so any of those can be replaced except html,
    // which is set again afterwards.
    if (list_item_props) helpers::Objects::addPropsToObject(bag.get(), list_item_props.get());
    // Item texts are data (a caller's options): unescaped, they must still
    // show as characters, never as live markup or links.
    bag->set("html", false);
    return bag;
}

// Builds the list, hooks its notices, then places it under the message or under the dropdown
// header. It needs the message field to exist, since the position is measured from it.
void Dialog::initList() {
    platform::Sprite* h = holder();
    double inner = width - 2 * margin_horz;
    auto bag = Bag::of({{"item_class", kItemClass},
                        {"background_colour", 0xDDDDDD},
                        {"background_alpha", 1},
                        {"orientation", "vertical"},
                        {"scroll_orientation", "vertical"},
                        {"pScrollBehaviour", "touch"},
                        {"scrollbar_x_offset", 10},
                        {"scroll_thickness", 5},
                        {"scrollbar_alpha", 0.5},
                        {"column_count", 1},
                        {"unit_width", inner},
                        {"unit_height", 0},
                        {"use_rects", false},
                        {"gutter_x", 0},
                        {"gutter_y", 10},
                        {"margin_x", 0},
                        {"margin_y", 0},
                        {"height", list_height},
                        {"width", inner},
                        {"wrap", false},
                        {"item_placement", "left"},
                        {"item_props", Value(itemBag())},
                        {"scroll_force", true},
                        {"auto_shrink_v", true}});
    if (Ref<platform::Stage> stage = application::global::E::stage.lock()) bag->set("stage", Value(stage));
    // Applied last, so a caller's list_props win over every setting above, the stage included.
    if (list_props) helpers::Objects::addPropsToObject(bag.get(), list_props.get());
    list_ = units::UnitBase::create<units::UnitGrid>(list_data, bag);
    helpers::Listen::listen(list_.get(), units::UnitSelector::ITEM_CLICK, Function::bind(this, &Dialog::doChoice));
    helpers::Listen::listen(list_.get(), units::UnitSelector::ITEM_DELETE,
                            Function::bind(this, &Dialog::doItemDeleted));

    platform::TextField* message = message_field();
    // With a height limit the message shows through a window, so the limit counts and not the full
    // text height. A message at y 50 with a limit of 120 and 300 of text gives 50 + 120 + 10 =
    // 180.
    double top = message->y() + (max_message_height > 0 ? max_message_height : message->height()) + 10;
    if (list_as_dropdown) {
        auto headerBag = itemBag();
        headerBag->set("pWidth", list_->unit_width);
        headerBag->set("pHeight", 0);
        headerBag->set("cache", false);
        dropdown_ = units::UnitTextSimple::create(list_dropdown_default, headerBag);
        auto* headerClip = dynamic_cast<platform::DisplayContainer*>(dropdown_->clip.get());
        if (platform::DisplayObject* back = dropdown_->bg(); headerClip && back) {
            auto arrow = helpers::Create::triangleApexCentred(0x000000, 10, 8);
            arrow->setName("mc_triangle");
            // Apex at the origin: its centre line sits 5 in from its right edge.
            arrow->setX(back->x() + back->width() - 10 - 5);
            // The triangle is 8 high, so 4 puts its apex half its height below the background's
            // middle: a background at y 0 and 30 high gives 19.
            arrow->setY(back->y() + back->height() / 2 + 4);
            headerClip->addChild(arrow);
        }
        dropdown_->clip->setX(margin_horz);
        dropdown_->clip->setY(top);
        h->addChild(dropdown_->clip);
        helpers::Listen::addDown(dropdown_->clip.get(), Function::bind(this, &Dialog::doDropDownToggle));
        // From here top is measured from the header, so the opened list starts 10 below it.
        top = Clip::bottom(dropdown_->clip.get(), h) + 10;
    }
    list_->clip->setX(margin_horz);
    list_->clip->setY(top);
    // A dropdown's list is placed but not shown: it starts closed, and doDropDownToggle() adds it
    // to the holder when the header is pressed.
    if (!list_as_dropdown) h->addChild(list_->clip);

    if (list_edit) {
        if (platform::DisplayObject* e = edit()) {
            e->setVisible(true);
            helpers::Listen::addActions(e, Function::bind(this, &Dialog::doEditToggle));
        }
    }
}

// Returns the y from which the dialog can go on laying out. For a dropdown that is the header's
// bottom, as the list itself is off the display until opened. Otherwise it is the lower of `below`
// and the list's end: 200 against a list at 180 with a background 150 high gives 330.
double Dialog::placeList(double below) {
    initList();
    platform::Sprite* h = holder();
    if (list_as_dropdown) return Clip::bottom(dropdown_->clip.get(), h);
    platform::DisplayObject* back = list_->bg();
    double height = back ? back->height() : 0;
    return std::max(below, list_->clip->y() + height);
}

// Whether the list is open is read from its clip having a parent, so there is no separate state to
// keep in step. The list and its selection outlive the closing, because list_ still holds them.
void Dialog::doDropDownToggle() {
    if (!list_) return;
    platform::DisplayObject* c = list_->clip.get();
    if (platform::DisplayContainer* parent = c->parent())
        parent->removeChild(c);
    else if (platform::Sprite* h = holder())
        h->addChild(list_->clip);
}

void Dialog::doChoice() {
    // In edit mode a click on an item is not a choice, so nothing is selected or reported.
    if (editing()) return;
    if (list_as_dropdown && dropdown_) {
        if (auto* chosen = dynamic_cast<units::UnitText*>(list_->current().get()))
            dropdown_->updateText(chosen->text());
        doDropDownToggle();
    }
    // Set before the notice and the callback go out, so code run by either already finds the
    // choice marked as made.
    selection_made = true;
    dispatchEvent(platform::make<platform::Notice>(EVENT_LIST_SELECTION));
    if (select_function) select_function->call();
}

// Passes the list's notice on as the dialog's own. The notice names no item; a listener asks
// delete_item() or kill_index().
void Dialog::doItemDeleted() { dispatchEvent(platform::make<platform::Notice>(EVENT_DELETION)); }

void Dialog::doEditToggle() {
    if (!list_) return;
    // Worked out once, before the mode is set, because editing() reads the very style that
    // setSelectMode() is called to change.
    bool toEdit = !editing();
    list_->setSelectMode(toEdit ? units::UnitSelector::SELECT_DELETE : units::UnitSelector::SELECT_SINGLE);
    if (auto* e = dynamic_cast<platform::DisplayContainer*>(edit()))
        if (auto* label = dynamic_cast<platform::TextField*>(e->getChildByName("txt_title")))
            label->setText(toEdit ? "Done" : "Edit");
    // The dialog's own buttons are off while items are being deleted and come back with "Done". A
    // dialog lacking one of them is fine, as disableButton() skips null.
    for (platform::DisplayObject* b : {ok(), cancel(), close()}) disableButton(b, !toEdit);
}

// The flag gives the wanted state: true restores the button, false dims it and stops its clicks.
void Dialog::disableButton(platform::DisplayObject* button, bool enable) {
    if (!button) return;
    if (enable)
        helpers::Colours::tintClip(button);
    else
        helpers::Colours::tintClip(button, 0x000000, 0.3);
    button->setMouseEnabled(enable);
    // Switching off the mouse on a container does not stop its children from taking clicks, so
    // they are switched along with it.
    if (auto* c = dynamic_cast<platform::DisplayContainer*>(button)) c->setMouseChildren(enable);
}

}  // namespace ui
