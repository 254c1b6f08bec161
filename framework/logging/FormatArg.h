#pragma once
// A type-erased reference to one format argument. It holds a pointer to the caller's value and
// the function that writes it, so building an argument list allocates nothing; the text is made
// only when an output accepts the message. The value must outlive the logging call (it always
// does for arguments of a call expression).
//
// Text forms: integers in decimal, bool as True/False, floating point in the shortest form that
// reads back the same value, strings unchanged, enums by their underlying value, types with a
// ToString() member through it, anything else fmt can format through fmt.
// Format items may carry the standard specifiers D, X, F, N, E and P with an optional precision
// (for example {0:X4}, {1:F2}); alignment is given as {0,8} or {0,-8}.
#include <fmt/format.h>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Talvex::FilteredLogger {

using FormatBuffer = fmt::memory_buffer;

namespace detail {

void AppendSigned(FormatBuffer& out, long long value, std::string_view spec);
void AppendUnsigned(FormatBuffer& out, unsigned long long value, std::string_view spec);
void AppendFloating(FormatBuffer& out, double value, std::string_view spec);
inline void AppendText(FormatBuffer& out, std::string_view text) { out.append(text.data(), text.data() + text.size()); }

template <class T>
void Append(const void* p, FormatBuffer& out, std::string_view spec) {
    const T& v = *static_cast<const T*>(p);
    if constexpr (std::is_same_v<T, bool>) {
        AppendText(out, v ? "True" : "False");
    } else if constexpr (std::is_same_v<T, char>) {
        out.push_back(v);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        // Hexadecimal shows a negative value's two's complement at the type's own width.
        if (!spec.empty() && (spec.front() == 'X' || spec.front() == 'x'))
            AppendUnsigned(out, static_cast<std::make_unsigned_t<T>>(v), spec);
        else
            AppendSigned(out, static_cast<long long>(v), spec);
    } else if constexpr (std::is_integral_v<T>) {
        AppendUnsigned(out, static_cast<unsigned long long>(v), spec);
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendFloating(out, static_cast<double>(v), spec);
    } else if constexpr (std::is_enum_v<T>) {
        Append<std::underlying_type_t<T>>(&reinterpret_cast<const std::underlying_type_t<T>&>(v), out, spec);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        if (v) AppendText(out, v);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        AppendText(out, std::string_view(v));
    } else if constexpr (requires {
                             { v.ToString() } -> std::convertible_to<std::string_view>;
                         }) {
        const auto& text = v.ToString();
        AppendText(out, std::string_view(text));
    } else {
        static_assert(fmt::is_formattable<T>::value, "this argument type has no text form");
        fmt::format_to(std::back_inserter(out), "{}", v);
    }
}

}  // namespace detail

class FormatArg;

// Any argument but a FormatArg itself (that one is copied).
template <class T>
concept FormatArgument = !std::is_same_v<std::remove_cvref_t<T>, FormatArg>;
// A temporary argument, which would be gone before the text is made.
template <class T>
concept TemporaryFormatArgument = !std::is_lvalue_reference_v<T> && FormatArgument<T>;

class FormatArg {
public:
    FormatArg() = default;

    template <FormatArgument T>
    FormatArg(const T& value) noexcept {  // NOLINT(google-explicit-constructor): built from call arguments
        if constexpr (std::is_array_v<T>) {
            // String literals and char arrays: refer to their characters.
            static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>,
                          "arrays other than char arrays have no text form");
            value_ = value;
            append_ = &AppendCharArray;
        } else {
            value_ = &value;
            append_ = &detail::Append<T>;
        }
    }

    // A temporary would be gone before the text is made; name the value instead.
    template <TemporaryFormatArgument T>
    FormatArg(T&&) = delete;

    explicit operator bool() const { return append_ != nullptr; }
    void AppendTo(FormatBuffer& out, std::string_view spec = {}) const {
        if (append_) append_(value_, out, spec);
    }

private:
    static void AppendCharArray(const void* p, FormatBuffer& out, std::string_view) {
        detail::AppendText(out, static_cast<const char*>(p));
    }

    const void* value_ = nullptr;
    void (*append_)(const void*, FormatBuffer&, std::string_view) = nullptr;
};

// The explicit argument-array form of the format calls.
using ArgumentArray = std::span<const FormatArg>;

}  // namespace Talvex::FilteredLogger
