// SVG clips: the file read and made into a clip with its frames and shapes.
#include "fuzz/FuzzSupport.h"
#include "platform/display/svg/ClipLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Ref<platform::LibraryClip> clip = platform::ClipLibrary::loadFile(fuzz::scratchFile(data, size, ".svg"));
    (void)clip;
    return 0;
}
