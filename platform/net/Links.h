#pragma once
// Opening an address outside the app, through the system opener (xdg-open),
// started with an argument vector and never through a shell.

#include <string>

namespace platform {

// Opens http, https and store ("market") addresses; any other scheme, or an
// address holding control characters, is refused with a log line. The window
// name is accepted for the language's sake: the system opener decides where
// the page opens. Waits for nothing; false when refused or not started.
bool navigateToURL(const std::string& url, const std::string& window = "_blank");

}  // namespace platform
