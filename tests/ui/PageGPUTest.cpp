// GPU pages and screens: a page captures its clip, rebuilds its group and
// draws it; a screen revealed on it is drawn over it under its cover, takes
// the pointer from the page while it is shown, and a screen prepared again
// during its cover's fade-out stays active.
#include "ui/PageGPU.h"

#include "application/global/A.h"
#include "game/display/BackBuffer.h"
#include "game/display/GPU.h"
#include "game/display/GpuStage.h"
#include "support/LibraryClips.h"
#include "ui/ScreenGPU.h"

#include "platform/core/Function.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

using game::display::GPU;
using platform::Ref;
using testsupport::backBufferPixel;
using testsupport::rect;
using testsupport::registerClip;

const platform::ClassInfo* classNamed(const std::string& name) {
    return platform::ClassRegistry::instance().find(name);
}

// The page's buttons at known places; the screen's one button elsewhere.
void registerTestClips() {
    registerClip("pg_test_clip", "<g id=\"mc_button_red\" transform=\"translate(100,50)\">" + rect(40, 40) +
                                     "</g><g id=\"mc_button_green\" transform=\"translate(300,200)\">" +
                                     rect(40, 40, "#00ff00") + "</g>");
    registerClip("screen_tst_clip", "<g id=\"mc_close\">" + rect(20, 20, "#0000ff") + "</g>");
}

class TestScreen : public ScreenGPU {
    PLATFORM_CLASS(TestScreen, ScreenGPU)
protected:
    explicit TestScreen(Page* p) : ScreenGPU(p, classNamed("screen_tst_clip"), "tst") {}
};

class TestPage : public PageGPU {
    PLATFORM_CLASS(TestPage, PageGPU)
public:
    TestScreen* screen_tst = nullptr;
    int asynchronous_complete = 0;

protected:
    TestPage() = default;
    void entitiesReady() override {
        Super::entitiesReady();
        screen_tst = addScreenClass<TestScreen>("tst");
    }
};

PLATFORM_DEFINE_CLASS(TestScreen, "com.trevalon.test", )
PLATFORM_DEFINE_CLASS(TestPage, "com.trevalon.test", )

class PageGPUTest : public testsupport::GpuStageTest {
protected:
    void SetUp() override {
        GpuStageTest::SetUp();
        application::global::A::setScale(1);
        registerTestClips();
    }
    void TearDown() override {
        if (page) page->destroy();
        page = nullptr;
        application::global::A::reset();
        GpuStageTest::TearDown();
    }

    // A started page that counts its completion notices.
    void makePage(const platform::ClassInfo* clipClass) {
        page = platform::cast<TestPage>(TestPage::staticClass().create());
        ASSERT_NE(page, nullptr);
        page->addEventListener(PageGPU::EVENT_ASYNCHRONOUS_COMPLETE,
                               platform::Function::of([this](platform::Notice*) { ++page->asynchronous_complete; }));
        page->start(nullptr, clipClass);
    }
    // A started page, run until it reports its capture complete.
    void startPage(const platform::ClassInfo* clipClass) {
        makePage(clipClass);
        for (int i = 0; i < 600 && !page->ready; ++i) frames(1);
        ASSERT_TRUE(page->ready);
    }
    static void frames(int n) { platform::FrameLoop::instance().runFrames(n); }
    // The page's whole frame, read back before it is presented.
    uint32_t drawnPixel(int x, int y) {
        page->update();
        page->render(true, false);
        return backBufferPixel(x, y);
    }
    // Runs the page's screen queue until the screen is revealed.
    void reveal(Screen* s) {
        page->requestScreen(s);
        for (int i = 0; i < 600 && !s->is_revealed; ++i) frames(1);
        ASSERT_TRUE(s->is_revealed);
    }

    Ref<TestPage> page;
};

TEST_F(PageGPUTest, CapturesItsClipRebuildsItsGroupAndDrawsIt) {
    startPage(classNamed("pg_test_clip"));
    EXPECT_EQ(page->asynchronous_complete, 1);
    ASSERT_NE(page->group, nullptr);
    game::entity::Entity* red = page->getQuick("mc_button_red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(page->get(page->group->name() + "_mc_button_red"), red);
    EXPECT_EQ(page->getById(red->id), red);
    EXPECT_EQ(page->getQuick("mc_nothing"), nullptr);
    EXPECT_NE(page->getQuick("mc_button_green"), nullptr);

    EXPECT_EQ(drawnPixel(120, 70), 0xFF0000u);
    EXPECT_EQ(drawnPixel(320, 220), 0x00FF00u);
    EXPECT_EQ(drawnPixel(200, 130), 0x000000u) << "the clear colour between the buttons";
}

TEST_F(PageGPUTest, APageLeftDuringItsCaptureReportsNothingMore) {
    makePage(classNamed("pg_test_clip"));
    frames(2);  // the capture has begun
    page->destroy();
    frames(60);
    EXPECT_FALSE(page->ready);
    EXPECT_EQ(page->asynchronous_complete, 0);
    EXPECT_EQ(page->graphics, nullptr);
    page = nullptr;
}

TEST_F(PageGPUTest, AfterAContextLossThePageDrawsItsButtonsAgain) {
    startPage(classNamed("pg_test_clip"));
    ASSERT_EQ(drawnPixel(120, 70), 0xFF0000u);
    platform::GpuSlot::first().loseContext();
    frames(2);
    ASSERT_TRUE(GPU::context && GPU::context->alive());
    EXPECT_EQ(drawnPixel(120, 70), 0xFF0000u);
    EXPECT_EQ(drawnPixel(320, 220), 0x00FF00u);
}

TEST_F(PageGPUTest, APageWithoutAClipClassIsReadyWithoutAGroup) {
    startPage(nullptr);
    EXPECT_EQ(page->asynchronous_complete, 1);
    EXPECT_EQ(page->group, nullptr);
    EXPECT_EQ(page->getQuick("mc_button_red"), nullptr);
    EXPECT_EQ(drawnPixel(120, 70), 0x000000u);
}

TEST_F(PageGPUTest, DrawsTheFramesThatChangedFromTransitionOnUntilTransitionOff) {
    startPage(classNamed("pg_test_clip"));
    GPU::auto_refresh = true;  // as the context page leaves it
    page->transitionOnComplete();
    EXPECT_FALSE(GPU::auto_refresh) << "the page alone clears and presents";
    const uint64_t presented = GPU::context->presentCount();
    frames(3);
    EXPECT_EQ(GPU::context->presentCount(), presented + 1) << "its first frame, then none while nothing changes";
    page->getQuick("mc_button_red")->mark_for_destroy = true;
    frames(2);
    EXPECT_EQ(GPU::context->presentCount(), presented + 2) << "the frame where a button went";
    // Once both back buffers hold a frame of the page, a change is drawn round itself only.
    const uint64_t partial = GPU::context->partialFrames();
    page->getQuick("mc_button_green")->mark_for_destroy = true;
    frames(2);
    EXPECT_EQ(GPU::context->presentCount(), presented + 3);
    EXPECT_EQ(GPU::context->partialFrames(), partial + 1);
    page->transitionOff(false);
    EXPECT_TRUE(GPU::auto_refresh);
}

TEST_F(PageGPUTest, ARevealedScreenIsDrawnOverThePageAndTakesThePointer) {
    startPage(classNamed("pg_test_clip"));
    TestScreen* s = page->screen_tst;
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 600 && !s->ready; ++i) frames(1);
    ASSERT_TRUE(s->ready);
    ASSERT_NE(s->cover_entity(), nullptr);
    ASSERT_NE(s->screen_group(), nullptr);
    EXPECT_FALSE(s->gpu_active);

    reveal(s);
    EXPECT_TRUE(s->gpu_active);
    EXPECT_FALSE(page->interactions()->active()) << "the page's entities are out of reach";
    EXPECT_TRUE(s->interactions()->active());
    frames(20);  // past the 0.3-s fade-in
    EXPECT_DOUBLE_EQ(s->cover_entity()->alpha, 1);
    // The cover, 0x222222 at the chrome's 0.8, is drawn over the red button.
    const uint32_t covered = drawnPixel(120, 70);
    EXPECT_NEAR(static_cast<int>(covered >> 16), 0.8 * 0x22 + 0.2 * 0xFF, 2);
    EXPECT_NEAR(static_cast<int>(covered & 0xFF), 0.8 * 0x22, 2);

    s->close();
    EXPECT_FALSE(s->gpu_active) << "a removed screen is not drawn from that moment";
    EXPECT_FALSE(s->interactions()->active());
    EXPECT_TRUE(page->interactions()->active());
    EXPECT_EQ(drawnPixel(120, 70), 0xFF0000u);
}

// One frame of a drawing page: the scenes are stepped (a removal takes
// effect) before the page and then the screen are drawn, and the presented
// frame holds all of it.
TEST_F(PageGPUTest, AFrameStepsTheScenesThenDrawsPageAndScreensAndPresents) {
    startPage(classNamed("pg_test_clip"));
    TestScreen* s = page->screen_tst;
    for (int i = 0; i < 600 && !s->ready; ++i) frames(1);
    page->transitionOnComplete();
    reveal(s);
    frames(20);
    page->getQuick("mc_button_red")->mark_for_destroy = true;
    GPU::grab_freeze_frame_on_present();
    const uint64_t presented = GPU::context->presentCount();
    frames(1);
    EXPECT_EQ(GPU::context->presentCount(), presented + 1);
    ASSERT_NE(GPU::freeze_frame, nullptr);
    auto channel = [](uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
    const uint32_t removed = GPU::freeze_frame->getPixel32(120, 70);
    EXPECT_NEAR(channel(removed, 16), 0.8 * 0x22, 2) << "the removed button is not drawn; the cover is";
    const uint32_t green = GPU::freeze_frame->getPixel32(320, 220);
    EXPECT_NEAR(channel(green, 8), 0.8 * 0x22 + 0.2 * 0xFF, 2) << "the screen's cover is drawn over the page";
    EXPECT_EQ(page->getQuick("mc_button_red"), nullptr);
    page->transitionOff(false);
}

TEST_F(PageGPUTest, ExcludedChildrenStayDisplayObjectsInTheScreensClip) {
    startPage(classNamed("pg_test_clip"));
    auto exclusions = platform::Array::of({platform::Value("mc_close")});
    Ref<TestScreen> s = tool::MultiEvent::create<TestScreen>(
        nullptr, platform::Bag::of({{"entity_exclusions", platform::Value(exclusions)}}), page.get());
    for (int i = 0; i < 600 && !s->ready; ++i) frames(1);
    ASSERT_TRUE(s->ready);
    EXPECT_EQ(exclusions->length(), 1) << "the pipeline was handed a list of its own";
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_NE(s->clip()->getChildByName("mc_close"), nullptr);
    ASSERT_NE(s->screen_group(), nullptr);
    EXPECT_EQ(s->get(s->screen_group()->name() + "_mc_close"), nullptr) << "not captured";
    s->destroy();
}

TEST_F(PageGPUTest, AScreenPreparedAgainDuringItsFadeOutStaysActive) {
    startPage(classNamed("pg_test_clip"));
    TestScreen* s = page->screen_tst;
    for (int i = 0; i < 600 && !s->ready; ++i) frames(1);
    reveal(s);
    frames(20);
    s->close();
    frames(5);  // the 0.3-s fade-out has begun
    ASSERT_GT(s->cover_entity()->alpha, 0);
    ASSERT_LT(s->cover_entity()->alpha, 1);
    reveal(s);
    frames(30);  // past the end the fade-out would have had
    EXPECT_TRUE(s->gpu_active);
    EXPECT_DOUBLE_EQ(s->cover_entity()->alpha, 1);
}

}  // namespace
}  // namespace ui
