#pragma once
// The geometry source for engine/fx: every enabled LineRenderer becomes a
// ribbon and every ParticleSystem's live particles a batch of camera-facing
// quads. The material name of either is the picture drawn ("particle" when
// a particle system names none).
#include "engine/render/WorldGeometry.h"

namespace engine {

void CollectFxGeometry(World& world, WorldGeometry& out);

}  // namespace engine
