/*
 * Turns the world's enabled line renderers and particle systems into plain lines and sprite
 * batches, and moves them into the WorldGeometry for drawing.
 */
#include "engine/render/FxGeometry.h"

#include "engine/core/World.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

void CollectFxGeometry(World& world, WorldGeometry& out) {
    for (LineRenderer* lr : world.FindObjectsOfType<LineRenderer>()) {
        if (!lr->enabled()) continue;
        WorldLine line;
        line.points = lr->WorldPoints();
        // A line needs two points; this also keeps n - 1 below from being zero.
        if (line.points.size() < 2) continue;
        const size_t n = line.points.size();
        // Colours are sampled evenly by index, not by distance: three points take 0, 0.5 and 1.
        for (size_t i = 0; i < n; ++i)
            line.colours.push_back(lr->ColorAt(static_cast<float>(i) / static_cast<float>(n - 1)));
        line.startWidth = lr->WidthAt(0);
        line.endWidth = lr->WidthAt(1);
        line.picture = lr->material.name;
        // Lines drawn along the ground (guide and road lines) lie flat rather than facing the camera.
        float spanY = 0;
        // Height is compared with the first point only. Heights of 0, 0.03 and -0.03 give 0.03,
        // which counts as flat.
        for (const auto& p : line.points) spanY = std::max(spanY, std::abs(p.y - line.points.front().y));
        line.flatOnGround = spanY < 0.05f;
        out.AddLine(std::move(line));
    }
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particleCount() == 0) continue;
        WorldSpriteBatch batch;
        batch.picture = ps->material.empty() ? "particle" : ps->material.name;
        for (const ParticleDrawItem& p : ps->DrawItems())
            batch.sprites.push_back({p.position, {p.size, p.size}, p.rotation, p.color});
        out.AddSprites(std::move(batch));
    }
}

}  // namespace engine
