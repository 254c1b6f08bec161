#pragma once
// The code points from U+05BE to U+10B7F whose bidirectional class is R or AL, fixed at one
// Unicode version so the right-to-left check answers the same on every machine, whatever ICU it
// has. Unassigned code points in right-to-left blocks have the class Unicode reserves for them
// (R or AL); noncharacters and unassigned code points elsewhere have neither.
// RightToLeftRanges.cpp is written by scripts/gen-rtl-table.
#include <span>
#include <string_view>

namespace Talvex {

struct CodePointRange {
    char32_t first;
    char32_t last;  // inclusive
};

// Sorted and disjoint.
std::span<const CodePointRange> RightToLeftRanges();
std::string_view RightToLeftRangesUnicodeVersion();

}  // namespace Talvex
