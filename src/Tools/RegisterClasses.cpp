#include "Tools/RegisterClasses.h"

#include "Tools/SWFLoader.h"
#include "Tools/Strobe.h"
#include "helpers/Net.h"
#include "tool/Countdown.h"

namespace Tools {

// None of this package's classes is named by data or the shell yet; the
// helpers' clip loads go through its clip loader and a countdown's flash is
// its strobe.
void registerClasses() {
    helpers::Net::clip_loader = [](const std::string& path, const helpers::Net::Fn& complete,
                                   const helpers::Net::Fn& progress, const helpers::Net::Fn& error) {
        platform::make<SWFLoader>(path, complete, progress, error);
    };
    tool::Countdown::strobe_maker = [](platform::TextField* field, const platform::Ref<platform::Bag>& props) {
        return platform::Ref<platform::Object>(platform::make<Strobe>(field, props));
    };
}

}  // namespace Tools
