#pragma once
// The app's display settings: how often the rating prompt comes, and the
// filters its captured clips would carry (none).

#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"

namespace globals {

class D {
public:
    // The prompt comes at every PESTER_FREQUENCY-th record press or home arrival.
    static constexpr int PESTER_FREQUENCY = 10;

    // A new, empty list whatever the class: the app's clips are captured plain.
    static platform::Ref<platform::Array> getSpriteFilters(const platform::ClassInfo& clipClass);

    D() = delete;
};

}  // namespace globals
