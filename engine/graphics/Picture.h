#pragma once
// Pictures by name, as RGBA pixels on the CPU (top row first). Whoever owns a
// picture registers it (the game draws its own set at start); a renderer looks
// names up here and otherwise as PNG files under the content folder
// ("pictures/<name>.png").
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    bool repeat = false;             // tiles across surfaces (ground textures)

    // The pixel as 0..1 floats; coordinates outside the picture read its edge.
    glm::vec4 At(int x, int y) const;
};

class PictureLibrary {
public:
    // Adds or replaces the picture under the name. A picture whose pixel
    // buffer does not match its size is refused (false, logged).
    static bool Register(std::string name, Picture picture);
    // Adds or replaces a picture that is drawn when it is first looked up, so a run that draws
    // nothing (headless) never pays for it. A drawing that is not a picture is refused then (logged;
    // Find answers null).
    static void RegisterDeferred(std::string name, std::function<Picture()> draw);
    // Null for an unknown name. The pointer stays valid for the process; it
    // shows the new picture once the name is registered again.
    static const Picture* Find(std::string_view name);
    static std::vector<std::string> Names();
    // Bumped on every Register (and RegisterDeferred), so a renderer can refresh its textures.
    static std::uint64_t revision();
};

}  // namespace engine
