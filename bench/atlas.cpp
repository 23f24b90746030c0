// Packing 1,000 captured frame images of mixed sizes onto 4096 sheets: the
// texture packer, opening a new packer whenever one answers null as the
// texture manager does, against a plain shelf packer (rows left to right,
// a new row when the width runs out, a new sheet when the height does). The
// shelf packer is another algorithm, so the pair is a yardstick.
// Both report the sheets they open and the share of the used area the
// frames cover, so the ratio can be read against what each packing buys.
#include "game/display/TexturePacker.h"

#include "Ratio.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr double kSheet = 4096;
constexpr int kFrames = 1000;

struct Size {
    double w, h;
};

// The same frames every run: mostly small pieces, some wide or tall ones,
// a few large panels, as a page of buttons, labels and backgrounds gives.
const std::vector<Size>& frames() {
    static const std::vector<Size> sizes = [] {
        std::mt19937 random(1234);
        std::uniform_int_distribution<int> small(8, 96), large(128, 512), pick(0, 9);
        std::vector<Size> out;
        for (int i = 0; i < kFrames; ++i) {
            switch (pick(random)) {
                case 0:
                    out.push_back({double(large(random)), double(small(random))});
                    break;
                case 1:
                    out.push_back({double(small(random)), double(large(random))});
                    break;
                case 2:
                    out.push_back({double(large(random)), double(large(random))});
                    break;
                default:
                    out.push_back({double(small(random)), double(small(random))});
                    break;
            }
        }
        return out;
    }();
    return sizes;
}

double framesArea() {
    double area = 0;
    for (const Size& s : frames()) area += s.w * s.h;
    return area;
}

void PackFrames(benchmark::State& state) {
    int sheets = 0;
    double usedArea = 0;
    for (auto _ : state) {
        sheets = 1;
        usedArea = 0;
        auto packer = platform::make<game::display::TexturePacker>(kSheet, kSheet);
        for (const Size& s : frames()) {
            auto frame = platform::Rectangle::of(0, 0, s.w, s.h);
            platform::Ref<platform::Rectangle> placed = packer->add(*frame);
            if (!placed) {
                usedArea += packer->current_width * packer->current_height;
                packer = platform::make<game::display::TexturePacker>(kSheet, kSheet);
                placed = packer->add(*frame);
                ++sheets;
            }
            benchmark::DoNotOptimize(placed->x);
        }
        usedArea += packer->current_width * packer->current_height;
    }
    state.counters["sheets"] = sheets;
    state.counters["coverage"] = framesArea() / usedArea;
}
BENCHMARK(PackFrames);

void PackFramesRaw(benchmark::State& state) {
    struct Placement {
        double x, y;
    };
    std::vector<Placement> placements(frames().size());
    int sheets = 0;
    double usedArea = 0;
    for (auto _ : state) {
        sheets = 1;
        usedArea = 0;
        double x = 0, y = 0, rowHeight = 0, usedWidth = 0;
        for (size_t i = 0; i < frames().size(); ++i) {
            const Size& s = frames()[i];
            if (x + s.w > kSheet) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            if (y + s.h > kSheet) {
                usedArea += usedWidth * (y + rowHeight);
                x = y = rowHeight = usedWidth = 0;
                ++sheets;
            }
            placements[i] = {x, y};
            x += s.w;
            rowHeight = std::max(rowHeight, s.h);
            usedWidth = std::max(usedWidth, x);
        }
        usedArea += usedWidth * (y + rowHeight);
        benchmark::DoNotOptimize(placements.data());
    }
    state.counters["sheets"] = sheets;
    state.counters["coverage"] = framesArea() / usedArea;
}
BENCHMARK(PackFramesRaw);
BENCH_RAW_YARDSTICK(PackFrames, PackFramesRaw, "a shelf packer, not our packing");

}  // namespace

BENCH_RATIO_MAIN();
