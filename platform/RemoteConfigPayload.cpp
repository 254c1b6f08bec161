#include "platform/RemoteConfigPayload.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

// Keeps the scalar members of the root object. Nested containers are counted through and skipped;
// the parser itself is iterative, so deep nesting costs no stack.
class PayloadReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    RemoteConfigMap values;
    bool rootIsObject = false;

    bool null() override { return Skip(); }
    bool boolean(bool value) override { return Take(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return Take(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Take(std::to_string(value)); }
    bool number_float(number_float_t /*value*/, const string_t& text) override { return Take(text); }
    bool string(string_t& value) override { return Take(std::move(value)); }
    bool binary(binary_t& /*value*/) override { return Skip(); }

    bool start_object(std::size_t /*elements*/) override {
        if (depth_ == 0) rootIsObject = true;
        ++depth_;
        return rootIsObject;  // a root of another kind stops the parse at once
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t /*elements*/) override {
        if (depth_ == 0) return false;
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& value) override {
        if (depth_ == 1) key_ = std::move(value);
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/) override {
        return false;
    }

private:
    bool Take(std::string text) {
        if (depth_ == 0) return false;  // a bare scalar root
        if (depth_ == 1) values[key_] = std::move(text);
        return true;
    }
    bool Skip() { return depth_ != 0; }

    std::size_t depth_ = 0;
    std::string key_;
};

}  // namespace

std::optional<RemoteConfigMap> RemoteConfigPayload::Parse(std::string_view body) {
    if (body.size() > kMaxBodyBytes) return std::nullopt;
    PayloadReader reader;
    try {
        if (!nlohmann::json::sax_parse(body.begin(), body.end(), &reader) || !reader.rootIsObject) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::move(reader.values);
}

}  // namespace platform
