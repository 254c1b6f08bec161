#pragma once
// The game's pictures, drawn by code (no binary art in the repository) and
// registered in engine/graphics' PictureLibrary:
//   asphalt, bay, bay_arrow, road_line, wheel, wheel_rim, heart, heart_empty, coin, star,
//   button, button_round, arrow_up, arrow_right, arrow_left, icon_settings, icon_sound_on,
//   icon_sound_off, icon_pause, icon_home, icon_retry, pedal_gas, pedal_brake, circle, ring,
//   checker, stripes, gradient
// Registering again draws them again and replaces them.

namespace game::art {

void RegisterPictures();

}  // namespace game::art
