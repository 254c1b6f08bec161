#pragma once
// The framework's way to report a programming error. Depending on the diagnostics setting
// "throwExceptions" the error is raised to the caller, or announced through WouldThrow and logged
// to the engine log while the caller goes on.
#include "engine/core/Notification.h"
#include "framework/utility/DiagnosticsConfig.h"

#include <exception>
#include <type_traits>

namespace Talvex {

template <class E>
concept ExceptionType = std::is_base_of_v<std::exception, E>;

class Exceptions {
public:
    static constexpr const char* throwExceptionsPropertyPath = "throwExceptions";

    // With a configuration: follow its "throwExceptions" value (true when it reads "true" in any
    // letter case). Without one: raise. The configuration must outlive Deinitialize.
    static void Initialize(IDiagnosticsConfig* diagnosticsConfig);
    static void Deinitialize();
    // False until Initialize.
    static bool ThrowExceptions();

    template <ExceptionType E>
    static void Throw(const E& exception) {
        if (ThrowExceptions()) throw exception;
        ReportNotThrown(exception);
    }

    // Raised with the error that was not thrown. Subscribing is safe from any
    // thread; the handler goes when its Subscription does.
    static engine::Notification<const std::exception&>& WouldThrow();

private:
    static void ReportNotThrown(const std::exception& exception);
};

}  // namespace Talvex
