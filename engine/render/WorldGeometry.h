#pragma once
// Per-frame world-space lines and camera-facing quads handed to the renderer
// by geometry sources (the line renderers and particle systems of engine/fx,
// or anything else that draws ribbons and sprites). The renderer turns them
// into triangles for each camera and draws one batch per picture and blend mode.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class World;

struct WorldLine {
    std::vector<glm::vec3> points;   // world space
    std::vector<glm::vec4> colours;  // per point, or one for the whole line, or none (white)
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    std::string picture;         // repeats along the line; empty = plain colour
    float pictureLength = 1.0f;  // world units per repeat of the picture
    bool flatOnGround = false;   // road paint: the ribbon lies in the XZ plane instead of facing the camera
};

struct WorldSprite {
    glm::vec3 position{0};
    glm::vec2 size{0.2f, 0.2f};
    float rotation = 0;  // degrees about the view axis
    glm::vec4 colour{1};
};

struct WorldSpriteBatch {
    std::string picture = "particle";
    bool additive = false;
    std::vector<WorldSprite> sprites;
};

class WorldGeometry {
public:
    void AddLine(WorldLine line) { lines_.push_back(std::move(line)); }
    void AddSprites(WorldSpriteBatch batch) { batches_.push_back(std::move(batch)); }
    const std::vector<WorldLine>& lines() const { return lines_; }
    const std::vector<WorldSpriteBatch>& spriteBatches() const { return batches_; }
    void Clear() {
        lines_.clear();
        batches_.clear();
    }

private:
    std::vector<WorldLine> lines_;
    std::vector<WorldSpriteBatch> batches_;
};

// Called once per frame before the cameras draw.
using WorldGeometrySource = std::function<void(World&, WorldGeometry&)>;

}  // namespace engine
