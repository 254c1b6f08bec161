// The remote-configuration payload read from an untrusted body.
//
// Properties, besides what the sanitizers catch: nothing escapes Parse; a body over the cap is
// refused; otherwise Parse accepts exactly the bodies that a full JSON reading takes as an object,
// and then holds exactly the root's scalar members (strings as they are, booleans as "true" or
// "false", numbers as a text that reads back as the same number); and its result written back as a
// payload reads as itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/RemoteConfigPayload.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::RemoteConfigPayload;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto values = RemoteConfigPayload::Parse(body);
    if (size > RemoteConfigPayload::kMaxBodyBytes) {
        fuzz::Check(!values, "a body over the cap was accepted");
        return 0;
    }
    const auto document = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    const bool isObject = !document.is_discarded() && document.is_object();
    fuzz::Check(values.has_value() == isObject, "accepted a body that is no JSON object, or refused one that is");
    if (!values) return 0;

    std::size_t scalars = 0;
    for (const auto& [key, member] : document.items()) {
        const auto found = values->find(key);
        if (member.is_null() || member.is_array() || member.is_object()) {
            fuzz::Check(found == values->end(), "a null, array or object member was taken");
            continue;
        }
        ++scalars;
        if (found == values->end()) fuzz::Fail("a scalar member was dropped", key);
        const std::string& text = found->second;
        if (member.is_string()) {
            fuzz::Check(text == member.get<std::string>(), "a string changed");
        } else if (member.is_boolean()) {
            fuzz::Check(text == (member.get<bool>() ? "true" : "false"), "a boolean is not its JSON text");
        } else {
            const auto reread = nlohmann::json::parse(text, nullptr, false);
            fuzz::Check(!reread.is_discarded() && reread.is_number(), "a number's text is not a number");
            fuzz::Check(reread == member, "a number's text reads as another number");
        }
    }
    fuzz::Check(values->size() == scalars, "a key that is no scalar member of the root");

    const auto again = RemoteConfigPayload::Parse(
        nlohmann::json(*values).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict));
    fuzz::Check(again && *again == *values, "the result written back does not read as itself");
    return 0;
}
