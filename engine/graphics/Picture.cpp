/*
 * Keeps pictures by name behind one mutex. An entry with draw set is waiting to be drawn; the
 * first Find runs the drawing and leaves either pixels or a refusal, and later lookups answer from
 * that. Registering a name again reuses its entry, which keeps pointers from Find valid.
 */
#include "engine/graphics/Picture.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Entry {
    Picture picture;
    std::function<Picture()> draw;  // set until a deferred picture is drawn
    bool refused = false;
};

struct Library {
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> pictures;
    // Atomic, so revision() can read it without taking the mutex.
    std::atomic<std::uint64_t> revision{1};
};

bool IsPicture(const std::string_view name, const Picture& picture) {
    if (picture.width > 0 && picture.height > 0 &&
        picture.rgba.size() == size_t(picture.width) * size_t(picture.height) * 4)
        return true;
    Log::Warning("picture '{}': {}x{} with {} bytes is not a picture", name, picture.width, picture.height,
                 picture.rgba.size());
    return false;
}

Library& Lib() {
    static Library lib;
    return lib;
}

}  // namespace

glm::vec4 Picture::At(int x, int y) const {
    if (width <= 0 || height <= 0) return glm::vec4(0);
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Rows lie one after another at four bytes a pixel: in a picture 4 wide, (1, 2) starts at byte
    // 2 * 4 * 4 + 4 = 36.
    const auto* p = &rgba[size_t(y) * size_t(width) * 4 + size_t(x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool PictureLibrary::Register(std::string name, Picture picture) {
    // Checked before the map is touched, so a refused picture leaves the one already under that
    // name in place.
    if (!IsPicture(name, picture)) return false;
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    Entry& e = lib.pictures[std::move(name)];
    e.picture = std::move(picture);
    // Clearing draw cancels a drawing still waiting, and tells a Find in the middle of one to drop
    // its result.
    e.draw = nullptr;
    e.refused = false;
    ++lib.revision;
    return true;
}

void PictureLibrary::RegisterDeferred(std::string name, std::function<Picture()> draw) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    Entry& e = lib.pictures[std::move(name)];
    e.draw = std::move(draw);
    // Gives a name refused earlier another chance; the new drawing is checked in Find.
    e.refused = false;
    ++lib.revision;
}

const Picture* PictureLibrary::Find(std::string_view name) {
    Library& lib = Lib();
    std::unique_lock lock(lib.mutex);
    auto it = lib.pictures.find(name);
    if (it == lib.pictures.end() || it->second.refused) return nullptr;
    if (!it->second.draw) return &it->second.picture;
    // Drawn outside the lock: a drawing may look other pictures up. The entry stays where it is
    // (map nodes do not move), so the pointer handed out stays valid.
    std::function<Picture()> draw = it->second.draw;
    // The local copy of draw stays callable even if Register clears the entry's own while the lock
    // is open.
    lock.unlock();
    Picture drawn = draw ? draw() : Picture{};
    const bool ok = IsPicture(name, drawn);
    lock.lock();
    Entry& e = it->second;
    // If another thread finished first, draw is already empty and this result is dropped; the
    // entry's current state decides the answer.
    if (e.draw) {  // not replaced meanwhile
        e.draw = nullptr;
        e.refused = !ok;
        if (ok) e.picture = std::move(drawn);
    }
    return e.refused ? nullptr : &e.picture;
}

std::vector<std::string> PictureLibrary::Names() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    std::vector<std::string> out;
    out.reserve(lib.pictures.size());
    // Names come in the map's sorted order, including pictures still undrawn or refused.
    for (const auto& [name, picture] : lib.pictures) out.push_back(name);
    return out;
}

std::uint64_t PictureLibrary::revision() { return Lib().revision.load(); }

}  // namespace engine
