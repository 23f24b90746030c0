// The unit base: settings from the bag and the element's attributes, the
// data-property map, the shared clip, the preloader, the life cycle and the
// pointer callbacks and link.
#include "ProbeUnit.h"

#include "support/StandInBrowser.h"

#include "helpers/Clip.h"

#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/xml/XMLList.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Bag;
using platform::DisplayContainer;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Value;
using platform::XML;
using units::UnitBase;
using unitstest::ProbeUnit;

namespace {

Ref<XML> xml(const char* markup) { return XML::parse(markup); }

// Builds the base class itself, which has no clip yet. Null markup gives a unit without an
// element, so the bag is then the one source of settings.
Ref<UnitBase> plainUnit(const char* markup, const Ref<Bag>& bag = nullptr) {
    return UnitBase::create<UnitBase>(markup ? xml(markup) : nullptr, bag);
}

}  // namespace

TEST(UnitSettings, AnAttributeWinsOverTheBagAndIsWrittenIntoIt) {
    auto bag = Bag::of({{"width", 200}, {"height", 40}});
    auto unit = plainUnit(R"(<item width="300" pHeight="12"/>)", bag);
    EXPECT_DOUBLE_EQ(unit->pWidth, 300);
    // The bag's height and the element's pHeight reach the same member, and the attribute's 12
    // beats the bag's 40.
    EXPECT_DOUBLE_EQ(unit->pHeight, 12) << "a numeric member takes the attribute's text converted";
    EXPECT_EQ(bag->get("width"), Value("300")) << "the caller's bag holds the attribute after construction";
    // Compared as references: the unit keeps the caller's own bag. Since attributes are written
    // into it, a bag used for two units would carry the first one's attributes to the second.
    EXPECT_EQ(unit->pProps, bag);
}

// A rule that took non-empty text as true would fail on "no" and "false", so both are in the table
// beside their opposites.
TEST(UnitSettings, TextsSetBooleansByTheTruthRule) {
    struct Case {
        const char* text;
        bool expected;
    };
    for (const Case& c : {Case{"yes", true}, Case{"true", true}, Case{"no", false}, Case{"false", false}}) {
        // The bag first says the opposite, so the attribute is seen to win.
        auto bag = Bag::of({{"fade", !c.expected}, {"has_duration", !c.expected}});
        std::string markup = std::string("<item fade=\"") + c.text + "\" has_duration=\"" + c.text + "\"/>";
        auto unit = plainUnit(markup.c_str(), bag);
        EXPECT_EQ(unit->fade(), c.expected) << c.text;
        EXPECT_EQ(unit->has_duration(), c.expected) << c.text;
    }
}

TEST(UnitSettings, UnknownKeysAreDroppedQuietlyAndBadValuesLogged) {
    platform::LogCapture log;
    auto unit = plainUnit(R"(<item colour_of_moon="blue" x:background_alpha="0.5" xmlns:x="urn:x"/>)");
    EXPECT_DOUBLE_EQ(unit->background_alpha, 0.5) << "an attribute is written under its local name";
    // Must be checked before the second unit is built, because the same capture then receives that
    // unit's error line.
    EXPECT_TRUE(log.lines().empty());

    auto bad = plainUnit(R"(<item clip="not a display object" pWidth="7"/>)");
    EXPECT_EQ(bad->clip, nullptr);
    EXPECT_DOUBLE_EQ(bad->pWidth, 7) << "the other keys still apply";
    EXPECT_EQ(log.count("Objects - addProps ERROR - this key: clip"), 1u);
}

TEST(UnitSettings, WithoutBagOrElementEveryDefaultStays) {
    auto unit = plainUnit(nullptr);
    EXPECT_EQ(unit->pType, "unit_base");
    EXPECT_EQ(unit->pId, Value(0));
    EXPECT_DOUBLE_EQ(unit->pWidth, 0);
    EXPECT_DOUBLE_EQ(unit->background_colour, 0xFFFFFF);
    // NaN is unequal to itself, so an equality check could not confirm this default.
    EXPECT_TRUE(std::isnan(unit->loader_colour()));
    EXPECT_TRUE(unit->fade());
    EXPECT_EQ(unit->sizing, "scale_min");
    EXPECT_EQ(unit->pProps, nullptr);
    // With no element to read, a lookup gives null and does not fail.
    EXPECT_TRUE(unit->getData("anything", nullptr, "attribute").isNull());
}

TEST(UnitDataProps, RegistrationKeepsTheFirstAndOverridesReplace) {
    // Maps the logical name "text" to the attribute "label", so the name asked for and the name in
    // the markup differ.
    auto types = Bag::of({{"text", Bag::of({{"name", "label"}, {"type", "attribute"}})}});
    auto unit = plainUnit(R"(<item label="Hello">Body<child/></item>)", Bag::of({{"pDataTypes", types}}));
    // A bag override is applied at construction; a later registration cannot undo it.
    unit->registerDataProp("text", "text");
    // Had the registration replaced the override, this would read the element's own text, Body.
    EXPECT_EQ(unit->getData("text"), Value("Hello"));

    // Two registrations of one name with different kinds: the entry stays "node", as the first
    // call made it.
    unit->registerDataProp("first", "node");
    unit->registerDataProp("first", "attribute");
    EXPECT_EQ(unit->dataProp("first")->type, "node");
    unit->overrideDataProp("first", "label", "attribute", false);
    EXPECT_EQ(unit->dataProp("first")->type, "node") << "no override without the flag when an entry exists";
    // With neither kind nor flag given, the call replaces the existing entry and makes it read an
    // attribute.
    unit->overrideDataProp("first", "label");
    EXPECT_EQ(unit->getData("first"), Value("Hello"));
}

TEST(UnitDataProps, LookupsFollowTheirKinds) {
    auto unit = plainUnit(R"(<ns:item xmlns:ns="urn:n" a="1">Words<kid n="1"/><kid n="2"/></ns:item>)");
    unit->registerDataProp("body", "text");
    unit->registerDataProp("kids", "list");
    unit->registerDataProp("self", "node_name");

    EXPECT_EQ(unit->getData("a", nullptr, "attribute"), Value("1")) << "a name without entry uses the type given";
    EXPECT_TRUE(unit->getData("missing", nullptr, "attribute").isNull());
    EXPECT_EQ(unit->attribute("a"), std::optional<std::string>("1"));
    EXPECT_EQ(unit->attribute("missing"), std::nullopt);

    // The fourth argument skips the entry's mapped name. No match gives an empty list and not
    // null, so the length can be read directly. The value stays in a variable so that the list
    // outlives the raw pointer taken from it.
    Value held = unit->getData("kids", nullptr, "", true);
    auto* kids = held.as<platform::XMLList>();
    ASSERT_NE(kids, nullptr);
    EXPECT_EQ(kids->length(), 0u) << "useName looks the logical name itself up: no child is named kids";
    // The logical name "kids" now points at children called "kid", so the same request finds two.
    unit->overrideDataProp("kids", "kid", "list");
    held = unit->getData("kids");
    kids = held.as<platform::XMLList>();
    ASSERT_NE(kids, nullptr);
    ASSERT_EQ(kids->length(), 2u);
    EXPECT_EQ(kids->at(1)->attribute("n"), "2");
    EXPECT_EQ(unit->getData("nothing", nullptr, "list").as<platform::XMLList>()->length(), 0u);

    // The node name keeps its prefix, unlike attributes, which become settings under their local
    // names.
    EXPECT_EQ(unit->getData("self"), Value("ns:item"));
    auto* text = unit->getNode("body").as<XML>();
    ASSERT_NE(text, nullptr) << "the entry's kind decides, even through getNode";
    EXPECT_TRUE(text->isText());
    EXPECT_EQ(text->textValue(), "Words");
    // No entry is called "kid", so the name is looked up as it stands, and the first of the two
    // children comes back.
    EXPECT_EQ(unit->getNode("kid").as<XML>()->attribute("n"), "1");
    // An unknown kind gives null, even though an attribute of that name exists.
    EXPECT_TRUE(unit->getData("a", nullptr, "no_such_kind").isNull());

    auto bag = unit->addDataAttributesToObject(unit->pData, make<Bag>());
    EXPECT_EQ(bag->get("a"), Value("1"));
}

TEST(UnitLifeCycle, DisplayedRunsTheRestInOrderByNameOnly) {
    auto unit = UnitBase::create<ProbeUnit>(nullptr, Bag::of({{"fade", false}}));
    std::vector<std::string> log;
    unitstest::recordEvents(unit.get(), log);
    // Everything after the display runs inside this call, so the log can be compared at once. The
    // probe loaded during construction, before the recorder listened, which is why "loaded" is
    // missing from the list.
    unit->doDisplayed();
    EXPECT_EQ(log, (std::vector<std::string>{"displayed", "ready", "commenced", "complete"}));
    EXPECT_TRUE(unit->displayed() && unit->ready() && unit->commenced() && unit->complete());
    EXPECT_EQ(unit->event(), "") << "life-cycle events leave the generic channel alone";
    log.clear();
    // The unit is complete already, so start sends nothing more.
    unit->start();
    EXPECT_TRUE(log.empty()) << "complete at most once";
}

TEST(UnitLifeCycle, DurationWaitsForStartAndPresetFlags) {
    struct Case {
        const char* name;
        Ref<Bag> bag;
        bool startFirst;
        std::vector<std::string> expected;
    };
    // With has_duration, display sends no ready or commenced and complete waits for start. A start
    // before display sends complete at once, and the later display does not repeat it. A preset
    // complete flag holds its notice back for good, even through start. Preset ready and commenced
    // flags do not: both notices are still sent.
    const std::vector<Case> cases = {
        {"duration", Bag::of({{"has_duration", true}}), false, {"displayed", "complete"}},
        {"start first", nullptr, true, {"complete", "displayed", "ready", "commenced"}},
        {"complete preset", Bag::of({{"complete", true}}), false, {"displayed", "ready", "commenced"}},
        {"ready preset",
         Bag::of({{"ready", true}, {"commenced", true}}),
         false,
         {"displayed", "ready", "commenced", "complete"}},
    };
    for (const Case& c : cases) {
        auto unit = UnitBase::create<ProbeUnit>(nullptr, c.bag);
        std::vector<std::string> log;
        unitstest::recordEvents(unit.get(), log);
        // start runs once in each case, on one side of the display or the other, so the order of
        // the log shows what start itself adds.
        if (c.startFirst) unit->start();
        unit->doDisplayed();
        if (!c.startFirst) unit->start();
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(UnitLifeCycle, TheLoadedCallbackRunsBeforeTheNotice) {
    std::vector<std::string> log;
    // The callback reads loaded() as it runs, so the log also proves that the flag is set before
    // the callback is called.
    auto callback = Function::of([&](UnitBase* u) { log.push_back(u->loaded() ? "callback loaded" : "callback"); });
    auto probe = UnitBase::create<ProbeUnit>(nullptr, Bag::of({{"pLoadedFunc", callback}}));
    EXPECT_EQ(log, (std::vector<std::string>{"callback loaded"})) << "loaded within its construction";
    log.clear();
    unitstest::recordEvents(probe.get(), log);
    // Unlike complete, loading can be announced again: a second call runs the callback and sends
    // the notice once more.
    probe->doLoaded();
    EXPECT_EQ(log, (std::vector<std::string>{"callback loaded", "loaded"}));
}

TEST(UnitClip, TheSharedClipHasItsNamedLayers) {
    auto unit = UnitBase::create<ProbeUnit>(nullptr,
                                            Bag::of({{"width", 100}, {"height", 50}, {"background_colour", 0x336699}}));
    auto* mc = unit->mc();
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(mc->name(), "mc_clip");
    auto* back = dynamic_cast<DisplayContainer*>(mc->getChildAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), "mc_bg");
    EXPECT_EQ(unit->bg(), back);
    EXPECT_DOUBLE_EQ(back->alpha(), 0) << "invisible by default, yet measured";
    EXPECT_TRUE(back->cacheAsBitmap());
    EXPECT_EQ(back->getChildAt(0)->name(), "bg_colour");
    EXPECT_DOUBLE_EQ(unit->getContentWidth(), 100);
    EXPECT_DOUBLE_EQ(unit->getContentHeight(), 50);
    // Without border_widths no side border is built, so callers must expect null here.
    EXPECT_EQ(unit->border_top(), nullptr);

    unit->background_colour = 0xFF0000;
    // Passing true has the square built anew. The old one must leave the background, or
    // numChildren below would be 2.
    auto square = unit->updateBGColour(true);
    EXPECT_EQ(back->getChildAt(0), square.get()) << "a rebuilt square goes to the bottom again";
    EXPECT_EQ(back->numChildren(), 1);
    // A negative width means "leave it": 100 stays, while the height goes from 50 to 120.
    unit->sizeItem(-1, 120);
    EXPECT_DOUBLE_EQ(unit->pWidth, 100);
    EXPECT_DOUBLE_EQ(unit->pHeight, 120);
    EXPECT_DOUBLE_EQ(unit->updateBGColour()->height(), 120);
}

TEST(UnitClip, SideBordersLieOnTheirEdges) {
    // The rectangles carry four sides and not a place: x is left, y is top, width is right and
    // height is bottom. So (1, 2, 3, 4) means left 1, top 2, right 3 and bottom 4, and the colours
    // follow the same order.
    auto bag = Bag::of({{"width", 100},
                        {"height", 50},
                        {"border_widths", platform::Rectangle::of(1, 2, 3, 4)},
                        {"border_colours", platform::Rectangle::of(0x111111, 0x222222, 0x333333, 0x444444)}});
    auto unit = UnitBase::create<ProbeUnit>(nullptr, bag);
    auto* back = dynamic_cast<platform::Sprite*>(unit->bg());
    ASSERT_NE(back, nullptr);
    // The colour square, the top bar and the bottom bar. The left and right sides are lines in the
    // background's own graphics, so they do not count as children.
    ASSERT_EQ(back->numChildren(), 3);
    auto* top = unit->border_top();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(back->getChildAt(1), top) << "directly above the colour square";
    EXPECT_DOUBLE_EQ(top->y(), 0);
    EXPECT_DOUBLE_EQ(top->height(), 2);
    auto* bottom = back->getChildAt(2);
    // The bottom bar starts at the unit's lower edge and reaches from 50 to 54, outside the set
    // height, whereas the top bar lies inside it, from 0 to 2.
    EXPECT_DOUBLE_EQ(bottom->y(), 50);
    EXPECT_DOUBLE_EQ(bottom->height(), 4);
    EXPECT_DOUBLE_EQ(bottom->width(), 100);
    // The lines: right 3 thick at x 100, left 1 thick at x 0, in their colours.
    std::vector<std::pair<double, uint32_t>> strokes;
    // Gathers the strokes that are switched on, in drawing order, so the comparison also fixes
    // that the right side is drawn before the left.
    for (const auto& e : back->graphics()->elements())
        for (const auto& s : e.strokes)
            if (s.style.on()) strokes.emplace_back(s.style.thickness, s.style.color);
    EXPECT_EQ(strokes, (std::vector<std::pair<double, uint32_t>>{{3, 0x333333}, {1, 0x111111}}));
}

TEST(UnitClip, TheFrameBorderGoesUnderEverything) {
    auto none = UnitBase::create<ProbeUnit>(nullptr, Bag::of({{"width", 10}, {"height", 10}}));
    const int before = none->mc()->numChildren();
    none->initBorder();
    EXPECT_EQ(none->mc()->numChildren(), before) << "no frame border while its width is 0";

    // border_width is one number for a frame around the whole unit. It is separate from
    // border_widths, which sets the sides singly.
    auto framed = UnitBase::create<ProbeUnit>(
        nullptr, Bag::of({{"width", 10}, {"height", 20}, {"border_width", 4}, {"border_alpha", 0.5}}));
    framed->initBorder();
    auto* frame = framed->border().get();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(framed->mc()->getChildAt(0), frame);
    // Half the border width outside the unit: -4 / 2 = -2. A stroke 4 thick centred there covers
    // -4 to 0, so the frame meets the unit's edge without covering its content.
    EXPECT_DOUBLE_EQ(frame->x(), -2);
    EXPECT_DOUBLE_EQ(frame->alpha(), 0.5);
    auto bounds = helpers::Clip::bounds(frame);
    EXPECT_NEAR(bounds->width, 14 + 4, 1e-9) << "outline of (10 + 4) by (20 + 4), stroked 4 thick";
}

TEST(UnitPreloader, BuiltNamedAndCentred) {
    auto unit = UnitBase::create<ProbeUnit>(nullptr, Bag::of({{"width", 80}, {"height", 60}}));
    unit->createPreloader();
    auto* p = unit->preloader().get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), "myLoaderDumb");
    EXPECT_EQ(p->parent(), unit->mc());
    // Half of 80 and half of 60: the preloader's own origin goes to the middle of the unit.
    EXPECT_DOUBLE_EQ(p->x(), 40);
    EXPECT_DOUBLE_EQ(p->y(), 30);
    auto* title = platform::getMember(*p, "myText").as<platform::TextField>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Loading...");

    // show_loader off still builds the preloader but gives it no parent, while create_preloader
    // off builds none at all. Code that uses it has to allow for both states.
    auto hidden = UnitBase::create<ProbeUnit>(nullptr, Bag::of({{"show_loader", false}}));
    hidden->createPreloader();
    ASSERT_NE(hidden->preloader(), nullptr);
    EXPECT_EQ(hidden->preloader()->parent(), nullptr);

    auto off = UnitBase::create<ProbeUnit>(nullptr, Bag::of({{"create_preloader", false}}));
    off->createPreloader();
    EXPECT_EQ(off->preloader(), nullptr);
}

TEST(UnitPreloader, AClassNamedByDataMustBeARegisteredDisplayClass) {
    // The first name is not known at all. The second is a registered class, but a unit and not a
    // display class. Both must end in the default preloader and one log line.
    for (const char* name : {"no.such::Class", "com.trevalon.units::UnitBase"}) {
        platform::LogCapture log;
        auto unit = UnitBase::create<ProbeUnit>(xml((std::string("<u preloader_class=\"") + name + "\"/>").c_str()));
        unit->createPreloader();
        ASSERT_NE(unit->preloader(), nullptr) << name;
        EXPECT_EQ(unit->preloader()->name(), "myLoaderDumb");
        EXPECT_EQ(log.count(std::string("UnitBase - unknown preloader class: ") + name), 1u);
    }
}

namespace {

// A unit under the pointer at the stage's top left.
struct OnStage {
    Ref<platform::Stage> stage = make<platform::Stage>();
    Ref<ProbeUnit> unit;
    // Writes the size into the bag it is given, so the bag must not be null and a width or height
    // set by the test is replaced. The 100 by 100 area holds the click point (50, 50) and leaves
    // out (500, 500).
    explicit OnStage(const Ref<Bag>& bag) {
        bag->set("width", 100);
        bag->set("height", 100);
        unit = UnitBase::create<ProbeUnit>(nullptr, bag);
        // The stage takes the clip, since the unit itself is no display object. The probe has
        // built it by the time create returns.
        stage->addChild(unit->clip);
    }
    // Down and up on one spot make a click. The unit receives it although its background has alpha
    // 0.
    void click() {
        stage->pointerDown(50, 50);
        stage->pointerUp(50, 50);
    }
};

}  // namespace

TEST(UnitPointer, CallbacksGetTheUnit) {
    // Declared before the stage and unit, so it outlives the callbacks that hold a reference to
    // it.
    std::vector<std::string> calls;
    auto rec = [&](const char* what) {
        return Function::of([&calls, what](UnitBase* u) { calls.push_back(std::string(what) + " " + u->pType); });
    };
    OnStage s(Bag::of({{"pClickFunc", rec("click")},
                       {"pDownFunc", rec("down")},
                       {"over_func", rec("over")},
                       {"out_func", rec("out")},
                       {"link", "https://site.example/"}}));
    std::vector<std::string> events;
    unitstest::recordEvents(s.unit.get(), events);
    // The pointer has to enter before the click for "over" to come first, and has to leave the
    // area afterwards for "out" to come at all.
    s.stage->pointerMove(50, 50);
    s.click();
    s.stage->pointerMove(500, 500);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"over unit_base", "down unit_base", "click unit_base", "out unit_base"}));
    // CLICK is sent even though a callback handles the click. Over, down and out reach their
    // callbacks without adding a notice to this log.
    EXPECT_EQ(events, (std::vector<std::string>{"CLICK"})) << "the callback wins over the link";
}

TEST(UnitPointer, APreventedClickGoesNoFurther) {
    for (bool prevent : {false, true}) {
        OnStage s(Bag::of({{"pClickFunc", Function::of([] {})}, {"prevent_propagation_click", prevent}}));
        int stageClicks = 0;
        // The stage is an ancestor of the clip, so it hears the click as it bubbles up, unless the
        // unit stops it on the way.
        s.stage->addEventListener("click", Function::of([&] { ++stageClicks; }));
        s.click();
        EXPECT_EQ(stageClicks, prevent ? 0 : 1);
    }
}

class UnitLink : public testsupport::StandInBrowser {};

TEST_F(UnitLink, OnlyWebAddressesOpen) {
    struct Case {
        const char* link;
        bool refused;
    };
    platform::LogCapture log;
    // send_event is a keyword and not an address, so it is neither refused nor opened. The
    // capitals in HTTPS show that the scheme is compared without regard to case.
    for (const Case& c :
         {Case{"file:///etc/passwd", true}, Case{"javascript:alert(1)", true}, Case{"market://details?id=x", true},
          Case{"send_event", false}, Case{"HTTPS://site.example/a", false}}) {
        OnStage s(Bag::of({{"link", c.link}}));
        std::vector<std::string> events;
        unitstest::recordEvents(s.unit.get(), events);
        s.click();
        EXPECT_EQ(events, (std::vector<std::string>{"CLICK"})) << c.link;
        EXPECT_EQ(log.count(std::string("UnitBase - refused link: ") + c.link), c.refused ? 1u : 0u) << c.link;
    }
    // Only the web address reached the opener.
    EXPECT_EQ(opened(1), (std::vector<std::string>{"HTTPS://site.example/a"}));
}

TEST(UnitClasses, DataMayNameOnlyRegisteredUnitClasses) {
    EXPECT_TRUE(UnitBase::isUnitClass("com.trevalon.units::UnitBase"));
    EXPECT_FALSE(UnitBase::isUnitClass("com.trevalon.helpers::Cycle"));
    // A name outside the unit classes gives null, so callers have to check the result before using
    // it.
    EXPECT_EQ(UnitBase::createByName("com.trevalon.helpers::Cycle", nullptr, nullptr), nullptr);
    auto made = UnitBase::createByName("com.trevalon.units::UnitBase", xml(R"(<u width="5"/>)"), nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_DOUBLE_EQ(made->pWidth, 5);
}

TEST(UnitTeardown, DestroyTakesTheClipAwayAndSilencesTheUnit) {
    OnStage s(Bag::of({{"pClickFunc", Function::of([] {})}}));
    s.unit->createPreloader();
    // A reference of its own, because destroy clears the unit's and the parent must still be
    // checked afterwards.
    auto clip = s.unit->clip;
    std::vector<std::string> events;
    unitstest::recordEvents(s.unit.get(), events);
    s.unit->destroy();
    EXPECT_EQ(clip->parent(), nullptr);
    EXPECT_EQ(s.unit->clip, nullptr);
    EXPECT_EQ(s.unit->pClickFunc, nullptr);
    s.unit->destroy();  // a second call is harmless
    // On a live unit start sends complete even before display, so silence here is a real check.
    s.unit->start();
    EXPECT_TRUE(events.empty()) << "listeners went with the teardown";
}
