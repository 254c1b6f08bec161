/*
 * Holds one version text as a compile-time constant, without logic.
 */
#pragma once

namespace Zentari::HyperCasual {

struct MivexVersion {
    static constexpr const char* Version = "1.35.0 - VORIZ";
};

}  // namespace Zentari::HyperCasual
