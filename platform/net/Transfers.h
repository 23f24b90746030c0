#pragma once
// Web transfers run by the main loop: every frame, in its platform stage,
// they move on without blocking, and their events arrive on the main thread.
// Http and https addresses are fetched; a file:// address is read only when
// it lies in the app's data folder (links followed). Used by the loaders of
// this folder.

#include "platform/net/URLRequest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::net {

struct Outcome {
    bool ok = false;  // an answer arrived with a status below 400
    int status = 0;   // HTTP status, 0 when none arrived
    std::string error;
    std::vector<uint8_t> body;
};

struct TransferEvents {
    std::function<void(double loaded, double total)> progress;  // once a frame while bytes arrive
    std::function<void(Outcome&)> done;                         // exactly once, unless cancelled
};

// The scheme of an address, lower-cased ("" when it has none).
std::string schemeOf(std::string_view url);

// The real path of a file:// address inside the data folder, after
// percent-decoding, normalising and following links; "" for any other address.
std::string localFileOf(std::string_view url);

// Starts a transfer and returns its id; 0 (with the reason in `refusal`)
// when the address is refused.
uint64_t startTransfer(const URLRequest& request, TransferEvents events, std::string& refusal);
// Stops a transfer; its events are not called again.
void cancelTransfer(uint64_t id);
size_t runningTransfers();

}  // namespace platform::net
