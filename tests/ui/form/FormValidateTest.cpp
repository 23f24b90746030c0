// The form's rules and messages, its validation pass and the error display of
// text fields.
#include "FormFixture.h"

#include "platform/date/Calendar.h"

#include <functional>

using namespace formtest;

namespace {

struct FormRules : FormStage {};

using Register = std::function<Ref<InputItem>(Form&, TextField*, TextField*)>;

// The second field is ignored; the parameter is there so that every way of registering fits the
// same Register signature.
Ref<InputItem> plain(Form& f, TextField* t, TextField*) { return f.addField(t); }

// Each case registers a field its own way, enters the texts and compares the message of the field
// under test. An empty message means that the field passed.
TEST_F(FormRules, EachRuleGivesItsMessage) {
    struct Case {
        const char* what;
        const char* defaultText;
        Register reg;
        const char* text;
        const char* otherText;
        const char* message;
    };
    auto minMax = [](Form& f, TextField* t, TextField*) {
        auto item = f.addField(t);
        // The limits are set after the registration and still hold, since the item is read when
        // the form validates. Both ends count as allowed, so four letters pass and five do not.
        item->min_characters = 2;
        item->max_characters = 4;
        return item;
    };
    auto spaced = [](Form& f, TextField* t, TextField*) {
        auto item = f.addField(t);
        // With spaces left out, a b counts as two characters and passes the limit of 2, while a b
        // c counts as three.
        item->ignore_whitespace = true;
        item->max_characters = 2;
        return item;
    };
    auto number = [](Form& f, TextField* t, TextField*) { return f.addNumber(t, 0, 3); };
    // The lowest value, 10, lies above the highest, 5, on purpose. The entry 7 breaks both bounds
    // and must report the upper one, which shows the order of the checks; 3 breaks just the lower.
    auto bounded = [](Form& f, TextField* t, TextField*) { return f.addNumber(t, 0, 0, 10, 5); };
    auto email = [](Form& f, TextField* t, TextField* o) { return f.addEmail(t, o); };
    auto confirmEmail = [](Form& f, TextField* t, TextField* o) {
        // The fields swap places, so the tested one is registered as the confirmation. addEmail
        // returns the main field's item, so the confirmation's has to be looked up by its field.
        f.addEmail(o, t);
        return Ref<InputItem>(f.getItemFromInstance(t));
    };
    auto emails = [](Form& f, TextField* t, TextField*) { return f.addEmailMultiple(t); };
    auto pass = [](Form& f, TextField* t, TextField* o) { return f.addPassword(t, o); };
    auto confirmPass = [](Form& f, TextField* t, TextField* o) {
        f.addPassword(o, t);
        return Ref<InputItem>(f.getItemFromInstance(t));
    };
    // The two kinds of pair differ in where a mismatch shows. An address with an empty
    // confirmation passes on its own item and the confirmation reports the difference, while
    // differing passwords fail on either item. The comma at the end leaves an empty last address,
    // which is not a valid one.
    const Case cases[] = {
        {"left at its default", "Name", plain, "Name", "", "Please enter"},
        {"emptied", "Name", plain, "", "", "Please enter"},
        {"entered", "Name", plain, "Ada", "", ""},
        {"too short", "", minMax, "a", "", "You have not entered enough characters"},
        {"too long", "", minMax, "abcde", "", "You have entered too many characters"},
        {"within the counts", "", minMax, "abcd", "", ""},
        {"spaces left out of the count", "", spaced, "a b", "", ""},
        {"letters counted without spaces", "", spaced, "a b c", "", "You have entered too many characters"},
        {"number at its default", "0", number, "0", "", "Please enter a number"},
        {"number too short", "0", number, "12", "", "You did not enter enough numbers"},
        {"two points", "0", number, "1.2.3", "", "Please enter a valid number"},
        {"number long enough", "0", number, "123", "", ""},
        {"high before low", "", bounded, "7", "", "The value you entered was too high"},
        {"below the lowest", "", bounded, "3", "", "The value you entered was too low"},
        {"empty number", "x", bounded, "", "", "Please enter a valid number"},
        {"no address", "", email, "", "", "Please enter an email address"},
        {"bad address", "", email, "ada@home", "ada@home", "Please enter a valid email address"},
        {"good address", "", email, "ada.l+x@mail.example.org", "", ""},
        {"confirmation differs", "", confirmEmail, "ada@mail.org", "bob@mail.org", "Emails don't match"},
        {"confirmation matches", "", confirmEmail, "ada@mail.org", "ada@mail.org", ""},
        {"three addresses", "", emails, "a@b.com, c@d.org, e@f.net", "", ""},
        {"comma at the end", "", emails, "a@b.com, c@d.org,", "", "Please enter a valid email address"},
        {"passwords differ", "", pass, "secret", "secreT", "Please make sure your passwords match"},
        {"passwords match", "", pass, "secret", "secret", ""},
        {"empty password pair", "", pass, "", "", "Please enter"},
        {"confirmation password differs", "", confirmPass, "a1", "b1", "Please make sure your passwords match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeForm();
        // The default text must be in the field before the registration, which takes it as the
        // default; the case's own text goes in afterwards and is compared with it.
        auto t = field("t", 10, c.defaultText);
        auto o = field("o", 40, c.defaultText);
        Ref<InputItem> item = c.reg(*form, t.get(), o.get());
        t->setText(c.text);
        o->setText(c.otherText);
        auto failures = form->validate();
        std::string got;
        // A pair registers two items and both may fail, so the message is picked by item. If the
        // item is not among the failures the string stays empty, which is what a passing case
        // expects.
        for (const auto& f : failures)
            if (f.item == item) got = f.message;
        EXPECT_EQ(got, c.message);
        form->destroy();
    }
}

TEST_F(FormRules, DateFieldsUseRealMonthLengthsAndTheirLimits) {
    // The zone has to be in place before the limits are built, because localMidnightMs turns the
    // dates into moments by it.
    platform::setTimeZoneSource([](double) { return 60.0; });
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "Please enter"},
        {"1/1/2015", "Please enter a valid date."},
        {"31/09/2015", "Please enter a valid date."},
        {"30/09/2015", ""},
        {"31/08/2015", ""},
        {"30/02/2015", "Please enter a valid date."},
        {"29/02/2015", "Please enter a valid date."},
        {"29/02/2016", ""},
        {"13/13/2015", "Please enter a valid date."},
        {"01/01/20/15", "Please enter a valid date."},
    };
    // Limits at local midnight: the first day passes, the day before is early.
    const Case limited[] = {
        {"01/06/2015", "date_too_early"}, {"02/06/2015", ""}, {"30/06/2015", ""}, {"01/07/2015", "date_too_late"},
        {"29/02/2016", "date_too_late"},
    };
    makeForm();
    auto t = field("t", 10, ""), u = field("u", 40, "");
    auto item = form->addDate(t.get());
    // Both limits belong to the allowed range: 30 June passes although its limit is the midnight
    // at which that day starts. 29 February 2016 is a real date and so fails as too late, not as
    // invalid.
    auto within = form->addDate(u.get(), platform::Date(platform::localMidnightMs(2015, 6, 2)),
                                platform::Date(platform::localMidnightMs(2015, 6, 30)));
    EXPECT_EQ(t->restrict(), "0-9/");
    EXPECT_EQ(t->maxChars(), 10);
    for (const Case& c : cases) {
        // Sets the text and asks the rule directly, so no validation pass comes between the cases
        // to recolour the field or put a default text back.
        t->setText(c.text);
        EXPECT_EQ(form->vaidateDate(item.get()), c.message) << c.text;
    }
    for (const Case& c : limited) {
        u->setText(c.text);
        EXPECT_EQ(form->vaidateDate(within.get()), c.message) << c.text;
    }
    // The fixture does not clear the zone, so it is done here. An ASSERT added above could leave
    // the test early and skip this line.
    platform::setTimeZoneSource(nullptr);
}

// Three fields fail for the same reason but are displayed differently: one shows its default in
// the error colour, one has no default to show, and one has the focus.
TEST_F(FormRules, ValidateReturnsFailuresInOrderAndColoursTheFields) {
    makeForm();
    auto name = placed("name", 10, "Name");
    auto note = placed("note", 40, "");
    auto held = placed("held", 70, "Town");
    auto ok = placed("ok", 100, "City");
    form->addField(name.get());
    form->addField(note.get());
    form->addField(held.get());
    form->addField(ok.get());
    ok->setText("Paris");
    name->setText("");
    // The focus is on this field while the form validates, which spares it the error colour that
    // the name field gets.
    stage->setFocus(held);
    held->setText("");
    auto failures = form->validate();
    // Stops the test here if the count is wrong, since the next lines index the list.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].item->item.get(), name.get());
    EXPECT_EQ(failures[1].item->item.get(), note.get());
    EXPECT_EQ(failures[2].item->item.get(), held.get());
    for (const auto& f : failures) EXPECT_EQ(f.message, "Please enter");
    EXPECT_EQ(name->text(), "Name") << "an emptied failing field gets its default text back";
    EXPECT_EQ(name->textColor(), 0xFF0000u);
    EXPECT_EQ(note->textColor(), 0x333333u) << "an empty default text shows no error colour";
    EXPECT_EQ(held->textColor(), 0x333333u) << "the focused field keeps its colour";
    EXPECT_EQ(ok->textColor(), 0x333333u);

    // Puts the texts back but leaves the display of the last validation, so the red goes at the
    // next pass and not here.
    form->reset();
    EXPECT_EQ(name->textColor(), 0xFF0000u) << "reset keeps the error colour";
    name->setText("Ada");
    held->setText("Rome");
    note->setText("n");
    ok->setText("Paris");
    // This call does more than answer: for the entries that now pass it also takes back the error
    // colour. The name returns to its own 0x333333, not to the colour of default texts.
    EXPECT_TRUE(form->validate().empty());
    EXPECT_EQ(name->textColor(), 0x333333u) << "a passing entry's display is cleared";
}

}  // namespace
