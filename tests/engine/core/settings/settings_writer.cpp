// Drives a settings file from a separate process, for the restart, crash and
// full-disk tests. Every line it prints is written after the store call it
// reports has returned, so "ack N" means write N was acknowledged.
//
//   settings_writer set FILE TYPE KEY VALUE [TYPE KEY VALUE ...]   TYPE: int|float|string
//   settings_writer get FILE TYPE KEY        prints the value, or "missing"
//   settings_writer count FILE               writes rounds forever (crash test)
//   settings_writer fill FILE LIMIT_BYTES    writes until the file size limit stops it
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "tests/engine/core/settings/WriterRounds.h"

#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Straight to the pipe with write(2): nothing sits in a stdio buffer when the
// process is killed.
void Say(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) std::_Exit(5);
        done += static_cast<std::size_t>(n);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: settings_writer set|get|count|fill FILE ...\n");
    return 2;
}

int Set(engine::SettingsStore& store, int argc, char** argv) {
    for (int i = 3; i + 2 < argc; i += 3) {
        const std::string type = argv[i];
        const char* key = argv[i + 1];
        const char* value = argv[i + 2];
        bool ok = false;
        if (type == "int")
            ok = store.SetInt(key, std::stoi(value));
        else if (type == "float")
            ok = store.SetFloat(key, std::stof(value));
        else if (type == "string")
            ok = store.SetString(key, value);
        else
            return Usage();
        if (!ok) return 1;
        Say(fmt::format("ok {}", key));
    }
    return 0;
}

int Get(engine::SettingsStore& store, const std::string& type, const char* key) {
    if (!store.HasKey(key)) {
        Say("missing");
    } else if (type == "int") {
        Say(fmt::format("{}", store.GetInt(key, -1)));
    } else if (type == "float") {
        Say(fmt::format("{:.9g}", store.GetFloat(key, -1.0f)));
    } else if (type == "string") {
        Say(store.GetString(key, "<default>"));
    } else {
        return Usage();
    }
    return 0;
}

int Count(engine::SettingsStore& store) {
    for (int i = store.GetInt(settings_test::kCounterKey, -1) + 1;; ++i) {
        if (!settings_test::WriteRound(store, i)) return 1;
        Say(fmt::format("ack {}", i));
    }
}

int Fill(engine::SettingsStore& store, long limit) {
    engine::Log::AddSink([](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) Say(fmt::format("log {}", message));
    });
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG, as on a full disk
    rlimit r{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 3;
    for (int i = 0; i < 100000; ++i) {
        const std::string key = fmt::format("fill.{}", i);
        if (!store.SetString(key, settings_test::Payload(i, 4000))) {
            Say(fmt::format("failed {}", i));
            Say(store.HasKey(key) ? "readback present" : "readback missing");
            Say(fmt::format("error {}", store.lastError()));
            return 0;
        }
        Say(fmt::format("ack {}", i));
    }
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    auto store = engine::SettingsStore::Open(argv[2]);
    if (!store) return 3;
    if (command == "set") return Set(*store, argc, argv);
    if (command == "get" && argc == 5) return Get(*store, argv[3], argv[4]);
    if (command == "count") return Count(*store);
    if (command == "fill" && argc == 4) return Fill(*store, std::stol(argv[3]));
    return Usage();
}
