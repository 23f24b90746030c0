#include "Tools/RegisterClasses.h"

#include "Tools/SWFLoader.h"
#include "helpers/Net.h"

namespace Tools {

// None of this package's classes is named by data or the shell yet; the
// helpers' clip loads go through its clip loader.
void registerClasses() {
    helpers::Net::clip_loader = [](const std::string& path, const helpers::Net::Fn& complete,
                                   const helpers::Net::Fn& progress, const helpers::Net::Fn& error) {
        platform::make<SWFLoader>(path, complete, progress, error);
    };
}

}  // namespace Tools
