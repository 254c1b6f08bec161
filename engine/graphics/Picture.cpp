#include "engine/graphics/Picture.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Library {
    std::mutex mutex;
    std::map<std::string, Picture, std::less<>> pictures;
    std::atomic<std::uint64_t> revision{1};
};

Library& Lib() {
    static Library lib;
    return lib;
}

}  // namespace

glm::vec4 Picture::At(int x, int y) const {
    if (width <= 0 || height <= 0) return glm::vec4(0);
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const auto* p = &rgba[size_t(y) * size_t(width) * 4 + size_t(x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool PictureLibrary::Register(std::string name, Picture picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4) {
        Log::Warning("picture '{}': {}x{} with {} bytes is not a picture", name, picture.width, picture.height,
                     picture.rgba.size());
        return false;
    }
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.pictures[std::move(name)] = std::move(picture);
    ++lib.revision;
    return true;
}

const Picture* PictureLibrary::Find(std::string_view name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.pictures.find(name);
    return it == lib.pictures.end() ? nullptr : &it->second;
}

std::vector<std::string> PictureLibrary::Names() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    std::vector<std::string> out;
    out.reserve(lib.pictures.size());
    for (const auto& [name, picture] : lib.pictures) out.push_back(name);
    return out;
}

std::uint64_t PictureLibrary::revision() { return Lib().revision.load(); }

}  // namespace engine
