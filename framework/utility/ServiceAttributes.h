#pragma once
// Markers for framework services, declared inside the service class:
//
//   class ConsentService : public IConsentService {
//   public:
//       using ServiceIdentifyingType = IConsentService;  // looked up as Core::GetService<IConsentService>()
//       struct ServiceInitializationConfiguration {
//           static constexpr bool FailCoreInitializationOnServiceInitializationFail = true;
//       };
//   };
#include <concepts>
#include <type_traits>

namespace Talvex {

// The type a service is looked up by: its ServiceIdentifyingType member, else the service itself.
template <class Service>
struct ServiceIdentifyingTypeAttribute {
    using Type = Service;
};
template <class Service>
concept DeclaresIdentifyingType = requires {
    typename Service::ServiceIdentifyingType;
};

template <DeclaresIdentifyingType Service>
struct ServiceIdentifyingTypeAttribute<Service> {
    using Type = typename Service::ServiceIdentifyingType;
    static_assert(std::is_base_of_v<Type, Service>, "a service is looked up by one of its own bases");
};
template <class Service>
using ServiceIdentifyingTypeOf = typename ServiceIdentifyingTypeAttribute<Service>::Type;

// Whether a failure of the service's initialization fails the framework's whole start-up
// (false unless the service declares otherwise).
template <class Service>
struct ServiceInitializationConfigurationAttribute {
    static constexpr bool FailCoreInitializationOnServiceInitializationFail = false;
};
template <class Service>
concept DeclaresInitializationConfiguration = std::convertible_to<
    decltype(Service::ServiceInitializationConfiguration::FailCoreInitializationOnServiceInitializationFail), bool>;

template <DeclaresInitializationConfiguration Service>
struct ServiceInitializationConfigurationAttribute<Service> {
    static constexpr bool FailCoreInitializationOnServiceInitializationFail =
        Service::ServiceInitializationConfiguration::FailCoreInitializationOnServiceInitializationFail;
};

}  // namespace Talvex
