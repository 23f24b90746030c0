// Check clips, check groups with their error glow, and sliders dragged along
// their track.
#include "FormFixture.h"

#include "helpers/Drag.h"
#include "helpers/Numbers.h"
#include "platform/display/Clip.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"

using namespace formtest;
using platform::Sprite;

namespace {

// A one-frame check: a tick child, and an error marker when asked.
Ref<Sprite> tickBox(bool withMarker = false) {
    // The form finds the parts by the names "mc_check" and "mc_error", so they must stay as
    // written.
    auto clip = make<platform::Clip>();
    auto tick = make<platform::Shape>();
    tick->setName("mc_check");
    clip->addChild(tick);
    if (withMarker) {
        auto marker = make<platform::Shape>();
        marker->setName("mc_error");
        // Starts the marker visible, so that a test can see registration hide it.
        marker->setAlpha(1);
        clip->addChild(marker);
    }
    return clip;
}

Ref<Sprite> twoFrames() {
    // This clip has no tick child, so its frame shows the state: 1 for unselected, 2 for selected.
    auto clip = make<platform::Clip>();
    clip->setTotalFrames(2);
    return clip;
}

// Reads the tick's opacity, 1 when selected and 0 when not. It needs a clip from tickBox, since
// the child is dereferenced unchecked.
double tickAlpha(Sprite* clip) { return clip->getChildByName("mc_check")->alpha(); }

// Sends the click straight to the clip, so the checks need neither a place on the stage nor a hit
// area.
void click(Sprite* clip) { clip->dispatchEvent(make<platform::Notice>("click")); }

const platform::GlowFilter* glow(Sprite* clip) {
    // Gives null unless the clip has exactly one filter and that one is a glow, so a glow added
    // twice would fail the test too. The pointer belongs to the clip's list and must not be used
    // after the filters change.
    const auto& list = clip->filterList();
    return list.size() == 1 ? dynamic_cast<const platform::GlowFilter*>(list[0].get()) : nullptr;
}

struct FormChecks : FormStage {};

TEST_F(FormChecks, AGroupIsASingleChoiceAndEveryClickIsAnnounced) {
    makeForm();
    std::vector<Ref<Sprite>> clips = {tickBox(), tickBox(), tickBox()};
    int32_t id = form->addCheckGroup(clips);
    Heard heard;
    heard.on(*form, {"event_change", "event_check_change"});
    click(clips[1].get());
    // The second click on the same option changes nothing but is announced all the same: three
    // clicks give three pairs of events.
    click(clips[1].get());
    EXPECT_TRUE(form->getCheckSelected(clips[1].get())) << "clicking the selected option keeps it";
    EXPECT_EQ(tickAlpha(clips[1].get()), 1);
    click(clips[2].get());
    EXPECT_FALSE(form->getCheckSelected(clips[1].get()));
    EXPECT_EQ(tickAlpha(clips[1].get()), 0) << "the previous option's tick is hidden";
    EXPECT_EQ(form->getCheckIndexSelected(id), 2);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"event_change", "event_check_change", "event_change",
                                                     "event_check_change", "event_change", "event_check_change"}));
    // The lookup by clip and the lookup by id lead to the same group, even for an option that is
    // not selected.
    EXPECT_EQ(form->getCheckGroup(clips[0].get()), form->getCheckGroupFromId(id));
}

TEST_F(FormChecks, GroupIdsNeverTakeTheMarkOfNoGroup) {
    // Sets the id counter back, so the group below gets the first id it hands out. That is the
    // case in which an id could collide with 0, the mark of a check without a group.
    helpers::Numbers::resetDynamicId();
    makeForm();
    auto alone = tickBox();
    std::vector<Ref<Sprite>> clips = {tickBox(), tickBox()};
    int32_t id = form->addCheckGroup(clips);
    form->addCheck(alone.get());
    EXPECT_NE(id, 0);
    EXPECT_EQ(form->getCheckGroup(alone.get()), nullptr);
    click(alone.get());
    click(clips[0].get());
    EXPECT_TRUE(form->getCheckSelected(alone.get())) << "a group's click leaves a lone check alone";
    // A lone check toggles, so its second click deselects it, unlike a selected option of a group,
    // which stays on.
    click(alone.get());
    EXPECT_FALSE(form->getCheckSelected(alone.get()));
}

TEST_F(FormChecks, PreselectedPositionsAndTwoFrameClips) {
    makeForm();
    std::vector<Ref<Sprite>> clips = {twoFrames(), twoFrames(), twoFrames()};
    // Positions 0 and 2 are both selected at registration. The single choice is enforced by
    // clicks, not by the preselection.
    int32_t id = form->addCheckGroup(clips, nullptr, true, true, {0, 2});
    auto frame = [](const Ref<Sprite>& c) { return static_cast<platform::Clip*>(c.get())->currentFrame(); };
    EXPECT_EQ(frame(clips[0]), 2);
    EXPECT_EQ(frame(clips[1]), 1);
    EXPECT_EQ(frame(clips[2]), 2);
    // With two options selected, the index is that of the first one.
    EXPECT_EQ(form->getCheckIndexSelected(id), 0);
    click(clips[1].get());
    // One click clears both preselected options, not just the one reported by the index.
    EXPECT_EQ(frame(clips[0]), 1);
    EXPECT_EQ(frame(clips[1]), 2);
    EXPECT_EQ(frame(clips[2]), 1);
    form->deselectAllFromGroup(clips);
    // The index alone can't tell an empty group from one with its first option selected.
    EXPECT_EQ(form->getCheckIndexSelected(id), 0) << "no selection reads as the first position";
    form->setCheck(clips[2].get());
    EXPECT_EQ(form->getCheckIndexSelected(id), 2);
}

TEST_F(FormChecks, UnselectedGroupsAndChecksFailWithTheirDisplays) {
    makeForm();
    auto terms = tickBox(true);
    auto termsItem = form->addCheck(terms.get());
    EXPECT_EQ(terms->getChildByName("mc_error")->alpha(), 0) << "registration clears the marker";
    std::vector<Ref<Sprite>> first = {tickBox(), tickBox()};
    // One clip without a marker and one with, to show that the error display is chosen for each
    // clip and not for the group as a whole.
    std::vector<Ref<Sprite>> second = {tickBox(), tickBox(true)};
    form->addCheckGroup(first);
    form->addCheckGroup(second);
    auto failures = form->validate();
    // One failure for the lone check and one for each group, in the order of registration. A group
    // fails once, however many clips it has.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].item, termsItem);
    EXPECT_EQ(failures[0].message, "Please accept the conditions");
    EXPECT_EQ(failures[1].group, first);
    EXPECT_EQ(failures[2].group, second);
    EXPECT_EQ(failures[2].message, "Please make a selection from the provided options");
    EXPECT_EQ(terms->getChildByName("mc_error")->alpha(), 1);
    EXPECT_EQ(second[1]->getChildByName("mc_error")->alpha(), 1);
    const platform::GlowFilter* g = glow(first[0].get());
    ASSERT_NE(g, nullptr) << "a check without a marker glows red";
    EXPECT_EQ(g->color, 0xFF0000u);
    EXPECT_EQ(g->blurX, 8);
    EXPECT_EQ(g->blurY, 8);
    EXPECT_EQ(g->strength, 180);
    // The clip without a marker glows, although its neighbour in the same group shows the marker
    // instead.
    EXPECT_TRUE(second[0]->filterList().size() == 1);

    click(first[1].get());
    EXPECT_TRUE(first[1]->filterList().empty()) << "the next click removes the glow";
    // The click both accepts the conditions and hides the marker, so the last validation below has
    // nothing left to report here.
    click(terms.get());
    EXPECT_EQ(terms->getChildByName("mc_error")->alpha(), 0);
    click(second[0].get());
    EXPECT_TRUE(form->validate().empty());
    EXPECT_TRUE(first[0]->filterList().empty()) << "a passing pass clears every display";
}

// A track 100 wide from x 10.5 (edges 10.5 and 110.5) and a handle with its value text.
Ref<Sprite> slider() {
    // The handle is drawn from -5 to 5, so its x is the middle of the handle and can be compared
    // directly with places on the track. The value text is a child of the handle and moves with
    // it.
    auto clip = make<Sprite>();
    auto path = make<platform::Shape>();
    path->setName("mc_path");
    path->graphics()->beginFill(0x888888);
    path->graphics()->drawRect(0, 0, 100, 4);
    path->setX(10.5);
    path->setY(8);
    auto handle = make<Sprite>();
    handle->setName("mc_handle");
    handle->graphics()->beginFill(0x0000FF);
    handle->graphics()->drawRect(-5, -10, 10, 20);
    handle->setY(10);
    auto value = make<TextField>();
    value->setName("txt_value");
    handle->addChild(value);
    clip->addChild(path);
    clip->addChild(handle);
    return clip;
}

std::string shown(Sprite* s) {
    // Looks the text up in two steps, handle first and then its field. The casts rely on the
    // structure and names that slider() sets up.
    auto* handle = static_cast<Sprite*>(s->getChildByName("mc_handle"));
    return static_cast<TextField*>(handle->getChildByName("txt_value"))->text();
}

TEST_F(FormChecks, SlidersShowTheirValueAtAPercent) {
    makeForm();
    struct Case {
        double percent;
        bool withRange;
        int rounding;
        double handleX;
        const char* text;
    };
    // The handle's x is 10.5 plus the percent, as the track is 100 wide: 33.3 gives 43.8. The text
    // shows the percent itself, or its share of the range 0 to 10 if there is one. It comes from
    // the given percent and not from the handle: at 12.5 the place would read back as (23 - 11) /
    // 99 * 10, or 1.21, and not 1.25.
    const Case cases[] = {{50, true, 0, 60.5, "5"},
                          {33.3, false, 0, 43.8, "33"},
                          {33.3, false, 1, 43.8, "33.3"},
                          {12.5, true, 2, 23, "1.25"},
                          {0, true, 0, 10.5, "0"}};
    for (const Case& c : cases) {
        auto s = slider();
        // The rounding has to be set before addSlider, which writes the text during registration.
        form->slider_rounding = c.rounding;
        auto bag = platform::Bag::of({});
        if (c.withRange) bag->set("range", make<base::Range>(0, 10));
        form->addSlider(s.get(), c.percent, nullptr, nullptr, true, bag);
        EXPECT_NEAR(s->getChildByName("mc_handle")->x(), c.handleX, 1e-9) << c.percent;
        EXPECT_EQ(shown(s.get()), c.text) << c.percent;
    }
    // Placement uses the exact edges, reading the rounded ones (11 and 110).
    auto s = slider();
    form->addSlider(s.get(), 100);
    // The handle stands at 110.5 but is read against 11 to 110, so the ratio is 99.5 / 99,
    // slightly above 1.
    EXPECT_GT(form->getSliderRatio(s.get()), 1);
    EXPECT_NEAR(form->getSliderValue(s.get()), (110.5 - 11) / 99 * 100, 1e-9);
}

TEST_F(FormChecks, DraggingTheHandleMovesAlongTheTrackAndReportsTheValue) {
    makeForm();
    auto s = slider();
    // Unlike the clicks above, a drag uses real pointer input, so the slider has to be on the
    // stage to be hit.
    stage->addChild(s);
    auto bag = platform::Bag::of({{"range", make<base::Range>(0, 200)}});
    auto item = form->addSlider(s.get(), 50, nullptr, nullptr, true, bag);
    Heard heard;
    heard.on(*form, {"event_slider_start", "event_slider_end"});
    platform::LogCapture log;
    auto* handle = s->getChildByName("mc_handle");
    stage->pointerDown(60.5, 10);
    EXPECT_EQ(form->active_slider, item);
    EXPECT_EQ(form->event_item, item);
    // The edges 10.5 and 110.5 become 11 and 110: the drag limits are rounded inwards and stay
    // within the track.
    EXPECT_TRUE(log.contains("Form - handle start 11 110"));
    // The pointer leaves the slider far below, but the drag goes on and takes just the horizontal
    // movement.
    stage->pointerMove(80.5, 300);
    EXPECT_NEAR(handle->x(), 80.5, 1e-9);
    EXPECT_EQ(handle->y(), 10) << "the handle keeps to its line";
    EXPECT_EQ(shown(s.get()), "140");  // (80.5 - 11) / 99 of 200, rounded
    stage->pointerMove(400, 10);
    // The handle stops at the rounded edge, 110. That gives (110 - 11) / 99 = 1, so a drag can
    // reach exactly the full 200.
    EXPECT_EQ(handle->x(), 110);
    EXPECT_EQ(shown(s.get()), "200");
    // The release happens far from the handle and must still end the drag, clearing both the
    // form's active slider and the shared drag state.
    stage->pointerUp(400, 10);
    EXPECT_EQ(form->active_slider, nullptr);
    EXPECT_FALSE(helpers::Drag::active);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"event_slider_start", "event_slider_end"}));
    EXPECT_EQ(form->getSliderValue(s.get()), 200);
}

}  // namespace
