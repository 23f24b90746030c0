#include "platform/core/Core.h"
#include "platform/net/Transfers.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace platform;

namespace {

bool curlLoaded() {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
}

// Exits with the first step that found the library in the wrong state, 0 when none did.
void startAndWatch() {
    if (curlLoaded()) _exit(1);
    std::string refusal;
    // Refused addresses and files of the data folder need no network.
    net::startTransfer(*make<URLRequest>("ftp://127.0.0.1/x"), {}, refusal);
    const uint64_t local = net::startTransfer(*make<URLRequest>("file:///nowhere/at/all"), {}, refusal);
    if (local) net::cancelTransfer(local);
    if (curlLoaded()) _exit(2);
    const uint64_t web = net::startTransfer(*make<URLRequest>("http://127.0.0.1:9/"), {}, refusal);
    if (!web) _exit(3);
    if (!curlLoaded()) _exit(4);
    net::cancelTransfer(web);
    _exit(0);
}

}  // namespace

// The network library comes with the first transfer over the network: a run
// that makes none never maps it. Each case runs in a fresh process, as the
// program starts.
TEST(CurlLibraryDeathTest, TheFirstTransferOverTheNetworkLoadsTheLibraryAndNothingBefore) {
#ifdef HALVORINE_NETWORK_LIBRARY_AT_START
    GTEST_SKIP() << "this build maps the network library at start";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startAndWatch(), ::testing::ExitedWithCode(0), "");
}
