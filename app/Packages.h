#pragma once
// The one start-up place for classes created by name: every package of the
// program, the platform first, each with its registration function. Only
// what these functions add can be created from a name in data or on the
// command line (the entry class given with --main, pages, screens, units,
// entities, fonts, sounds, clips).

#include <string_view>
#include <vector>

namespace app {

struct Package {
    std::string_view name;  // the folder under src/, "app" for the files at its top, or "platform"
    void (*registerClasses)();
};

// Every package, in the order they are registered.
const std::vector<Package>& packages();

// Calls each package's registration function once, in order. The program
// runs it before the shell looks for the entry class.
void registerAllClasses(const std::vector<Package>& list = packages());

}  // namespace app
