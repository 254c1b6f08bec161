#include "game/host/Services.h"

namespace game {

void RegisterServices(Talvex::Core& /*core*/) {
    // The services join here as they are built, each under its interface and in start-up order.
}

}  // namespace game
