// The grid: items built from the data one at a time, grid and list layouts
// with their row and column rules, completion, rebuilds after changes, and
// the item class chosen by data.
#include "ProbeUnit.h"

#include "units/UnitGrid.h"

#include "helpers/Listen.h"
#include "support/FramePump.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using platform::Bag;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Value;
using platform::XML;
using units::UnitBase;
using units::UnitGrid;
using unitstest::OtherProbe;
using unitstest::ProbeUnit;

namespace {

const std::string kProbe = "com.trevalon.unitstest::ProbeUnit";

// The probe classes may be named by data from here on.
struct RegisterProbes {
    // Must run before a grid reads its data: a class that is not registered is refused by name,
    // and the grid falls back to another.
    RegisterProbes() {
        UnitBase::addUnitClass<ProbeUnit>();
        UnitBase::addUnitClass<OtherProbe>();
    }
};

// `count` item elements, each with the attributes that `attrs(i)` gives.
std::string itemsMarkup(int count, const std::function<std::string(int)>& attrs = nullptr,
                        const std::string& gridAttrs = "") {
    // Attribute n holds the element's index, so a test can tell which element an item came from
    // after others are deleted.
    std::string m = "<grid " + gridAttrs + ">";
    for (int i = 0; i < count; ++i) m += "<item n=\"" + std::to_string(i) + "\" " + (attrs ? attrs(i) : "") + "/>";
    return m + "</grid>";
}

// A grid of probe items, with the notices it sends by name recorded from
// the first item on (item_init_func runs inside construction).
struct Grid {
    Ref<UnitGrid> grid;
    std::vector<std::string> log;

    // The default bag is made anew for each call, so writing item_class into it cannot reach
    // another grid. The listeners hold this, so a Grid has to stay where it was built.
    explicit Grid(const std::string& markup, const Ref<Bag>& bag = Bag::of({})) {
        // A local static, so registration happens with the first Grid and before the create call
        // below needs the names.
        static RegisterProbes once;
        // A test that names its own item class keeps it. The others get the probe, because the
        // grid's default is the image unit, which loads later.
        if (!bag->has("item_class")) bag->set("item_class", kProbe);
        grid = UnitBase::create<UnitGrid>(XML::parse(markup), bag);
        // The listeners are added after create returns, so notices sent during construction are
        // not in the log. A grid whose items load at once therefore starts with an empty log.
        for (const char* name :
             {UnitGrid::ITEM_CREATED, UnitGrid::ITEM_LOADED, UnitGrid::LOADED, UnitGrid::CUSTOM_EVENT})
            helpers::Listen::listen(grid.get(), name,
                                    Function::of([this, n = std::string(name)] { log.push_back(n); }));
    }
    std::pair<double, double> at(int i) const {
        auto* c = grid->itemClip(i);
        return {c->x(), c->y()};
    }
    std::vector<std::pair<double, double>> all() const {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < grid->item_count(); ++i) out.push_back(at(i));
        return out;
    }
    // Null when the item is of another class, so it suits only grids made of probes.
    ProbeUnit* probe(int i) const { return dynamic_cast<ProbeUnit*>(grid->item(i).get()); }
    // Looked up afresh on each call, because the grid may have replaced the square since the last
    // one.
    const platform::DisplayObject* square() const {
        return dynamic_cast<platform::DisplayContainer*>(grid->bg())->getChildByName("bg_colour");
    }
};

std::vector<std::pair<double, double>> expectedPositions(int count,
                                                         const std::function<std::pair<double, double>(int)>& f) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < count; ++i) out.push_back(f(i));
    return out;
}

}  // namespace

TEST(UnitGrid, TwentyItemsInAGridWrapAtTheWidth) {
    Grid g(itemsMarkup(20), Bag::of({{"width", 200}}));
    ASSERT_EQ(g.grid->item_count(), 20);
    EXPECT_TRUE(g.grid->loaded()) << "text-like items are all placed within the construction";
    EXPECT_EQ(g.grid->loaded_count(), 20);
    // Cells of 50 with margins 10 and gutters 5: three fit in 200, the fourth would end at 235.
    EXPECT_EQ(g.all(), expectedPositions(20, [](int i) {
                  // Item 7 is in column 7 % 3 = 1 and row 7 / 3 = 2, so it stands at (65, 120). A
                  // fourth cell in a row would run from 175 to 225, and the right margin brings
                  // that to 235.
                  return std::pair<double, double>{10 + 55 * (i % 3), 10 + 55 * (i / 3)};
              }));
    EXPECT_EQ(g.grid->content()->numChildren(), 20);
    EXPECT_EQ(g.grid->item(7)->clip->parent(), g.grid->content());
    EXPECT_EQ(g.grid->item(7)->pData->attribute("n"), "7") << "items in element order";
    // Twenty items at three a row fill six rows and leave two items for the seventh.
    EXPECT_EQ(g.grid->rows().size(), 7u);
    EXPECT_EQ(g.grid->rows().at(2).items, (std::vector<int32_t>{6, 7, 8}));
    EXPECT_DOUBLE_EQ(g.square()->width(), 200);
    // Six steps of 55 lead to the last row, which adds its 50, and the two margins add 20: 400 in
    // all.
    EXPECT_DOUBLE_EQ(g.square()->height(), 330 + 50 + 20) << "the content's height and both margins";
    EXPECT_EQ(g.grid->clip->name(), "mc_unit_grid_0");
}

TEST(UnitGrid, TwentyItemsInColumnsAndRows) {
    struct Case {
        const char* name;
        Ref<Bag> bag;
        std::function<std::pair<double, double>(int)> position;
    };
    const std::vector<Case> cases = {
        {"four columns", Bag::of({{"column_count", 4}}),
         [](int i) {
             // No width is set, so the count alone ends a row: item 7 goes to column 3, row 1, at
             // (175, 65).
             return std::pair<double, double>{10 + 55 * (i % 4), 10 + 55 * (i / 4)};
         }},
        // Down columns, "centre" with the size given: no margin across.
        {"three rows", Bag::of({{"row_count", 3}}),
         [](int i) {
             // Division and remainder change places because the items run downwards first: item 7
             // is third across and second down, at (110, 65).
             return std::pair<double, double>{55 * (i / 3), 10 + 55 * (i % 3)};
         }},
        {"offsets", Bag::of({{"column_count", 5}, {"item_offset_x", 3}, {"item_offset_y", -4}}),
         [](int i) {
             // The offsets move every item by the same amount and do not add up from cell to cell:
             // 10 + 3 = 13 and 10 - 4 = 6 for the first.
             return std::pair<double, double>{13 + 55 * (i % 5), 6 + 55 * (i / 5)};
         }},
    };
    for (const Case& c : cases) {
        Grid g(itemsMarkup(20), c.bag);
        EXPECT_EQ(g.all(), expectedPositions(20, c.position)) << c.name;
    }
    Grid rows(itemsMarkup(20), Bag::of({{"row_count", 3}}));
    EXPECT_EQ(rows.grid->orientation, "vertical") << "a row count alone fills down columns";
    // Derived from the items: 20 / 3 rounded up is 7.
    EXPECT_EQ(rows.grid->column_count, 7);
}

TEST(UnitGrid, TwentyItemsInAListKeepTheirOwnHeights) {
    // The dialog's list: one column of items whose heights differ.
    auto bag = Bag::of({{"column_count", 1},
                        {"orientation", "vertical"},
                        {"item_placement", "left"},
                        {"unit_width", 0},
                        {"unit_height", 0},
                        {"margin_y", 0},
                        {"gutter_y", 10}});
    // Cell sizes of 0 let the items keep the size from their own attributes, here 120 wide and
    // from 20 to 39 high.
    Grid g(itemsMarkup(20, [](int i) { return "width=\"120\" height=\"" + std::to_string(20 + i) + "\""; }), bag);
    // The bag asks for "vertical", but the column count decides and the setting is replaced.
    EXPECT_EQ(g.grid->orientation, "horizontal") << "a column count alone fills along rows";
    double top = 0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(g.at(i), (std::pair<double, double>{10, top})) << i;
        // The item's height plus the gutter of 10: the tops run 0, 30, 61, 93 and so on.
        top += 20 + i + 10;
    }
    EXPECT_EQ(g.grid->rows().size(), 20u);
    EXPECT_DOUBLE_EQ(g.square()->width(), 140) << "the content's width and both margins";
}

TEST(UnitGrid, CentredRowsWithoutCellHeightStackByItem) {
    // Each top is the previous item's top plus its height and the gutter of 5, even within one
    // row: 15, then 15 + 10 + 5 = 30, 30 + 20 + 5 = 55 and 55 + 30 + 5 = 90. The columns still
    // alternate between 10 and 65.
    auto bag = Bag::of({{"unit_height", 0}, {"column_count", 2}});
    Grid g(itemsMarkup(4, [](int i) { return "height=\"" + std::to_string(10 * (i + 1)) + "\""; }), bag);
    // The starting record has height 0 at margin_y: the first top is 10 + 5.
    EXPECT_EQ(g.all(), (std::vector<std::pair<double, double>>{{10, 15}, {65, 30}, {10, 55}, {65, 90}}));
}

TEST(UnitGrid, RowRecordsTakeTheLaterOfEqualItems) {
    auto bag = Bag::of({{"unit_height", 0}, {"item_placement", "left"}, {"column_count", 3}});
    // The heights are 30, 30, 20 for the first row and 30, 30 for the second, so the first row has
    // a tie for the tallest.
    Grid g(itemsMarkup(5, [](int i) { return std::string("height=\"") + (i == 2 ? "20" : "30") + "\""; }), bag);
    const auto& row0 = g.grid->rows().at(0);
    EXPECT_DOUBLE_EQ(row0.max_size, 30);
    // Items 0 and 1 are both 30 high and the later one is recorded. Item 2, at 20, does not
    // replace it.
    EXPECT_EQ(row0.max_index, 1);
    EXPECT_DOUBLE_EQ(row0.start, 10);
    EXPECT_EQ(g.at(3), (std::pair<double, double>{10, 10 + 30 + 5})) << "the next row starts below the tallest";
    // A column lists item indices across the rows: item 4 is the second of its row and so falls
    // under item 1.
    EXPECT_EQ(g.grid->columns().at(1).items, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(g.grid->positions().at(4).grid_pos, (UnitGrid::GridPos{1, 1}));
}

TEST(UnitGrid, FullPixelPlacementRoundsHalvesUp) {
    auto bag =
        Bag::of({{"full_pixel_placement", true}, {"margin_y", 0}, {"item_offset_x", 2.5}, {"item_offset_y", -2.5}});
    // The place is 10 + 2.5 = 12.5 across and 0 - 2.5 = -2.5 down. Halves go up, to 13 and -2;
    // rounding away from zero would give -3.
    Grid g(itemsMarkup(1), bag);
    EXPECT_EQ(g.at(0), (std::pair<double, double>{13, -2}));
}

TEST(UnitGrid, WithoutItemsItCompletesAtOnce) {
    struct Case {
        Ref<Bag> bag;
        double width, height;
    };
    // Without a size the square is just the two margins, 10 + 10. A set size stays, unless
    // auto_shrink_v brings the height down from 70 to 20; the width of 90 is not touched by it.
    for (const Case& c : {Case{Bag::of({}), 20, 20}, Case{Bag::of({{"width", 90}, {"height", 70}}), 90, 70},
                          Case{Bag::of({{"width", 90}, {"height", 70}, {"auto_shrink_v", true}}), 90, 20}}) {
        Grid g("<grid/>", c.bag);
        EXPECT_TRUE(g.grid->loaded());
        EXPECT_DOUBLE_EQ(g.square()->width(), c.width);
        EXPECT_DOUBLE_EQ(g.square()->height(), c.height);
    }
}

TEST(UnitGrid, TheBagForEachItemFollowsItsOrder) {
    // Exceptions are keyed by the item's index as text. The null for late must not count as true:
    // item 1 would then wait to be loaded, and item 2, read below, would not be built.
    auto exceptions = Bag::of({{"1", Bag::of({{"label", "special"}, {"late", Value::null()}})}});
    auto bag = Bag::of({{"item_props", Bag::of({{"label", "shared"}})}, {"index_exceptions", exceptions}});
    Grid g(itemsMarkup(3, [](int i) { return i == 2 ? "label=\"own\"" : ""; }), bag);
    EXPECT_EQ(g.probe(0)->label, "shared");
    EXPECT_EQ(g.probe(1)->label, "special");
    EXPECT_EQ(g.probe(2)->label, "own") << "an element attribute wins over every key";
    // The grid gives its items this mapping, so a picture item finds its thumbnail path in the
    // thumb_src attribute.
    EXPECT_EQ(g.probe(1)->dataProp("image_thumb")->name, "thumb_src");
    EXPECT_DOUBLE_EQ(g.probe(1)->pWidth, 50) << "items take the cell size";
}

TEST(UnitGrid, DataNamesTheItemClassOnlyAmongUnits) {
    platform::LogCapture log;
    // One registered unit class, one name that is no unit class, and one element that names
    // nothing.
    const std::string markup =
        "<grid><item unit=\"com.trevalon.unitstest::OtherProbe\"/>"
        "<item unit=\"com.trevalon.helpers::Cycle\"/><item/></grid>";
    Grid g(markup);
    ASSERT_EQ(g.grid->item_count(), 3);
    EXPECT_NE(dynamic_cast<OtherProbe*>(g.grid->item(0).get()), nullptr);
    EXPECT_EQ(g.grid->item(1)->classInfo().qualifiedName, kProbe) << "an unknown class falls back to item_class";
    EXPECT_EQ(g.grid->item(2)->classInfo().qualifiedName, kProbe);
    EXPECT_EQ(log.count("UnitGrid - unknown unit class: com.trevalon.helpers::Cycle, using " + kProbe), 1u);
    // One line for three items: an element without a class name uses item_class without a log
    // entry.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(UnitGrid, ItemsThatLoadLaterAreBuiltOneAtATime) {
    Grid g(itemsMarkup(3, [](int) { return "late=\"true\""; }));
    EXPECT_EQ(g.grid->item_count(), 1) << "the next element waits for the item before it";
    EXPECT_FALSE(g.grid->loaded());
    // Loading item 0 places it and then builds the next one, which is why item_loaded comes before
    // item_created. Item 0's own item_created was sent before the log listened.
    g.probe(0)->doLoaded();
    EXPECT_EQ(g.grid->item_count(), 2);
    EXPECT_EQ(g.log, (std::vector<std::string>{"item_loaded", "item_created"}));
    // A load error places the item all the same.
    g.probe(1)->dispatch(UnitBase::LOAD_ERROR);
    g.probe(2)->doLoaded();
    EXPECT_TRUE(g.grid->loaded());
    // Item 1 reported an error and still holds its cell at 65, so item 2 is not moved into it.
    EXPECT_EQ(g.all(), (std::vector<std::pair<double, double>>{{10, 10}, {65, 10}, {120, 10}}));
    g.log.clear();
    g.probe(1)->doLoaded();
    EXPECT_TRUE(g.log.empty()) << "a late callback of a placed item changes nothing";
}

TEST(UnitGrid, ChangesWhileLoadingWaitForTheEnd) {
    Grid g(itemsMarkup(2, [](int i) { return i == 0 ? "late=\"true\"" : ""; }));
    auto extra = UnitBase::create<ProbeUnit>(nullptr, Bag::of({{"width", 50}, {"height", 50}}));
    // The -1 says that there is no index yet, not that the unit is refused: the grid keeps it and
    // adds it when loading ends.
    EXPECT_EQ(g.grid->add(extra), -1);
    g.grid->doDeleteItem(0);
    EXPECT_EQ(g.grid->item_count(), 1) << "nothing changes while the grid loads";
    g.probe(0)->doLoaded();
    // Loading ends, then the add and the deletion run in turn.
    EXPECT_EQ(g.grid->item_count(), 2);
    // The items were elements 0 and 1, then the added unit joined as the third, and deleting index
    // 0 moved it to index 1.
    EXPECT_EQ(g.grid->item(1), extra);
    EXPECT_EQ(g.grid->item(0)->pData->attribute("n"), "1");
    EXPECT_EQ(g.all(), (std::vector<std::pair<double, double>>{{10, 10}, {65, 10}}));
}

TEST(UnitGrid, DeletingAndAddingLayTheGridOutAgain) {
    Grid g(itemsMarkup(4), Bag::of({{"width", 200}}));
    int inits = 0;
    // Counts a call only if it is handed this very grid: the comparison adds 1 or 0.
    g.grid->item_init_func = Function::of([&](UnitGrid* grid, UnitBase*) { inits += grid == g.grid.get(); });
    g.grid->doDeleteItem(1);
    // The three items left are placed again and reported one by one, followed by a single loaded.
    // No item_created appears, because they are reused and not rebuilt.
    EXPECT_EQ(g.log, (std::vector<std::string>{"item_loaded", "item_loaded", "item_loaded", "loaded"}));
    EXPECT_EQ(inits, 3);
    EXPECT_EQ(g.all(), (std::vector<std::pair<double, double>>{{10, 10}, {65, 10}, {120, 10}}));
    // The deletion takes the element out of the data too, so a later rebuild cannot bring the item
    // back.
    EXPECT_EQ(g.grid->pData->elements().size(), 3u);

    g.log.clear();
    auto extra = UnitBase::create<ProbeUnit>(nullptr, Bag::of({{"width", 50}, {"height", 50}}));
    EXPECT_EQ(g.grid->add(extra), 3);
    EXPECT_EQ(extra->clip->parent(), g.grid->content());
    // Width 200 holds three cells, so the fourth item opens the second row at 10 + 50 + 5 = 65.
    EXPECT_EQ(g.at(3), (std::pair<double, double>{10, 65}));
    // Counts loaded alone, which leaves the other notices of an addition open.
    EXPECT_EQ(std::count(g.log.begin(), g.log.end(), "loaded"), 1);

    Grid one(itemsMarkup(1), Bag::of({{"width", 100}}));
    const double before = one.square()->height();
    one.grid->doDeleteItem(0);
    EXPECT_TRUE(one.log.empty()) << "no loaded after deleting the only item";
    // The grid is not laid out again once it is empty, so the square does not fall to the bare
    // margins as it does for a grid built without items.
    EXPECT_DOUBLE_EQ(one.square()->height(), before);
}

TEST(UnitGrid, AutoSelectActivatesTheQueuedItem) {
    platform::LogCapture log;
    Grid g(itemsMarkup(4), Bag::of({{"auto_select", true}, {"item_queued", 2}}));
    EXPECT_TRUE(log.contains("THIS ITEM QUEUED = 2"));
    // item_queued counts from 0, as the item indices do: 2 activates the third item.
    EXPECT_EQ(g.grid->index_current(), 2);
}

TEST(UnitGrid, AutoGrowRaisesTheHeight) {
    Grid g(itemsMarkup(6), Bag::of({{"width", 200}, {"height", 40}, {"auto_grow_y", true}}));
    // Six items make two rows. The second starts at 65, is 50 high and is followed by the margin
    // of 10, so the height of 40 grows to 125.
    EXPECT_DOUBLE_EQ(g.grid->pHeight, 65 + 50 + 10);
}

TEST(UnitGrid, ItemNoticesNamedInTheListAreForwarded) {
    auto names = platform::make<platform::Array>();
    names->push("boom");
    Grid g(itemsMarkup(2), Bag::of({{"custom_unit_listeners", names}}));
    g.probe(1)->dispatch("boom");
    // This name is not in the list, so the log must hold a single entry.
    g.probe(1)->dispatch("fizz");
    EXPECT_EQ(g.log, (std::vector<std::string>{"custom_event"}));
    // Forwarded notices share one event name, so a listener reads the item's own notice name from
    // here.
    EXPECT_EQ(g.grid->custom_event(), "boom");
}

TEST(UnitGrid, DestroyTakesItemsAndListenersAway) {
    Grid g(itemsMarkup(3));
    // Kept by the test, since destroy empties the grid and the item is still needed for the
    // checks.
    auto first = g.grid->item(0);
    g.grid->destroy();
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_EQ(g.grid->item_count(), 0);
    // Sent from an item the grid has let go: had its listener stayed, the grid would still react
    // to the error.
    first->dispatch(UnitBase::LOAD_ERROR);
    EXPECT_TRUE(g.log.empty());
}

TEST(UnitGrid, TextItemsStackInAListByTheirMeasuredHeights) {
    std::string markup = "<list>";
    // Every third item, starting with the first, gets the larger size, so the heights in the list
    // differ.
    for (int i = 0; i < 20; ++i)
        markup += "<item unit=\"com.trevalon.units::UnitText\"" + std::string(i % 3 == 0 ? " font_size=\"30\"" : "") +
                  ">Option " + std::to_string(i) + "</item>";
    markup += "</list>";
    auto bag = Bag::of({{"column_count", 1},
                        {"item_placement", "left"},
                        {"unit_width", 0},
                        {"unit_height", 0},
                        {"margin_y", 0},
                        {"gutter_y", 10},
                        {"item_props", Bag::of({{"fade", false}})}});
    Grid g(markup, bag);
    ASSERT_EQ(g.grid->item_count(), 20);
    EXPECT_TRUE(g.grid->loaded());
    double top = 0;
    for (int i = 0; i < 20; ++i) {
        UnitBase* unit = g.grid->item(i).get();
        ASSERT_EQ(unit->classInfo().qualifiedName, "com.trevalon.units::UnitText");
        EXPECT_GT(unit->pHeight, 0) << i;
        EXPECT_EQ(g.at(i), (std::pair<double, double>{10, top})) << i;
        // Adds up the measured heights, because the height of a line of text depends on the font
        // and cannot be written down here.
        top += unit->pHeight + 10;
    }
    EXPECT_GT(g.grid->item(0)->pHeight, g.grid->item(1)->pHeight) << "a larger size stands taller";
}

TEST(UnitGrid, AWindowShowsPartOfTheContentThatMeasuresWhole) {
    // Three cells fit across, so the twenty items need seven rows, far more than the height of 100
    // can show.
    Grid g(itemsMarkup(20), Bag::of({{"width", 200}, {"height", 100}}));
    auto window = g.grid->content()->scrollRect();
    ASSERT_NE(window, nullptr) << "a grid of both sizes looks at its content through a window";
    EXPECT_DOUBLE_EQ(window->width, 200);
    EXPECT_DOUBLE_EQ(window->height, 100);
    EXPECT_EQ(g.grid->pScrollObject.get(), g.grid->content()) << "the content goes to the unit's scrolling";
    EXPECT_DOUBLE_EQ(g.grid->getContentHeight(), 330 + 50) << "the items' whole extent, not the window";
    // Two steps of 55 and one cell of 50. The margins do not count, unlike in the width of the
    // square.
    EXPECT_DOUBLE_EQ(g.grid->getContentWidth(), 160) << "from the first item's left to the third's right";
    EXPECT_DOUBLE_EQ(g.square()->height(), 100) << "a set height stays";

    g.grid->scale_y = 0.5;
    // The measure follows the scale: 380 * 0.5 = 190.
    EXPECT_DOUBLE_EQ(g.grid->getContentHeight(), 190);
}

TEST(UnitGrid, PictureItemsThatFailStillTakeTheirPlaces) {
    // The default item is the image unit; a path the loader refuses fails its load.
    auto bag = Bag::of({{"item_class", UnitGrid::DEFAULT_ITEM_CLASS}, {"item_props", Bag::of({{"fade", false}})}});
    Grid g(itemsMarkup(3, [](int i) { return "thumb_src=\"pictures/missing" + std::to_string(i) + ".png\""; }), bag);
    // Pictures do not finish loading within construction, so frames are run until the grid reports
    // loaded. The assertion stops the test at the limit, before the items are read.
    ASSERT_TRUE(testsupport::pumpFramesUntil([&] { return g.grid->loaded(); }, 10000));
    ASSERT_EQ(g.grid->item_count(), 3);
    EXPECT_EQ(g.grid->item(0)->classInfo().qualifiedName, UnitGrid::DEFAULT_ITEM_CLASS);
    // A failed picture has the same place as a loaded one, which the cell size of 50 makes
    // possible.
    EXPECT_EQ(g.all(), (std::vector<std::pair<double, double>>{{10, 10}, {65, 10}, {120, 10}}));
}

TEST(UnitGrid, ItemsWiderThanTheGridTakeOneRowEach) {
    struct Case {
        const char* name;
        Ref<Bag> bag;
    };
    // Each item starts its own row already; wrapping must not skip a row.
    for (const Case& c : {Case{"one column", Bag::of({{"width", 100}, {"column_count", 1}, {"unit_width", 0}})},
                          Case{"no count", Bag::of({{"width", 100}, {"unit_width", 0}})}}) {
        // At 120 the items overrun the width of 100 even when alone in a row. Breaking before an
        // item that is already first would leave an empty row above it.
        Grid g(itemsMarkup(4, [](int) { return "width=\"120\""; }), c.bag);
        EXPECT_EQ(g.all(), (std::vector<std::pair<double, double>>{{10, 10}, {10, 65}, {10, 120}, {10, 175}}))
            << c.name;
        // The count matters beside the positions: four items have to give four row records and no
        // empty one.
        EXPECT_EQ(g.grid->rows().size(), 4u) << c.name;
    }
}
