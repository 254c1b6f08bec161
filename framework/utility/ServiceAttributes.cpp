/*
 * Does its work at compile time: static assertions check that an unmarked type yields itself and
 * false, and a marked one its declared base and true, so a broken trait stops the build.
 */
#include "framework/utility/ServiceAttributes.h"

// Compile-time checks of the markers' defaults and overrides.
namespace Talvex {
namespace {

struct IPlainBase {
    virtual ~IPlainBase() = default;
};
// Declares no markers, so it takes the primary templates.
struct Plain : IPlainBase {};
// Declares both markers, so the constrained specializations are chosen.
struct Marked : IPlainBase {
    using ServiceIdentifyingType = IPlainBase;
    struct ServiceInitializationConfiguration {
        static constexpr bool FailCoreInitializationOnServiceInitializationFail = true;
    };
};

static_assert(std::is_same_v<ServiceIdentifyingTypeOf<Plain>, Plain>);
static_assert(std::is_same_v<ServiceIdentifyingTypeOf<Marked>, IPlainBase>);
static_assert(!ServiceInitializationConfigurationAttribute<Plain>::FailCoreInitializationOnServiceInitializationFail);
static_assert(ServiceInitializationConfigurationAttribute<Marked>::FailCoreInitializationOnServiceInitializationFail);

}  // namespace
}  // namespace Talvex
