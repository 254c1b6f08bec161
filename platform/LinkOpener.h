#pragma once
// Opening a link, as a phone hands it to the browser or the store application: on a desktop the
// URL handler (xdg-open) is started with an argument list through posix_spawn, never through a
// shell, so nothing in an address can become a command. Only http and https addresses and store
// links ("market://details?id=<application id>") are opened; anything else is refused.
//
// The launcher is injectable: tests set one that records the argument list, so no test ever opens
// a browser. Every request goes to the event log with its scheme and host only (addresses may
// carry tracking identifiers).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LinkOpener {
public:
    static constexpr std::string_view kStandIn = "link-opener";
    static constexpr std::string_view kDesktopHandler = "xdg-open";

    // Starts arguments[0] (looked up in PATH) with the whole list as its arguments; true when it
    // started. It must not wait for the program.
    using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

    // An http, https or store link. False (logged) when refused or when the handler did not start.
    static bool OpenLink(std::string_view url);
    // Only an http or https address: for links that configuration can set.
    static bool OpenWebLink(std::string_view url);

    // "http://host..." or "https://host..." (scheme in any case) of printable ASCII, no spaces.
    static bool IsWebLink(std::string_view url);
    // "market://details?id=" followed by an application id (letters, digits, '.', '_').
    static bool IsStoreLink(std::string_view url);

    // Replaces the launcher; an empty one restores the desktop's (the reset of a run does too).
    static void SetLauncher(Launcher launcher);
    // posix_spawnp with the argument list, standard streams on /dev/null, the child reaped by a
    // detached thread.
    static bool SpawnDetached(const std::vector<std::string>& arguments);
};

}  // namespace platform
