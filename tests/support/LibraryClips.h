#pragma once
// Library clip classes made on the spot: each symbol is an SVG file in the
// test's temporary folder, registered under the file's name as the clip
// library registers the app's own.

#include "platform/display/svg/ClipLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

// Registers `symbol` with `content` (SVG elements in the symbol's group).
inline void registerClip(const std::string& symbol, const std::string& content) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("clips_" + symbol);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (symbol + ".svg"))
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"" << symbol << "\">" << content << "</g></svg>";
    platform::ClipLibrary::instance().registerAll(dir.string());
}

// A filled rectangle of that size at the origin.
inline std::string rect(double w, double h, const std::string& fill = "#ff0000") {
    return "<rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"/>";
}

}  // namespace testsupport
