// Leaves the process with a request of the shared client still in flight: exit must stop the
// worker cleanly (no crash, no hang, no callback).
#include "engine/core/MainThreadQueue.h"
#include "engine/net/HttpClient.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    engine::net::HttpClient::Shared().Send(engine::net::HttpRequest::Get(argv[1]),
                                           [](engine::net::HttpResponse) { std::puts("answered"); });
    // The test says when the server has the request.
    std::string line;
    std::getline(std::cin, line);
    engine::MainThreadQueue::Drain();
    return 0;
}
