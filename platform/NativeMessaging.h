#pragma once
// Messages from the native side to a named scene object, as a phone's plug-ins call back into the
// game: the message is delivered on the main thread (at the host's next pump) to the first
// component of the active object called `target` that offers the operation `method` (an
// operation registered with engine::ui::RegisterAction, taking one string).
#include <string>

namespace platform {

class NativeMessaging {
public:
    static void SendMessage(std::string target, std::string method, std::string argument);
};

}  // namespace platform
