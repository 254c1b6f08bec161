#pragma once
// Asks the advertisements service for the advertising identifier on behalf of the ad server's
// connector. The answer is the identifier, or the zero identifier when the platform has none or
// reports an error (both logged); the future is faulted when the query itself fails.
#include <string>

#include "framework/privacy/Future.h"

namespace Talvex::CrossPromo {

// `warnWithoutService`: log a warning when there is no advertisements service at all.
Privacy::Future<std::string> FetchAdvertisingIdentifier(bool warnWithoutService);

}  // namespace Talvex::CrossPromo
