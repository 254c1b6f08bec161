/*
 * Turns the text form of a MediationScenario into the struct and back. A file or the settings
 * store only supplies text; ParseMediationScenario reads it, cutting at commas and line breaks and
 * handing each key and value to Apply, which checks and stores them. The first bad pair ends the
 * read with an error that quotes it, and pairs accepted before it are discarded. ToText must keep
 * to the key names and number format that Apply accepts.
 */
#include "platform/MediationScenario.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/SettingsStore.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Shortest text that reads back as the same double, with a decimal point in every locale.
std::string Number(double value) {
    // to_chars picks the shorter of fixed and scientific form, so 0.5 gives "0.5" but kMaxEcpm
    // gives "1e+06", which ReadNumber takes as well. The longest such text of a double is 24
    // characters, well inside the buffer.
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

// The whole text must be a number: from_chars stops at the first character it can't use, so "5s"
// leaves `end` short and is refused, and an empty value fails too. from_chars also accepts "nan",
// which would pass both range comparisons, so the finite check is needed. Both limits are allowed
// values.
std::optional<double> ReadNumber(std::string_view text, double min, double max) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

const char* ShowName(MediationScenario::ShowOutcome show) {
    switch (show) {
        case MediationScenario::ShowOutcome::Closed:
            return "closed";
        case MediationScenario::ShowOutcome::Failed:
            return "failed";
        case MediationScenario::ShowOutcome::Watched:
            break;
    }
    return "watched";
}

// Reads one key's value into `s`; answers what is wrong with it, or nothing.
std::optional<std::string> Apply(MediationScenario& s, std::string_view key, std::string_view value) {
    using S = MediationScenario;
    // Shared by the keys that hold a time. `into` is written only after the check passes, and the
    // error names both limits, for example "expected seconds from 0 to 86400".
    const auto seconds = [&](double& into, double min) -> std::optional<std::string> {
        const auto v = ReadNumber(value, min, S::kMaxSeconds);
        if (!v) return fmt::format("expected seconds from {} to {}", Number(min), Number(S::kMaxSeconds));
        into = *v;
        return std::nullopt;
    };
    if (key == "init") return seconds(s.initSeconds, 0);
    if (key == "delay") return seconds(s.loadSeconds, 0);
    if (key == "duration") return seconds(s.durationSeconds, 0);
    if (key == "reward_after_hide") {
        if (auto error = seconds(s.rewardAfterHideSeconds, -S::kMaxSeconds)) return error;
        // With one stored value for all negatives, -30 and -1 give scenarios that compare equal
        // and print the same; 0 stays a late reward.
        if (s.rewardAfterHideSeconds < 0) s.rewardAfterHideSeconds = -1;  // every negative means "before"
        return std::nullopt;
    }
    if (key == "fill") {
        const auto v = ReadNumber(value, 0, 1);
        if (!v) return "expected a share from 0 to 1";
        s.fillRate = *v;
        return std::nullopt;
    }
    if (key == "ecpm") {
        const auto v = ReadNumber(value, 0, S::kMaxEcpm);
        if (!v) return fmt::format("expected USD from 0 to {}", Number(S::kMaxEcpm));
        s.ecpm = *v;
        return std::nullopt;
    }
    if (key == "seed") {
        std::uint64_t seed = 0;
        // The unsigned target makes from_chars refuse a minus sign, and a value past 64 bits comes
        // back as an error instead of wrapping.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
        if (ec != std::errc() || end != value.data() + value.size()) return "expected a whole number";
        s.seed = seed;
        return std::nullopt;
    }
    if (key == "pattern") {
        if (value.empty() || value.size() > S::kMaxPattern || value.find_first_not_of("01") != std::string_view::npos)
            return fmt::format("expected 1 to {} digits 0 or 1", S::kMaxPattern);
        s.fillPattern = std::string(value);
        return std::nullopt;
    }
    if (key == "show") {
        if (value == "watched")
            s.show = S::ShowOutcome::Watched;
        else if (value == "closed")
            s.show = S::ShowOutcome::Closed;
        else if (value == "failed")
            s.show = S::ShowOutcome::Failed;
        else
            return "expected watched, closed or failed";
        return std::nullopt;
    }
    if (key == "reward") {
        if (value == "always")
            s.reward = S::RewardRule::Always;
        else if (value == "never")
            s.reward = S::RewardRule::Never;
        else
            return "expected always or never";
        return std::nullopt;
    }
    if (key == "click") {
        if (value == "true")
            s.click = true;
        else if (value == "false")
            s.click = false;
        else
            return "expected true or false";
        return std::nullopt;
    }
    return "unknown key";
}

}  // namespace

std::string MediationScenario::ToText() const {
    std::string text = fmt::format("init={},delay={},fill={},seed={}", Number(initSeconds), Number(loadSeconds),
                                   Number(fillRate), seed);
    // Left out when empty, since Apply would refuse "pattern=" on reading back.
    if (!fillPattern.empty()) text += ",pattern=" + fillPattern;
    text += fmt::format(",show={},duration={},reward={},reward_after_hide={},click={},ecpm={}", ShowName(show),
                        Number(durationSeconds), reward == RewardRule::Always ? "always" : "never",
                        Number(rewardAfterHideSeconds), click ? "true" : "false", Number(ecpm));
    return text;
}

MediationScenarioResult ParseMediationScenario(std::string_view text) {
    MediationScenario scenario;
    std::set<std::string, std::less<>> seen;
    std::size_t start = 0;
    bool lineStart = true;
    // Empty text, or text that ends in a separator, gets one last pass with an empty pair, which
    // is skipped like a blank line.
    while (start <= text.size()) {
        const std::size_t stop = text.find_first_of(",\n", start);
        const std::size_t end = stop == std::string_view::npos ? text.size() : stop;
        const std::string_view pair = Trim(text.substr(start, end - start));
        // Only at the start of a line does '#' open a comment; in "fill=1,#x" it follows a comma,
        // so "#x" is read as a pair and refused for want of '='.
        const bool comment = lineStart && !pair.empty() && pair.front() == '#';
        if (!pair.empty() && !comment) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos)
                return {{}, fmt::format("ads scenario: \"{}\": expected key=value", pair)};
            const std::string_view key = Trim(pair.substr(0, eq));
            const std::string_view value = Trim(pair.substr(eq + 1));
            if (!seen.insert(std::string(key)).second)
                return {{}, fmt::format("ads scenario: \"{}\": the key is given twice", pair)};
            if (auto error = Apply(scenario, key, value))
                return {{}, fmt::format("ads scenario: \"{}\": {}", pair, *error)};
        }
        if (stop == std::string_view::npos) break;
        // A comment runs to the end of its line, commas included.
        if (comment && text[stop] == ',') {
            // For "# a,b\nfill=0" the first stop is the comma at 3; the search jumps to the line
            // break at 5 and reading goes on at 6, so "b" is not taken for a pair.
            const std::size_t eol = text.find('\n', stop);
            if (eol == std::string_view::npos) break;
            start = eol + 1;
            lineStart = true;
            continue;
        }
        lineStart = text[stop] == '\n';
        start = stop + 1;
    }
    return {scenario, {}};
}

MediationScenarioResult LoadMediationScenarioFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {{}, fmt::format("ads scenario: the file \"{}\" cannot be read", file.string())};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseMediationScenario(text);
}

// An empty setting parses to the defaults, whose fillRate of 1 fills each load, unlike
// Unconfigured; ConfigureFromSetting therefore tests for an empty setting before it calls this.
MediationScenarioResult MediationScenarioFromSetting() {
    return ParseMediationScenario(engine::Settings::Get().GetString(MediationScenario::kSettingKey));
}

}  // namespace platform
