// Classes that take the place of a dialog's built parts (its clip, its
// background, its close cross, its buttons) and the manager's dialog class,
// each with a small class of its own registered here.
#include "helpers/Clip.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/RuntimeOptions.h"
#include "ui/DialogBackground.h"
#include "ui/DialogButton.h"

#include "DialogStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace dialogclasses {

using platform::make;
using platform::Ref;

// A text field as an editor would leave it: Arial 20 in a fixed 100 by 24 box. The name is what
// the dialog finds it by, and the size 20 is checked later to show that the dialog keeps the drawn
// look.
Ref<platform::TextField> editorField(const char* name, const char* text) {
    auto f = make<platform::TextField>();
    f->setDefaultTextFormat(make<platform::TextFormat>(platform::Value("Arial"), platform::Value(20)));
    f->setText(text);
    f->setName(name);
    f->setWidth(100);
    f->setHeight(24);
    return f;
}

// The sprite gets its width and height from the rectangle drawn in it, so tests can compare
// laid-out positions with w and h directly.
Ref<platform::Sprite> box(uint32_t colour, double w, double h) {
    auto s = make<platform::Sprite>();
    s->graphics()->beginFill(colour, 1);
    s->graphics()->drawRect(0, 0, w, h);
    return s;
}

// An editor-drawn dialog: its holder with the two fields, and in the full
// one its own OK and Cancel buttons (120 x 40, labels "txt_title") and cross.
class EditorDialog : public platform::Clip {
    PLATFORM_CLASS(EditorDialog, platform::Clip)
public:
    // The registry makes a class without arguments, so the public constructor takes none and picks
    // the full form; the flag stays for subclasses.
    EditorDialog() : EditorDialog(true) {}

protected:
    explicit EditorDialog(bool full) {
        auto holder = make<platform::Sprite>();
        holder->setName("mc_holder");
        holder->addChild(editorField("txt_title", "drawn title"));
        holder->addChild(editorField("txt_message", "drawn message"));
        if (full) {
            for (const char* name : {"mc_button_ok", "mc_button_cancel"}) {
                // Each drawn button is 120 by 40 with its own label field, whose text the dialog
                // must replace. The layout sums in the first test use these two numbers.
                auto b = box(0x00AA00, 120, 40);
                b->setName(name);
                b->addChild(editorField("txt_title", "drawn label"));
                holder->addChild(b);
            }
            auto cross = box(0xAA0000, 24, 24);
            cross->setName("mc_close");
            holder->addChild(cross);
        }
        addChild(holder);
    }
};

// The same holder and fields without buttons or cross, so whatever buttons a dialog on it shows
// were built by the dialog.
class BareEditorDialog : public EditorDialog {
    PLATFORM_CLASS(BareEditorDialog, EditorDialog)
public:
    BareEditorDialog() : EditorDialog(false) {}
};

// A holder with a title but no message field: it cannot be laid out.
class NoMessageDialog : public platform::Clip {
    PLATFORM_CLASS(NoMessageDialog, platform::Clip)
public:
    NoMessageDialog() {
        auto holder = make<platform::Sprite>();
        holder->setName("mc_holder");
        holder->addChild(editorField("txt_title", "t"));
        addChild(holder);
    }
};

// 10 x 10 in green when made; told a size, it draws that size in red.
class SizedBackground : public ui::DialogBackground {
    PLATFORM_CLASS(SizedBackground, ui::DialogBackground)
public:
    SizedBackground() {
        graphics()->beginFill(0x00FF00, 1);
        graphics()->drawRect(0, 0, 10, 10);
    }
    // Keeps the width and then the height of each call, so an empty list means it was never
    // called. Clearing first matters: the green 10 by 10 square would otherwise stay under the red
    // one.
    void construct(double width, double height) override {
        told.push_back(width);
        told.push_back(height);
        graphics()->clear();
        graphics()->beginFill(0xFF0000, 1);
        graphics()->drawRect(0, 0, width, height);
    }
    std::vector<double> told;
};

// A display class that takes no dimensions: a 30 x 30 blue square.
class PlainSquare : public platform::Sprite {
    PLATFORM_CLASS(PlainSquare, platform::Sprite)
public:
    PlainSquare() {
        graphics()->beginFill(0x0000FF, 1);
        graphics()->drawRect(0, 0, 30, 30);
    }
};

// A button that keeps what it was made with and is 130 x 50.
class TaggedButton : public ui::DialogButton {
    PLATFORM_CLASS(TaggedButton, ui::DialogButton)
public:
    // Label and font size arrive here and not through the constructor, since the object is first
    // made by class name alone. Drawing here gives the button its 130 by 50 before it is laid out.
    void construct(const std::string& label, double fontSize) override {
        this->label = label;
        size = fontSize;
        graphics()->beginFill(0x123456, 1);
        graphics()->drawRect(0, 0, 130, 50);
    }
    std::string label;
    double size = 0;
};

// A dialog class of its own: it counts its layouts.
class TaggedDialog : public ui::Dialog {
    PLATFORM_CLASS(TaggedDialog, ui::Dialog)
public:
    int layouts = 0;

protected:
    TaggedDialog() = default;
    // Counts before handing over to the base, which does the real layout. A test expects exactly 1
    // after a show, so a second layout of the same dialog would be noticed.
    void init() override {
        ++layouts;
        Dialog::init();
    }
};

// The package given here is the first half of the registered name: this class is found as
// "tests.dialogs::EditorDialog", and the expected log lines spell names the same way.
PLATFORM_DEFINE_CLASS_NO_MEMBERS(EditorDialog, "tests.dialogs")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(BareEditorDialog, "tests.dialogs")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(NoMessageDialog, "tests.dialogs")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(SizedBackground, "tests.dialogs")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(PlainSquare, "tests.dialogs")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(TaggedButton, "tests.dialogs")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(TaggedDialog, "tests.dialogs")

}  // namespace dialogclasses

namespace {

using namespace dialogclasses;
using application::DialogManager;
using application::global::E;
using platform::Bag;
using platform::Function;
using platform::Value;
using shelltest::Dialogs;
using ui::Dialog;

// Adds the classes above to the registry on top of the shared dialog fixture, and captures the
// log, since a class that cannot be used shows itself only as a log line and a fallback.
struct DialogClasses : Dialogs {
    platform::LogCapture log;
    void SetUp() override {
        Dialogs::SetUp();
        auto& r = platform::ClassRegistry::instance();
        r.add<EditorDialog>();
        r.add<BareEditorDialog>();
        r.add<NoMessageDialog>();
        r.add<SizedBackground>();
        r.add<PlainSquare>();
        r.add<TaggedButton>();
        r.add<TaggedDialog>();
    }
    // The name is taken from the class itself, so the tests ask for a class just as an app would,
    // by a string in the bag.
    template <class T>
    static Value nameOf() {
        return Value(T::staticQualifiedName());
    }
    // The holder drawn alone at its own origin.
    static Ref<platform::PixelBuffer> picture(Dialog* d) {
        // The box's size is read first and sets the buffer's, with 2 pixels to spare for the
        // fraction that the cast cuts off.
        auto* bg = d->bg();
        auto buffer =
            make<platform::PixelBuffer>(static_cast<int>(bg->width()) + 2, static_cast<int>(bg->height()) + 2, true, 0);
        // A laid-out holder stands half a box to the left of its clip's origin, at x = -100 for a
        // box 200 wide. It is moved to 0, 0 so that pixel coordinates are the box's own. The
        // dialog is left moved, so positions have to be checked before this call.
        d->holder()->setX(0);
        d->holder()->setY(0);
        buffer->draw(Ref<platform::Object>(d->holder()));
        return buffer;
    }
};

TEST_F(DialogClasses, AnEditorClipWithItsButtonsIsTheDialogClipAndIsLaidOut) {
    const std::string text = "A message long enough to widen the box";
    Ref<Dialog> d = standard(
        "Title", text,
        {{"clip_class", nameOf<EditorDialog>()}, {"align", "left"}, {"ok_text", "Yes"}, {"cancel_text", "No"}});
    ASSERT_TRUE(dynamic_cast<EditorDialog*>(d->clip()));
    EXPECT_EQ(d->clip()->name(), "mc_dialog");
    platform::TextField* title = d->title_field();
    platform::TextField* message = d->message_field();
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), "Title");
    EXPECT_EQ(title->autoSize(), "center");
    EXPECT_EQ(message->text(), text);
    EXPECT_EQ(message->autoSize(), "left") << "the message sizes itself by align";
    EXPECT_EQ(platform::toNumber(title->getTextFormat()->size()), 20) << "the editor's look stays";
    // The width follows the message as the drawn field sizes it.
    auto probe = editorField("probe", "");
    // An identical field outside the dialog, sized the same way with the same text, gives the
    // expected width, so the test depends on no particular font measure.
    probe->setAutoSize("left");
    probe->setText(text);
    EXPECT_DOUBLE_EQ(d->content_width(), probe->width());
    // Text, a margin of 20 on each side, rounded up, and one pixel more. A text 362.4 wide gives
    // 402.4, then 403, then 404.
    const double w = std::ceil(probe->width() + 2 * 20) + 1;
    ASSERT_GT(w, 320) << "wider than the style's minimum and than the two buttons need";
    EXPECT_EQ(d->width, w);

    // The drawn buttons are used, with the dialog's labels, and no others are built.
    auto* ok = dynamic_cast<platform::DisplayContainer*>(d->ok());
    auto* cancel = dynamic_cast<platform::DisplayContainer*>(d->cancel());
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(helpers::Clip::field(ok, "txt_title")->text(), "Yes");
    EXPECT_EQ(helpers::Clip::field(cancel, "txt_title")->text(), "No");
    EXPECT_EQ(ok->width(), 120) << "the drawn button";
    int oks = 0;
    // Counts by name: a second button built beside the drawn one would bring this to 2, even
    // though d->ok() might still return the drawn one.
    for (int i = 0; i < d->holder()->numChildren(); ++i) oks += d->holder()->getChildAt(i)->name() == "mc_button_ok";
    EXPECT_EQ(oks, 1);

    // Laid out as a built one: box behind, buttons on one line, cross in the corner.
    ASSERT_TRUE(d->bg());
    EXPECT_EQ(d->holder()->getChildIndex(d->bg()), 0);
    EXPECT_EQ(d->bg()->width(), w);
    EXPECT_EQ(ok->y(), cancel->y());
    EXPECT_GT(ok->y(), message->y());
    // The box ends one margin of 20 below the button row, whose buttons are 40 high.
    EXPECT_NEAR(d->bg()->height(), ok->y() + 40 + 20, 1e-9);
    // Half the distance between the two buttons' left edges: 240 / 4 + 10 = 70. In a box 404 wide
    // a lone button would stand at 142, so OK is at 72 and Cancel at 212, which leaves the margin
    // of 20 between them.
    double shift = (120 + 120) / 4.0 + 20 / 2.0;
    EXPECT_NEAR(ok->x(), std::trunc((w - 120) / 2) - shift, 1e-9);
    EXPECT_NEAR(cancel->x(), std::trunc((w - 120) / 2) + shift, 1e-9);
    platform::DisplayObject* cross = d->close();
    ASSERT_TRUE(cross);
    EXPECT_TRUE(cross->visible());
    // The cross is 24 wide and keeps 5 from the right edge.
    EXPECT_NEAR(cross->x(), w - 5 - 24, 1e-9);
    // The holder is shifted left by half the box, so the clip's origin lies on the dialog's
    // vertical middle line.
    EXPECT_NEAR(d->holder()->x(), -w / 2, 1e-9);

    std::vector<std::string> seen;
    d->addEventListener(Dialog::EVENT_OK, Function::of([&seen] { seen.push_back("ok"); }));
    stage->addChild(Ref<platform::DisplayObject>(d->clip()));
    ok->dispatchEvent(make<platform::PointerNotice>("click"));
    EXPECT_EQ(seen, std::vector<std::string>{"ok"}) << "its buttons take presses";

    // Without both labels the drawn cross stays hidden, as a built one does.
    EXPECT_FALSE(standard("T", "m", {{"clip_class", nameOf<EditorDialog>()}, {"cancel_text", ""}})->close()->visible());
}

TEST_F(DialogClasses, AnEditorClipWithoutButtonsGetsThemBuiltIntoItsHolder) {
    Ref<Dialog> d = standard("Title", "Message", {{"clip_class", nameOf<BareEditorDialog>()}});
    ASSERT_TRUE(dynamic_cast<BareEditorDialog*>(d->clip()));
    platform::DisplayObject* ok = d->ok();
    platform::DisplayObject* cancel = d->cancel();
    ASSERT_TRUE(ok && cancel);
    // Built buttons must go into the drawn holder; anywhere else they would not share its
    // coordinates with the drawn fields.
    EXPECT_EQ(ok->parent(), d->holder());
    EXPECT_EQ(cancel->parent(), d->holder());
    auto* okBox = dynamic_cast<platform::DisplayContainer*>(ok);
    ASSERT_TRUE(okBox);
    EXPECT_EQ(helpers::Clip::field(okBox, "txt_title")->text(), "OK");
    EXPECT_GE(ok->width(), 100) << "a framework button of the style";
    EXPECT_TRUE(ok->visible());
    EXPECT_EQ(ok->y(), cancel->y());
    EXPECT_EQ(d->close(), nullptr) << "a cross is not built for it";
    EXPECT_EQ(d->holder()->getChildIndex(ok), d->holder()->numChildren() - 1) << "OK in front";

    // With a list the edit button is built too, hidden, at (5, 5).
    auto items = platform::XML::element("xml");
    auto item = platform::XML::element("item");
    item->append(platform::XML::text("A"));
    items->append(item);
    Ref<Dialog> listed =
        standard("Pick", "", {{"clip_class", nameOf<BareEditorDialog>()}, {"list_data", Value(items)}});
    ASSERT_TRUE(listed->edit());
    EXPECT_EQ(listed->edit()->x(), 5);
}

TEST_F(DialogClasses, AClipClassThatCannotServeIsLoggedAndTheClipIsBuilt) {
    // Three ways to fail: the name is unknown, the class is known but is no clip, or the clip is
    // made and then turns out to lack a field. Each has to end in the same built dialog, with its
    // own log line.
    struct Case {
        const char* what;
        Value name;
        const char* line;
    } cases[] = {
        {"not registered", Value("tests.dialogs::Nowhere"), "Dialog - unknown clip_class: tests.dialogs::Nowhere"},
        {"not a timeline clip", nameOf<PlainSquare>(), "Dialog - unknown clip_class: tests.dialogs::PlainSquare"},
        {"no message field", nameOf<NoMessageDialog>(),
         "Dialog - clip_class has no mc_holder with txt_title and txt_message: tests.dialogs::NoMessageDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that a line logged by an earlier one cannot satisfy the check.
        log.clear();
        Ref<Dialog> d = standard("Title", "Message", {{"clip_class", c.name}});
        EXPECT_TRUE(log.contains(c.line));
        // Compares the exact class, because a dynamic_cast to Clip would also accept the rejected
        // clip class, which derives from it.
        EXPECT_EQ(&d->clip()->classInfo(), &platform::Clip::staticClass());
        ASSERT_TRUE(d->message_field());
        EXPECT_EQ(d->message_field()->text(), "Message");
        EXPECT_TRUE(d->close() && d->close()->visible()) << "the built cross";
    }
}

TEST_F(DialogClasses, ABackgroundClassIsStretchedToTheBoxAndToldItsSizeWhenAsked) {
    // The colour tells which path was taken: green is the background as first drawn, red means it
    // was told its size and redrew, blue is the square that cannot be told, and grey is the built
    // box. A null line means that no message is looked for.
    struct Case {
        const char* what;
        Value name;
        bool dimensions;
        uint32_t inside;
        const char* line;
    } cases[] = {
        {"made with nothing and stretched", nameOf<SizedBackground>(), false, 0xFF00FF00u, nullptr},
        {"made with the box's size", nameOf<SizedBackground>(), true, 0xFFFF0000u, nullptr},
        {"a class that takes no size is stretched all the same", nameOf<PlainSquare>(), true, 0xFF0000FFu,
         "Dialog - background_class takes no dimensions: tests.dialogs::PlainSquare"},
        {"an unknown class: the rounded box", Value("tests.dialogs::Nowhere"), true, 0xFFCCCCCCu,
         "Dialog - unknown background_class: tests.dialogs::Nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // With neither button shown, the box ends right under the message, so its height can be
        // worked out from the message field alone.
        Ref<Dialog> d = standard("Title", "Message",
                                 {{"background_class", c.name},
                                  {"send_background_dimensions", c.dimensions},
                                  {"ok_text", ""},
                                  {"cancel_text", ""}});
        platform::DisplayObject* bg = d->bg();
        ASSERT_TRUE(bg);
        EXPECT_EQ(d->holder()->getChildIndex(bg), 0);
        EXPECT_NEAR(bg->width(), 200, 1e-9);
        // The message's lower edge and one margin of 20.
        double h = d->message_field()->y() + d->message_field()->height() + 20;
        EXPECT_NEAR(bg->height(), h, 1e-9);
        if (auto* sized = dynamic_cast<SizedBackground*>(bg)) {
            // Only a background that was asked for with dimensions hears of them, once, as 200 and
            // the height; otherwise the list stays empty.
            const std::vector<double> expected = c.dimensions ? std::vector<double>{200, h} : std::vector<double>{};
            EXPECT_EQ(sized->told, expected);
            // Untold, the 10 wide drawing is scaled to 200, a factor of 20. Told, it has already
            // drawn itself 200 wide and stays at 1.
            EXPECT_NEAR(sized->scaleX(), c.dimensions ? 1 : 20, 1e-9);
        }
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line));
        }
        auto pixels = picture(d.get());
        // A point near the bottom left. The height includes a margin of 20, so this row is below
        // 10, and a 10 by 10 background that was not stretched would leave the pixel empty.
        EXPECT_EQ(pixels->getPixel32(5, static_cast<int>(h) - 3), c.inside);
    }
}

TEST_F(DialogClasses, TheHighDensityStyleTellsTheBackgroundItsSize) {
    // The device option and the screen are in place before the globals are reset, and the stage is
    // handed over again afterwards. The density is then checked first, so the size below is known
    // to come from the dense style.
    platform::runtimeOptions().device = true;
    platform::Runtime::instance().setScreen(320, 1080, 1920);
    E::reset();
    E::stage = stage;
    ASSERT_EQ(manager->active_dpi(), DialogManager::DPI_HIGH);
    // The bag does not mention send_background_dimensions here, so being told the size comes from
    // the style.
    Ref<Dialog> d = manager->show("Title", "Message", Bag::of({{"background_class", nameOf<SizedBackground>()}}));
    auto* bg = dynamic_cast<SizedBackground*>(d->bg());
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->told, (std::vector<double>{d->width, bg->height()}));
    EXPECT_EQ(d->width, 400) << "the dense style's min_width";
    // The options outlive the test, so later ones would otherwise run as on a device.
    platform::runtimeOptions().device = false;
}

TEST_F(DialogClasses, ACloseClassShowsAsASmoothedPictureOfOneInstance) {
    Ref<Dialog> d = standard("Title", "Message", {{"close_class", nameOf<PlainSquare>()}});
    auto* cross = dynamic_cast<platform::DisplayContainer*>(d->close());
    ASSERT_TRUE(cross);
    // The class is drawn once into a bitmap and the dialog shows that, so the cross found here
    // must not be the instance itself.
    EXPECT_FALSE(dynamic_cast<PlainSquare*>(cross)) << "a copy, not the instance";
    ASSERT_EQ(cross->numChildren(), 1);
    auto* picture = dynamic_cast<platform::Bitmap*>(cross->getChildAt(0));
    ASSERT_TRUE(picture && picture->bitmapData());
    EXPECT_TRUE(picture->smoothing());
    EXPECT_EQ(picture->bitmapData()->width(), 32) << "30 and a 2-pixel border";
    EXPECT_EQ(picture->bitmapData()->getPixel32(0, 0) >> 24, 0u) << "the border is clear";
    // 16, 16 is inside the 30 by 30 square wherever the border shifts it by a pixel or two, so the
    // full blue shows that the picture was really drawn.
    EXPECT_EQ(picture->bitmapData()->getPixel32(16, 16), 0xFF0000FFu);
    // Placed and pressed as the built cross is.
    EXPECT_TRUE(cross->visible());
    EXPECT_NEAR(cross->width(), 32, 1e-9);
    // The border counts as part of the cross: the inset of 5 is measured from the 32 wide picture,
    // not from the 30 wide square.
    EXPECT_NEAR(cross->x(), d->bg()->width() - 5 - 32, 1e-9);
    std::vector<std::string> seen;
    d->addEventListener(Dialog::EVENT_CLOSE_BUTTON, Function::of([&seen] { seen.push_back("close"); }));
    d->addEventListener(Dialog::EVENT_CANCEL, Function::of([&seen] { seen.push_back("cancel"); }));
    stage->addChild(Ref<platform::DisplayObject>(d->clip()));
    cross->dispatchEvent(make<platform::PointerNotice>("click"));
    // One press gives two notices, in this order: first that the cross was used, then the cancel
    // that it amounts to.
    EXPECT_EQ(seen, (std::vector<std::string>{"close", "cancel"}));

    log.clear();
    Ref<Dialog> plain = standard("Title", "Message", {{"close_class", "tests.dialogs::Nowhere"}});
    EXPECT_TRUE(log.contains("Dialog - unknown close_class: tests.dialogs::Nowhere"));
    // Looks for a child of the built cross by name, as the fallback would otherwise be hard to
    // tell from a picture.
    EXPECT_TRUE(helpers::Clip::child(dynamic_cast<platform::DisplayContainer*>(plain->close()), "mc_cross"))
        << "the framework's cross";
}

TEST_F(DialogClasses, AButtonClassMakesBothButtonsWithTheirLabelsAndTheButtonSize) {
    // The bag names the OK label nowhere, so "OK" below is the default, while "Later" shows that a
    // label from the bag reaches construct() too.
    Ref<Dialog> d = standard("Title", "Message",
                             {{"button_class", nameOf<TaggedButton>()},
                              {"button_font_size", 22},
                              {"button_bold", true},
                              {"cancel_text", "Later"}});
    auto* ok = dynamic_cast<TaggedButton*>(d->ok());
    auto* cancel = dynamic_cast<TaggedButton*>(d->cancel());
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->name(), "mc_button_ok");
    EXPECT_EQ(ok->label, "OK");
    EXPECT_EQ(cancel->label, "Later");
    EXPECT_EQ(ok->size, 22);
    EXPECT_EQ(cancel->size, 22);
    // Laid out by their size: 130 each, a margin between and on each side.
    EXPECT_NEAR(d->bg()->width(), 130 + 130 + 2 * 20 + 20, 1e-9);
    EXPECT_EQ(ok->y(), cancel->y());
    EXPECT_LT(ok->x() + 130, cancel->x());

    log.clear();
    // PlainSquare is registered and can be made, but it is no DialogButton, so being found by name
    // is not enough.
    Ref<Dialog> framework = standard("Title", "Message", {{"button_class", nameOf<PlainSquare>()}});
    EXPECT_TRUE(log.contains("Dialog - unknown button_class: tests.dialogs::PlainSquare"))
        << "a display class that is not a dialog button";
    ASSERT_TRUE(dynamic_cast<platform::DisplayContainer*>(framework->ok()));
    EXPECT_EQ(helpers::Clip::field(dynamic_cast<platform::DisplayContainer*>(framework->ok()), "txt_title")->text(),
              "OK");
}

TEST_F(DialogClasses, TheManagerMakesTheBagsDialogClassOrItsOwn) {
    // The order of choice runs from the bag's class to the manager's and then to the plain dialog;
    // a name that cannot be used is logged and the next one is tried.
    struct Case {
        const char* what;
        std::string managerClass;
        Value bagClass;
        bool tagged;
        const char* line;
    } cases[] = {
        {"the default", Dialog::staticQualifiedName(), Value(), false, nullptr},
        {"the bag's", Dialog::staticQualifiedName(), nameOf<TaggedDialog>(), true, nullptr},
        {"the manager's", TaggedDialog::staticQualifiedName(), Value(), true, nullptr},
        {"the bag's over the manager's", TaggedDialog::staticQualifiedName(), Value(Dialog::staticQualifiedName()),
         false, nullptr},
        {"an unknown one in the bag: the manager's", TaggedDialog::staticQualifiedName(),
         Value("tests.dialogs::Nowhere"), true, "DialogManager - unknown dialog class: tests.dialogs::Nowhere"},
        {"a class that is not a dialog: the plain one", PlainSquare::staticQualifiedName(), Value(), false,
         "DialogManager - unknown dialog class: tests.dialogs::PlainSquare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        manager->dialog_class = c.managerClass;
        auto bag = Bag::of({{"ok_text", "Go"}});
        // A case without a bag class leaves the key out altogether, instead of setting it to an
        // empty value.
        if (!c.bagClass.isNullish()) bag->set("dialog_class", c.bagClass);
        Ref<Dialog> d = manager->show("Title", "Message", bag);
        auto* tagged = dynamic_cast<TaggedDialog*>(d.get());
        EXPECT_EQ(tagged != nullptr, c.tagged);
        // The manager's results convert to the dialog's class, checked.
        Ref<TaggedDialog> asTagged = manager->new_dialog();
        // The same call converted to a plain pointer. When the dialog is not a TaggedDialog, both
        // conversions must give null, which is what tagged holds then.
        TaggedDialog* lastTagged = manager->new_dialog();
        EXPECT_EQ(asTagged.get(), tagged);
        EXPECT_EQ(lastTagged, tagged);
        if (tagged) {
            // Showing the dialog lays it out once; reading it back through the manager must not do
            // so again.
            EXPECT_EQ(tagged->layouts, 1);
        }
        EXPECT_EQ(d->title_field()->text(), "Title");
        EXPECT_EQ(d->ok_text, "Go") << "the bag reaches its fields";
        EXPECT_EQ(manager->new_dialog(), d.get());
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line));
        }
        // The other direction: cases that expect no line must not log a complaint about the class.
        EXPECT_EQ(log.containsPart("unknown dialog class"), c.line != nullptr);
    }
    // A dialog of the class goes through the queue like any other.
    manager->dialog_class = TaggedDialog::staticQualifiedName();
    Ref<Dialog> d = manager->message("Up");
    // The queue needs some frames to bring the dialog up. The bound of 60 lets the test fail at
    // the check below instead of running on when it never comes.
    for (int f = 0; f < 60 && manager->has_new_dialog(); ++f) frame();
    EXPECT_EQ(manager->last(), d.get());
    EXPECT_TRUE(dynamic_cast<TaggedDialog*>(d.get()));
}

// The plain dialog stands above the manager, and its package names it at
// start-up. Without it a manager still makes the dialogs of registered
// classes; a show that names none shows nothing and says why.
TEST_F(DialogClasses, WithoutThePlainDialogTheManagerMakesRegisteredClassesOnly) {
    // Checked before the pointer is taken away, as the rest of the test would prove nothing if it
    // had been unset from the start.
    ASSERT_TRUE(DialogManager::plain_dialog);
    EXPECT_EQ(manager->dialog_class, Dialog::staticQualifiedName()) << "the plain dialog is the default";
    // Takes the plain dialog's maker away for this test and puts it back in the destructor, which
    // also runs when a failed assertion leaves the test early. The pointer is static, so later
    // tests depend on its return.
    struct Restore {
        decltype(DialogManager::plain_dialog) kept = std::exchange(DialogManager::plain_dialog, nullptr);
        ~Restore() { DialogManager::plain_dialog = kept; }
    } restore;
    // The fixture's manager already carries the plain dialog's name as its default, so a new one
    // is made while the maker is missing.
    Ref<DialogManager> alone = application::Chrome::defaultDialogManager(entry->app());
    EXPECT_EQ(alone->dialog_class, "");

    struct Case {
        const char* what;
        Value bagClass;
        bool made;
        const char* line;
    } cases[] = {
        {"no class named", Value(), false, "DialogManager - no dialog class to make"},
        {"the plain dialog's name, which no registry holds", Value(Dialog::staticQualifiedName()), false,
         "DialogManager - no dialog class to make"},
        {"a registered dialog class", nameOf<TaggedDialog>(), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        auto bag = Bag::of({{"ok_text", "Go"}});
        if (!c.bagClass.isNullish()) bag->set("dialog_class", c.bagClass);
        // Converted to TaggedDialog, which is enough here: the one case that makes a dialog makes
        // that class, and the others must give null.
        Ref<TaggedDialog> d = alone->show("Title", "Message", bag, nullptr, false);
        EXPECT_EQ(bool(d), c.made);
        EXPECT_EQ(alone->has_new_dialog(), c.made);
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line));
        }
        if (d) {
            EXPECT_EQ(d->layouts, 1);
            // Destroyed within the loop, so the check after it sees an empty manager in every case
            // and the next case starts from one.
            d->destroy();
        }
        EXPECT_FALSE(alone->has_new_dialog()) << "a destroyed dialog leaves the manager";
    }
    // The test made this manager itself, so it also tears it down.
    alone->destroy();
}

}  // namespace
