// Cost of building a grid of labelled units from XML and laying it out as a
// one-column list (the dialog's list form), against the same display tree
// built and placed by hand from the parsed document.
#include "units/UnitBase.h"
#include "units/UnitGrid.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include "Ratio.h"

#include <pugixml.hpp>

#include <string>

namespace benchunits {

// A unit with the shared clip and a label field, loaded at once, as a text
// unit is at the end of its construction.
class LabelUnit : public units::UnitBase {
    PLATFORM_CLASS(LabelUnit, units::UnitBase)
protected:
    LabelUnit(XMLRef data = nullptr, BagRef props = nullptr, std::string type = "text")
        : UnitBase(std::move(data), std::move(props), std::move(type)) {}
    void initDataProps() override { registerDataProp("text", "attribute"); }
    void afterBase() override {
        Super::afterBase();
        auto mc = createClipBase();
        auto field = platform::make<platform::TextField>();
        field->setName("myText");
        field->setDefaultTextFormat(platform::make<platform::TextFormat>(Value("font_2"), Value(18)));
        field->setAutoSize("left");
        field->setText(platform::toText(getData("text")));
        mc->addChild(field);
        clip = mc;
        doLoaded();
    }
};

PLATFORM_DEFINE_CLASS(LabelUnit, "com.trevalon.benchunits", )

}  // namespace benchunits

namespace {

std::string listMarkup(int count) {
    std::string m = "<list>";
    for (int i = 0; i < count; ++i)
        m += "<item text=\"Option number " + std::to_string(i) + "\" height=\"24\" width=\"300\"/>";
    return m + "</list>";
}

void BuildGridOfUnits(benchmark::State& state) {
    units::UnitBase::addUnitClass<benchunits::LabelUnit>();
    const std::string markup = listMarkup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto grid = units::UnitBase::create<units::UnitGrid>(
            platform::XML::parse(markup), platform::Bag::of({{"item_class", "com.trevalon.benchunits::LabelUnit"},
                                                             {"column_count", 1},
                                                             {"item_placement", "left"},
                                                             {"unit_width", 0},
                                                             {"unit_height", 0},
                                                             {"margin_y", 0},
                                                             {"gutter_y", 10}}));
        benchmark::DoNotOptimize(grid->getContentHeight());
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
            const double w = item.attribute("width").as_double(), h = item.attribute("height").as_double();
            auto mc = platform::make<platform::Clip>();
            auto back = platform::make<platform::Sprite>();
            auto square = platform::make<platform::Sprite>();
            square->graphics()->beginFill(0xFFFFFF);
            square->graphics()->drawRect(0, 0, w, h);
            square->graphics()->endFill();
            back->addChild(square);
            back->setAlpha(0);
            back->setCacheAsBitmap(true);
            mc->addChild(back);
            auto field = platform::make<platform::TextField>();
            field->setDefaultTextFormat(
                platform::make<platform::TextFormat>(platform::Value("font_2"), platform::Value(18)));
            field->setAutoSize("left");
            field->setText(item.attribute("text").as_string());
            mc->addChild(field);
            mc->setX(10);
            mc->setY(y);
            y += h + 10;
            content->addChild(mc);
        }
        benchmark::DoNotOptimize(content->height());
    }
}
BENCHMARK(BuildGridOfUnitsRaw)->Arg(200);
BENCH_RAW_EQUIVALENT(BuildGridOfUnits, BuildGridOfUnitsRaw);

}  // namespace

BENCH_RATIO_MAIN();
