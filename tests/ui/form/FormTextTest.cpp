// Text entries of a form driven through the stage: default texts, masking,
// colours, tab order, the focus relay, the soft-keyboard shift and the
// date-of-birth advance.
#include "FormFixture.h"

using namespace formtest;

namespace {

struct FormText : FormStage {};

// Follows one user through three kinds of field, then through emptying a field and through text
// that arrives without its own key press.
TEST_F(FormText, AScriptedSessionFillsInTheForm) {
    makeForm();
    auto name = placed("name", 10, "Name");
    auto pass = placed("pass", 60, "Password");
    auto code = placed("code", 110, "0");
    form->addField(name.get());
    form->addPassword(pass.get());
    form->addNumber(code.get(), 4);
    // Registered at their default texts, the fields show the default colour.
    EXPECT_EQ(name->textColor(), 0x999999u);

    // Listening starts after the registrations, so the record begins with the tap's focus.
    Heard heard;
    heard.on(*form, {"event_item_focus", "event_item_change", "event_lose_focus"});
    // The tap lands inside the name field, which spans 10 to 210 across and 10 to 34 down. Adx, a
    // backspace and a leave Ada, and the last Tab starts from the third field, so it has to wrap.
    play(
        "tap 20 20\n"
        "type Adx\n"
        "key backspace\n"
        "type a\n"
        "key tab\n"
        "type secret\n"
        "key tab\n"
        "type 12ab3\n"
        "key tab\n");
    EXPECT_EQ(name->text(), "Ada");
    EXPECT_EQ(name->textColor(), 0x333333u) << "typed text takes the field's own colour";
    EXPECT_EQ(pass->text(), "secret");
    EXPECT_TRUE(pass->displayAsPassword());
    EXPECT_EQ(code->text(), "123") << "the number field refuses letters";
    EXPECT_EQ(code->textColor(), 0x333333u);
    EXPECT_EQ(form->event_item->item.get(), name.get()) << "the tab wraps round to the first field";
    // For a new item the focus notice comes before the change notice.
    EXPECT_EQ(heard.names.front(), "event_item_focus");
    EXPECT_EQ(heard.names[1], "event_item_change");
    EXPECT_TRUE(form->validate().empty());

    // Deleting every character puts the default text back at the key release.
    heard.names.clear();
    // Three backspaces take away the three letters of Ada one by one. Each has its own release,
    // which gives the three notices counted below; the default text returns once the field is
    // empty.
    play("key backspace\nkey backspace\nkey backspace\n");
    EXPECT_EQ(name->text(), "Name");
    EXPECT_EQ(name->textColor(), 0x999999u);
    EXPECT_EQ(std::count(heard.names.begin(), heard.names.end(), "event_lose_focus"), 3);
    play("type B\n");
    EXPECT_EQ(name->text(), "B") << "a typed character replaces the default text";

    // A Tab pressed in one field is released in the next; text typed later
    // without keys in the first still counts as a key release there, relayed
    // as the loss of focus that every key release reports.
    name->setText("");
    play("key tab\n");
    stage->setFocus(name);
    EXPECT_EQ(name->text(), "");
    // Cleared after the focus has moved back, so that the list below holds nothing but what the
    // typed C causes.
    heard.names.clear();
    play("type C\n");
    EXPECT_EQ(name->text(), "C");
    EXPECT_EQ(heard.names, std::vector<std::string>{"event_lose_focus"});
}

TEST_F(FormText, APasswordMasksFromTheFocusOnAndShowsItsDefaultUnmasked) {
    // Masking must not depend on whether focus highlights the text, so both settings go through
    // the same steps.
    for (bool highlight : {true, false}) {
        SCOPED_TRACE(highlight ? "highlighting focus" : "no highlight");
        // Takes the previous round's fields off the stage, where they would overlap the new ones
        // at the same places.
        stage->removeChildren();
        makeForm(platform::Bag::of({{"highlight_on_focus", highlight}}));
        auto pass = placed("pass", 10, "Password");
        auto other = placed("other", 60, "");
        form->addPassword(pass.get());
        form->addField(other.get());
        stage->setFocus(pass);
        EXPECT_EQ(pass->text(), "");
        EXPECT_TRUE(pass->displayAsPassword()) << "masked before the first key";
        stage->setFocus(other);
        // Left without an entry, the field shows its default again as readable text in the default
        // colour; masked, the prompt could not be read.
        EXPECT_EQ(pass->text(), "Password");
        EXPECT_FALSE(pass->displayAsPassword());
        EXPECT_EQ(pass->textColor(), 0x999999u);
        stage->setFocus(pass);
        play("type pw\n");
        stage->setFocus(other);
        // An entered password stays masked after the focus has gone, unlike the default text
        // above.
        EXPECT_TRUE(pass->displayAsPassword());
        form->destroy();
    }
}

TEST_F(FormText, ColoursFollowTheItemTheFormOrBlack) {
    struct Case {
        double formColour;
        double itemColour;
        uint32_t shown;
    };
    // NaN stands for a colour that is not set, because 0 is itself a colour, black. The item's
    // colour wins over the form's, and black is left when both are NaN.
    const Case cases[] = {{std::nan(""), 0x123456, 0x123456},
                          {0x00AA00, std::nan(""), 0x00AA00},
                          {0x00AA00, 0x123456, 0x123456},
                          {std::nan(""), std::nan(""), 0x000000}};
    for (const Case& c : cases) {
        stage->removeChildren();
        makeForm(platform::Bag::of({{"no_error_text_colour", c.formColour}}));
        auto f = placed("f", 10, "Hint");
        auto bag = platform::Bag::of({});
        auto item = form->addField(f.get(), nullptr, "usecurrent", nullptr, true, bag);
        // The field's own colour stands in while neither colour is set; clear it to see black.
        item->no_error_text_colour = c.itemColour;
        stage->setFocus(f);
        // Typing replaces the default text, which moves the field from the default colour to the
        // one under test.
        play("type x\n");
        EXPECT_EQ(f->textColor(), c.shown);
        form->destroy();
    }
}

TEST_F(FormText, FocusOnATypedTextSelectsItOnlyAsTheSettingsSay) {
    struct Case {
        bool onlyDefault;
        bool highlight;
        bool edit;
        bool selectsAll;
    };
    // A typed text is selected in the second case alone: highlighting must be on, must not be
    // limited to default texts, and the form must be open for editing.
    const Case cases[] = {
        {true, true, true, false}, {false, true, true, true}, {false, false, true, false}, {false, true, false, false}};
    for (const Case& c : cases) {
        stage->removeChildren();
        makeForm(platform::Bag::of({{"only_highlight_default", c.onlyDefault}, {"highlight_on_focus", c.highlight}}));
        auto f = placed("f", 10, "Hint");
        int cleared = 0;
        // Counts calls of the error display. The counter is a local held by reference, so the form
        // is destroyed at the end of each round, before the counter goes.
        auto error = platform::Function::of([&cleared](InputItem*, std::string, bool) { ++cleared; });
        form->addField(f.get(), nullptr, "usecurrent", error);
        f->setText("Ada");
        // Puts the caret after Ada with nothing selected. A focus that selects all moves the
        // beginning to 0, one that does not leaves it at 3, and the end is 3 either way.
        f->setSelection(3, 3);
        form->setEdit(c.edit);
        // Locking the form turns the field's type to dynamic. Setting it back to input leaves the
        // form's own lock as the thing tested in the last case.
        f->setType("input");
        stage->setFocus(f);
        EXPECT_EQ(f->text(), "Ada");
        EXPECT_EQ(f->selectionBeginIndex(), c.selectsAll ? 0 : 3) << c.onlyDefault << c.highlight << c.edit;
        EXPECT_EQ(f->selectionEndIndex(), 3);
        EXPECT_EQ(cleared, c.selectsAll ? 1 : 0) << "only a highlighting focus clears the error display";
        form->destroy();
    }
}

TEST_F(FormText, TabIndexesCountOnlyTabableRegistrations) {
    makeForm();
    auto a = placed("a", 10), b = placed("b", 40), c = placed("c", 70), d = placed("d", 100);
    form->addField(a.get());
    // The false keeps this field out of the tab order. It is still an item of the form but uses up
    // no index, so c follows a directly with 1, and tab_index() stands at 3 for four items.
    form->addField(b.get(), nullptr, "usecurrent", nullptr, false);
    form->addField(c.get());
    form->addField(d.get());
    EXPECT_EQ(a->tabIndex(), 0);
    EXPECT_FALSE(b->tabEnabled());
    EXPECT_EQ(b->tabIndex(), -1);
    EXPECT_EQ(c->tabIndex(), 1);
    EXPECT_EQ(d->tabIndex(), 2);
    EXPECT_EQ(form->tab_index(), 3);
    EXPECT_EQ(form->items()->length(), 4);
    EXPECT_EQ(form->getItemFromInstance(c.get())->item.get(), c.get());
    auto item = form->getItemFromInstance(d.get());
    EXPECT_EQ(form->getItemFromId(item->id), item);
}

TEST_F(FormText, FocusChangesAreRelayedOncePerNewItem) {
    makeForm();
    auto a = placed("a", 10, "A"), b = placed("b", 40, "B");
    auto ia = form->addField(a.get());
    auto ib = form->addField(b.get());
    Heard heard;
    heard.on(*form, {"event_item_focus", "event_item_change"});
    // Each focus on a field sends a focus notice, and a change notice follows when the item
    // differs from the last one. Dropping the focus sends neither and forgets nothing, so the
    // return to b brings a focus notice alone, and last_event_item remains a's item.
    stage->setFocus(a);
    EXPECT_EQ(form->last_event_item, nullptr) << "the first focus counts as a change from none";
    stage->setFocus(b);
    stage->setFocus(nullptr);
    stage->setFocus(b);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"event_item_focus", "event_item_change", "event_item_focus",
                                                     "event_item_change", "event_item_focus"}));
    EXPECT_EQ(form->last_event_item, ia);
    EXPECT_EQ(form->event_item, ib);
}

// The fields sit inside the clip, so their place on the screen is the clip's y plus their own. The
// form remembers the clip's rest position of 40 and returns to it when no shift is needed.
TEST_F(FormText, TheSoftKeyboardShiftsTheClipOnlyForLowFields) {
    auto holder = make<platform::Sprite>();
    holder->setY(40);
    stage->addChild(holder);
    makeForm(platform::Bag::of({{"keyboard_shift_clip", holder}, {"keyboard_shift_height", 300.0}}));
    EXPECT_EQ(form->keyboard_shift_clip_orig_y, 40);
    auto high = field("high", 100), low = field("low", 640);
    holder->addChild(high);
    holder->addChild(low);
    form->addField(high.get());
    form->addField(low.get());
    Heard heard;
    heard.on(*form, {"event_soft_keyboard_activate", "event_soft_keyboard_deactivate", "eventRequestKeyboardHeight"});
    // The low field's bottom (40 + 640 + 24) lies within 300 + M of the 960-pixel screen.
    stage->setFocus(low);
    // The clip moves up by the whole keyboard height, not just by the part of the field that would
    // be covered.
    EXPECT_EQ(holder->y(), 40 - 300);
    EXPECT_EQ(form->current_keyboard_shift(), 300);
    // At rest this field ends at 40 + 100 + 24 = 164, far above the keyboard, so the focus change
    // brings the clip back down.
    stage->setFocus(high);
    EXPECT_EQ(holder->y(), 40) << "the test uses the rest position";
    EXPECT_EQ(std::count(heard.names.begin(), heard.names.end(), "eventRequestKeyboardHeight"), 0);

    // Without a height of its own the form uses the keyboard's and asks for it at every close.
    form->keyboard_shift_height = 0;
    stage->setSoftKeyboardHeight(250);
    // The field ends at 704 and the keyboard begins at 960 - 250 = 710, so it is the margin M that
    // makes the clip move this time.
    stage->setFocus(low);
    EXPECT_EQ(holder->y(), 40 - 250);
    stage->setFocus(nullptr);
    EXPECT_EQ(holder->y(), 40);
    // Two closes: the high field's as the low one took the focus, and the low one's.
    EXPECT_EQ(std::count(heard.names.begin(), heard.names.end(), "eventRequestKeyboardHeight"), 2);
}

TEST_F(FormText, TheMarginIsTwentySeventiethsOfAnInch) {
    // A field whose bottom lies just outside S + M stays put; one pixel lower moves.
    double margin = 0.2777777777777778 * application::global::E::dpi();
    for (double offset : {-1.0, 1.0}) {
        stage->removeChildren();
        auto holder = make<platform::Sprite>();
        stage->addChild(holder);
        makeForm(platform::Bag::of({{"keyboard_shift_clip", holder}, {"keyboard_shift_height", 100.0}}));
        // With the holder at y 0, stage and holder coordinates agree. At a margin of 20 the limit
        // is 960 - 120 = 840, so the two rounds put the bottom at 839 and 841.
        double bottom = 960 - (100 + margin) + offset;
        auto f = field("f", bottom - 24);
        f->setHeight(24);
        holder->addChild(f);
        form->addField(f.get());
        stage->setFocus(f);
        EXPECT_EQ(holder->y(), offset > 0 ? -100 : 0) << offset;
        form->destroy();
    }
}

TEST_F(FormText, DateOfBirthFieldsMoveTheFocusOnAfterTwoDigits) {
    makeForm();
    auto d = placed("d", 10), m = placed("m", 40), y = placed("y", 70);
    form->addDOB(d.get(), m.get(), y.get(), 18);
    EXPECT_EQ(form->min_age(), 18);
    EXPECT_EQ(form->day_item()->item.get(), d.get());
    // The whole date is judged through the year item, which carries the rule; the day item has
    // none, so one bad date is not reported again by the day.
    EXPECT_EQ(form->year_item()->validation != nullptr, true);
    EXPECT_EQ(form->day_item()->validation, nullptr);
    stage->setFocus(d);
    // One digit leaves the focus where it is and the second moves it on. The next line sends two
    // digits in one piece, which must move it as well.
    play("type 0\ntype 5\n");
    EXPECT_EQ(stage->focus(), m.get());
    play("type 11\n");
    EXPECT_EQ(stage->focus(), y.get());
    // The letters are refused and do not use up room, so all four digits of 1999 arrive.
    play("type 19ab99\n");
    EXPECT_EQ(y->text(), "1999");

    // A key release while a range is selected stays in the field.
    stage->setFocus(d);
    d->setText("07");
    d->setSelection(0, 2);
    // Calls the change handler directly on a full, wholly selected day. Without the check for a
    // selection its two digits would send the focus on to the month before they could be typed
    // over.
    form->day_item()->doDOBChange(nullptr);
    EXPECT_EQ(stage->focus(), d.get());
}

TEST_F(FormText, ResetEditLockAndFieldColours) {
    makeForm();
    auto a = placed("a", 10, "First"), b = placed("b", 40, "");
    form->addField(a.get());
    // The default is given as an argument here and not taken from the field, which is empty at
    // this point; reset() below puts Second into it.
    form->addField(b.get(), nullptr, "Second");
    a->setText("typed");
    a->setTextColor(0xFF0000);
    form->reset();
    EXPECT_EQ(a->text(), "First");
    EXPECT_EQ(b->text(), "Second");
    EXPECT_EQ(a->textColor(), 0xFF0000u) << "reset leaves the colours";

    // Without arguments each field gets the colour that fits its text, and First is a default text
    // after the reset. The explicit colour further down wins even over that.
    form->setFieldsColour();
    EXPECT_EQ(a->textColor(), 0x999999u);
    form->setFieldsColour(0x0000FF, true);
    EXPECT_EQ(a->textColor(), 0x0000FFu);

    form->setEdit(false);
    EXPECT_EQ(a->type(), "dynamic");
    EXPECT_FALSE(a->selectable());
    // A locked form's focus changes no text.
    form->setEdit(true);
    EXPECT_EQ(a->type(), "input");
    // Locks first and restores the type afterwards; in the other order the lock would turn the
    // field dynamic again and the focus would not test the form's lock.
    form->setEdit(false);
    a->setType("input");
    stage->setFocus(a);
    EXPECT_EQ(a->text(), "First");
}

TEST_F(FormText, TeardownDetachesTheFields) {
    makeForm();
    auto a = placed("a", 10, "Hint");
    auto item = form->addField(a.get());
    // The item is still referenced here, so it can be seen to have let go of its field, while the
    // field itself stays on the stage without the form.
    form->destroy();
    EXPECT_TRUE(item->destroyed());
    EXPECT_EQ(item->item, nullptr);
    stage->setFocus(a);
    EXPECT_EQ(a->text(), "Hint") << "no handler is left on the field";
    // With no form held, TearDown does not call destroy() on it again.
    form = nullptr;
}

}  // namespace

namespace {

TEST_F(FormText, AnItemsBagOverridesItsArgumentsAndTheFormsSettings) {
    makeForm();
    auto f = placed("f", 10, "Hint");
    auto given = platform::Function::of([](InputItem*) { return std::string("given"); });
    auto fromBag = platform::Function::of([](InputItem*) { return std::string("from the bag"); });
    // The bag is read after the arguments: its validation replaces the one passed second, and its
    // highlight setting replaces the form's.
    auto item = form->add(f.get(), given, nullptr, true,
                          platform::Bag::of({{"validation", fromBag}, {"highlight_on_focus", false}, {"group", 7}}));
    EXPECT_EQ(item->validation, fromBag);
    EXPECT_FALSE(item->highlight_on_focus);
    EXPECT_TRUE(item->only_highlight_default) << "the form's setting where the bag has none";
    EXPECT_EQ(item->type, "type_field");
    EXPECT_EQ(item->id_string(), "input_" + std::to_string(item->id));
    EXPECT_EQ(item->item_cast(), f.get());
    EXPECT_EQ(item->item_clip(), nullptr);
    // A validation function's non-empty result is the failure's message, passed on unchanged; the
    // text shows which of the two functions ran.
    auto failures = form->validate();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].message, "from the bag");
}

TEST_F(FormText, WithoutAShiftClipSoftKeyboardNoticesAreOnlyRelayed) {
    makeForm();
    // The bottom at 924 of 960 would call for a shift if there were a clip to move. Without one
    // the field keeps its place and no keyboard height is asked for at the close.
    auto low = placed("low", 900);
    form->addField(low.get());
    Heard heard;
    heard.on(*form, {"event_soft_keyboard_activate", "event_soft_keyboard_deactivate", "eventRequestKeyboardHeight"});
    stage->setFocus(low);
    stage->setFocus(nullptr);
    EXPECT_EQ(heard.names,
              (std::vector<std::string>{"event_soft_keyboard_activate", "event_soft_keyboard_deactivate"}));
    EXPECT_EQ(low->y(), 900);
}

}  // namespace
