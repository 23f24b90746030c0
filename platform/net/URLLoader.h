#pragma once
// A web request of the language: loads a URLRequest and keeps the answer as
// text ("text"), bytes ("binary", a ByteArray) or form variables
// ("variables", a URLVariables).
//
// Notices, all on the main thread and never inside load(): "progress"
// (ProgressNotice) while bytes arrive, then "httpStatus" (HTTPStatusNotice)
// when an answer came, then "complete" or "ioError" (ErrorNotice: failed
// transfer, an answer of 400 or more, the idle time-out). An address other
// than http or https, an address with blanks or line breaks, or a method
// that is not a word of letters is refused with "securityError" (ErrorNotice).
// A loader that is loading stays alive until its transfer ends.

#include "platform/core/Notifier.h"
#include "platform/net/URLRequest.h"

#include <string>
#include <vector>

namespace platform {

class URLLoader : public Notifier {
    PLATFORM_CLASS(URLLoader, Notifier)
public:
    // Starts loading at once when a request is given.
    explicit URLLoader(const Ref<URLRequest>& request = nullptr);
    ~URLLoader() override;

    // False when the address was refused (a "securityError" follows).
    bool load(const Ref<URLRequest>& request);
    // Stops a running transfer; no notice follows.
    void close();
    bool loading() const { return transfer_ != 0; }

    std::string dataFormat = "text";
    Value data;
    double bytesLoaded = 0;
    double bytesTotal = 0;

private:
    uint64_t transfer_ = 0;
    uint64_t run_ = 0;
    Ref<URLLoader> self_;  // held while a transfer runs
};

// Sends the request and ignores the answer. False when the address is refused at once.
bool sendToURL(const Ref<URLRequest>& request);

}  // namespace platform
