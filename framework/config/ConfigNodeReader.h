#pragma once
// Reads the fields of a configuration node from its JSON object into a typed record.
//
// A record starts with its defaults and declares its fields in a member
//     void Read(const Talvex::ConfigNodeReader& reader) { reader.Field("typeFilter", typeFilter); ... }
// A missing field keeps its default. A field of the wrong type keeps its default too and is
// reported with the node and the field's path, so a hand-edited file never takes the game down.
// Supported field types: bool, integers (range-checked), floating point, std::string,
// std::vector<T> of any supported T, and nested records with their own Read member.
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Talvex {

class ConfigNodeReader;

template <class T>
concept IntegerField = std::integral<T> && !std::same_as<T, bool>;
// A record with its own Read member.
template <class T>
concept RecordField = requires(T& t, const ConfigNodeReader& r) {
    t.Read(r);  // reads the record's fields
};

class ConfigNodeReader {
public:
    ConfigNodeReader(const nlohmann::json& object, std::string path) : object_(object), path_(std::move(path)) {}

    template <class T>
    void Field(std::string_view name, T& value) const {
        const auto it = object_.find(name);
        if (it == object_.end()) return;
        ReadValue(*it, value, path_ + "." + std::string(name));
    }

    const nlohmann::json& Object() const { return object_; }
    const std::string& Path() const { return path_; }

private:
    static void ReportMismatch(const std::string& path, const char* expected, const nlohmann::json& found);

    static void ReadValue(const nlohmann::json& j, bool& value, const std::string& path) {
        if (j.is_boolean())
            value = j.get<bool>();
        else
            ReportMismatch(path, "a boolean", j);
    }

    template <IntegerField T>
    static void ReadValue(const nlohmann::json& j, T& value, const std::string& path) {
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                value = static_cast<T>(v);
                return;
            }
        } else if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if (std::in_range<T>(v)) {
                value = static_cast<T>(v);
                return;
            }
        }
        ReportMismatch(path, std::is_signed_v<T> ? "an integer in range" : "a non-negative integer in range", j);
    }

    template <std::floating_point T>
    static void ReadValue(const nlohmann::json& j, T& value, const std::string& path) {
        if (j.is_number())
            value = j.get<T>();
        else
            ReportMismatch(path, "a number", j);
    }

    static void ReadValue(const nlohmann::json& j, std::string& value, const std::string& path) {
        if (j.is_string())
            value = j.get<std::string>();
        else
            ReportMismatch(path, "a string", j);
    }

    template <class T>
    static void ReadValue(const nlohmann::json& j, std::vector<T>& value, const std::string& path) {
        if (!j.is_array()) {
            ReportMismatch(path, "an array", j);
            return;
        }
        std::vector<T> items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            T item{};
            ReadValue(j[i], item, path + "[" + std::to_string(i) + "]");
            items.push_back(std::move(item));
        }
        value = std::move(items);
    }

    template <RecordField T>
    static void ReadValue(const nlohmann::json& j, T& value, const std::string& path) {
        if (!j.is_object()) {
            ReportMismatch(path, "an object", j);
            return;
        }
        value.Read(ConfigNodeReader(j, path));
    }

    const nlohmann::json& object_;
    std::string path_;
};

}  // namespace Talvex
