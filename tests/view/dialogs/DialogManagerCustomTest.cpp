// The app's dialog look: sizes that follow the application scale, the
// stage-bound widest dialog, the same look on dense screens, the colours as
// drawn, and the click of every OK and cancel press.
#include "view/dialogs/DialogManagerCustom.h"

#include "CustomDialogs.h"
#include "helpers/Clip.h"
#include "helpers/Fonts.h"
#include "platform/audio/Mixer.h"
#include "platform/display/Font.h"
#include "platform/display/PixelBuffer.h"
#include "platform/runtime/RuntimeOptions.h"
#include "view/dialogs/RatingPrompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using application::DialogManager;
using application::global::A;
using application::global::E;
using platform::Function;
using platform::Ref;
using platform::Value;
using view::dialogs::RatingPrompt;

namespace {

// The readers work on a finished dialog, so the tests check what it holds and not the properties
// it was built from. label finds a button's text by the clip name txt_title and needs a button
// that is a display container.
struct Look : dialogstest::CustomDialogs {
    static Ref<platform::TextFormat> format(platform::TextField* f) { return f->getTextFormat(); }
    static platform::TextField* label(platform::DisplayObject* button) {
        return helpers::Clip::field(dynamic_cast<platform::DisplayContainer*>(button), "txt_title");
    }
    static double number(const Value& v) { return platform::toNumber(v); }
};

// Two scales keep a fixed size from passing for a scaled one: a title of 80 at scale 1 must come
// out as 40 at scale 0.5.
TEST_F(Look, SizesGrowWithTheApplicationScale) {
    const std::string font1 = helpers::Fonts::fontName(platform::font_1::staticClass());
    const std::string font2 = helpers::Fonts::fontName(platform::font_2::staticClass());
    for (double scale : {1.0, 0.5}) {
        SCOPED_TRACE(scale);
        // The scale has to be set before show, since this dialog's sizes are compared with it;
        // each pass builds a dialog of its own.
        A::setScale(scale);
        Ref<ui::Dialog> d = RatingPrompt::show(*manager, RatingPrompt::RECORD_MESSAGE);
        platform::TextField* title = d->title_field();
        platform::TextField* message = d->message_field();
        // Exact comparison is fine here because 1.0 and 0.5 have exact binary values: 48 gives 48
        // and 24.
        EXPECT_EQ(number(format(message)->size()), 48 * scale);
        EXPECT_TRUE(platform::toBoolean(format(message)->bold()));
        EXPECT_FALSE(platform::toBoolean(format(title)->bold()));
        EXPECT_EQ(platform::toText(format(message)->font()), font2);
        EXPECT_EQ(number(format(title)->size()), 80 * scale);
        EXPECT_EQ(platform::toText(format(title)->font()), font1);
        for (platform::DisplayObject* button : {d->ok(), d->cancel()}) {
            EXPECT_EQ(number(format(label(button))->size()), 48 * scale);
            EXPECT_EQ(platform::toText(format(label(button))->font()), font1);
            // Width and height are checked as lower bounds, 160 by 65 at scale 0.5, so a longer
            // label may still widen its button.
            EXPECT_GE(button->width(), 320 * scale);
            EXPECT_GE(button->height(), 130 * scale);
        }
        // Margins of 60 at scale 1: above the title, beside the texts, below the buttons.
        const double margin = 60 * scale;
        EXPECT_NEAR(title->y(), margin, 1e-9);
        EXPECT_NEAR(title->width(), d->width - 2 * margin, 1e-9);
        EXPECT_NEAR(d->bg()->height() - (d->ok()->y() + d->ok()->height()), margin, 1e-9);
        // The space of 40 below the title counts above the message and again above the buttons.
        EXPECT_NEAR(message->y(), title->y() + title->height() + 40 * scale, 1e-9);
        EXPECT_NEAR(d->ok()->y(), message->y() + message->height() + 80 * scale, 1e-9);
        EXPECT_EQ(d->corner_radius, 12 * scale);
        // Each pass takes its dialog away, so the next scale starts without it.
        d->destroy();
    }
}

// 1000 gives 950 and 1250 just reaches 1200; 2000 would give 1950 and is held at 1200; 300 gives
// 250, still above the minimum of 200.
TEST_F(Look, TheWidestDialogIsTheStageLessFiftyAndAtMost1200) {
    struct Case {
        int stage;
        double max;
    } cases[] = {{1000, 950}, {1080, 1030}, {1250, 1200}, {2000, 1200}, {300, 250}};
    // One unbroken run of 300 letters, so the message itself asks for more width than any of the
    // stages allows.
    const std::string wide(300, 'w');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        stage->setSize(c.stage, 1920);
        // The properties are read after each resize from the same manager, so a maximum kept from
        // the previous stage would fail here.
        EXPECT_EQ(number(manager->dialog_props()->get("max_width")), c.max);
        EXPECT_EQ(number(manager->dialog_props()->get("min_width")), 200) << "neither bound is scaled";
        Ref<ui::Dialog> d = manager->show("Title", wide);
        EXPECT_EQ(d->width, std::max(c.max, 200.0)) << "a long message takes the widest dialog";
        d->destroy();
    }
}

TEST_F(Look, DenseScreensGetExactlyTheStandardLook) {
    platform::runtimeOptions().device = true;
    for (double dpi : {150.0, 320.0, 640.0}) {
        SCOPED_TRACE(dpi);
        platform::Runtime::instance().setScreen(dpi, 1080, 1920);
        // Each density starts from reset globals; the stage and the scale are put back before the
        // manager is asked for its properties.
        E::reset();
        E::stage = stage;
        A::setScale(1);
        // If a density, even 150, did not select the high setting, the comparison below would test
        // another branch, so the test stops here.
        ASSERT_EQ(manager->active_dpi(), DialogManager::DPI_HIGH);
        auto used = manager->dialog_props();
        auto standard = manager->dialog_props_standard();
        // The loop below walks the standard keys only; comparing the key lists first also catches
        // a key found only in the properties in use.
        EXPECT_EQ(used->keys(), standard->keys());
        for (const std::string& key : standard->keys())
            EXPECT_EQ(used->get(key), standard->get(key)) << key << ": " << platform::toText(used->get(key));
    }
    // The option is shared beyond this test, so it is put back for the tests that follow.
    platform::runtimeOptions().device = false;
}

TEST_F(Look, ThePromptIsDrawnInTheLooksColours) {
    Ref<ui::Dialog> d = RatingPrompt::show(*manager, RatingPrompt::HOME_MESSAGE);
    platform::Sprite* holder = d->holder();
    const int w = static_cast<int>(d->bg()->width()), h = static_cast<int>(d->bg()->height());
    // The buffer has the size of the dialog's background and starts fully transparent, so a pixel
    // nobody draws keeps alpha 0.
    auto buffer = platform::make<platform::PixelBuffer>(w, h, true, 0);
    // With the holder at the origin, the x and y of the title, message and buttons serve directly
    // as buffer coordinates in count.
    holder->setX(0);
    holder->setY(0);
    buffer->draw(Ref<platform::Object>(holder));

    // Corners cut on a radius of 12: clear at (2, 2), the box's colour at (5, 5).
    EXPECT_EQ(buffer->getPixel32(2, 2) >> 24, 0u);
    // The mirror of (2, 2), as the last pixel is (w - 1, h - 1); the shift by 24 leaves just the
    // alpha.
    EXPECT_EQ(buffer->getPixel32(w - 3, h - 3) >> 24, 0u);
    // The corner's arc is centred on (12, 12): (2, 2) lies about 14.1 away, outside the radius,
    // and (5, 5) about 9.9 away, inside it.
    EXPECT_EQ(buffer->getPixel32(5, 5), 0xFFE2EEF8u);
    // At scale 1 the side margin is 60 wide, so x = 30 is its middle, clear of the texts and the
    // corners.
    EXPECT_EQ(buffer->getPixel32(30, h / 2), 0xFFE2EEF8u) << "the margin beside the message";

    // How many pixels of a rectangle are exactly of one colour.
    auto count = [&](platform::DisplayObject* o, uint32_t argb) {
        int n = 0;
        // The rectangle is clipped to the buffer, so an object reaching past the dialog's edge
        // causes no reads outside it.
        for (int y = std::max(0, int(o->y())); y < std::min(h, int(o->y() + o->height())); ++y)
            for (int x = std::max(0, int(o->x())); x < std::min(w, int(o->x() + o->width())); ++x)
                n += buffer->getPixel32(x, y) == argb;
        return n;
    };
    // Smoothed glyph edges blend with the background and do not match exactly, so the text checks
    // ask for a minimum of pure pixels, not a total.
    EXPECT_GT(count(d->title_field(), 0xFF019ACDu), 200) << "the title's text";
    EXPECT_GT(count(d->message_field(), 0xFF019ACDu), 500) << "the message's text";
    EXPECT_EQ(count(d->title_field(), 0xFFFE7583u), 0);
    for (platform::DisplayObject* button : {d->ok(), d->cancel()}) {
        // The label and the button's edges take some of the rectangle, so its own colour need only
        // fill more than half.
        const int area = int(button->width()) * int(button->height());
        EXPECT_GT(count(button, 0xFFFE7583u), area / 2) << "the button's own colour";
        EXPECT_GT(count(button, 0xFFFFFFFFu), 100) << "its white label";
        EXPECT_EQ(count(button, 0xFF019ACDu), 0);
    }
}

TEST_F(Look, EveryOKAndCancelPressClicksOnceBeforeItsAction) {
    struct Case {
        const char* name;
        bool two_buttons;
        bool press_ok;
    } cases[] = {{"permission, OK", true, true}, {"permission, cancel", true, false}, {"message, OK", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 means an action that never runs cannot pass for one that heard the click,
        // which needs at least 1.
        int clicksAtAction = -1, actions = 0;
        // Both buttons of the permission dialog get this same action, so actions also shows if one
        // press ran both.
        auto action = Function::of([&] {
            ++actions;
            clicksAtAction = platform::Mixer::instance().activeChannels();
        });
        Ref<ui::Dialog> d = c.two_buttons ? manager->permission("Title", "Message", action, action)
                                          : manager->message("Title", "Message", "OK", action, 0, false);
        // The reveal must have finished before the press, and the count of channels is taken only
        // then.
        settle();
        const int before = platform::Mixer::instance().activeChannels();
        EXPECT_EQ(before, 0) << "showing makes no sound";
        // No frame runs between the press and the checks, so the click and the action must both
        // happen inside this dispatch.
        press(c.press_ok ? d->ok() : d->cancel());
        EXPECT_EQ(clicksAtAction, before + 1) << "the click comes before the action";
        // A second click sound would occupy another channel and give before + 2.
        EXPECT_EQ(platform::Mixer::instance().activeChannels(), before + 1) << "and only once";
        EXPECT_TRUE(helpers::S::isPlaying("s_button_press_1"));
        EXPECT_EQ(actions, 1);
        manager->hide();
        // The wait also lets the click sound run out: the next case expects to start with no
        // active channel.
        settle();
    }
}

}  // namespace
