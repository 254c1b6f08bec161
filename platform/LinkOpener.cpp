/*
 * Checks a link, starts a handler for it and logs the outcome. OpenLink and OpenWebLink both go
 * through Open, which describes the address, accepts or refuses it, and then calls the injected
 * launcher or, if there is none, SpawnDetached. The launcher is shared state under a mutex, while
 * the link checks depend on their text alone.
 */
#include "platform/LinkOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "platform/EventLog.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::size_t kMaxLinkLength = 4096;

std::mutex& LauncherMutex() {
    static std::mutex mutex;
    return mutex;
}

LinkOpener::Launcher& CurrentLauncher() {
    static LinkOpener::Launcher launcher;
    return launcher;
}

const engine::ProcessState::Entry kReset{"platform.link-opener", [] { LinkOpener::SetLauncher({}); }};

// The prefix must be given in lower case, because only the text is folded.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Refuses spaces, control characters and bytes from 0x7f up. Empty text passes, so a caller that
// needs content must check for it.
bool PrintableAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    return true;
}

// The scheme and the host of an address, for the event log.
nlohmann::json Describe(std::string_view url) {
    nlohmann::json details = nlohmann::json::object();
    const std::size_t colon = url.find(':');
    // Without a colon in the first 17 characters there is no scheme to log, and the details stay
    // empty.
    if (colon == std::string_view::npos || colon > 16 || !PrintableAscii(url.substr(0, colon))) return details;
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    details["scheme"] = scheme;
    if (scheme == "http" || scheme == "https") {
        std::string_view rest = url.substr(colon + 1);
        if (rest.starts_with("//")) {
            rest.remove_prefix(2);
            // For user:pw@host:8080/a?b the cut at the first of / ? # leaves user:pw@host:8080,
            // and dropping everything up to the last @ leaves host:8080. The log thus gets the
            // host and port without the user part, path or query.
            rest = rest.substr(0, rest.find_first_of("/?#"));
            if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
            if (PrintableAscii(rest)) details["host"] = std::string(rest);
        }
    }
    return details;
}

bool Open(std::string_view url, bool allowStore) {
    // Described before the check, so a refused link is logged with its scheme too, when it has
    // one.
    nlohmann::json details = Describe(url);
    const bool accepted = LinkOpener::IsWebLink(url) || (allowStore && LinkOpener::IsStoreLink(url));
    if (!accepted) {
        details["refused"] = allowStore ? "not an http, https or store link" : "not an http or https address";
        EventLog::Record(LinkOpener::kStandIn, "open", std::move(details));
        engine::Log::Warning("link not opened: only {} are opened",
                             allowStore ? "http, https and store links" : "http and https addresses");
        return false;
    }
    // Copied under the lock and called outside it, so a launcher may itself call SetLauncher
    // without blocking on this mutex.
    LinkOpener::Launcher launcher;
    {
        std::lock_guard lock(LauncherMutex());
        launcher = CurrentLauncher();
    }
    const std::vector<std::string> arguments{std::string(LinkOpener::kDesktopHandler), std::string(url)};
    const bool started = launcher ? launcher(arguments) : LinkOpener::SpawnDetached(arguments);
    details["started"] = started;
    EventLog::Record(LinkOpener::kStandIn, "open", std::move(details));
    if (!started) engine::Log::Warning("link not opened: {} could not be started", LinkOpener::kDesktopHandler);
    return started;
}

}  // namespace

bool LinkOpener::IsWebLink(std::string_view url) {
    if (url.size() > kMaxLinkLength || !PrintableAscii(url)) return false;
    std::string_view rest;
    if (StartsWithIgnoringCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithIgnoringCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    // The authority may hold a user part and a port, so the host is what follows the last @. An
    // empty host fails, and so does one that starts with a colon: user@:80 leaves :80.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

bool LinkOpener::IsStoreLink(std::string_view url) {
    // Unlike a web link, the prefix must match in exact case. The id runs to the end of the text,
    // so org.example.game passes while org.example.game&x=1 is refused for its &.
    constexpr std::string_view prefix = "market://details?id=";
    if (url.size() > kMaxLinkLength || !url.starts_with(prefix)) return false;
    const std::string_view id = url.substr(prefix.size());
    if (id.empty()) return false;
    for (const char c : id) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool LinkOpener::OpenLink(std::string_view url) { return Open(url, true); }

bool LinkOpener::OpenWebLink(std::string_view url) { return Open(url, false); }

void LinkOpener::SetLauncher(Launcher launcher) {
    std::lock_guard lock(LauncherMutex());
    CurrentLauncher() = std::move(launcher);
}

bool LinkOpener::SpawnDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty()) return false;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // argv borrows the strings' memory, so arguments must stay alive through the spawn call. The
    // null pointer added below ends the list.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // The handler's own messages must not reach the game's output.
    for (const int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A child inherits the blocked signals of the calling thread. The empty mask clears them, and
    // it takes effect only with POSIX_SPAWN_SETSIGMASK.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    // posix_spawnp returns the error number itself, with 0 for success. Success says nothing about
    // whether the handler then showed the link.
    const int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) return false;
    // Reaped in the background, so no handler is left as a zombie.
    std::thread([pid] {
        // pid is captured by value because this thread outlives the call. The exit status is
        // collected and ignored.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace platform
