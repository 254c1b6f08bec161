// Opening links: which addresses are opened at all, that the handler gets them as one argument of
// an argument list (never through a shell), and that the event log keeps no tracking parts.
#include "platform/LinkOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/ProcessState.h"
#include "platform/EventLog.h"
#include "tests/framework/logging/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Replaces the program launcher with a recorder, so that a test sees the argument lists and no
// browser opens.
class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::ResetAll();
        // The launcher captures the fixture and reads launcherSucceeds at each call, so a test can
        // make later launches fail by changing the field. It must not be called once the fixture
        // is gone.
        platform::LinkOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            launched.push_back(arguments);
            return launcherSucceeds;
        });
    }
    void TearDown() override { engine::ProcessState::ResetAll(); }

    std::vector<std::vector<std::string>> launched;
    bool launcherSucceeds = true;
    logging_test::EngineLogCapture log;  // refusals are warned about; the console stays quiet
};

// One address with the answers of both entry points. Each address that passes as a web link passes
// as a link too, but a store link passes only OpenLink.
struct LinkCase {
    const char* url;
    bool link;     // OpenLink: http, https and store links
    bool webLink;  // OpenWebLink: http and https only
};

TEST_F(LinkOpenerTest, OpensOnlyWebAndStoreLinksAsOneArgument) {
    // The accepted rows allow an upper-case scheme, a user, a port, a query and a fragment. A
    // store link needs a non-empty id and nothing after it. The refused rows include web addresses
    // without a host, addresses with a space or a line break, and "--help", which a handler would
    // take for an option.
    const LinkCase cases[] = {
        {"https://truckpark.example.com/privacy-policy", true, true},
        {"HTTP://Example.COM", true, true},
        {"http://example.com?lang=de#top", true, true},
        {"https://user@example.com:8443/a", true, true},
        {"market://details?id=com.truckpark.game", true, false},
        {"market://details?id=", false, false},
        {"market://details?id=com.x&referrer=y", false, false},
        {"market://search?q=trucks", false, false},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"intent://scan/#Intent;scheme=zxing;end", false, false},
        {"ftp://example.com/file", false, false},
        {"https://", false, false},
        {"https:///path", false, false},
        {"https://exa mple.com", false, false},
        {"https://example.com/\nsecond", false, false},
        {"--help", false, false},
        {"", false, false},
    };
    std::size_t refusals = 0;
    for (const LinkCase& c : cases) {
        launched.clear();
        // Each address is tried twice and may be refused twice. A web link adds 0, the store link
        // adds 1 and each of the 13 refused rows adds 2, which makes 27 warnings in all.
        refusals += std::size_t(!c.link) + std::size_t(!c.webLink);
        EXPECT_EQ(platform::LinkOpener::OpenLink(c.url), c.link) << c.url;
        EXPECT_EQ(platform::LinkOpener::OpenWebLink(c.url), c.webLink) << c.url;
        // Two launches for a web link, one for a store link and none for a refused address, so a
        // refusal must stop before the launcher is reached.
        const std::size_t opened = std::size_t(c.link) + std::size_t(c.webLink);
        ASSERT_EQ(launched.size(), opened) << c.url;
        for (const auto& arguments : launched)
            EXPECT_EQ(arguments, (std::vector<std::string>{"xdg-open", c.url})) << "the address is one argument";
    }
    EXPECT_EQ(log.Messages(engine::LogLevel::Warning).size(), refusals) << "every refusal is told";
}

TEST_F(LinkOpenerTest, TheEventLogKeepsSchemeAndHostOnly) {
    ASSERT_TRUE(platform::LinkOpener::OpenLink("https://track.example.com/click?advertiser=SECRET-ID-42#frag"));
    // A store link is refused here because this entry point takes web links only. The refusal is
    // logged with the scheme, while the package id stays out.
    ASSERT_FALSE(platform::LinkOpener::OpenWebLink("market://details?id=com.secret.app"));
    // Makes the launcher report failure from here on. The address itself is accepted, so the event
    // says that nothing started instead of that it was refused.
    launcherSucceeds = false;
    EXPECT_FALSE(platform::LinkOpener::OpenLink("http://down.example.com/x")) << "a handler that did not start";

    const auto events = platform::EventLog::EventsOf(platform::LinkOpener::kStandIn, "open");
    // One event per attempt, whether it was opened, refused or failed to start.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].details,
              (nlohmann::json{{"scheme", "https"}, {"host", "track.example.com"}, {"started", true}}));
    EXPECT_EQ(events[1].details["scheme"], "market");
    EXPECT_TRUE(events[1].details.contains("refused"));
    EXPECT_EQ(events[2].details["started"], false);
    for (const auto& e : events) {
        const std::string line = e.ToJsonLine();
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find("com.secret.app"), std::string::npos) << line;
    }
}

// The real launcher, with a program of the test's own in place of the URL handler: what arrives is
// exactly the address, with nothing of it run by a shell.
TEST(LinkOpenerSpawn, PassesTheAddressVerbatimWithoutAShell) {
    testing_support::TempDir dir{"tp-link-opener"};
    const fs::path script = dir / "handler.sh";
    const fs::path received = dir / "received.txt";
    // The handler writes to a second name and then renames it. The rename within one folder
    // happens in one step, so once the polled file exists it is complete. The script quotes its
    // argument, so it does not evaluate the address a second time itself.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir / "partial").string() << "\"\nmv \""
                          << (dir / "partial").string() << "\" \"" << received.string() << "\"\n";
    // The script is started as a program and so needs the execute permission.
    fs::permissions(script, fs::perms::owner_all);
    // If a shell read this address, the semicolon would start a touch command that creates the
    // "pwned" file. ${IFS} takes the place of a space, which would make the address no valid web
    // link. The rest adds command substitutions, a pipe and an ampersand.
    const std::string url = "https://example.com/a;touch${IFS}" + (dir / "pwned").string() + "$(id)`id`|x&y";
    ASSERT_TRUE(platform::LinkOpener::IsWebLink(url));

    ASSERT_TRUE(platform::LinkOpener::SpawnDetached({script.string(), url}));
    // The launch returns without waiting for the program, so the test polls for the result, at
    // most 500 times 10 ms or about 5 s.
    for (int i = 0; i < 500 && !fs::exists(received); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(received)) << "the handler did not run";
    std::ifstream in(received);
    // The stream-buffer iterators keep whitespace, and the handler's printf adds no line break, so
    // the comparison is exact.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    // A program that cannot be started is reported to the caller even though the launch is
    // detached, and so is an empty list, which names no program.
    EXPECT_FALSE(platform::LinkOpener::SpawnDetached({(dir / "no-such-program").string(), url}));
    EXPECT_FALSE(platform::LinkOpener::SpawnDetached({}));
}

}  // namespace
