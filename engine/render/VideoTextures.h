#pragma once
// The render textures that show video players' pictures. Once per frame, every enabled player with a
// target texture whose picture changed since the last upload is copied into the texture of that name
// (rows as the player hands them out, top row first, like every other picture the renderer uploads).
// The players are found once per change of the scene's shape, not every frame.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace engine {

class World;
namespace media {
class VideoPlayer;
}

class VideoTextures {
public:
    VideoTextures() = default;
    ~VideoTextures();
    VideoTextures(const VideoTextures&) = delete;
    VideoTextures& operator=(const VideoTextures&) = delete;

    // Uploads the pictures that changed. Needs a current context.
    void Upload(World& world);

    // The texture holding the latest picture uploaded under the name; 0 before the first one.
    GLuint Find(std::string_view name) const;
    // Its size in pixels; {0, 0} before the first picture.
    glm::ivec2 Size(std::string_view name) const;
    // True when an enabled player draws into the name (with or without a picture yet).
    bool Targeted(std::string_view name) const;

    // Textures uploaded so far (an upload is one changed picture).
    std::uint64_t uploads() const { return uploads_; }

private:
    struct Entry {
        GLuint id = 0;
        int width = 0, height = 0;
        std::uint64_t player = 0;  // instance id of the player whose picture it holds
        std::uint64_t serial = 0;
        bool targeted = false;  // an enabled player draws into it this frame
    };
    void Rescan(World& world);
    void UploadFrom(const media::VideoPlayer& player, Entry& e);

    std::map<std::string, Entry, std::less<>> textures_;
    std::vector<media::VideoPlayer*> players_;
    const World* scannedWorld_ = nullptr;
    std::uint64_t scannedStructure_ = 0;  // structure version + 1 at the last scan; 0 = never
    std::uint64_t uploads_ = 0;
};

}  // namespace engine
