// The SDK configuration file: any bytes, read as an XML or binary property list.
//
// Properties checked beyond the sanitizers: a refused input gives no values at all; an accepted
// one gives the same values when read again, and reading it from a file, with the same bytes as
// an override of itself, gives those values too.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "sdk/core/SdkConfiguration.h"

using Zentari::HyperCasual::SdkConfiguration;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto values = SdkConfiguration::Parse(bytes);
    if (values != SdkConfiguration::Parse(bytes)) fuzz::Fail("reading the same bytes twice differs");
    if (size > 4096) return 0;  // the file round trip below is for small inputs only

    static const fuzz::ScratchFolder scratch;
    const auto file = scratch.path() / "AndroidConfiguration";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto loaded = SdkConfiguration::Load(file, file);
    if (loaded != values.value_or(Zentari::HyperCasual::SdkConfigurationValues{}))
        fuzz::Fail("the file and the bytes read differently");
    return 0;
}
