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

class Banner;
class EmbeddedSquare;
class Interstitial;
class Rewarded;
class IRewardedAd;

template <>
struct AdClassUnit<EmbeddedSquare> {
    static constexpr AdUnit value = AdUnit::EmbeddedSquare;
};
template <>
struct AdClassUnit<Banner> {
    static constexpr AdUnit value = AdUnit::Banner;
};
template <>
struct AdClassUnit<Interstitial> {
    static constexpr AdUnit value = AdUnit::Interstitial;
};
template <>
struct AdClassUnit<Rewarded> {
    static constexpr AdUnit value = AdUnit::Rewarded;
};
// Every rewarded advert the service hands out is one.
template <>
struct AdClassUnit<IRewardedAd> {
    static constexpr AdUnit value = AdUnit::Rewarded;
};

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
