#pragma once
// The pictures of the skins catalogue, drawn by code and registered in
// engine/graphics' PictureLibrary:
//   paint icons (a truck in the paint's colour): icon_paint_red, icon_paint_blue, icon_paint_green,
//     icon_paint_gold, icon_paint_black, icon_paint_white, icon_paint_purple, icon_paint_orange,
//     icon_paint_camo
//   accessory icons: icon_flag_checker, icon_flag_star, icon_hat_cap, icon_hat_crown, icon_light_bar
//   materials: skin_camo (tiles), flag_checker, flag_star

namespace game::art {

void RegisterSkinPictures();

}  // namespace game::art
