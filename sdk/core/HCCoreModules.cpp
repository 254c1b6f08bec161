/*
 * Builds a fixed table of names and version texts on the first call and returns a reference to
 * that same map on later ones.
 */
#include "sdk/core/HCCoreModules.h"

namespace Zentari::HyperCasual {

const std::map<std::string, std::string>& HCCoreModules::Modules() {
    static const std::map<std::string, std::string> modules{
        {"logger", "2.3.9.0/beta"},  {"core_main", "3.3.2.0/beta"},     {"cross_promo_plovo", "2.0.4.0/beta"},
        {"consent", "2.1.0.0/beta"}, {"remote_assets", "1.4.2.0/beta"}, {"Bundle Version", "2.1"},
        {"Title", "Truck Park"},     {"Package", "com.truckpark.game"},
    };
    return modules;
}

}  // namespace Zentari::HyperCasual
