#pragma once
// The ad unit of an ad class, for the service's typed forms (`GetAd<Interstitial>()`). Each ad
// class names its unit with a specialisation:
//
//   template <> struct AdClassUnit<Interstitial> { static constexpr AdUnit value = AdUnit::Interstitial; };
//
// Asking for any other class fails with std::invalid_argument "Unsupported ad type: <class>".
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "framework/crosspromo/AdUnit.h"

namespace Talvex::CrossPromo {

template <class T>
struct AdClassUnit {};

// The readable name of a type ("Talvex::CrossPromo::IAd").
std::string TypeDisplayName(const std::type_info& type);

template <class T>
AdUnit ConvertTypeToAdUnit() {
    if constexpr (requires { AdClassUnit<T>::value; }) {
        return AdClassUnit<T>::value;
    } else {
        throw std::invalid_argument("Unsupported ad type: " + TypeDisplayName(typeid(T)));
    }
}

}  // namespace Talvex::CrossPromo
