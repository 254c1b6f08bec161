/*
 * Ties each answer to a token that the scope owns and the callbacks hold only weakly, so replacing
 * the token silences them.
 */
#include "framework/crosspromo/HttpScope.h"

namespace Talvex::CrossPromo {

HttpScope::~HttpScope() { Close(); }

void HttpScope::Send(engine::net::HttpRequest request, engine::net::HttpClient::Callback onDone) {
    // Shared because the callback is built before Send() returns the identifier it must erase.
    auto id = std::make_shared<engine::net::RequestId>(engine::net::kNoRequest);
    std::weak_ptr<Token> weak = token_;
    *id = engine::net::HttpClient::Shared().Send(
        std::move(request), [weak, id, onDone = std::move(onDone)](engine::net::HttpResponse response) {
            const auto token = weak.lock();
            if (!token) return;
            token->ids.erase(*id);
            onDone(std::move(response));
        });
    if (*id != engine::net::kNoRequest) token_->ids.insert(*id);
}

void HttpScope::Close() {
    const auto ids = std::move(token_->ids);
    // Replaced before cancelling, so an answer raised during Cancel() already finds its token
    // gone.
    token_ = std::make_shared<Token>();
    for (const auto id : ids) engine::net::HttpClient::Shared().Cancel(id);
}

}  // namespace Talvex::CrossPromo
