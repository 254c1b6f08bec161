#pragma once
// The game's own pictures and sound clips, handed to the engine's libraries by name.
// Called once by the game's start-up before the first scene; later calls do nothing.

namespace game::art {

void RegisterGameArt();

}  // namespace game::art
