/*
 * Logs an exception that escaped a continuation, rethrowing it locally because an exception
 * pointer gives no direct access to the message.
 */
#include "framework/privacy/Future.h"

#include "framework/logging/Log.h"

namespace Talvex::Privacy::detail {

void ReportContinuationError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(std::string("An asynchronous continuation failed: ") + e.what());
    } catch (...) {
        Log::Error("An asynchronous continuation failed with an unknown exception");
    }
}

}  // namespace Talvex::Privacy::detail
