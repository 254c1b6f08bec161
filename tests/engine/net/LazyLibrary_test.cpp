// libcurl is opened by the first request sent, not by linking or by creating a client.
#include "engine/net/HttpClient.h"
#include "tests/engine/net/NetTestSupport.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool CurlMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/libcurl") != std::string::npos) return true;
    return false;
}

class LazyLibraryTest : public net_test::ClientTest {};

TEST_F(LazyLibraryTest, TheFirstRequestSentOpensLibcurl) {
    // Run alone (as CTest runs each test), nothing before this has sent a request.
    if (CurlMapped()) GTEST_SKIP() << "an earlier test in this process already sent a request";
    testing_support::HttpTestServer server;
    server.Route("/ok", testing_support::HttpReply::Text("hello"));
    engine::net::HttpClient client;
    EXPECT_FALSE(CurlMapped()) << "a client that has sent nothing needs no libcurl";

    const auto answer = net_test::Fetch(client, engine::net::HttpRequest::Get(server.Url("/ok")));
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(answer.body, "hello");
    EXPECT_TRUE(CurlMapped());
}

}  // namespace
