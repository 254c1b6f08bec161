#pragma once
// The two pictures the renderer itself draws with, whatever the program
// registers: "white" (plain colour: surfaces and UI rectangles without a
// picture, lines, and the stand-in for unknown names) and "particle" (the
// soft dot of particle systems without a material). Registered when the
// renderer starts, unless a picture of that name is there already.
namespace engine {

void RegisterRendererPictures();

}  // namespace engine
