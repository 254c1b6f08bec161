#pragma once
// Numbers as the SDK stores and names them: a decimal point whatever the process locale says, and the
// shortest text that reads back as the same double ("0.1", "1", "0.16").
#include <optional>
#include <string>
#include <string_view>

namespace Zentari::HyperCasual {

std::string InvariantText(double value);
// A decimal number in that form, with surrounding white space and a leading '+' allowed; "nan", "inf"
// and numbers out of a double's range read too (out of range as infinity), so a caller can tell a
// number that is not finite from text that is no number at all. Nothing for anything else.
std::optional<double> ReadInvariant(std::string_view text);
// The same, finite numbers only.
std::optional<double> ParseInvariant(std::string_view text);

}  // namespace Zentari::HyperCasual
