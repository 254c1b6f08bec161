#pragma once
#include <concepts>
#include <string>
#include <type_traits>
#include <utility>

namespace Talvex::FilteredLogger {

// A function that returns a message's text, called only for outputs that accept the message.
template <class F>
concept MessageBuilderFunction = std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, std::string>;

// A non-owning reference to such a function, valid for one logging call.
class MessageBuilder;

// A message-building function other than a MessageBuilder itself (that one is copied).
template <class F>
concept MessageBuilderArgument = MessageBuilderFunction<F> && !std::is_same_v<std::remove_cvref_t<F>, MessageBuilder>;

class MessageBuilder {
public:
    template <MessageBuilderArgument F>
    MessageBuilder(F& function) noexcept  // NOLINT(google-explicit-constructor)
        : function_(&function), call_([](void* f) -> std::string { return std::string((*static_cast<F*>(f))()); }) {}

    std::string operator()() const { return call_(function_); }

private:
    void* function_;
    std::string (*call_)(void*);
};

}  // namespace Talvex::FilteredLogger
