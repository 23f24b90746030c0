/*
 * Declares a form that is made by build(), filled through the add calls and then driven by its
 * items' notices and by validation. The items sit in one ordered list, and the date-of-birth keys
 * are positions in it. A rule is a member function that takes an item and returns a message, which
 * the error display then turns into a colour. Registration, rules and display are virtual, so a
 * subclass can replace a single step and keep the others.
 */
#pragma once
// Controller of one input form over display objects that already exist: text
// fields, check clips and slider clips. Each registered object becomes an
// InputItem; the form numbers the tab order, keeps the items in registration
// order, relays their focus and soft-keyboard notices, moves a chosen clip up
// so that the focused field stays clear of the soft keyboard, resets, locks
// and recolours its fields, runs check groups and slider drags, and validates
// every entry with fixed English messages.

#include "tool/MultiEvent.h"
#include "tool/NamedArrayFast.h"
#include "ui/form/InputItem.h"

#include "base/Range.h"
#include "platform/core/Containers.h"
#include "platform/date/Calendar.h"
#include "platform/date/Date.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui::form {

// The constructor is protected, so code outside the class hierarchy makes a form through build().
// The form is held by Ref, and relay() takes such a reference to itself while it sends events.
class Form : public tool::MultiEvent {
    PLATFORM_CLASS(Form, tool::MultiEvent)
public:
    using Fn = platform::Ref<platform::Function>;
    using BagRef = platform::Ref<platform::Bag>;
    using Field = platform::TextField;
    using Object = platform::DisplayObject;

    // The type goes into each item's bag under "type". TYPE_DATE is spelled unlike its neighbours,
    // so compare with the constants and not with typed-out text.
    static constexpr const char* TYPE_FIELD = "type_field";
    static constexpr const char* TYPE_EMAIL = "type_email";
    static constexpr const char* TYPE_PASSWORD = "type_password";
    static constexpr const char* TYPE_NUMBER = "type_number";
    static constexpr const char* TYPE_CHECK = "type_check";
    static constexpr const char* TYPE_DATE = "typed_date";
    static constexpr const char* TYPE_SLIDER = "type_slider";

    // Apart from being shown, EMAIL_EMPTY and FIELD_EMPTY are compared in errorField(). A rule
    // that reports an empty entry in other words loses the special case for fields without a
    // default text.
    static constexpr const char* EMAIL_EMPTY = "Please enter an email address";
    static constexpr const char* EMAIL_INVALID = "Please enter a valid email address";
    static constexpr const char* EMAILS_NOT_MATCHING = "Emails don't match";
    static constexpr const char* FIELD_EMPTY = "Please enter";
    static constexpr const char* DATE_INVALID = "Please enter a valid date.";
    static constexpr const char* TOO_YOUNG = "Sorry, You are too young";
    static constexpr const char* NUMBER_EMPTY = "Please enter a number";
    static constexpr const char* NUMBER_SHORT = "You did not enter enough numbers";
    static constexpr const char* NUMBER_LOW = "The value you entered was too low";
    static constexpr const char* NUMBER_HIGH = "The value you entered was too high";
    static constexpr const char* NUMBER_NOT_NUMBER = "Please enter a valid number";
    static constexpr const char* CHARACTERS_COUNT_LOW = "You have not entered enough characters";
    static constexpr const char* CHARACTERS_COUNT_HIGH = "You have entered too many characters";
    // Not an empty string, so errorField() would treat it as an error message. A rule that passes
    // has to return an empty one.
    static constexpr const char* CHARACTER_COUNT_OK = "Character count fine";
    static constexpr const char* PASSWORDS_NOT_MATCHING = "Please make sure your passwords match";
    static constexpr const char* PLEASE_SELECT_CHECK = "Please make a selection from the provided options";
    static constexpr const char* PLEASE_ACCEPT = "Please accept the conditions";
    // These two are written as codes, unlike the sentences above, so a display has to supply its
    // own wording.
    static constexpr const char* DATE_TOO_EARLY = "date_too_early";
    static constexpr const char* DATE_TOO_LATE = "date_too_late";

    static constexpr const char* EVENT_ITEM_FOCUS = "event_item_focus";
    // Follows EVENT_ITEM_FOCUS when the focus went to another item than the one in event_item, the
    // very first focus included.
    static constexpr const char* EVENT_ITEM_CHANGE = "event_item_change";
    static constexpr const char* EVENT_ITEM_LOSE_FOCUS = "event_lose_focus";
    // By the time this is sent, the clip has already been moved for the focused field.
    static constexpr const char* EVENT_SOFTKEYBOARD_ACTIVATE = "event_soft_keyboard_activate";
    static constexpr const char* EVENT_SOFTKEYBOARD_DEACTIVATE = "event_soft_keyboard_deactivate";
    // Sent when the soft keyboard closes while a clip is set and keyboard_shift_height is 0 or
    // less. A listener can then supply the height for the next activation.
    static constexpr const char* EVENT_REQUEST_KEYBOARD_HEIGHT = "eventRequestKeyboardHeight";
    static constexpr const char* EVENT_CHANGE = "event_change";
    static constexpr const char* EVENT_CHECK_CHANGE = "event_check_change";
    static constexpr const char* EVENT_SLIDER_START = "event_slider_start";
    static constexpr const char* EVENT_SLIDER_END = "event_slider_end";

    // A failed entry: the item, or for a check group its list of clips.
    struct Failure {
        platform::Ref<InputItem> item;
        std::vector<platform::Ref<platform::Sprite>> group;
        std::string message;
    };

    // The bag is applied before the event base is built (plain rule).
    static platform::Ref<Form> build(const BagRef& bag = nullptr);

    platform::Ref<InputItem> active_slider;
    // Colours are held as double so that NaN can mean "not set"; they are converted to integers
    // when a field is painted.
    double error_text_colour = 0xFF0000;
    // While this is NaN, each field's own colour is remembered at registration. It therefore has
    // to be set before the fields are added.
    double no_error_text_colour = std::nan("");
    // Painted on a field that shows its default text, so that it looks different from an entry.
    double default_text_colour = 0x999999;
    // add() copies this flag and only_highlight_default into the bag of each new item, so set both
    // before registering; a caller's bag can replace them for one item.
    bool highlight_on_focus = true;
    // When the clip comes in the construction bag, its resting y is recorded automatically. When
    // it is assigned later, keyboard_shift_clip_orig_y has to be set along with it, or the clip
    // returns to the old value.
    platform::Ref<Object> keyboard_shift_clip;
    // With 0 or less, the shift uses the height held by the item that reported the keyboard.
    double keyboard_shift_height = 0;
    double keyboard_shift_clip_orig_y = 0;
    bool only_highlight_default = true;
    int32_t slider_rounding = 0;
    // The item of the latest focus or lost-focus notice. It stays set after the focus is gone, so
    // returning to the same item does not count as a change.
    platform::Ref<InputItem> event_item;
    // The item that was in event_item before the latest change; null after the first focus.
    platform::Ref<InputItem> last_event_item;

    int32_t tab_index() const { return tabIndex_; }
    // Sets the number the next tabable object will get: after setTabIndex(10) the next two get 10
    // and 11. Use it to continue the order of another group on the same screen.
    void setTabIndex(int32_t v) { tabIndex_ = v; }
    // Hands out the current tab index and advances it.
    int32_t index() { return tabIndex_++; }
    bool new_field() const { return newField_; }
    void setNewField(bool v) { newField_ = v; }
    // The three keys are positions in items(), set by addDOBField(). They start at 0, which is
    // itself a valid position, so the day, month and year queries mean something only after the
    // date fields are registered.
    int32_t day_key() const { return dayKey_; }
    void setDayKey(int32_t v) { dayKey_ = v; }
    int32_t month_key() const { return monthKey_; }
    void setMonthKey(int32_t v) { monthKey_ = v; }
    int32_t year_key() const { return yearKey_; }
    void setYearKey(int32_t v) { yearKey_ = v; }
    // Whole years. addDOB() overwrites it with its minimumAge argument, so a value set by hand has
    // to come after that call.
    int32_t min_age() const { return minAge_; }
    void setMinAge(int32_t v) { minAge_ = v; }
    bool edit() const { return edit_; }
    virtual void setEdit(bool v);
    // The form keeps ownership of the list; the pointer must not outlive the form.
    tool::NamedArrayFast* items() const { return items_.get(); }
    // Refers to the form's own map, which destroy() empties; copy what has to last longer.
    const std::map<int32_t, std::vector<platform::Ref<platform::Sprite>>>& check_groups() const { return checkGroups_; }
    const std::vector<int32_t>& check_groups_array() const { return checkGroupsArray_; }

    double current_keyboard_shift() const;
    InputItem* itemAt(int32_t position) const;
    InputItem* day_item() const { return itemAt(dayKey_); }
    InputItem* month_item() const { return itemAt(monthKey_); }
    InputItem* year_item() const { return itemAt(yearKey_); }
    Field* day_field() const;
    Field* month_field() const;
    Field* year_field() const;
    // These return double so that NaN can stand for a missing field or a text that is not a
    // number.
    double day() const;
    double month() const;
    double year() const;

    // Registration. Each returns the item it makes (the first when several).
    virtual platform::Ref<InputItem> add(Object* object, const Fn& validation = nullptr, const Fn& error = nullptr,
                                         bool tabable = true, const BagRef& bag = nullptr);
    // Default arguments of a virtual method come from the static type of the call, so an override
    // should repeat the same ones. Otherwise the same call would behave differently through a Form
    // pointer and through the subclass.
    virtual platform::Ref<InputItem> addField(Field* field, const Fn& validation = nullptr,
                                              const std::string& defaultText = "usecurrent", const Fn& error = nullptr,
                                              bool tabable = true, const BagRef& bag = nullptr);
    virtual platform::Ref<InputItem> addEmailMultiple(Field* field, const Fn& validation = nullptr,
                                                      const std::string& defaultText = "usecurrent",
                                                      const Fn& error = nullptr, bool tabable = true,
                                                      const BagRef& bag = nullptr);
    // A confirmation field becomes a second item right after the first and takes the next tab
    // number. The returned item is the first; the other can be found with getItemFromInstance().
    virtual platform::Ref<InputItem> addEmail(Field* field, Field* confirmation = nullptr,
                                              const Fn& validation = nullptr,
                                              const std::string& defaultText = "usecurrent", const Fn& error = nullptr,
                                              bool tabable = true, const BagRef& bag = nullptr);
    // `masked` is handed to both items under the key "password".
    virtual platform::Ref<InputItem> addPassword(Field* field, Field* confirmation = nullptr,
                                                 const Fn& validation = nullptr,
                                                 const std::string& defaultText = "usecurrent",
                                                 const Fn& error = nullptr, bool tabable = true,
                                                 const BagRef& bag = nullptr, bool masked = true);
    // All three fields are required and are used without a null check. `yearDigits` limits how
    // many characters the year accepts. A custom validation replaces the year's rule, which is the
    // one that tests the whole date.
    virtual platform::Ref<InputItem> addDOB(Field* day, Field* month, Field* year, double minimumAge = 0,
                                            const Fn& validation = nullptr, int32_t yearDigits = 4,
                                            const Fn& error = nullptr, bool tabable = true,
                                            const BagRef& bag = nullptr);
    // The limits are stored in the item's start_date and end_date; a limit left out stays empty
    // there.
    virtual platform::Ref<InputItem> addDate(Field* field, std::optional<platform::Date> earliest = std::nullopt,
                                             std::optional<platform::Date> latest = std::nullopt,
                                             const std::string& defaultText = "usecurrent",
                                             const Fn& validation = nullptr, const Fn& error = nullptr,
                                             bool tabable = true, const BagRef& bag = nullptr);
    // `mostDigits` becomes the field's character limit, with 0 for no change. The other three
    // limits go into the item's bag as digits_min, value_min and value_max, the two values as NaN
    // when not given.
    virtual platform::Ref<InputItem> addNumber(Field* field, int32_t mostDigits = 0, int32_t fewestDigits = 0,
                                               double lowest = std::nan(""), double highest = std::nan(""),
                                               bool decimals = false, bool negatives = false,
                                               const std::string& defaultText = "usecurrent",
                                               const Fn& validation = nullptr, const Fn& error = nullptr,
                                               bool tabable = true, const BagRef& bag = nullptr);
    // addNumber() with the decimal point allowed, so its limits work the same way.
    virtual platform::Ref<InputItem> addDecimal(Field* field, int32_t mostDigits = 0, int32_t fewestDigits = 0,
                                                double lowest = std::nan(""), double highest = std::nan(""),
                                                bool negatives = false, const std::string& defaultText = "usecurrent",
                                                const Fn& validation = nullptr, const Fn& error = nullptr,
                                                bool tabable = true, const BagRef& bag = nullptr);
    // `part` must be "day", "month" or "year". With another text the field is still registered,
    // but no key is recorded and it advances after two digits like a day or month.
    virtual platform::Ref<InputItem> addDOBField(Field* field, const std::string& part, int32_t digits,
                                                 const Fn& validation, const Fn& error, bool tabable,
                                                 const BagRef& bag);

    // Checks and sliders.
    virtual int32_t addCheckGroup(const std::vector<platform::Ref<platform::Sprite>>& clips, const Fn& error = nullptr,
                                  bool tabable = true, bool multiSelect = true,
                                  const std::vector<int32_t>& selectedPositions = {}, const BagRef& bag = nullptr);
    virtual platform::Ref<InputItem> addCheck(platform::Sprite* clip, const Fn& validation = nullptr,
                                              const Fn& error = nullptr, bool tabable = true,
                                              const BagRef& bag = nullptr);
    virtual platform::Ref<InputItem> addSlider(platform::Sprite* clip, double percent, const Fn& validation = nullptr,
                                               const Fn& error = nullptr, bool tabable = true,
                                               const BagRef& bag = nullptr);
    virtual void refreshSlider(platform::Sprite* clip, double percent,
                               const platform::Ref<base::Range>& range = nullptr, bool placeHandle = true);
    virtual double getSliderRatio(platform::Sprite* clip);
    virtual double getSliderValue(platform::Sprite* clip);
    virtual void doToggleCheck(platform::Notice* click);
    virtual void toggleCheck(platform::Sprite* clip);
    virtual bool getCheckSelected(platform::Sprite* clip);
    virtual void setCheck(platform::Sprite* clip, bool value = true);
    virtual void deselectAllFromGroup(const std::vector<platform::Ref<platform::Sprite>>& clips);
    virtual const std::vector<platform::Ref<platform::Sprite>>* getCheckGroup(Object* object);
    virtual int32_t getCheckIndexSelected(int32_t groupId);
    virtual const std::vector<platform::Ref<platform::Sprite>>* getCheckGroupFromId(int32_t groupId);
    virtual void refreshCheck(platform::Sprite* clip, bool selected);
    virtual void errorCheck(InputItem* item, const std::string& message, bool forceClean = false);

    // Validation.
    virtual std::vector<Failure> validate();
    // The rules share this signature, which rule() needs in order to bind them. An empty result
    // means the entry passed.
    virtual std::string validField(InputItem* item);
    virtual std::string validEmail(InputItem* item);
    // Bound to the confirmation item, whose bag holds the first field under "email_1".
    // validatePassword2() works from the same arrangement with "password_1".
    virtual std::string validateEmail2(InputItem* item);
    virtual std::string validEmailMultiple(InputItem* item);
    virtual std::string validNumber(InputItem* item);
    // Bound to the year item, since day and month carry no rule. A failure of the date is thus
    // tied to the year's item.
    virtual std::string validDOB(InputItem* item);
    virtual std::string validatePassword(InputItem* item);
    virtual std::string validatePassword2(InputItem* item);
    virtual std::string validateCheck(InputItem* item);
    // Passed by addDOBField() to keep addField() from choosing validField(), and then removed from
    // the item.
    virtual std::string none(InputItem* item);
    virtual bool isTextEntered(InputItem* item);
    virtual bool isCorrectLength(InputItem* item);
    virtual std::string checkCharacterLength(InputItem* item);
    // The spelling is part of the interface: addDate() binds this name, and a subclass method
    // spelled otherwise would be a new method that is not used there.
    virtual std::string vaidateDate(InputItem* item);
    virtual void errorField(InputItem* item, const std::string& message, bool forceClean = false);

    // Puts back each field's default text; it does not itself repaint anything, so follow it with
    // setFieldsColour() to clear error colours.
    virtual void reset();
    // With NaN each field gets its item's normal colour. Fields showing their default text keep
    // the default-text colour unless `overrideDefault` is true.
    virtual void setFieldsColour(double colour = std::nan(""), bool overrideDefault = false);
    // The id is the number in the item's "input_" key, not its position in the list.
    virtual InputItem* getItemFromId(int32_t id);
    // Searches the list by object identity and returns null when the object was not registered.
    virtual InputItem* getItemFromInstance(Object* object);
    // Takes a position such as day_key() and returns null when it is out of range.
    virtual Object* getDOBField(int32_t position);

    // True from the start of destroy(), so also while the items are still being torn down.
    bool destroyed() const { return destroyed_; }
    void destroy() override;

protected:
    // Just stores the bag; beforeBase() applies it.
    explicit Form(BagRef bag) : pendingBag_(std::move(bag)) {}
    // An override that needs the item list or the bag's values has to call this version first,
    // since it sets up both.
    void beforeBase() override;
    void afterBase() override;
    // The last step of construction. An override that adds check groups must call this version
    // first, because it empties the groups.
    virtual void init();

private:
    // An entry with a confirmation field: the type, the link keys of the
    // confirmation (to the first) and of the first (to the confirmation),
    // the two rules and entries both bags take.
    struct Pair {
        const char* type;
        const char* first;
        const char* second;
        // Left unbound here; addPair() ties both rules to this form through rule().
        std::string (Form::*firstRule)(InputItem*);
        std::string (Form::*confirmRule)(InputItem*);
        // Holds the masking flag for a password pair and is empty for an e-mail pair.
        std::vector<platform::Bag::Entry> extra;
    };
    platform::Ref<InputItem> addPair(const Pair& pair, Field* field, Field* confirmation, const Fn& validation,
                                     const std::string& defaultText, const Fn& error, bool tabable, const BagRef& bag);
    void relay(platform::Notice* notice);
    // Does nothing without a clip. It runs before the activation event is sent on, so listeners
    // find the clip in its new place.
    void softKeyboardShift(InputItem* item);
    void sliderDown(platform::Notice* notice);
    void sliderMove(platform::Notice* notice);
    void sliderUp();
    // Age in whole years on today's local date.
    int ageOn(int year, int month, int day) const;
    // The form's own rule or display as a function value.
    Fn rule(std::string (Form::*r)(InputItem*));
    // The display used by addField() when the caller passes none.
    Fn fieldErrorDisplay();
    InputItem* checkItem(platform::Sprite* clip);
    void sliderEdges(platform::Sprite* clip, double& left, double& right) const;

    int32_t tabIndex_ = 0;
    bool newField_ = false;
    std::map<int32_t, std::vector<platform::Ref<platform::Sprite>>> checkGroups_;
    std::vector<int32_t> checkGroupsArray_;
    int32_t dayKey_ = 0, monthKey_ = 0, yearKey_ = 0;
    int32_t minAge_ = 0;
    bool edit_ = true;
    // Holds the items in registration order, which is also what the position-based lookups rely
    // on.
    platform::Ref<tool::NamedArrayFast> items_;
    bool destroyed_ = false;
    // Filled by the constructor and null again once beforeBase() has applied it.
    BagRef pendingBag_;
    // One function value shared by all items. It is bound in afterBase(), so an item added earlier
    // would be given an empty listener.
    Fn relay_;
};

}  // namespace ui::form
