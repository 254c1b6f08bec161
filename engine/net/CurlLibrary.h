#pragma once
// libcurl opened on first use instead of linked: a run that never sends a request maps none of it
// (libcurl brings some thirty libraries of its own: TLS, Kerberos, LDAP, IDN, compression), so a
// headless start stays small and quick. Internal to engine/net.
#include <curl/curl.h>

namespace engine::net::detail {

// The entry points engine/net calls, named as libcurl's without the "curl_" prefix.
struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;
};

// libcurl, opened and set up (curl_global_init) by the first call from any thread, and kept open
// for the life of the process (the worker thread may still be in it at exit). Throws
// std::runtime_error when the library cannot be opened, lacks an entry point or does not start;
// a later call tries again.
const CurlApi& Curl();

}  // namespace engine::net::detail
