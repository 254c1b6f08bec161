#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace engine::net::detail {
namespace {

// The library's run-time name: version 4 has been libcurl's binary interface since 2006.
constexpr const char* kLibraryName = "libcurl.so.4";

template <class F>
void Resolve(void* library, F& slot, const char* name) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) throw std::runtime_error(std::string("libcurl lacks ") + name);
    slot = reinterpret_cast<F>(symbol);
}

CurlApi Open() {
    // Local binding: nothing else in the process resolves against this copy by accident.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        throw std::runtime_error(std::string("libcurl could not be opened: ") + (why ? why : kLibraryName));
    }
    CurlApi api;
    try {
        Resolve(library, api.global_init, "curl_global_init");
        Resolve(library, api.easy_init, "curl_easy_init");
        Resolve(library, api.easy_setopt, "curl_easy_setopt");
        Resolve(library, api.easy_getinfo, "curl_easy_getinfo");
        Resolve(library, api.easy_cleanup, "curl_easy_cleanup");
        Resolve(library, api.easy_strerror, "curl_easy_strerror");
        Resolve(library, api.multi_init, "curl_multi_init");
        Resolve(library, api.multi_add_handle, "curl_multi_add_handle");
        Resolve(library, api.multi_remove_handle, "curl_multi_remove_handle");
        Resolve(library, api.multi_perform, "curl_multi_perform");
        Resolve(library, api.multi_info_read, "curl_multi_info_read");
        Resolve(library, api.multi_poll, "curl_multi_poll");
        Resolve(library, api.multi_wakeup, "curl_multi_wakeup");
        Resolve(library, api.multi_cleanup, "curl_multi_cleanup");
        Resolve(library, api.multi_strerror, "curl_multi_strerror");
        Resolve(library, api.slist_append, "curl_slist_append");
        Resolve(library, api.slist_free_all, "curl_slist_free_all");
        Resolve(library, api.url, "curl_url");
        Resolve(library, api.url_set, "curl_url_set");
        Resolve(library, api.url_get, "curl_url_get");
        Resolve(library, api.url_cleanup, "curl_url_cleanup");
        Resolve(library, api.free, "curl_free");
    } catch (...) {
        dlclose(library);
        throw;
    }
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // Never closed once set up: libcurl's process-wide state would outlive its code.
        throw std::runtime_error("libcurl did not start");
    }
    return api;
}

}  // namespace

const CurlApi& Curl() {
    static std::once_flag once;
    static CurlApi api;
    // A throw leaves the flag unset, so the next call tries again.
    std::call_once(once, [] { api = Open(); });
    return api;
}

}  // namespace engine::net::detail
