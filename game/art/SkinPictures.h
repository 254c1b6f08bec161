#pragma once
// The materials of the skins catalogue, drawn by code and registered in
// engine/graphics' PictureLibrary: skin_camo (tiles), flag_checker, flag_star.
// The skins' icons are files under content/pictures/, written by the
// content generator.

namespace game::art {

void RegisterSkinPictures();

}  // namespace game::art
