/*
 * Ties one display object, a text field or a clip, to its rule, error handler and options, and
 * turns raw field events into the form's own events. Options arrive in a bag that is applied after
 * the base is set up, and listeners are attached only once the type is known. Key, text input and
 * change events are brought together into one press and one release, which handle the default
 * text, masking and colour. The form is reached through a reference that must be locked, so
 * handlers that need it give up when it is gone. Once destroyed, an item has no listeners or links
 * left.
 */
#include "ui/form/InputItem.h"

#include "ui/form/Form.h"

#include "application/global/E.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "helpers/Text.h"
#include "platform/display/SoftKeyboardNotice.h"
#include "platform/display/Stage.h"

namespace ui::form {

using application::global::E;
using platform::Function;
using platform::Notice;
using platform::Ref;
using platform::TextField;

PLATFORM_DEFINE_CLASS(InputItem, "com.trevalon.ui.form")

void InputItem::bindMembers(platform::ClassBuilder<InputItem>& b) {
    // The bag keys that the form sets, such as "type", "selected", "group" and "range", are spelt
    // like the names bound here. Keep the two in step when renaming.
    b.field<&InputItem::item>("item");
    b.field<&InputItem::validation>("validation");
    b.field<&InputItem::error>("error");
    b.field<&InputItem::type>("type");
    b.field<&InputItem::default_value>("default_value");
    b.field<&InputItem::no_error_text_colour>("no_error_text_colour");
    b.field<&InputItem::selected>("selected");
    b.field<&InputItem::password>("password");
    b.field<&InputItem::only_highlight_default>("only_highlight_default");
    b.field<&InputItem::highlight_on_focus>("highlight_on_focus");
    b.field<&InputItem::group>("group");
    b.field<&InputItem::ignore_whitespace>("ignore_whitespace");
    b.field<&InputItem::min_characters>("min_characters");
    b.field<&InputItem::max_characters>("max_characters");
    b.field<&InputItem::digits_min>("digits_min");
    b.field<&InputItem::value_min>("value_min");
    b.field<&InputItem::value_max>("value_max");
    b.field<&InputItem::password_1>("password_1");
    b.field<&InputItem::password_2>("password_2");
    b.field<&InputItem::email_1>("email_1");
    b.field<&InputItem::email_2>("email_2");
    b.field<&InputItem::range>("range");
    b.field<&InputItem::external_ref>("external_ref");
    b.field<&InputItem::id>("id");
    b.property<&InputItem::id_string>("id_string");
    b.property<&InputItem::type_class>("type_class");
}

// The bag is only stored here. Its entries are applied in afterBase, so the type and the other
// options are not yet set when the constructor ends.
InputItem::InputItem(Form* f, platform::DisplayObject* object, Fn v, Fn e, platform::Ref<platform::Bag> bag)
    : form(f), item(object), validation(std::move(v)), error(std::move(e)), pendingBag_(std::move(bag)) {
    id = helpers::Numbers::getDynamicId();
}

Ref<InputItem> InputItem::build(Form* f, platform::DisplayObject* object, const Fn& v, const Fn& e,
                                const Ref<platform::Bag>& bag) {
    return tool::MultiEvent::create<InputItem>(nullptr, nullptr, f, object, v, e, bag);
}

void InputItem::afterBase() {
    Super::afterBase();
    // Has to come before the isTextType test, since the type itself comes from the bag.
    if (pendingBag_) helpers::Objects::addProps(this, pendingBag_.get());
    pendingBag_ = nullptr;
    if (isTextType()) addFieldEvents();
}

bool InputItem::isTextType() const {
    return type == Form::TYPE_FIELD || type == Form::TYPE_EMAIL || type == Form::TYPE_NUMBER ||
           type == Form::TYPE_PASSWORD || type == Form::TYPE_DATE;
}

std::string InputItem::type_class() const {
    if (type == Form::TYPE_CHECK) return "clip";
    if (type == Form::TYPE_EMAIL || type == Form::TYPE_FIELD || type == Form::TYPE_NUMBER ||
        type == Form::TYPE_PASSWORD)
        return "field";
    return "";
}

// Picks the cast by the item's type. A type that type_class gives no name, such as a slider,
// yields null here even though item_clip would return its sprite.
platform::DisplayObject* InputItem::item_cast() const {
    std::string kind = type_class();
    if (kind == "clip") return item_clip();
    if (kind == "field") return item_field();
    return nullptr;
}

TextField* InputItem::item_field() const { return dynamic_cast<TextField*>(item.get()); }
platform::Sprite* InputItem::item_clip() const { return dynamic_cast<platform::Sprite*>(item.get()); }

// The item's own colour comes first, then the form's, then black. On the item both NaN and 0 mean
// unset; on the form only NaN does.
uint32_t InputItem::noErrorColour() const {
    if (!std::isnan(no_error_text_colour) && no_error_text_colour != 0)
        return static_cast<uint32_t>(no_error_text_colour);
    Ref<Form> f = form.lock();
    if (f && !std::isnan(f->no_error_text_colour)) return static_cast<uint32_t>(f->no_error_text_colour);
    return 0x000000;
}

bool InputItem::atDefault() const {
    TextField* field = item_field();
    return field && field->text() == default_value;
}

void InputItem::addFieldEvents() {
    TextField* field = item_field();
    if (!field) return;
    field->setType("input");
    field->setSelectable(true);
    // The bound functions are kept because destroy() has to hand the same ones back to remove the
    // listeners.
    handlers_ = {
        {"keyDown", Function::bind(this, &InputItem::doFieldDown)},
        {"textInput", Function::bind(this, &InputItem::onTextInput)},
        {"change", Function::bind(this, &InputItem::onTypedChange)},
        {"keyUp", Function::bind(this, &InputItem::onKeyUp)},
        {"focusIn", Function::bind(this, &InputItem::doFieldFocus)},
        {"focusOut", Function::bind(this, &InputItem::doFieldLoseFocus)},
        {"mouseUp", Function::bind(this, &InputItem::doFieldUp)},
        {"softKeyboardActivate", Function::bind(this, &InputItem::doSoftKeyboardActivate)},
        {"softKeyboardDeactivate", Function::bind(this, &InputItem::doSoftKeyboardDectivate)},
    };
    for (const Handler& h : handlers_) helpers::Listen::listen(field, h.type, h.fn);
}

void InputItem::setAdvancesOnTwoDigits(bool on) { dobAdvance_ = on; }

void InputItem::doSoftKeyboardActivate(Notice* notice) {
    // Stored before the event is sent, so that listeners can read the new height.
    if (auto* k = dynamic_cast<platform::SoftKeyboardNotice*>(notice)) keyboard_height = k->keyboardHeight;
    send(Form::EVENT_SOFTKEYBOARD_ACTIVATE);
}

void InputItem::doSoftKeyboardDectivate(Notice*) { send(Form::EVENT_SOFTKEYBOARD_DEACTIVATE); }

void InputItem::doFieldLoseFocus(Notice*) {
    // A key pressed here may be released in the next field.
    keyHeld_ = false;
    fieldLoseFocus();
}

// Runs when the focus leaves and also after a key release, through doFieldChange, so the event
// sent at the end does not prove that the focus has gone. A field emptied by typing gets its
// default text back here, and the next key press removes it again in doFieldDown.
void InputItem::fieldLoseFocus() {
    TextField* field = item_field();
    if (!field) return;
    // Decided first, so that a default text put back here shows unmasked.
    field->setDisplayAsPassword(password && !field->text().empty());
    if (field->text().empty()) field->setText(default_value);
    fieldChange();
    send(Form::EVENT_ITEM_LOSE_FOCUS);
}

// Text equal to the default takes the form's default colour, and anything else the normal one,
// which also removes an error colour.
void InputItem::fieldChange() {
    TextField* field = item_field();
    Ref<Form> f = form.lock();
    if (!field || !f) return;
    field->setTextColor(atDefault() ? static_cast<uint32_t>(f->default_text_colour) : noErrorColour());
}

void InputItem::doFieldFocus(Notice*) {
    TextField* field = item_field();
    Ref<Form> f = form.lock();
    if (!field || !f) return;
    keyHeld_ = false;
    bool isDefault = atDefault();
    bool highlights = highlight_on_focus && (isDefault || !only_highlight_default);
    if (f->edit() && highlights) {
        // Tells doFieldUp that the click which gave the focus is still to end. Without it,
        // releasing the mouse would leave a caret in place of the selection.
        f->setNewField(true);
        if (isDefault) field->setText("");
        field->setDisplayAsPassword(password);
        helpers::Text::selectAll(field);
        // An empty message with passed set to true clears the error as soon as the user comes back
        // to the field.
        if (error) error->call({platform::Value(this), platform::Value(std::string()), platform::Value(true)});
    } else if (f->edit() && isDefault) {
        f->setNewField(true);
        field->setText("");
        if (error) error->call({platform::Value(this), platform::Value(std::string()), platform::Value(true)});
    } else if (E::is_device()) {
        caretToPointer();
    }
    // A password masks from the moment it takes the focus, whatever the
    // highlighting: only a default text still on show stays readable.
    if (password && !atDefault()) field->setDisplayAsPassword(true);
    send(Form::EVENT_ITEM_FOCUS);
}

void InputItem::caretToPointer() {
    if (TextField* field = item_field()) helpers::Text::setCursorToMousePos(field);
}

void InputItem::doFieldDown(Notice*) {
    // Set before the early return, so that onTextInput knows of the press even when there is no
    // default text to remove.
    keyHeld_ = true;
    TextField* field = item_field();
    if (!field || !atDefault()) return;
    field->setText("");
    if (password) field->setDisplayAsPassword(true);
}

// Text can arrive without a key press, as from an on-screen keyboard. The press is then played
// here and the release left to the next change event, when the new text is in the field. A typed
// key goes keyDown, textInput, keyUp and returns at the first line.
void InputItem::onTextInput(Notice* notice) {
    if (keyHeld_) return;  // the key's press has run already
    doFieldDown(notice);
    keyHeld_ = false;
    releaseOnChange_ = true;
}

void InputItem::onTypedChange(Notice* notice) {
    if (!releaseOnChange_) return;
    // Lowered before onKeyUp runs, so that a change event raised by its work returns at once.
    releaseOnChange_ = false;
    onKeyUp(notice);
}

void InputItem::onKeyUp(Notice* notice) {
    keyHeld_ = false;
    if (dobAdvance_)
        doDOBChange(notice);
    else
        doFieldChange(notice);
}

void InputItem::doFieldChange(Notice*) {
    fieldLoseFocus();
    // The event sent by fieldLoseFocus may have led a listener to destroy this item.
    if (!destroyed_) dispatch(Form::EVENT_CHANGE);
}

void InputItem::doFieldUp(Notice*) {
    TextField* field = item_field();
    Ref<Form> f = form.lock();
    if (!field || !f) return;
    // Selects everything only on the first release after the focus arrived. Later clicks place the
    // caret as usual.
    if (f->new_field() && f->edit() && highlight_on_focus) {
        helpers::Text::selectAll(field);
        f->setNewField(false);
    } else if (E::is_device()) {
        caretToPointer();
    }
}

void InputItem::doDOBChange(Notice*) {
    TextField* field = item_field();
    Ref<Form> f = form.lock();
    // Moves on once two characters are in and nothing is selected. The selection test matters when
    // Tab enters a filled field: its release arrives here with the text selected, and the focus
    // would otherwise jump on again.
    if (field && f && field->length() == 2 && field->selectionBeginIndex() == field->selectionEndIndex()) {
        tool::NamedArrayFast* list = f->items();
        int32_t next = list ? list->getIndex(id_string()) + 1 : -1;
        // An item not found at index -1 gives a next of 0, which is refused, so the focus does not
        // jump to the first item.
        InputItem* following = next > 0 ? f->itemAt(next) : nullptr;
        platform::Stage* stage = field->stage();
        if (following && following->item && stage) stage->setFocus(following->item);
    }
    if (!destroyed_) dispatch(Form::EVENT_CHANGE);
}

void InputItem::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // Listeners are removed while item is still set, as it is the object they hang on.
    if (item)
        for (const Handler& h : handlers_) helpers::Listen::removeListener(item.get(), h.type, h.fn);
    handlers_.clear();
    form = nullptr;
    item = nullptr;
    validation = nullptr;
    error = nullptr;
    password_1 = password_2 = email_1 = email_2 = nullptr;
    start_date.reset();
    end_date.reset();
    Super::destroy();
}

}  // namespace ui::form
