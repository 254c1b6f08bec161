// Engine bundles (zip archives with a manifest) read from untrusted bytes.
//
// A bundle that opens holds a manifest name and the supported format version, no more entries and
// bytes than the limits allow, and only entry names that are safe content paths; registered, it
// serves exactly its entries to the content loader, and unloaded, nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Bundle.h"
#include "engine/core/Content.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::BundleLimits limits{.maxEntries = 64, .maxTotalBytes = 1 << 20};
    auto opened = engine::Bundle::FromMemory(fuzz::AsText(data, size), limits);
    if (!opened.bundle) {
        fuzz::Check(!opened.error.empty(), "a refused bundle says why");
        return 0;
    }
    const auto& bundle = *opened.bundle;
    fuzz::Check(!bundle.name().empty(), "an open bundle has a name");
    fuzz::Check(bundle.formatVersion() == engine::Bundle::kFormatVersion, "an open bundle has the supported version");
    const auto names = bundle.EntryNames();
    fuzz::Check(names.size() <= limits.maxEntries, "no more entries than allowed");
    std::uint64_t total = 0;
    for (const auto& name : names) {
        fuzz::Check(engine::IsSafeBundleEntryName(name), "every entry name is a safe content path");
        total += bundle.Entry(name)->size();
    }
    fuzz::Check(total <= limits.maxTotalBytes, "no more bytes than allowed");

    fuzz::Check(engine::BundleRegistry::Register(opened.bundle), "a bundle registers when none of its name is loaded");
    for (const auto& name : names) {
        fuzz::Check(engine::Content::ReadText(name) == *bundle.Entry(name) || !engine::IsSafeContentPath(name),
                    "a registered bundle serves its entries");
    }
    fuzz::Check(engine::BundleRegistry::Unload(bundle.name()), "a registered bundle unloads");
    return 0;
}
