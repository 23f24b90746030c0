#pragma once
// libcurl, loaded on the first transfer over the network. Most runs make
// none, and the library with what it brings (TLS, Kerberos, LDAP, SSH and
// more, some thirty objects) would otherwise be mapped and relocated at
// every start, and searched by every symbol lookup of the GL driver's load.

#include <curl/curl.h>

#include <string>

namespace platform::net {

struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    // The library, loaded and initialised on the first call; null when it
    // cannot be loaded, with the reason in `why`.
    static const CurlLibrary* get(std::string* why = nullptr);
};

}  // namespace platform::net
