#pragma once
// The app's constants. The application id and the version come from the app
// descriptor among the assets, read once, at the first use of any of them;
// the id goes into the store links and the version onto the info and rate
// screens. A descriptor that is missing or unreadable gives "" for both.

#include "platform/xml/XML.h"

#include <string>

namespace globals {

class C {
public:
    static constexpr const char* APP_NAME = "Halvorine";

    // The descriptor document (null when there is none) and its own namespace.
    static platform::XML* DESCRIPTOR();
    static const std::string& ns();
    // Its `id` and `versionNumber`, both in the descriptor's namespace.
    static const std::string& APP_ID();
    static const std::string& VERSION();

    // Reads the descriptor again at the next use (tests).
    static void reset();

    C() = delete;
};

}  // namespace globals
