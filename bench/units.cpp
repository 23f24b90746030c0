// Cost of building a grid of text units from XML and laying it out as a
// one-column list (the dialog's list form), against the same display tree
// built and placed by hand from the parsed document (the grid hands every
// item the request for a bitmap copy, so both sides draw each label once);
// and one frame of a touch drag over that list against moving its window by
// hand.
#include "app/Packages.h"
#include "units/UnitBase.h"
#include "units/UnitGrid.h"
#include "units/UnitText.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/loop/FrameLoop.h"

#include "Ratio.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The classes made by name, as the program's start-up registers them.
void registerOnce() {
    static const bool done = (app::registerAllClasses(), true);
    (void)done;
}

std::string listMarkup(int count) {
    std::string m = "<list>";
    for (int i = 0; i < count; ++i) m += "<item width=\"300\">Option number " + std::to_string(i) + "</item>";
    return m + "</list>";
}

platform::Ref<units::UnitGrid> listGrid(const std::string& markup,
                                        const platform::Ref<platform::Bag>& extra = nullptr) {
    auto bag = platform::Bag::of({{"item_class", units::UnitText::staticQualifiedName()},
                                  {"item_props", platform::Bag::of({{"fade", false}})},
                                  {"column_count", 1},
                                  {"item_placement", "left"},
                                  {"unit_width", 0},
                                  {"unit_height", 0},
                                  {"margin_y", 0},
                                  {"gutter_y", 10}});
    if (extra)
        for (const auto& [key, value] : extra->entries) bag->set(key, value);
    return units::UnitBase::create<units::UnitGrid>(platform::XML::parse(markup), bag);
}

void BuildGridOfUnits(benchmark::State& state) {
    registerOnce();
    const std::string markup = listMarkup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto grid = listGrid(markup);
        benchmark::DoNotOptimize(grid->getContentHeight());
        if (grid->item_count() != state.range(0) || !grid->loaded()) state.SkipWithError("the grid did not load");
        // Teardown is not part of the build; the raw side has none.
        state.PauseTiming();
        grid->destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildGridOfUnits)->Arg(200);

// The same tree by hand: per item a clip with a background holding its
// square, and a label; rows stacked by their heights.
platform::Ref<platform::Sprite> buildListRaw(const std::string& markup) {
    pugi::xml_document doc;
    doc.load_string(markup.c_str());
    auto holder = platform::make<platform::Sprite>();
    auto content = platform::make<platform::Sprite>();
    holder->addChild(content);
    double y = 0;
    for (pugi::xml_node item : doc.child("list").children("item")) {
        const double w = item.attribute("width").as_double();
        auto mc = platform::make<platform::Clip>();
        auto back = platform::make<platform::Sprite>();
        auto square = platform::make<platform::Sprite>();
        square->graphics()->beginFill(0xFFFFFF);
        auto field = platform::make<platform::TextField>();
        field->setDefaultTextFormat(
            platform::make<platform::TextFormat>(platform::Value("font_2"), platform::Value(18)));
        field->setAutoSize("left");
        field->setText(item.text().as_string());
        const double h = std::ceil(field->height());
        square->graphics()->drawRect(0, 0, w, h);
        square->graphics()->endFill();
        back->addChild(square);
        back->setAlpha(0);
        back->setCacheAsBitmap(true);
        mc->addChild(back);
        mc->addChild(field);
        // The grid asks its items for bitmap copies: the label is drawn once
        // and shown as a picture.
        auto pixels = platform::make<platform::PixelBuffer>(static_cast<int>(std::ceil(std::max(w, field->width()))),
                                                            static_cast<int>(h), true, 0);
        pixels->draw(mc);
        auto copy = platform::make<platform::Bitmap>(pixels);
        copy->setX(10);
        copy->setY(y);
        y += h + 10;
        content->addChild(copy);
    }
    return content;
}

void BuildGridOfUnitsRaw(benchmark::State& state) {
    const std::string markup = listMarkup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto content = buildListRaw(markup);
        benchmark::DoNotOptimize(content->height());
    }
}
BENCHMARK(BuildGridOfUnitsRaw)->Arg(200);
BENCH_RAW_EQUIVALENT(BuildGridOfUnits, BuildGridOfUnitsRaw);

// One frame of a touch drag over the list, 300 by 400 on the stage: the
// pointer moves and the frame runs, and the content follows the pointer.
constexpr double kPressX = 150, kPressY = 300;

double dragY(int64_t frame) { return kPressY - 4 - (frame % 50) * 3; }

void TouchScrollFrame(benchmark::State& state) {
    registerOnce();
    auto stage = platform::make<platform::Stage>();
    auto grid =
        listGrid(listMarkup(static_cast<int>(state.range(0))), platform::Bag::of({{"width", 300},
                                                                                  {"height", 400},
                                                                                  {"pScrollBehaviour", "touch"},
                                                                                  {"scroll_orientation", "vertical"},
                                                                                  {"stage", stage}}));
    stage->addChild(grid->clip);
    stage->pointerDown(kPressX, kPressY);
    int64_t frame = 0;
    for (auto _ : state) {
        stage->pointerMove(kPressX, dragY(frame++));
        platform::FrameLoop::instance().runFrame();
    }
    auto window = grid->content()->scrollRect();
    if (!window || window->y <= 0) state.SkipWithError("the content did not follow the drag");
    stage->pointerUp(kPressX, dragY(frame));
    grid->destroy();
    platform::FrameLoop::instance().reset();
}
BENCHMARK(TouchScrollFrame)->Arg(200);

// The same by hand: the window of the list follows the pointer's travel.
void TouchScrollFrameRaw(benchmark::State& state) {
    auto stage = platform::make<platform::Stage>();
    auto content = buildListRaw(listMarkup(static_cast<int>(state.range(0))));
    content->setScrollRect(platform::Rectangle::of(0, 0, 300, 400));
    stage->addChild(content);
    const double range = content->getBounds(content.get())->height - 400;
    stage->pointerDown(kPressX, kPressY);
    int64_t frame = 0;
    for (auto _ : state) {
        const double y = dragY(frame++);
        stage->pointerMove(kPressX, y);
        const double position = std::clamp(kPressY - y, 0.0, range);
        content->setScrollRect(platform::Rectangle::of(0, position, 300, 400));
        platform::FrameLoop::instance().runFrame();
    }
    stage->pointerUp(kPressX, dragY(frame));
    platform::FrameLoop::instance().reset();
}
BENCHMARK(TouchScrollFrameRaw)->Arg(200);
BENCH_RAW_EQUIVALENT(TouchScrollFrame, TouchScrollFrameRaw);

}  // namespace

BENCH_RATIO_MAIN();
