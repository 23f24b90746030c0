// Regular expressions: the input is cut into flags, a pattern, a replacement
// and a subject, and the pattern runs every operation of the language's texts.
#include "platform/text/RegExp.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string flags;
    uint8_t bits = in.ConsumeIntegral<uint8_t>();
    for (int i = 0; i < 5; ++i)
        if (bits & (1 << i)) flags += "gimsx"[i];
    std::string pattern = in.ConsumeRandomLengthString(256);
    std::string replacement = in.ConsumeRandomLengthString(64);
    std::string subject = in.ConsumeRemainingBytesAsString();
    auto re = platform::make<platform::RegExp>(pattern, flags);
    re->exec(subject);
    re->match(subject);
    re->replace(subject, replacement);
    re->split(subject, 8);
    re->search(subject);
    return 0;
}
