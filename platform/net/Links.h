#pragma once
// Opening an address outside the app, through the system opener (xdg-open),
// started with an argument vector and never through a shell.

#include <cstddef>
#include <string>

namespace platform {

// Opens http, https and store ("market") addresses; any other scheme, or an
// address holding control characters, is refused with a log line. The window
// name is accepted for the language's sake: the system opener decides where
// the page opens. Waits for nothing; false when refused or not started. How
// the opener ended is learnt off the main thread and reported in a later
// frame: one log line naming the address when it did not end with status 0.
bool navigateToURL(const std::string& url, const std::string& window = "_blank");

// Openers started whose end the frames have not reported yet.
size_t openersRunning();

}  // namespace platform
