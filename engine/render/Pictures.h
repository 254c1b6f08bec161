#pragma once
// Pictures by name, as RGBA pixels on the CPU (top row first). The built-in
// set is drawn by code at start, so no binary art lives in the repository:
//   white, asphalt, bay, bay_arrow, road_line, wheel_rim, wheel, heart, heart_empty, coin,
//   star, button, button_round, arrow_left, arrow_right, arrow_up, icon_settings,
//   icon_sound_on, icon_sound_off, icon_pause, icon_home, icon_retry, pedal_gas,
//   pedal_brake, circle, ring, checker, stripes, particle, gradient
// Other names are looked up as PNG files under the content folder
// ("pictures/<name>.png") by the renderer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool repeat = false;  // tiles across surfaces (ground textures)

    glm::vec4 At(int x, int y) const;
};

class PictureLibrary {
public:
    static void Register(std::string name, Picture picture);
    static const Picture* Find(std::string_view name);
    static std::vector<std::string> Names();
    // Draws the built-in set once (later calls do nothing).
    static void RegisterBuiltIns();
    // Bumped on every Register, so a renderer can refresh its textures.
    static std::uint64_t revision();
};

}  // namespace engine
