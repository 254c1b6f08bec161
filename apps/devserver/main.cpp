// truckpark-devserver: the local ad, configuration and asset server for development and tests.
//
//   truckpark-devserver --port 8787 --data content/devserver --record /tmp/requests.jsonl
//   truckpark --services http://127.0.0.1:8787
#include <pthread.h>
#include <signal.h>

#include <iostream>

#include <CLI/CLI.hpp>

#include "apps/devserver/DevServer.h"

int main(int argc, char** argv) {
    CLI::App app{"Local cross-promotion, remote-configuration and asset server (127.0.0.1 only)"};
    devserver::Options options;
    std::string queueMode = "ok";
    app.add_option("--port", options.port, "Port to listen on; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_option("--data", options.dataDir, "Folder with campaigns/, creatives/, assets/ and remote-config.json")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--record", options.recordFile, "File the received requests are appended to (JSON lines)");
    app.add_option("--queue-mode", queueMode, "How the queue query answers: ok, 204, 400, 500 or stall")
        ->check(CLI::IsMember({"ok", "204", "400", "500", "stall"}));
    app.add_option("--stall-seconds", options.stallSeconds, "How long a stalled query is held")
        ->check(CLI::Range(1, 3600));
    CLI11_PARSE(app, argc, argv);
    options.queueMode = *devserver::ParseQueueMode(queueMode);

    // The stop signals are taken by this thread alone (sigwait), never by a handler running on
    // one of the server's threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        devserver::DevServer server(options);
        server.Start();
        std::cout << "truckpark-devserver: listening on " << server.Address() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "truckpark-devserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
