#pragma once
// Scenes and templates: JSON files under the content folder.
//
// An object node:
//   { "name": "Truck", "tag": "Player", "layer": 0, "active": true, "persistent": false,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "template": "templates/props/cone",      // optional: build this template here
//     "components": [ { "type": "LevelManager", "enabled": true, "levels": [...] } ],
//     "children": [ ... ] }
// A template file is one object node; a scene file is { "objects": [ nodes ] }.
// With "template", the node's name, tag, layer, active flag and pose override
// the template's root, and its components and children are added to it.
//
// References between objects are paths. In a scene the first segment names a
// root object ("Canvas/Panels/Gameplay"); in a template paths start at the
// template's root ("." is the root itself, "Body/Wheels/FL" a descendant).
// Template names are paths under the content folder without ".json".
//
// Every unknown type, unknown field, bad value and unresolved reference is
// reported with the file and path, logged as a warning, and skipped. So are a
// template that includes itself (directly or through others), templates nested
// more than 32 deep and objects nested more than 128 levels deep in one build.
// Only regular files are read.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/LoadContext.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Content {
public:
    // The content folder: the one set here (by the framework host), else the source tree's.
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);

    // Reads a content file's text: from a registered provider (bundles) first,
    // then from the content folder. Names with "..", absolute paths or
    // backslashes are refused.
    static std::optional<std::string> ReadText(std::string_view relativePath);
    using Provider = std::function<std::optional<std::string>(std::string_view relativePath)>;
    static int AddProvider(Provider provider);
    static void RemoveProvider(int id);

    static bool TemplateExists(std::string_view name);

    // Builds a template at a world pose (or at its own pose under parent).
    static GameObject* Instantiate(World& world, std::string_view templateName, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent = nullptr);
    static GameObject* Instantiate(World& world, std::string_view templateName, Transform* parent = nullptr);

    // Builds the objects of a scene file into the world (World::LoadScene uses this).
    static bool BuildScene(World& world, std::string_view scenePath);
    // Makes World::LoadScene build scenes from content files.
    static void InstallSceneLoader();

    // Problems found since the last Clear, in order.
    static const std::vector<ContentIssue>& Issues();
    static void ClearIssues();
    // Forgets parsed files (after content on disk changed).
    static void ClearCache();
};

bool IsSafeContentPath(std::string_view relativePath);
// The bytes of a regular file (links followed); nullopt for anything else (a folder, a FIFO, a
// device) and for a file that cannot be read. Never waits on a FIFO.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path);

}  // namespace engine
