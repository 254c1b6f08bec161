/*
 * Runs the three registration steps under one once_flag, so concurrent callers wait until the
 * first has finished them.
 */
#include "game/art/GameArt.h"

#include <mutex>

#include "game/art/Clips.h"
#include "game/art/Pictures.h"
#include "game/art/SkinPictures.h"

namespace game::art {

void RegisterGameArt() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPictures();
        RegisterSkinPictures();
        RegisterClips();
    });
}

}  // namespace game::art
