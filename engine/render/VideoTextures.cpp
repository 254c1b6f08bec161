/*
 * Keeps one GL texture per target name and refreshes it from the video player that draws into that
 * name. Upload does the work once per frame: it renews the player list if needed, clears the
 * targeted flags, then lets UploadFrom copy changed pictures. Find, Size and Targeted only read
 * what the last Upload left. Entries stay until the destructor, so a name keeps its last picture
 * after its player stops.
 */
#include "engine/render/VideoTextures.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"

namespace engine {

// Deletes GL objects, so the context they belong to must still be current here.
VideoTextures::~VideoTextures() {
    for (auto& [name, entry] : textures_)
        if (entry.id) glDeleteTextures(1, &entry.id);
}

void VideoTextures::Rescan(World& world) {
    // Inactive ones too: activation changes the structure version, but enabling a component
    // is checked every frame below anyway, so the list only has to hold every live player.
    players_ = world.FindObjectsOfType<media::VideoPlayer>(true);
    scannedWorld_ = &world;
    scannedStructure_ = GameObject::structureVersion() + 1;
}

void VideoTextures::Upload(World& world) {
    // players_ holds plain pointers that may be stale after a change of world or structure, so
    // this check comes before the loop reads them.
    if (scannedWorld_ != &world || scannedStructure_ != GameObject::structureVersion() + 1) Rescan(world);
    for (auto& [name, entry] : textures_) entry.targeted = false;
    for (const media::VideoPlayer* player : players_) {
        if (player->isDestroying() || !player->isActiveAndEnabled() || player->targetTexture.empty()) continue;
        auto it = textures_.find(player->targetTexture);
        // The entry is made before any picture exists, so Targeted can say true while Find still
        // gives 0.
        if (it == textures_.end()) it = textures_.emplace(player->targetTexture, Entry{}).first;
        it->second.targeted = true;
        // When players share a name they write to the same texture in list order, so the later
        // picture stays.
        UploadFrom(*player, it->second);
    }
}

bool VideoTextures::Targeted(std::string_view name) const {
    auto it = textures_.find(name);
    return it != textures_.end() && it->second.targeted;
}

void VideoTextures::UploadFrom(const media::VideoPlayer& player, Entry& e) {
    const media::VideoFrame* frame = player.frame();
    if (!frame) return;  // nothing yet (or stopped): the texture keeps its last picture
    // The serial alone is not enough: another player taking over the name could be at the same
    // number, so the instance id is compared too.
    if (e.id && e.player == player.instanceId() && e.serial == player.frameSerial()) return;
    const int w = frame->width, h = frame->height;
    if (w <= 0 || h <= 0 || frame->rgba.size() != size_t(w) * size_t(h) * 4) {
        Log::Warning("video texture '{}': picture of {}x{} with {} bytes skipped", player.targetTexture, w, h,
                     frame->rgba.size());
        e.player = player.instanceId();
        e.serial = player.frameSerial();
        return;
    }
    if (!e.id) {
        glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        // There are no mipmaps, and GL's default minifying filter expects them; without this the
        // texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, e.id);
    }
    // Rows are packed tightly. An alignment of 8 left set elsewhere would misread odd widths, as 3
    // pixels take 12 bytes and not 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new entry is 0x0, so its first picture always allocates storage here. Later pictures of
    // the same size only overwrite it.
    if (w != e.width || h != e.height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame->rgba.data());
        e.width = w;
        e.height = h;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame->rgba.data());
    }
    e.player = player.instanceId();
    e.serial = player.frameSerial();
    ++uploads_;
}

GLuint VideoTextures::Find(std::string_view name) const {
    auto it = textures_.find(name);
    // A width above zero means a picture was uploaded.
    return it != textures_.end() && it->second.width > 0 ? it->second.id : 0;
}

glm::ivec2 VideoTextures::Size(std::string_view name) const {
    auto it = textures_.find(name);
    return it != textures_.end() && it->second.width > 0 ? glm::ivec2(it->second.width, it->second.height)
                                                         : glm::ivec2(0, 0);
}

}  // namespace engine
