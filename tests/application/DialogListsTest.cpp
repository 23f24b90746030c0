// The dialog's list, dropdown and edit mode, its input field and its
// scrolling message, on the shell's stage.
#include "helpers/Clip.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/runtime/StageInput.h"
#include "platform/xml/XML.h"
#include "units/UnitText.h"

#include "DialogStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Bag;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Value;
using platform::XML;
using shelltest::Dialogs;
using ui::Dialog;

// Fixture that builds dialogs and drives them in two ways: by calling handlers such as doClick
// directly, or by delivering pointer and text input to the stage. hear() logs event names into one
// vector, so a test can check which events came and in what order. Input through tap() works on
// stage coordinates, so a dialog must first go through place(). type() names no target, so the
// tests tap the field before typing.
struct DialogLists : Dialogs {
    std::vector<std::string> heard;
    // Holds a reference to every listener made by hear(), so their lifetime does not depend on the
    // dialog alone.
    std::vector<Ref<Function>> keep;

    void hear(Dialog* d, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            std::string name = n;
            // The name is captured by value, so each listener logs its own event. It also captures
            // this, so it must not fire once the fixture is gone.
            auto fn = Function::of([this, name](platform::Notice*) { heard.push_back(name); });
            keep.push_back(fn);
            d->addEventListener(n, fn);
        }
    }
    // Builds an xml root with one item element per text. The position of an argument is therefore
    // the index later passed to item(i), and no arguments give a root without items.
    static Ref<XML> items(std::initializer_list<const char*> texts) {
        auto x = XML::element("xml");
        for (const char* t : texts) {
            auto item = XML::element("item");
            item->append(XML::text(t));
            x->append(item);
        }
        return x;
    }
    Ref<Dialog> listDialog(const Ref<XML>& data, std::initializer_list<Bag::Entry> keys = {}) {
        auto bag = manager->dialog_props();
        bag->set("list_data", Value(data));
        // Extra keys go in after list_data and over the manager's own props, so a key given by the
        // test is the last one set.
        for (const auto& k : keys) bag->set(k.first, k.second);
        return Dialog::create("Pick", "", bag);
    }
    static std::string itemText(Dialog* d, int i) {
        // An item of another class, or none, yields "?" instead of a null access, so the test
        // fails on a text comparison.
        auto* unit = dynamic_cast<units::UnitText*>(d->list()->item(i).get());
        return unit ? unit->text() : "?";
    }
    // The dialog on the stage at its middle, so stage points reach it.
    void place(Dialog* d) {
        d->clip()->setX(540);
        d->clip()->setY(960);
        stage->addChild(Ref<platform::DisplayObject>(d->clip()));
    }
    Ref<platform::Point> centreOf(platform::DisplayObject* o) {
        // Bounds are taken in stage space, so the offsets of all parents are already counted. A
        // left edge of 500 with a width of 80 gives x = 540.
        auto r = o->getBounds(stage.get());
        return make<platform::Point>(r->x + r->width / 2, r->y + r->height / 2);
    }
    void tap(platform::DisplayObject* o) {
        using In = platform::StageInput;
        // The point is worked out once, before the press, so Down and Up land on the same spot
        // even if the press changes the layout.
        auto p = centreOf(o);
        platform::deliverInput(*stage, In{In::Down, p->x, p->y});
        platform::deliverInput(*stage, In{In::Up, p->x, p->y});
    }
    void type(const std::string& text) {
        using In = platform::StageInput;
        In in{In::Text};
        in.text = text;
        platform::deliverInput(*stage, in);
    }
    void backspaces(int n) {
        using In = platform::StageInput;
        for (int i = 0; i < n; ++i) {
            In in{In::KeyDown, 0, 0, 0, 8, 8};
            platform::deliverInput(*stage, in);
            // Each key is released before the next press, so n strokes are n separate presses and
            // not one held key.
            in.kind = In::KeyUp;
            platform::deliverInput(*stage, in);
        }
    }
};

TEST_F(DialogLists, ASelectionShowsMarkupAsTextAndHandsTheChoiceToTheCaller) {
    int picked = 0;
    // The second option is percent-encoded markup: %3C stands for <, %22 for a double quote and
    // %3E for >.
    Ref<Dialog> d = manager->selection({"Red", "%3Ca href=%22https://example.org%22%3Eclick%3C/a%3E", "Blue"},
                                       count(picked), "Pick");
    hear(d.get(), {Dialog::EVENT_LIST_SELECTION, Dialog::EVENT_SELECTION});
    ASSERT_TRUE(d->has_list());
    ASSERT_EQ(d->list()->item_count(), 3);
    EXPECT_TRUE(d->list()->item(1)->link().empty()) << "no link comes with the text";
    // Items in document order, 10 apart, over the list's grey.
    auto* c0 = d->list()->itemClip(0);
    auto* c1 = d->list()->itemClip(1);
    EXPECT_EQ(c0->y(), 0);
    // With a first item of height h, the second starts at h + 10.
    EXPECT_DOUBLE_EQ(c1->y(), c0->height() + 10);
    EXPECT_EQ(d->list()->clip->parent(), d->holder());
    EXPECT_FALSE(d->edit()->visible()) << "a selection has no edit button";

    // The handler is called directly, so this test never needs the dialog on the stage.
    d->list()->item(2)->doClick(nullptr);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(d->selection_index(), 2);
    ASSERT_TRUE(d->selection_data());
    EXPECT_EQ(d->selection_data()->toText(), "Blue");
    // A second click replaces the first choice and calls the caller's function again, so the count
    // goes from 1 to 2.
    d->list()->item(1)->doClick(nullptr);
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(d->selection_data()->toText(), "%3Ca href=%22https://example.org%22%3Eclick%3C/a%3E")
        << "the caller gets the option as given";
    EXPECT_TRUE(d->selection_made);
    // Two events are listened for but two clicks leave just two entries, so the other event did
    // not fire.
    EXPECT_EQ(heard, (std::vector<std::string>{"selection", "selection"})) << "a choice is not an OK press";
    EXPECT_FALSE(d->destroyed()) << "the dialog stays up";
}

TEST_F(DialogLists, MarkupInAnItemOrTheHeaderIsShownAsCharacters) {
    const char* markup = "%3Ca href=%22https://example.org%22%3E%3Cb%3Eclick%3C/b%3E%3C/a%3E";
    // Uncached items keep their fields, so the shown text can be read; a
    // subclass asking for markup still gets plain text.
    Ref<Dialog> d = listDialog(
        items({"Plain", markup}),
        {{"list_as_dropdown", true}, {"list_item_props", Value(Bag::of({{"cache", false}, {"html", true}}))}});
    // This is the percent-decoded form of the markup, with its angle brackets and quotes as plain
    // characters.
    const std::string shown = "<a href=\"https://example.org\"><b>click</b></a>";
    EXPECT_EQ(itemText(d.get(), 0), "Plain");
    EXPECT_EQ(itemText(d.get(), 1), shown);
    auto* field = dynamic_cast<units::UnitText*>(d->list()->item(1).get())->text_field();
    ASSERT_TRUE(field);
    // Matching text alone would not rule out tags, so the field's markup form is searched too.
    // Escaped characters there do not contain a raw "<a ".
    EXPECT_EQ(field->htmlText().find("<a "), std::string::npos) << "no live link";
    EXPECT_EQ(field->htmlText().find("<b>"), std::string::npos);

    // The list is opened first, as a user would do, and the click then copies the item's text into
    // the header.
    d->doDropDownToggle();
    d->list()->item(1)->doClick(nullptr);
    EXPECT_EQ(d->dropdown()->text(), shown) << "the header shows the same characters";
}

TEST_F(DialogLists, AShortListShrinksAndTheBoxFollowsItALongOneStaysAtItsHeight) {
    Ref<Dialog> shortList = listDialog(items({"One", "Two"}), {{"ok_text", "OK"}, {"cancel_text", ""}});
    double listBottom = shortList->list()->clip->y() + shortList->list()->bg()->height();
    EXPECT_LT(shortList->list()->bg()->height(), 300);
    EXPECT_GE(shortList->ok()->y(), listBottom) << "the buttons go below the list";

    // Thirty rows cannot fit in the 200 asked for below. With the gap of 10 seen in the selection
    // test, the 29 gaps alone would take 290.
    std::vector<const char*> many(30, "Line");
    auto data = XML::element("xml");
    for (const char* t : many) {
        auto item = XML::element("item");
        item->append(XML::text(t));
        data->append(item);
    }
    Ref<Dialog> longList = listDialog(data, {{"ok_text", "OK"}, {"list_height", 200}});
    EXPECT_EQ(longList->list()->bg()->height(), 200);
    EXPECT_GE(longList->ok()->y(), longList->list()->clip->y() + 200);
}

TEST_F(DialogLists, EditModeRenamesTheButtonDimsTheOthersAndIgnoresChoices) {
    int chosen = 0;
    Ref<Dialog> d =
        listDialog(items({"A", "B", "C"}),
                   {{"ok_text", "OK"}, {"cancel_text", "Cancel"}, {"select_function", Value(count(chosen))}});
    hear(d.get(), {Dialog::EVENT_LIST_SELECTION, Dialog::EVENT_DELETION});
    // Finds the label again on each call by its child name. A missing button or label gives "?",
    // which fails the comparison without a null access.
    auto label = [&] {
        auto* e = dynamic_cast<platform::DisplayContainer*>(d->edit());
        auto* t = e ? dynamic_cast<platform::TextField*>(e->getChildByName("txt_title")) : nullptr;
        return t ? t->text() : std::string("?");
    };
    ASSERT_TRUE(d->edit()->visible());
    EXPECT_EQ(d->edit()->x(), 5);
    // The starting label is lower case, while leaving edit mode sets "Edit", so the two checks are
    // not interchangeable.
    EXPECT_EQ(label(), "edit");
    EXPECT_FALSE(d->editing());

    d->doEditToggle();
    EXPECT_TRUE(d->editing());
    EXPECT_EQ(label(), "Done");
    // Dimming scales the colours to 0.7 with no offset, and mouse input goes off with it. The edit
    // button is not in this set, since it is the way out of edit mode.
    for (platform::DisplayObject* b : {d->ok(), d->cancel(), d->close()}) {
        auto t = b->colorTransform();
        EXPECT_NEAR(t->redMultiplier, 0.7, 1e-9) << b->name();
        EXPECT_NEAR(t->blueMultiplier, 0.7, 1e-9);
        EXPECT_EQ(t->redOffset, 0);
        EXPECT_FALSE(b->mouseEnabled()) << b->name();
    }
    d->list()->item(1)->doClick(nullptr);
    EXPECT_EQ(chosen, 0) << "no choice while editing";
    EXPECT_FALSE(d->selection_made);

    // A deletion is told while the item is still there to be read.
    std::string seen;
    // Starts at a value that is not the expected index, so a listener that never runs makes the
    // check fail.
    int seenIndex = -2;
    // Locals are captured by reference, so this listener is only valid while the test body runs.
    // It reads the item inside the event because the list is shorter once the deletion is done.
    d->addEventListener(Dialog::EVENT_DELETION, Function::of([&](platform::Notice*) {
                            seen = d->delete_item() ? d->delete_item()->pData->toText() : "";
                            seenIndex = d->kill_index();
                        }));
    // Removing the middle item leaves A and C, so index 0 can still be clicked later.
    d->list()->doDeleteItem(1);
    EXPECT_EQ(seen, "B");
    EXPECT_EQ(seenIndex, 1);
    EXPECT_EQ(d->list()->item_count(), 2);

    d->doEditToggle();
    EXPECT_FALSE(d->editing());
    EXPECT_EQ(label(), "Edit");
    for (platform::DisplayObject* b : {d->ok(), d->cancel(), d->close()}) {
        EXPECT_EQ(b->colorTransform()->redMultiplier, 1) << b->name();
        EXPECT_TRUE(b->mouseEnabled());
    }
    d->list()->item(0)->doClick(nullptr);
    EXPECT_EQ(chosen, 1);
    // The click made during editing left no entry here; only the deletion and the click after
    // editing did.
    EXPECT_EQ(heard, (std::vector<std::string>{"deletion", "selection"}));
}

TEST_F(DialogLists, AnEditClassMakesTheEditButton) {
    auto made = make<platform::Sprite>();
    auto label = make<platform::TextField>();
    // The toggle reaches the label through this child name, so a custom button needs a text field
    // called txt_title to be renamed.
    label->setName("txt_title");
    label->setText("Change");
    made->addChild(label);
    // The function returns the same sprite that the test holds, so the dialog's button can be
    // compared by pointer.
    Ref<Dialog> d = listDialog(items({"A"}), {{"edit_class", Value(Function::of([made] { return Value(made); }))}});
    EXPECT_EQ(d->edit(), made.get());
    EXPECT_TRUE(made->visible());
    d->doEditToggle();
    EXPECT_EQ(label->text(), "Done");
}

TEST_F(DialogLists, ADisabledButtonIsDrawnThirtyPercentDarker) {
    // Pure blue on a green box makes a missed sample obvious, and leaves only the lowest colour
    // byte to change when the button dims.
    Ref<Dialog> d = standard("Title", "Message", {{"button_bg_colour", 0x0000FF}, {"bg_colour", 0x00FF00}});
    auto* ok = d->ok();
    d->holder()->setX(0);
    d->holder()->setY(0);
    auto sample = [&] {
        // Each call draws into a new buffer, so the sample shows the button's present state and no
        // earlier drawing.
        auto buffer = make<platform::PixelBuffer>(static_cast<int>(d->bg()->width()) + 2,
                                                  static_cast<int>(d->bg()->height()) + 2, true, 0);
        buffer->draw(Ref<platform::Object>(d->holder()));
        return buffer->getPixel32(static_cast<int>(ok->x() + 2), static_cast<int>(ok->y() + ok->height() - 3));
    };
    EXPECT_EQ(sample(), 0xFF0000FFu);
    Dialog::disableButton(ok);
    uint32_t dimmed = sample();
    // Dropping the blue byte leaves alpha, red and green: still fully opaque, with no other colour
    // mixed in.
    EXPECT_EQ(dimmed >> 8, 0xFF0000u);
    // 255 * 0.7 is 178.5, so the tolerance of 1 accepts either rounding.
    EXPECT_NEAR(static_cast<int>(dimmed & 0xFF), 178, 1);
    // The second argument set to true undoes the dimming and turns mouse input back on.
    Dialog::disableButton(ok, true);
    EXPECT_EQ(sample(), 0xFF0000FFu);
    EXPECT_TRUE(ok->mouseEnabled());
}

TEST_F(DialogLists, ADropdownOpensOverTheButtonsAndShowsTheChoice) {
    Ref<Dialog> d = listDialog(items({"Small", "Large"}), {{"list_as_dropdown", true}, {"ok_text", "OK"}});
    place(d.get());
    units::UnitTextSimple* header = d->dropdown();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "Select");
    auto* arrow = dynamic_cast<platform::DisplayContainer*>(header->clip.get())->getChildByName("mc_triangle");
    ASSERT_TRUE(arrow);
    auto* back = header->bg();
    // Bounds are taken in the header clip's own space, so they compare directly with the
    // background's x and y.
    auto a = arrow->getBounds(header->clip.get());
    // The arrow's right edge sits 10 inside the background: a background ending at 400 puts it at
    // 390.
    EXPECT_NEAR(a->x + a->width, back->x() + back->width() - 10, 1);
    EXPECT_NEAR(a->width, 10, 1);
    EXPECT_NEAR(a->y + a->height / 2, back->y() + back->height() / 2, 1);
    // Closed means taken off the display tree, not hidden, so the parent tells the state.
    EXPECT_EQ(d->list()->clip->parent(), nullptr) << "closed at first";
    EXPECT_GE(d->ok()->y(), helpers::Clip::bottom(header->clip.get(), d->holder()));

    tap(header->clip.get());
    ASSERT_EQ(d->list()->clip->parent(), d->holder());
    // The last child is drawn over the others, so the open list covers the buttons instead of
    // pushing them down.
    EXPECT_EQ(d->holder()->getChildIndex(d->list()->clip.get()), d->holder()->numChildren() - 1) << "on top";
    EXPECT_DOUBLE_EQ(d->list()->clip->y(), helpers::Clip::bottom(header->clip.get(), d->holder()) + 10);

    d->list()->item(1)->doClick(nullptr);
    EXPECT_EQ(header->text(), "Large");
    EXPECT_EQ(d->list()->clip->parent(), nullptr) << "a choice closes it";
    // After a choice the header still works as a toggle: one tap opens the list, the next closes
    // it.
    tap(header->clip.get());
    EXPECT_EQ(d->list()->clip->parent(), d->holder());
    tap(header->clip.get());
    EXPECT_EQ(d->list()->clip->parent(), nullptr);
}

TEST_F(DialogLists, AStringInputTakesTypingAndKeepsItsButtonsBelow) {
    Ref<Dialog> d = standard("Name", "", {{"is_input", true}, {"ok_text", "OK"}});
    place(d.get());
    platform::TextField* f = d->message_field();
    EXPECT_EQ(f->type(), "input");
    EXPECT_TRUE(f->background());
    EXPECT_EQ(f->backgroundColor(), 0xEEEEEEu);
    EXPECT_EQ(f->borderColor(), 0xBBBBBBu);
    EXPECT_EQ(f->defaultTextFormat()->align(), Value("left"));
    EXPECT_GE(d->ok()->y(), f->y() + f->height()) << "an empty input still counts as a message";
    // The tap makes this field the one that receives the text event.
    tap(f);
    type("Ada 1.2");
    EXPECT_EQ(d->input_value(), "Ada 1.2");
    EXPECT_EQ(d->input_error(), "");
}

TEST_F(DialogLists, ANumberInputTakesDigitsAndPointsAndHandsOverOnlyOneNumber) {
    Ref<Dialog> d = standard("Amount", "", {{"is_input", true}, {"input_type", "number"}, {"ok_text", "OK"}});
    place(d.get());
    platform::TextField* f = d->message_field();
    tap(f);
    // Characters are filtered one by one: "a" and "-" drop out and the rest stays as "1.2.3".
    // Repeated points pass this filter and are only caught when the value is read.
    type("1a.2-.3");
    EXPECT_EQ(f->text(), "1.2.3") << "letters and the minus sign are refused";
    EXPECT_EQ(d->input_value(), "") << "several points make no number";
    EXPECT_NE(d->input_error(), "");
    // Two strokes remove "3" and then ".", leaving "1.2". The error clears because the text is now
    // a single number.
    backspaces(2);
    EXPECT_EQ(f->text(), "1.2");
    EXPECT_EQ(d->input_value(), "1.2");
    EXPECT_EQ(d->input_error(), "");
}

TEST_F(DialogLists, ALongMessageScrollsInItsWindowOnCountedFrames) {
    std::string longText;
    // Forty copies of 34 characters make 1360 without a line break, so the height comes from
    // wrapping alone.
    for (int i = 0; i < 40; ++i) longText += "A line of the message that wraps. ";
    Ref<Dialog> d = standard("Terms", longText, {{"max_message_height", 200}, {"ok_text", "OK"}});
    place(d.get());
    platform::TextField* f = d->message_field();
    ASSERT_TRUE(d->message_scroll());
    ASSERT_TRUE(f->scrollRect());
    EXPECT_EQ(f->scrollRect()->height, 200);
    EXPECT_GT(f->textHeight(), 400) << "the fixture must be longer than the window";
    EXPECT_GE(d->ok()->y(), f->y() + 200);
    // The text is over 400 high, so buttons placed below the full text would fail this upper
    // limit.
    EXPECT_LT(d->ok()->y(), f->y() + 260) << "the buttons follow the window, not the text";

    auto p = centreOf(f);
    stage->pointerDown(p->x, p->y);
    // Ten moves of 15 drag upwards by 150 in total, with a frame after each so that scrolling can
    // follow step by step.
    for (int i = 1; i <= 10; ++i) {
        stage->pointerMove(p->x, p->y - 15 * i);
        frame();
    }
    stage->pointerUp(p->x, p->y - 150);
    // Extra frames let any movement left after the release run on before the position is read.
    for (int i = 0; i < 120; ++i) frame();
    // Dragging up raises the window's y within the text. The limit of 50 is well below the 150
    // dragged, so the exact scrolling curve is not fixed by this test.
    EXPECT_GT(f->scrollRect()->y, 50) << "the drag moved the window down the text";

    Ref<Dialog> shortOne = standard("Terms", "Two\nlines", {{"max_message_height", 200}, {"ok_text", "OK"}});
    EXPECT_EQ(shortOne->message_field()->scrollRect()->height, 200);
    EXPECT_GE(shortOne->ok()->y(), shortOne->message_field()->y() + 200) << "a short message keeps the window";
}

}  // namespace
