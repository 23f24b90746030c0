// Cost of building a grid of text units from XML and laying it out as a
// one-column list (the dialog's list form), against the same display tree
// built and placed by hand from the parsed document. The grid hands every
// item the request for a bitmap copy, so both sides draw each label once.
#include "units/RegisterClasses.h"
#include "units/UnitBase.h"
#include "units/UnitGrid.h"
#include "units/UnitText.h"

#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include "Ratio.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

std::string listMarkup(int count) {
    std::string m = "<list>";
    for (int i = 0; i < count; ++i) m += "<item width=\"300\">Option number " + std::to_string(i) + "</item>";
    return m + "</list>";
}

void BuildGridOfUnits(benchmark::State& state) {
    units::registerClasses();
    const std::string markup = listMarkup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto grid = units::UnitBase::create<units::UnitGrid>(
            platform::XML::parse(markup), platform::Bag::of({{"item_class", units::UnitText::staticQualifiedName()},
                                                             {"item_props", platform::Bag::of({{"fade", false}})},
                                                             {"column_count", 1},
                                                             {"item_placement", "left"},
                                                             {"unit_width", 0},
                                                             {"unit_height", 0},
                                                             {"margin_y", 0},
                                                             {"gutter_y", 10}}));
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
void BuildGridOfUnitsRaw(benchmark::State& state) {
    const std::string markup = listMarkup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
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
            auto pixels = platform::make<platform::PixelBuffer>(
                static_cast<int>(std::ceil(std::max(w, field->width()))), static_cast<int>(h), true, 0);
            pixels->draw(mc);
            auto copy = platform::make<platform::Bitmap>(pixels);
            copy->setX(10);
            copy->setY(y);
            y += h + 10;
            content->addChild(copy);
        }
        benchmark::DoNotOptimize(content->height());
    }
}
BENCHMARK(BuildGridOfUnitsRaw)->Arg(200);
BENCH_RAW_EQUIVALENT(BuildGridOfUnits, BuildGridOfUnitsRaw);

}  // namespace

BENCH_RATIO_MAIN();
