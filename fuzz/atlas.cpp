// A saved capture read back: the first byte picks the loader kind (bytes,
// binary, image), the bytes up to the first zero are the atlas file and the
// rest is its first sheet (written both as the raw sheet and as the picture).
// The importer rebuilds the atlases, loads the sheets and hands them out; a
// raw sheet handed out must hold exactly the bytes its atlas file gives it.
#include "fuzz/FuzzSupport.h"

#include "game/display/SpritesheetImporter.h"
#include "helpers/air/FilesAirWrapper.h"
#include "platform/core/ByteArray.h"
#include "platform/loop/FrameLoop.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using game::display::SpritesheetImporter;
using helpers::air::FilesAirWrapper;

const char* const kKinds[] = {SpritesheetImporter::LOAD_TYPE_BYTES, SpritesheetImporter::LOAD_TYPE_BINARY,
                              SpritesheetImporter::LOAD_TYPE_IMAGE};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startSystem();
    static const std::string folder = fuzz::dataFolder() + "/atlases";
    if (size == 0) return 0;
    const char* kind = kKinds[data[0] % 3];
    const auto* rest = reinterpret_cast<const char*>(data + 1);
    const size_t restSize = size - 1;
    const auto* zero = static_cast<const char*>(std::memchr(rest, 0, restSize));
    const std::string atlas(rest, zero ? static_cast<size_t>(zero - rest) : restSize);
    const std::string sheet = zero ? std::string(zero + 1, rest + restSize) : std::string();
    fuzz::writeFile(folder + "/atlas_f.xml", atlas);
    fuzz::writeFile(folder + "/texture_f_1.tex", sheet);
    fuzz::writeFile(folder + "/texture_f_1.png", sheet);

    FilesAirWrapper::files_air_class = platform::make<platform::Files>();
    auto props = platform::make<platform::Bag>();
    props->set("load_type", platform::Value(kind));
    auto in = tool::MultiEvent::create<SpritesheetImporter>(nullptr, nullptr, FilesAirWrapper::getFolder("atlases"),
                                                            std::string("f"), props, nullptr);
    in->atlases();
    bool done = false;
    in->listenFor(SpritesheetImporter::EVENT_COMPLETE, platform::Function::of([&done] { done = true; }));
    in->loadAtlases();
    for (int i = 0; i < 20 && !done; ++i) platform::FrameLoop::instance().runFrame();
    const auto& sizes = in->texture_sizes;
    for (size_t i = 0; i <= sizes.size(); ++i) {
        const platform::Value sheetOut = in->next_spritesheet();
        auto bytes = sheetOut.ref<platform::ByteArray>();
        if (!bytes) continue;
        if (i >= sizes.size()) std::abort();
        const size_t need = static_cast<size_t>(sizes[i]->width) * static_cast<size_t>(sizes[i]->height) * 4;
        if (bytes->length() != need) std::abort();
    }
    in->destroy();
    FilesAirWrapper::files_air_class = nullptr;
    platform::FrameLoop::instance().reset();
    return 0;
}
