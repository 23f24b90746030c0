/*
 * Opens the curl shared library at run time and fills a table of function pointers from it. The
 * first call of get builds a static record that does all the work; later calls only read that
 * record, so a failed load lasts for the run just as a good one does. The table is handed out
 * whole or not at all.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace platform::net {

namespace {

struct Loaded {
    CurlLibrary functions;
    bool ok = false;
    std::string why;

    Loaded() {
        // The name of the library's ABI, as the linker would have recorded it.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* error = dlerror();
            why = std::string("the network library cannot be loaded: ") + (error ? error : "libcurl.so.4");
            return;
        }
        bool all = true;
        auto find = [&](auto& slot, const char* name) {
            // The cast target is taken from the slot itself, so each pointer has the signature
            // that curl's header declares for it.
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
            // One missing symbol keeps this false, whatever is found after it.
            all = all && slot;
        };
        CurlLibrary& f = functions;
        find(f.global_init, "curl_global_init");
        find(f.multi_init, "curl_multi_init");
        find(f.multi_add_handle, "curl_multi_add_handle");
        find(f.multi_remove_handle, "curl_multi_remove_handle");
        find(f.multi_perform, "curl_multi_perform");
        find(f.multi_info_read, "curl_multi_info_read");
        find(f.easy_init, "curl_easy_init");
        find(f.easy_cleanup, "curl_easy_cleanup");
        find(f.easy_setopt, "curl_easy_setopt");
        find(f.easy_getinfo, "curl_easy_getinfo");
        find(f.easy_strerror, "curl_easy_strerror");
        find(f.slist_append, "curl_slist_append");
        find(f.slist_free_all, "curl_slist_free_all");
        if (!all) {
            why = "the network library lacks a function the program uses";
            return;
        }
        // Kept loaded for the rest of the run, as a linked library would be.
        if (f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            why = "the network library did not start";
            return;
        }
        ok = true;
    }
};

}  // namespace

const CurlLibrary* CurlLibrary::get(std::string* why) {
    // The language runs this initialiser once, even when threads make the first call together.
    static const Loaded loaded;
    if (!loaded.ok && why) *why = loaded.why;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace platform::net
