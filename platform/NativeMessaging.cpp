/*
 * Defers a call by object name and method name to the main-thread queue, then hands it to a
 * ComponentAction.
 */
#include "platform/NativeMessaging.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentAction.h"

namespace platform {

void NativeMessaging::SendMessage(std::string target, std::string method, std::string argument) {
    engine::MainThreadQueue::Post(
        [target = std::move(target), method = std::move(method), argument = std::move(argument)] {
            // The world and target are looked up at delivery, not when sending, so an object
            // created in between still receives the message; without one the message is dropped
            // with a warning.
            engine::World* world = engine::World::Current();
            engine::GameObject* object = world ? world->Find(target) : nullptr;
            if (!object) {
                engine::Log::Warning("native message '{}': no object '{}' to receive it", method, target);
                return;
            }
            engine::ui::ComponentAction action;
            action.method = method;
            action.argument = argument;
            action.Invoke(object);
        });
}

}  // namespace platform
