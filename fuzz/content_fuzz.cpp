// Scenes and templates built from untrusted text, with every component type of the game
// registered, the way the game builds them.
//
// The input holds one or more files separated by lines of "---" (at most eight). The first is
// built as a template and as a scene ("fuzz/0"); the others are templates it can include
// ("fuzz/1", "fuzz/2", ...), so chains and cycles of templates are reachable. Any other name is
// read from the shipped content folder, so the shipped templates can be included too.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Content.h"
#include "fuzz/FuzzSupport.h"
#include "game/host/GameHost.h"

namespace {

constexpr std::size_t kMaxFiles = 8;
constexpr std::string_view kSeparator = "\n---\n";

std::vector<std::string> g_files;

std::vector<std::string> SplitFiles(std::string_view input) {
    std::vector<std::string> files;
    while (files.size() + 1 < kMaxFiles) {
        const std::size_t at = input.find(kSeparator);
        if (at == std::string_view::npos) break;
        files.emplace_back(input.substr(0, at));
        input.remove_prefix(at + kSeparator.size());
    }
    files.emplace_back(input);
    return files;
}

// "fuzz/<n>.json" answers with the n-th file of the input; nothing else is ours.
std::optional<std::string> ProvideFile(std::string_view path) {
    constexpr std::string_view prefix = "fuzz/";
    constexpr std::string_view suffix = ".json";
    if (!path.starts_with(prefix) || !path.ends_with(suffix)) return std::nullopt;
    const std::string_view digits = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (digits.size() != 1 || digits[0] < '0' || digits[0] > '9') return std::nullopt;
    const auto index = static_cast<std::size_t>(digits[0] - '0');
    if (index >= g_files.size()) return std::nullopt;
    return g_files[index];
}

void CheckIssues() {
    for (const engine::ContentIssue& issue : engine::Content::Issues())
        if (issue.file.empty() || issue.message.empty())
            fuzz::Fail("every content issue names its file and problem", issue.path + ": " + issue.message);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    engine::Content::AddProvider(ProvideFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder scratch;
    g_files = SplitFiles(fuzz::AsText(data, size));
    {
        // A host of its own for every input: no object, singleton or cached file outlives it, so
        // every crash replays from its input alone.
        game::GameHost host({.folders = {.data = scratch.path()}, .persistentSettings = false});
        engine::World& world = host.world();
        engine::Content::Instantiate(world, "fuzz/0");
        engine::Content::BuildScene(world, "fuzz/0");
        CheckIssues();
    }
    g_files.clear();
    return 0;
}
