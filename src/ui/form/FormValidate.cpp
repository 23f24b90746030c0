// The form's rules and its validation pass.
#include "ui/form/Form.h"

#include "Tools/StringUtils.h"
#include "helpers/Misc.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/date/Calendar.h"

#include <cmath>

namespace ui::form {

using platform::Ref;
using platform::Value;

namespace {

// An item without a text field reads as empty text, so the rules below need no null check of the
// field.
std::string textOf(InputItem* item) {
    platform::TextField* field = item ? item->item_field() : nullptr;
    return field ? field->text() : std::string();
}

double numberOfText(const std::string& text) { return platform::toNumber(Value(text)); }

// Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part, so the
// result is never empty.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t to = text.find(at, from);
        parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) return parts;
        from = to + 1;
    }
}

// Characters, not bytes: every code point counts once.
int32_t characterCount(const std::string& text, bool ignoreSpaces) {
    int32_t n = 0;
    for (unsigned char c : text) {
        // In UTF-8 the bytes after the first of a character have the top bits 10. Skipping them
        // counts "é", stored as C3 A9, once.
        if ((c & 0xC0) == 0x80) continue;
        if (ignoreSpaces && c == ' ') continue;
        ++n;
    }
    return n;
}

// False for NaN and infinity, so it also filters out text that is not a number before a value is
// cast to int.
bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

}  // namespace

// Runs in two passes, items first and check groups second. The order matters for grouped checks:
// their own rule passes, so the first pass calls their error handler with passed set to true, and
// the second then marks the groups where nothing is ticked. An empty result means that the form is
// valid.
std::vector<Form::Failure> Form::validate() {
    // The rules and error handlers called below may release the form, so it is held until the pass
    // ends.
    Ref<Form> keep(this);
    std::vector<Failure> failures;
    for (int32_t i = 0; i < items_->length(); ++i) {
        Ref<InputItem> item(itemAt(i));
        if (!item || !item->validation) continue;
        Value result = item->validation->call({Value(item)});
        // A rule passes by returning null or an empty text. Anything else becomes the error
        // message.
        std::string message = result.isNullish() ? std::string() : platform::toText(result);
        bool passed = message.empty();
        if (!passed) {
            failures.push_back({item, {}, message});
            platform::TextField* field = item->item_field();
            // Puts the prompt text back into a field left empty. This is harmless to the next
            // pass, as isTextEntered treats the default as nothing entered.
            if (field && field->text().empty()) field->setText(item->default_value);
        }
        // Called for passing items too, which is how an error shown by an earlier pass gets
        // cleared.
        if (item->error) item->error->call({Value(item), Value(message), Value(passed)});
    }
    for (int32_t id : checkGroupsArray_) {
        const auto& clips = checkGroups_[id];
        bool any = false;
        for (const auto& clip : clips) any = any || getCheckSelected(clip.get());
        if (any) continue;
        for (const auto& clip : clips)
            if (InputItem* item = getItemFromInstance(clip.get()); item && item->error)
                item->error->call({Value(item), Value(PLEASE_SELECT_CHECK), Value(false)});
        // A group failure has no single item, so it carries a null item and the clips instead.
        // Readers of the list must check for that.
        failures.push_back({nullptr, clips, PLEASE_SELECT_CHECK});
    }
    return failures;
}

// Text equal to the default counts as not entered, even if the user typed it.
bool Form::isTextEntered(InputItem* item) {
    std::string text = textOf(item);
    return !text.empty() && text != item->default_value;
}

// A limit of 0 means no limit, and a NaN or infinite maximum is ignored too. With a minimum of 3,
// "ab" is too low and "abc" passes.
std::string Form::checkCharacterLength(InputItem* item) {
    int32_t count = characterCount(textOf(item), item->ignore_whitespace);
    if (item->min_characters > 0 && count < item->min_characters) return CHARACTERS_COUNT_LOW;
    double most = item->max_characters;
    if (most > 0 && std::isfinite(most) && count > most) return CHARACTERS_COUNT_HIGH;
    return "";
}

bool Form::isCorrectLength(InputItem* item) { return checkCharacterLength(item).empty(); }

std::string Form::validField(InputItem* item) {
    if (!isTextEntered(item)) return FIELD_EMPTY;
    return checkCharacterLength(item);
}

std::string Form::validEmail(InputItem* item) {
    if (!isTextEntered(item)) return EMAIL_EMPTY;
    return helpers::Misc::isEmail(textOf(item)) ? "" : EMAIL_INVALID;
}

// Compares only, so two empty fields match. The first address needs its own rule to demand a valid
// entry.
std::string Form::validateEmail2(InputItem* item) {
    std::string other = item->email_1 ? item->email_1->text() : std::string();
    return textOf(item) != other ? EMAILS_NOT_MATCHING : "";
}

std::string Form::validEmailMultiple(InputItem* item) {
    if (!isTextEntered(item)) return EMAIL_EMPTY;
    std::string text;
    for (char c : textOf(item))
        if (c != ' ') text += c;
    for (const std::string& part : split(text, ','))
        if (!helpers::Misc::isEmail(part)) return EMAIL_INVALID;
    return "";
}

std::string Form::validNumber(InputItem* item) {
    std::string text = textOf(item);
    if (text == item->default_value) return NUMBER_EMPTY;
    // Counts every character, signs and points included, so "-12" has a length of 3. This comes
    // before the numeric test, so short text that is not a number is reported as short.
    if (characterCount(text, false) < item->digits_min) return NUMBER_SHORT;
    if (!Tools::StringUtils::isNumeric(text)) return NUMBER_NOT_NUMBER;
    double value = numberOfText(text);
    // A NaN bound means no bound, and a value equal to a bound passes.
    if (!std::isnan(item->value_max) && value > item->value_max) return NUMBER_HIGH;
    if (!std::isnan(item->value_min) && value < item->value_min) return NUMBER_LOW;
    return "";
}

// A password must be entered before it can match its confirmation: an empty
// pair is not a password.
std::string Form::validatePassword(InputItem* item) {
    std::string entered = validField(item);
    if (!entered.empty()) return entered;
    // Without a linked second field there is nothing to compare, and any entered password of the
    // right length passes.
    if (item->password_2 && item->password_2->text() != textOf(item)) return PASSWORDS_NOT_MATCHING;
    return "";
}

std::string Form::validatePassword2(InputItem* item) {
    std::string entered = validField(item);
    if (!entered.empty()) return entered;
    std::string other = item->password_1 ? item->password_1->text() : std::string();
    return textOf(item) != other ? PASSWORDS_NOT_MATCHING : "";
}

std::string Form::validateCheck(InputItem* item) { return item->selected ? "" : PLEASE_ACCEPT; }

std::string Form::none(InputItem*) { return ""; }

std::string Form::vaidateDate(InputItem* item) {
    if (!isTextEntered(item)) return FIELD_EMPTY;
    std::string text = textOf(item);
    // Demands leading zeros: "1/2/2020" has 8 characters and fails, "01/02/2020" has 10 and goes
    // on. The parts are read as day, month, year.
    if (characterCount(text, false) < 10) return DATE_INVALID;
    std::vector<std::string> parts = split(text, '/');
    if (parts.size() != 3) return DATE_INVALID;
    double day = numberOfText(parts[0]), month = numberOfText(parts[1]), year = numberOfText(parts[2]);
    if (!isWhole(year) || !isWhole(month) || !isWhole(day)) return DATE_INVALID;
    int y = static_cast<int>(year);
    // A year that reads as 0 to 99 is moved into the 1900s: "01/02/0085" gives 85 and then 1985.
    if (y >= 0 && y <= 99) y += 1900;
    // Real month lengths, leap years included.
    if (!platform::isCalendarDay(y, static_cast<int>(month), static_cast<int>(day))) return DATE_INVALID;
    // The entered day is compared as its local midnight, and a time equal to either bound is
    // accepted.
    double at = platform::localMidnightMs(y, static_cast<int>(month), static_cast<int>(day));
    if (item->start_date && at < item->start_date->getTime()) return DATE_TOO_EARLY;
    if (item->end_date && at > item->end_date->getTime()) return DATE_TOO_LATE;
    return "";
}

// Ignores its argument and judges the day, month and year items together, so each of the three can
// use it as its rule and get the same answer.
std::string Form::validDOB(InputItem*) {
    double d = day(), m = month(), y = year();
    platform::CalendarDay today = platform::localDay(platform::currentDate().getTime());
    bool valid = isWhole(d) && isWhole(m) && m >= 1 && m <= 12;
    Field* yf = year_field();
    // Applies only when the year field holds fewer than four characters. If today is in 2024, past
    // is 24: 10 becomes 2010 and 85 becomes 1985.
    if (yf && yf->maxChars() > 0 && yf->maxChars() < 4 && isWhole(y)) {
        double past = today.year - 2000;
        if (y < past)
            y += 2000;
        else if (y < 100)
            y += 1900;
    }
    // Every year, however many digits it takes: a birth lies between 1900 and today.
    if (!isWhole(y) || y < 1900 || y > today.year) valid = false;
    if (valid && !platform::isCalendarDay(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d))) valid = false;
    struct Part {
        InputItem* item;
        double value;
        const char* name;
    };
    for (const Part& p :
         {Part{year_item(), year(), "year"}, Part{month_item(), m, "month"}, Part{day_item(), d, "day"}}) {
        Field* field = p.item ? p.item->item_field() : nullptr;
        // A part must fill its field: with maxChars 2, "5" fails and "05" passes. The loop runs on
        // after a failure, so that each bad part is traced.
        bool failed = !p.item || !isTextEntered(p.item) || std::isnan(p.value) ||
                      (field && field->maxChars() > 0 && field->length() < field->maxChars());
        if (failed) {
            valid = false;
            platform::trace(p.name);
        }
    }
    if (valid) {
        platform::CalendarDay birth{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
        // The year test above lets the whole current year through, so days later than today are
        // refused here.
        if (birth > today) valid = false;
    }
    platform::trace("VAID DATA=", valid);
    if (!valid) return DATE_INVALID;
    // A minimum age of 0 or less turns the age test off.
    if (minAge_ > 0 && ageOn(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)) < minAge_) return TOO_YOUNG;
    return "";
}

int Form::ageOn(int year, int month, int day) const {
    platform::CalendarDay today = platform::localDay(platform::currentDate().getTime());
    return platform::wholeYearsBetween({year, month, day}, today);
}

}  // namespace ui::form
