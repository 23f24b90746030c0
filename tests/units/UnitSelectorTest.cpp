// The selector: pointer forwarding, single selection by request and
// activation, toggling, multiple selection by tint, delete mode with its
// crosses, and deletion that renumbers items, selection and indexes.
#include "ProbeUnit.h"

#include "units/UnitSelector.h"

#include "helpers/Listen.h"

#include "platform/core/Convert.h"
#include "platform/display/PointerNotice.h"

#include <gtest/gtest.h>

using platform::Bag;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Value;
using platform::XML;
using units::UnitBase;
using units::UnitSelector;
using unitstest::ProbeUnit;

namespace {

const std::vector<const char*> kNotices = {
    UnitSelector::ITEM_OVER, UnitSelector::ITEM_OUT,         UnitSelector::ITEM_DOWN, UnitSelector::ITEM_CLICK,
    UnitSelector::REQUEST,   UnitSelector::REQUEST_DESELECT, UnitSelector::ACTIVATED, UnitSelector::DESELECTED,
    UnitSelector::KILL,      UnitSelector::ITEM_DELETE};

// A selector over `count` probe items, each 40 by 20 and built from its own
// child <item n="i"/> of the selector's data, with every notice recorded.
struct Fixture {
    Ref<UnitSelector> selector;
    std::vector<std::string> log;
    int named = 0;

    explicit Fixture(int count, const Ref<Bag>& bag = nullptr, const char* extraChild = nullptr) {
        std::string markup = "<list>";
        for (int i = 0; i < count; ++i) {
            if (extraChild && i == 1) markup += extraChild;
            markup += "<item n=\"" + std::to_string(i) + "\"/>";
        }
        markup += "</list>";
        selector = UnitBase::create<UnitSelector>(XML::parse(markup), bag);
        for (const Ref<XML>& e : selector->pData->elements("item"))
            selector->add(UnitBase::create<ProbeUnit>(e, Bag::of({{"width", 40}, {"height", 20}})));
        // The generic channel hears each notice as it is sent, ahead of the
        // selector's own listeners of the name.
        helpers::Listen::listen(selector.get(), "event", Function::of([this] { log.push_back(selector->event()); }));
        for (const char* name : kNotices)
            helpers::Listen::listen(selector.get(), name, Function::of([this] { ++named; }));
    }
    void click(int index) { selector->item(index)->doClick(nullptr); }
    std::vector<int32_t> ids() const {
        std::vector<int32_t> out;
        for (auto& [i, unit] : selector->items()) {
            EXPECT_EQ(platform::toInt32(unit->pId), i) << "an item's pId is its index";
            out.push_back(i);
        }
        return out;
    }
    std::string label(int index) const { return selector->item(index)->pData->attribute("n"); }
};

std::vector<std::string> sweep(int count, std::vector<std::string> before, std::vector<std::string> after) {
    for (int i = 0; i < count; ++i) {
        before.push_back("item_over");
        before.push_back("item_out");
    }
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

bool tinted(const platform::DisplayObject* clip) {
    const auto& t = clip->colorTransformRef();
    return t.redMultiplier != 1 || t.redOffset != 0;
}

}  // namespace

TEST(UnitSelector, TheEmptyClipAndItsItems) {
    Fixture f(3, Bag::of({{"pId", 7}}));
    EXPECT_EQ(f.selector->clip->name(), "mc_unit_grid_7");
    EXPECT_EQ(f.selector->item_count(), 3);
    EXPECT_EQ(f.ids(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(f.selector->item(0)->clip->parent(), nullptr) << "the selector places nothing";
    EXPECT_EQ(f.selector->item(5), nullptr);
    EXPECT_EQ(f.selector->itemClip(-1), nullptr);
    EXPECT_EQ(f.selector->current_data(), nullptr);
}

TEST(UnitSelector, PointerCallbacksBecomeNotices) {
    Fixture f(3);
    f.selector->item(2)->doOver(nullptr);
    f.selector->item(1)->doDown(nullptr);
    f.selector->item(0)->doOut(nullptr);
    EXPECT_EQ(f.log, (std::vector<std::string>{"item_over", "item_down", "item_out"}));
    EXPECT_EQ(f.selector->index_over(), 2);
    EXPECT_EQ(f.selector->index_down(), 1);
    EXPECT_EQ(f.selector->index_out(), 0);
    EXPECT_EQ(f.named, 3) << "each notice also goes out under its name";
}

TEST(UnitSelector, ASingleClickRequestsAndActivatesInsideTheRequest) {
    Fixture f(3);
    int currentSeenByClick = -2;
    helpers::Listen::listen(f.selector.get(), UnitSelector::ITEM_CLICK,
                            Function::of([&] { currentSeenByClick = f.selector->index_current(); }));
    f.click(1);
    EXPECT_EQ(f.log, sweep(3, {"request"}, {"activated", "item_click"}));
    EXPECT_EQ(currentSeenByClick, 1);
    EXPECT_EQ(f.selector->index_click(), 1);
    EXPECT_EQ(f.selector->index_request(), -1);
    EXPECT_EQ(f.selector->current_data()->attribute("n"), "1");

    f.log.clear();
    f.click(2);
    EXPECT_EQ(f.selector->index_current(), 2);
    EXPECT_EQ(f.selector->index_last(), 1);
    f.click(2);
    EXPECT_EQ(f.selector->index_current(), 2) << "without toggle a second click activates again";
    EXPECT_TRUE(f.selector->select_list().empty()) << "single selection does not touch the list";
}

TEST(UnitSelector, ToggleDeselectsTheCurrentItem) {
    Fixture f(3, Bag::of({{"select_toggle", "true"}}));
    f.click(2);
    f.log.clear();
    f.click(2);
    EXPECT_EQ(f.log, sweep(3, {"request_deselect"}, {"deslected", "item_click"}));
    EXPECT_EQ(f.selector->index_current(), -1);
    EXPECT_EQ(f.selector->index_last(), 2);
    EXPECT_EQ(f.selector->index_deselect(), 2);
}

TEST(UnitSelector, WithoutControlAnOutsideListenerDecides) {
    Fixture f(3, Bag::of({{"control_requests", false}}));
    f.click(1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"request", "item_click"}));
    EXPECT_EQ(f.selector->index_current(), -1);
    EXPECT_EQ(f.selector->index_request(), 1);
    f.selector->activateIndex(f.selector->index_request());
    EXPECT_EQ(f.selector->index_current(), 1);
}

TEST(UnitSelector, StepsWrapAtTheEnds) {
    struct Case {
        int count;
        int current;
        bool forward;
        int requested;
    };
    for (const Case& c : {Case{0, -1, true, 0}, Case{0, -1, false, -1}, Case{3, 2, true, 0}, Case{3, 0, false, 2},
                          Case{3, 1, true, 2}, Case{3, 1, false, 0}}) {
        Fixture f(c.count, Bag::of({{"control_requests", false}}));
        if (c.current >= 0) f.selector->activateIndex(c.current);
        c.forward ? f.selector->next() : f.selector->prev();
        EXPECT_EQ(f.selector->index_request(), c.requested) << c.count << " items from " << c.current;
    }
}

TEST(UnitSelector, MultipleSelectionKeepsTheOrderAndTints) {
    Fixture f(4, Bag::of({{"select_style", "select_multi"}}));
    f.click(2);
    f.click(0);
    f.click(3);
    f.click(0);
    EXPECT_EQ(f.selector->select_list(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(f.selector->index_select(), 0);
    EXPECT_EQ(f.selector->index_current(), -1) << "multiple selection requests nothing";
    EXPECT_TRUE(tinted(f.selector->itemClip(2)));
    EXPECT_FALSE(tinted(f.selector->itemClip(0))) << "a second click clears the tint";
    EXPECT_TRUE(f.selector->isSelected(3));

    auto names = f.selector->selectListAttribute("n");
    EXPECT_EQ(names->items, (std::vector<Value>{Value("2"), Value("3")}));
    EXPECT_EQ(f.selector->selectListAttribute("n", true)->items, (std::vector<Value>{Value(2.0), Value(3.0)}));
    auto data = f.selector->select_data();
    ASSERT_EQ(data->name(), "xml");
    ASSERT_EQ(data->elements().size(), 2u);
    EXPECT_EQ(data->elements()[0]->attribute("n"), "2");
    EXPECT_EQ(f.selector->pData->elements().size(), 4u) << "the selection's elements are copies";

    f.selector->setSelectMode("select_multi");
    EXPECT_EQ(f.selector->select_list().size(), 2u) << "switching to multiple keeps the list";
    f.selector->setSelectMode("select_single");
    EXPECT_TRUE(f.selector->select_list().empty());
    EXPECT_FALSE(tinted(f.selector->itemClip(2)));

    f.selector->selectAll();
    EXPECT_EQ(f.selector->select_list(), (std::vector<int32_t>{0, 1, 2, 3}));
    std::vector<std::pair<std::string, bool>> shown;
    f.selector->item_refresh_function =
        Function::of([&](platform::DisplayObject* clip, bool selected) { shown.emplace_back(clip->name(), selected); });
    f.selector->setSelection({1});
    EXPECT_EQ(shown.size(), 4u) << "a refresh function replaces the tint";
    EXPECT_TRUE(shown[1].second);
    EXPECT_FALSE(shown[0].second);
}

TEST(UnitSelector, ADragOfMoreThanThreePixelsIsNoClick) {
    struct Case {
        const char* behaviour;
        double along, across;
        bool clicks;
    };
    for (const Case& c : {Case{"touch", 4, 0, false}, Case{"touch", 0, 3.5, false}, Case{"touch", 3, 3, true},
                          Case{"scroll", 50, 50, true}}) {
        Fixture f(2, Bag::of({{"pScrollBehaviour", c.behaviour}}));
        platform::setMember(*f.selector, "_cumulative_scroll_mileage", c.along);
        platform::setMember(*f.selector, "_cumulative_scroll_mileage_opp", c.across);
        f.click(1);
        EXPECT_EQ(f.selector->index_current(), c.clicks ? 1 : -1) << c.behaviour << " " << c.along << " " << c.across;
        EXPECT_EQ(f.log.empty(), !c.clicks);
    }
}

TEST(UnitSelector, DeletionRenumbersItemsSelectionAndIndexes) {
    Fixture f(5, Bag::of({{"select_style", "select_multi"}}));
    f.selector->setSelection({0, 2, 4});
    f.selector->activateIndex(3);
    f.selector->setIndexDown(1);
    UnitBase* former3 = f.selector->item(3).get();
    auto doomed = f.selector->item(1);
    std::string killSeen;
    helpers::Listen::listen(f.selector.get(), UnitSelector::ITEM_DELETE,
                            Function::of([&] { killSeen = f.selector->item_kill()->pData->attribute("n"); }));
    f.log.clear();

    f.selector->doDeleteItem(1);
    EXPECT_EQ(killSeen, "1") << "listeners of item_delete still find the item";
    EXPECT_EQ(f.log, (std::vector<std::string>{"item_delete", "kill"}));
    EXPECT_TRUE(doomed->isDestroyed());
    EXPECT_EQ(f.selector->item_count(), 4);
    EXPECT_EQ(f.ids(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(f.label(1), "2");
    EXPECT_EQ(f.selector->select_list(), (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(f.selector->current().get(), former3) << "the current index follows its item";
    EXPECT_EQ(f.selector->index_current(), 2);
    EXPECT_EQ(f.selector->index_down(), -1) << "an index that named the deleted item names none";
    EXPECT_EQ(f.selector->pData->elements().size(), 4u);

    f.selector->doDeleteItem(2);
    EXPECT_EQ(f.selector->index_current(), -1);
    EXPECT_EQ(f.selector->current(), nullptr);
}

TEST(UnitSelector, DeletionRemovesTheItemsOwnElement) {
    // The data holds a child that is no item ahead of the second item.
    Fixture f(3, nullptr, "<note/>");
    f.selector->doDeleteItem(1);
    std::vector<std::string> left;
    for (const Ref<XML>& e : f.selector->pData->elements())
        left.push_back(e->name() + (e->hasAttribute("n") ? e->attribute("n") : ""));
    EXPECT_EQ(left, (std::vector<std::string>{"item0", "note", "item2"}));
}

TEST(UnitSelector, DeleteModePutsACrossOnEveryItem) {
    Fixture f(3);
    f.selector->deleteMode();
    EXPECT_EQ(f.selector->select_style, "mode_delete");
    for (int i = 0; i < 3; ++i) {
        auto* holder = dynamic_cast<platform::DisplayContainer*>(f.selector->itemClip(i));
        auto* cross = holder->getChildByName("mc_edit_delete");
        ASSERT_NE(cross, nullptr) << i;
        EXPECT_EQ(cross, f.selector->deleteCross(i));
        EXPECT_DOUBLE_EQ(cross->y(), 2);
        EXPECT_DOUBLE_EQ(cross->x(), 40 - cross->width() - 2);
        EXPECT_TRUE(holder->mouseChildren()) << "the cross can be pressed";
    }
    f.click(0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"item_click"})) << "a click on an item selects nothing";

    // Pressing the middle cross deletes its item; the last cross moves down a place.
    f.log.clear();
    auto* lastCross = f.selector->deleteCross(2);
    f.selector->deleteCross(1)->dispatchEvent(make<platform::PointerNotice>("click"));
    EXPECT_EQ(f.log, (std::vector<std::string>{"item_delete", "kill"}));
    EXPECT_EQ(f.selector->item_count(), 2);
    EXPECT_EQ(f.selector->deleteCross(1), lastCross);
    EXPECT_EQ(f.selector->deleteCross(2), nullptr);
    lastCross->dispatchEvent(make<platform::PointerNotice>("click"));
    EXPECT_EQ(f.selector->item_count(), 1);
    EXPECT_EQ(f.label(0), "0");

    f.selector->viewMode();
    EXPECT_EQ(f.selector->select_style, "select_single");
    auto* holder = dynamic_cast<platform::DisplayContainer*>(f.selector->itemClip(0));
    EXPECT_EQ(holder->getChildByName("mc_edit_delete"), nullptr);
    EXPECT_FALSE(holder->mouseChildren());
    f.selector->viewMode();
    EXPECT_EQ(f.selector->select_style, "mode_delete") << "viewMode twice goes back into delete mode";
    EXPECT_NE(holder->getChildByName("mc_edit_delete"), nullptr);
    f.selector->deleteMode();
    EXPECT_EQ(holder->numChildren(), 2) << "entering delete mode again adds no second cross";
}

TEST(UnitSelector, DestroyTakesEveryItemWithIt) {
    Fixture f(3);
    std::vector<Ref<UnitBase>> items;
    for (auto& [i, unit] : f.selector->items()) items.push_back(unit);
    f.selector->destroy();
    for (auto& unit : items) EXPECT_TRUE(unit->isDestroyed());
    EXPECT_EQ(f.selector->item_count(), 0);
    EXPECT_TRUE(f.log.empty()) << "no kill notices at teardown";
}
