#pragma once
// The built-in shapes. Each is centred on its origin and one unit across:
//   Box       1 x 1 x 1
//   Cylinder  diameter 1, height 1 along Y (a wheel is a cylinder turned 90 degrees about Z)
//   Sphere    diameter 1
//   Capsule   diameter 1, height 2 along Y
//   Plane     1 x 1 in XZ, facing +Y
//   Wedge     a ramp in a 1 x 1 x 1 box: floor, a vertical face at +Z, rising from
//             height 0 at -Z to height 1 at +Z
// Boxes and wedges have one part per face group so a single material covers
// them; cylinders have two parts (side, caps) so a wheel can have a tyre and a rim.
#include <array>
#include <utility>

#include "engine/graphics/MeshData.h"

namespace engine {

enum class PrimitiveType { None, Box, Cylinder, Sphere, Capsule, Plane, Wedge };

inline auto EnumEntries(PrimitiveType) {
    return std::array<std::pair<const char*, PrimitiveType>, 7>{{{"None", PrimitiveType::None},
                                                                 {"Box", PrimitiveType::Box},
                                                                 {"Cylinder", PrimitiveType::Cylinder},
                                                                 {"Sphere", PrimitiveType::Sphere},
                                                                 {"Capsule", PrimitiveType::Capsule},
                                                                 {"Plane", PrimitiveType::Plane},
                                                                 {"Wedge", PrimitiveType::Wedge}}};
}

const char* PrimitiveName(PrimitiveType type);

// segments: around the axis of round shapes (at least 6).
MeshData BuildPrimitive(PrimitiveType type, int segments = 24);

}  // namespace engine
