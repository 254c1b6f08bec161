/*
 * Builds two small white RGBA pictures in memory, one opaque and one fading out from its centre,
 * and registers each only if its name is still free.
 */
#include "engine/render/RendererPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/graphics/Picture.h"

namespace engine {
namespace {

Picture White() { return {4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255), true}; }

// White with a smoothstep alpha falling from the centre to the edge.
Picture SoftDot() {
    const int n = 64;
    Picture p{n, n, std::vector<std::uint8_t>(size_t(n * n * 4), 255), false};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The middle of 64 pixels is 31.5; the corner pixel gives d of about 1.39, which the
            // clamp below turns into alpha 0.
            const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f) / 32.0f;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            p.rgba[size_t((y * n + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(a * a * (3 - 2 * a) * 255));
        }
    return p;
}

}  // namespace

void RegisterRendererPictures() {
    if (!PictureLibrary::Find("white")) PictureLibrary::Register("white", White());
    if (!PictureLibrary::Find("particle")) PictureLibrary::Register("particle", SoftDot());
}

}  // namespace engine
