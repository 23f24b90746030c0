#include "platform/runtime/EmbeddedPictures.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"
#include "platform/net/ImageDecode.h"
#include "platform/runtime/Runtime.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace platform::pictures {

namespace {

Ref<PixelBuffer> readPicture(const std::string& name) {
    std::string path = picturesDirectory() + "/" + name + ".png";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ref<PixelBuffer> data = bytes.empty() ? nullptr : decodeImage(bytes.data(), bytes.size());
    if (!data) logLine("EmbeddedPicture - cannot read " + path);
    return data;
}

}  // namespace

std::string picturesDirectory() { return assetsDirectory() + "/pictures"; }

// Each bitmap decodes its own copy: whoever holds it may dispose of its pixels.
EmbeddedPicture::EmbeddedPicture(const std::string& name) : Bitmap(readPicture(name)) {}

PLATFORM_DEFINE_CLASS_NO_MEMBERS(EmbeddedPicture, "platform.runtime")
// Library symbols of the app: no package.
PLATFORM_DEFINE_CLASS_NO_MEMBERS(splash_default, "")
PLATFORM_DEFINE_CLASS_NO_MEMBERS(splash_default_portrait, "")

}  // namespace platform::pictures
