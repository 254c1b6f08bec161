#pragma once
// The requests one object has in flight on the shared HTTP client. Close() (and the destructor)
// cancels them and turns their answers into nothing, so an object that is deinitialised or gone
// never hears of a request it sent before. Main thread only.
#include <memory>
#include <set>

#include "engine/net/HttpClient.h"

namespace Talvex::CrossPromo {

class HttpScope {
public:
    HttpScope() = default;
    ~HttpScope();
    HttpScope(const HttpScope&) = delete;
    HttpScope& operator=(const HttpScope&) = delete;

    // Sends the request; `onDone` runs on the main thread unless the scope is closed first.
    void Send(engine::net::HttpRequest request, engine::net::HttpClient::Callback onDone);
    // Cancels what is in flight; later requests are sent as usual.
    void Close();
    std::size_t InFlight() const { return token_->ids.size(); }

private:
    struct Token {
        std::set<engine::net::RequestId> ids;
    };
    std::shared_ptr<Token> token_ = std::make_shared<Token>();
};

}  // namespace Talvex::CrossPromo
