/*
 * Registers existing text fields as InputItems, passes on what those items report and applies
 * changes to all of them at once. The field registrations here end in add(), which gives out the
 * tab number, builds the item, hooks it to relay() and stores it. Construction has to run in
 * order: beforeBase creates the list and applies the bag, afterBase binds relay_, and from then on
 * items can be added. relay() finds the item behind a notice, updates the shared event_item and
 * last_event_item, moves the shifted clip if need be and sends the form's own event.
 */
#include "ui/form/Form.h"

#include "application/global/E.h"
#include "helpers/Clip.h"
#include "helpers/Objects.h"
#include "platform/display/DisplayContainer.h"

#include "platform/display/Stage.h"
#include "platform/geom/Point.h"

namespace ui::form {

using application::global::E;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(Form, "com.trevalon.ui.form")

void Form::bindMembers(platform::ClassBuilder<Form>& b) {
    b.field<&Form::active_slider>("active_slider");
    b.property<&Form::tab_index, &Form::setTabIndex>("tab_index");
    b.property<&Form::new_field, &Form::setNewField>("new_field");
    b.field<&Form::error_text_colour>("error_text_colour");
    b.field<&Form::no_error_text_colour>("no_error_text_colour");
    b.field<&Form::default_text_colour>("default_text_colour");
    b.field<&Form::highlight_on_focus>("highlight_on_focus");
    b.field<&Form::keyboard_shift_clip>("keyboard_shift_clip");
    b.field<&Form::keyboard_shift_height>("keyboard_shift_height");
    b.field<&Form::keyboard_shift_clip_orig_y>("keyboard_shift_clip_orig_y");
    b.field<&Form::only_highlight_default>("only_highlight_default");
    b.field<&Form::slider_rounding>("slider_rounding");
    b.field<&Form::event_item>("event_item");
    b.field<&Form::last_event_item>("last_event_item");
    b.property<&Form::day_key, &Form::setDayKey>("day_key");
    b.property<&Form::month_key, &Form::setMonthKey>("month_key");
    b.property<&Form::year_key, &Form::setYearKey>("year_key");
    b.property<&Form::min_age, &Form::setMinAge>("min_age");
    b.property<&Form::edit, &Form::setEdit>("edit");
    b.property<&Form::current_keyboard_shift>("current_keyboard_shift");
}

Ref<Form> Form::build(const BagRef& bag) { return tool::MultiEvent::create<Form>(nullptr, nullptr, bag); }

// The list is created before the bag is applied, because a bag key can run a setter such as
// setEdit, which looks at items_. The bag is needed just once and is then released.
void Form::beforeBase() {
    items_ = tool::NamedArrayFast::create(&InputItem::staticClass());
    if (pendingBag_) helpers::Objects::addProps(this, pendingBag_.get());
    pendingBag_ = nullptr;
    // The resting position can be read only after the bag has set the clip. With a clip present,
    // this replaces a keyboard_shift_clip_orig_y given in the bag.
    if (keyboard_shift_clip) keyboard_shift_clip_orig_y = keyboard_shift_clip->y();
    Super::beforeBase();
}

// relay_ must be bound before init(), so that an override of init() can already register items
// that listen through it.
void Form::afterBase() {
    Super::afterBase();
    relay_ = Function::bind(this, &Form::relay);
    init();
}

void Form::init() {
    checkGroups_.clear();
    checkGroupsArray_.clear();
    minAge_ = 0;
}

// The rules are virtual, and a call through a pointer to a virtual member reaches the override. A
// subclass can therefore change a rule without registering its fields differently.
Form::Fn Form::rule(std::string (Form::*r)(InputItem*)) { return Function::bind(this, r); }

Form::Fn Form::fieldErrorDisplay() { return Function::bind(this, &Form::errorField); }

// A missing list or a position out of range gives null, so callers test the result and not the
// index.
InputItem* Form::itemAt(int32_t position) const {
    if (!items_ || position < 0 || position >= items_->length()) return nullptr;
    return items_->getItemFast(position).as<InputItem>();
}

platform::TextField* Form::day_field() const { return day_item() ? day_item()->item_field() : nullptr; }
platform::TextField* Form::month_field() const { return month_item() ? month_item()->item_field() : nullptr; }
platform::TextField* Form::year_field() const { return year_item() ? year_item()->item_field() : nullptr; }

namespace {
// The language's Number(text): blank is 0, anything not a number NaN.
double numberOf(const platform::TextField* field) {
    if (!field) return std::nan("");
    return platform::toNumber(Value(field->text()));
}
}  // namespace

// A missing field reads as NaN but an empty one as 0, so the two cases need separate tests.
double Form::day() const { return numberOf(day_field()); }
double Form::month() const { return numberOf(month_field()); }
double Form::year() const { return numberOf(year_field()); }

// How far the clip is moved up at the moment: a resting y of 0 and a present y of -300 give 300.
double Form::current_keyboard_shift() const {
    return keyboard_shift_clip ? keyboard_shift_clip_orig_y - keyboard_shift_clip->y() : 0;
}

Ref<InputItem> Form::add(Object* object, const Fn& validation, const Fn& error, bool tabable, const BagRef& bag) {
    object->setTabEnabled(tabable);
    // A tab number is used up only by a tabable object. Of three objects with the middle one not
    // tabable, the first and third get 0 and 1 on a fresh form.
    if (tabable) object->setTabIndex(index());
    // A function passed as an argument wins over the bag's entry of the same purpose.
    Fn v = validation ? validation : (bag ? bag->get("validation").ref<Function>() : nullptr);
    Fn e = error ? error : (bag ? bag->get("error").ref<Function>() : nullptr);
    Ref<Bag> itemBag = Bag::of({{"type", TYPE_FIELD},
                                {"only_highlight_default", only_highlight_default},
                                {"highlight_on_focus", highlight_on_focus}});
    // The caller's entries are copied in after the form's own, so that they can replace them. This
    // is how a type set by withType takes the place of TYPE_FIELD.
    if (bag) helpers::Objects::addPropsToObject(itemBag.get(), bag.get());
    Ref<InputItem> item = InputItem::build(this, object, v, e, itemBag);
    item->listen(relay_);
    // getItemFromId looks items up under "input_" plus the number, so that key and the item's
    // id_string have to keep the same form.
    items_->add(item->id_string(), Value(item));
    return item;
}

Ref<InputItem> Form::addField(Field* field, const Fn& validation, const std::string& defaultText, const Fn& error,
                              bool tabable, const BagRef& bag) {
    Fn v = validation ? validation : rule(&Form::validField);
    // "usecurrent" is a marker, not a text to show: it takes what the field holds now as its
    // default.
    std::string def = defaultText == "usecurrent" ? field->text() : defaultText;
    // A given bag is written to directly, not copied. If a caller uses one bag for several fields,
    // the entries of one call are still in it at the next, though default_value and error are
    // replaced each time.
    Ref<Bag> b = bag ? bag : platform::make<Bag>();
    b->set("default_value", def);
    b->set("error", Value(error ? error : fieldErrorDisplay()));
    // The field's own colour has to be read before the next line repaints it; otherwise the
    // default-text colour would be remembered as the normal one.
    if (std::isnan(no_error_text_colour)) b->set("no_error_text_colour", static_cast<double>(field->textColor()));
    if (field->text() == def) field->setTextColor(static_cast<uint32_t>(default_text_colour));
    return add(field, v, error, tabable, b);
}

namespace {
// Replaces a type the caller put in the bag, and changes the caller's bag itself.
Ref<Bag> withType(const Ref<Bag>& bag, const char* type) {
    Ref<Bag> b = bag ? bag : platform::make<Bag>();
    b->set("type", type);
    return b;
}
// The confirmation field's own bag: the caller's entries without the pair link.
Ref<Bag> copyOf(const Ref<Bag>& bag) {
    Ref<Bag> b = platform::make<Bag>();
    if (bag) b->assign(bag->entries);
    return b;
}
}  // namespace

// The item keeps the plain field type; it differs from addField's by its default rule.
Ref<InputItem> Form::addEmailMultiple(Field* field, const Fn& validation, const std::string& defaultText,
                                      const Fn& error, bool tabable, const BagRef& bag) {
    return addField(field, validation ? validation : rule(&Form::validEmailMultiple), defaultText, error, tabable,
                    withType(bag, TYPE_FIELD));
}

// Registers a field and its optional confirmation so that each one's bag points to the other. For
// e-mail, the first item's bag holds the confirmation under "email_2" and the confirmation's bag
// holds the first field under "email_1".
Ref<InputItem> Form::addPair(const Pair& pair, Field* field, Field* confirmation, const Fn& validation,
                             const std::string& defaultText, const Fn& error, bool tabable, const BagRef& bag) {
    Ref<Bag> b = withType(bag, pair.type);
    // The confirmation's bag is the caller's as given, before the first registration writes to it.
    Ref<Bag> cb = withType(copyOf(bag), pair.type);
    for (const auto& [key, value] : pair.extra) {
        b->set(key, value);
        cb->set(key, value);
    }
    b->set(pair.second, Value(confirmation));
    Fn v = validation ? validation : rule(confirmation ? pair.firstRule : &Form::validField);
    Ref<InputItem> first = addField(field, v, defaultText, error, tabable, b);
    if (confirmation) {
        cb->set(pair.first, Value(field));
        // A validation passed by the caller goes to the first field; the confirmation takes the
        // pair's own rule in either case.
        addField(confirmation, rule(pair.confirmRule), defaultText, error, tabable, cb);
    }
    return first;
}

Ref<InputItem> Form::addEmail(Field* field, Field* confirmation, const Fn& validation, const std::string& defaultText,
                              const Fn& error, bool tabable, const BagRef& bag) {
    const Pair pair{TYPE_EMAIL, "email_1", "email_2", &Form::validEmail, &Form::validateEmail2, {}};
    return addPair(pair, field, confirmation, validation, defaultText, error, tabable, bag);
}

Ref<InputItem> Form::addPassword(Field* field, Field* confirmation, const Fn& validation,
                                 const std::string& defaultText, const Fn& error, bool tabable, const BagRef& bag,
                                 bool masked) {
    // The masking flag travels in the extra entries, so both fields of the pair get the same one.
    const Pair pair{
        TYPE_PASSWORD,         "password_1", "password_2", &Form::validatePassword, &Form::validatePassword2,
        {{"password", masked}}};
    return addPair(pair, field, confirmation, validation, defaultText, error, tabable, bag);
}

Ref<InputItem> Form::addDOB(Field* day, Field* month, Field* year, double minimumAge, const Fn& validation,
                            int32_t yearDigits, const Fn& error, bool tabable, const BagRef& bag) {
    for (Field* f : {day, month, year}) f->setTabEnabled(tabable);
    // One bag can serve all three fields because add() copies its entries into a separate bag for
    // each item before the next call overwrites them.
    Ref<Bag> b = bag ? bag : platform::make<Bag>();
    Ref<InputItem> first = addDOBField(day, "day", 2, nullptr, error, tabable, b);
    addDOBField(month, "month", 2, nullptr, error, tabable, b);
    addDOBField(year, "year", yearDigits, validation ? validation : rule(&Form::validDOB), error, tabable, b);
    // The fraction is cut off: 17.9 becomes 17.
    minAge_ = static_cast<int32_t>(minimumAge);
    return first;
}

Ref<InputItem> Form::addDOBField(Field* field, const std::string& part, int32_t digits, const Fn& validation,
                                 const Fn& error, bool tabable, const BagRef& bag) {
    field->setRestrict("0-9");
    field->setMaxChars(digits);
    // A day or month carries no rule of its own: the year's rule tests all three.
    Fn v = validation ? validation : rule(&Form::none);
    Ref<InputItem> item = addField(field, v, "usecurrent", error, tabable, bag);
    // addField would put validField in place of a null rule, so none() is passed instead and taken
    // off again here.
    if (!validation) item->validation = nullptr;
    // The item just added is the last one, so its position is the length less one. With three
    // items registered before, day, month and year get the keys 3, 4 and 5.
    int32_t position = items_->length() - 1;
    if (part == "day") dayKey_ = position;
    if (part == "month") monthKey_ = position;
    if (part == "year") yearKey_ = position;
    // A four-digit year is not finished after two digits, so the year must not advance there.
    item->setAdvancesOnTwoDigits(part != "year");
    return item;
}

Ref<InputItem> Form::addDate(Field* field, std::optional<platform::Date> earliest, std::optional<platform::Date> latest,
                             const std::string& defaultText, const Fn& validation, const Fn& error, bool tabable,
                             const BagRef& bag) {
    field->setRestrict("0-9/");
    // Room for two digits, two digits and four digits with two slashes: 2 + 1 + 2 + 1 + 4 = 10.
    field->setMaxChars(10);
    Ref<InputItem> item = addField(field, validation ? validation : rule(&Form::vaidateDate), defaultText, error,
                                   tabable, withType(bag, TYPE_DATE));
    item->start_date = earliest;
    item->end_date = latest;
    return item;
}

Ref<InputItem> Form::addNumber(Field* field, int32_t mostDigits, int32_t fewestDigits, double lowest, double highest,
                               bool decimals, bool negatives, const std::string& defaultText, const Fn& validation,
                               const Fn& error, bool tabable, const BagRef& bag) {
    std::string allowed = "0-9";
    if (decimals) allowed += ".";
    // A bare hyphen denotes a range in the restrict string, so the minus sign needs a backslash.
    // With decimals and negatives the field is given 0-9.\-
    if (negatives) allowed += "\\-";
    field->setRestrict(allowed);
    // The limit counts characters, the point and the minus sign included: with 5, "12.34" fits and
    // "123.45" does not. With 0 the field keeps the limit it has.
    if (mostDigits > 0) field->setMaxChars(mostDigits);
    Ref<Bag> b = withType(bag, TYPE_NUMBER);
    b->set("digits_min", fewestDigits);
    b->set("value_min", lowest);
    b->set("value_max", highest);
    return addField(field, validation ? validation : rule(&Form::validNumber), defaultText, error, tabable, b);
}

Ref<InputItem> Form::addDecimal(Field* field, int32_t mostDigits, int32_t fewestDigits, double lowest, double highest,
                                bool negatives, const std::string& defaultText, const Fn& validation, const Fn& error,
                                bool tabable, const BagRef& bag) {
    return addNumber(field, mostDigits, fewestDigits, lowest, highest, true, negatives, defaultText, validation, error,
                     tabable, bag);
}

void Form::relay(platform::Notice* notice) {
    auto* item = notice ? dynamic_cast<InputItem*>(notice->target()) : nullptr;
    if (!item) return;
    // A handler may drop the item or the form while its event is being sent, so both are held
    // until the method returns.
    Ref<InputItem> keep(item);
    Ref<Form> self(this);
    const std::string& what = item->event();
    if (what == EVENT_ITEM_FOCUS) {
        // last_event_item changes only after EVENT_ITEM_FOCUS has been sent, so a handler of that
        // event still sees the older value. When focus goes from A to B, EVENT_ITEM_CHANGE finds B
        // in event_item and A in last_event_item. A second focus on B sends no change.
        bool change = event_item.get() != item;
        Ref<InputItem> previous = event_item;
        event_item = keep;
        send(EVENT_ITEM_FOCUS);
        if (change) {
            last_event_item = previous;
            send(EVENT_ITEM_CHANGE);
        }
    } else if (what == EVENT_ITEM_LOSE_FOCUS) {
        event_item = keep;
        send(EVENT_ITEM_LOSE_FOCUS);
    } else if (what == EVENT_SOFTKEYBOARD_ACTIVATE) {
        softKeyboardShift(item);
        send(EVENT_SOFTKEYBOARD_ACTIVATE);
    } else if (what == EVENT_SOFTKEYBOARD_DEACTIVATE) {
        if (keyboard_shift_clip) {
            if (keyboard_shift_height <= 0) dispatch(EVENT_REQUEST_KEYBOARD_HEIGHT);
            // Tested again because a listener to the height request may have cleared the clip.
            if (keyboard_shift_clip) keyboard_shift_clip->setY(keyboard_shift_clip_orig_y);
        }
        send(EVENT_SOFTKEYBOARD_DEACTIVATE);
    }
}

void Form::softKeyboardShift(InputItem* item) {
    if (!keyboard_shift_clip || !item || !item->item) return;
    // The height set on the form comes first; the one held by the item is used when the form has
    // none.
    double shift = keyboard_shift_height > 0 ? keyboard_shift_height : item->keyboard_height;
    Object* field = item->item.get();
    double bottom = helpers::Clip::bottom(field);
    double global = bottom;
    if (platform::DisplayContainer* parent = field->parent())
        global = parent->localToGlobal(platform::Point::at(0, bottom))->y;
    // The clip may already be up from an earlier activation. Adding that shift back gives the
    // field's bottom as it would be with the clip at rest, so repeated calls do not add up.
    global += current_keyboard_shift();
    double margin = 0.2777777777777778 * E::dpi();
    // With a height of 1000, a shift of 400 and 144 dpi, the margin is 40 and the limit 560. A
    // field ending at 600 moves the clip up by the whole 400, while one ending at 500 puts it back
    // at rest. The margin affects the decision, not the distance.
    keyboard_shift_clip->setY(global >= E::height() - (shift + margin) ? keyboard_shift_clip_orig_y - shift
                                                                       : keyboard_shift_clip_orig_y);
}

void Form::reset() {
    for (int32_t i = 0; i < items_->length(); ++i)
        if (InputItem* item = itemAt(i))
            if (Field* field = item->item_field()) field->setText(item->default_value);
}

// Can run from the bag during construction, when there are no items yet. It changes the text
// fields registered at the time of the call.
void Form::setEdit(bool v) {
    edit_ = v;
    if (!items_) return;
    for (int32_t i = 0; i < items_->length(); ++i) {
        InputItem* item = itemAt(i);
        Field* field = item && item->isTextType() ? item->item_field() : nullptr;
        if (!field) continue;
        field->setType(v ? "input" : "dynamic");
        field->setSelectable(v);
    }
}

void Form::setFieldsColour(double colour, bool overrideDefault) {
    for (int32_t i = 0; i < items_->length(); ++i) {
        InputItem* item = itemAt(i);
        Field* field = item && item->isTextType() ? item->item_field() : nullptr;
        if (!field) continue;
        if (!overrideDefault && field->text() == item->default_value)
            field->setTextColor(static_cast<uint32_t>(default_text_colour));
        else
            field->setTextColor(std::isnan(colour) ? item->noErrorColour() : static_cast<uint32_t>(colour));
    }
}

void Form::errorField(InputItem* item, const std::string& message, bool forceClean) {
    Field* field = item ? item->item_field() : nullptr;
    if (!field) return;
    platform::Stage* stage = field->stage();
    // A field is left in its normal colour while it has the focus, and also when it is reported
    // empty and has no default text, since there is then nothing to paint. With the default
    // "Name", FIELD_EMPTY does give the error colour. The messages are compared by content, so a
    // rule has to return these exact texts.
    bool clean = message.empty() || forceClean || (stage && stage->focus() == field) ||
                 (message == FIELD_EMPTY && item->default_value.empty()) ||
                 (message == EMAIL_EMPTY && item->default_value.empty());
    field->setTextColor(clean ? item->noErrorColour() : static_cast<uint32_t>(error_text_colour));
}

InputItem* Form::getItemFromId(int32_t id) {
    return items_ ? items_->get("input_" + std::to_string(id)).as<InputItem>() : nullptr;
}

InputItem* Form::getItemFromInstance(Object* object) {
    for (int32_t i = 0; items_ && i < items_->length(); ++i)
        if (InputItem* item = itemAt(i); item && item->item.get() == object) return item;
    return nullptr;
}

Form::Object* Form::getDOBField(int32_t position) {
    InputItem* item = itemAt(position);
    return item ? item->item.get() : nullptr;
}

void Form::destroy() {
    if (destroyed_) return;
    // Set before the teardown, so that a second call made during it returns at once.
    destroyed_ = true;
    if (items_) {
        // Going backwards, an item that leaves the list while being destroyed does not shift the
        // ones still to be visited.
        for (int32_t i = items_->length() - 1; i >= 0; --i)
            if (InputItem* item = itemAt(i)) item->destroy();
        items_->clear();
    }
    checkGroups_.clear();
    checkGroupsArray_.clear();
    keyboard_shift_clip = nullptr;
    event_item = last_event_item = active_slider = nullptr;
    Super::destroy();
}

}  // namespace ui::form
