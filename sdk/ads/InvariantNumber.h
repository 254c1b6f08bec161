#pragma once
// Numbers as the SDK stores and names them: a decimal point whatever the process locale says, and the
// shortest text that reads back as the same double ("0.1", "1", "0.16").
#include <optional>
#include <string>
#include <string_view>

namespace Zentari::HyperCasual {

std::string InvariantText(double value);
// A finite decimal number in that form, with surrounding white space allowed; nothing otherwise.
std::optional<double> ParseInvariant(std::string_view text);

}  // namespace Zentari::HyperCasual
