#pragma once
// A reflected object with its own destroy, for teardown tests: it notes the
// order of teardowns and may take itself out of the list that holds it (as
// owners' records do).
#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"

#include <string>
#include <vector>

namespace testing_support {

class TeardownProbe : public platform::Notifier {
    PLATFORM_CLASS(TeardownProbe, platform::Notifier)
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    platform::Array* owner = nullptr;
    int destroyed = 0;
    void destroy();

    static platform::Ref<TeardownProbe> make(const std::string& label, std::vector<std::string>* log);
};

}  // namespace testing_support
