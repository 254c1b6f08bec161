// Every model the content names loads, and no object of any level is left
// without its mesh or with a picture nobody provides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/MeshLibrary.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Picture.h"

namespace integration {
namespace {

// The warnings logged while it lives.
class Warnings {
public:
    // The sink captures this object, so it must be removed before the members it writes to are
    // destroyed.
    Warnings() {
        id_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view message) {
            // Anything above or besides Info is kept, so errors count as well as warnings.
            if (level == engine::LogLevel::Info) return;
            std::lock_guard lock(mutex_);
            lines_.emplace_back(message);
        });
    }
    ~Warnings() { engine::Log::RemoveSink(id_); }
    std::vector<std::string> lines() {
        // Returns a copy taken under the lock the sink also holds, so a message logged from
        // another thread cannot change the list mid-read.
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    int id_ = 0;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Every "mesh" of a MeshRenderer in a content file, with the files naming it.
void CollectMeshes(const nlohmann::json& j, const std::string& file, std::map<std::string, std::string>& out) {
    if (j.is_object()) {
        const auto type = j.find("type");
        // The contains check must come before the lookup, because indexing a const JSON object by
        // a missing key is undefined. The emplace keeps the first file seen for a mesh, so a name
        // used in several files is listed once.
        if (type != j.end() && *type == "MeshRenderer" && j.contains("mesh") && j["mesh"].is_string())
            out.emplace(j["mesh"].get<std::string>(), file);
        // The search goes on below a match too, so renderers nested at any depth are found.
        for (const auto& [key, value] : j.items()) CollectMeshes(value, file, out);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectMeshes(value, file, out);
    }
}

// An empty name means no picture is asked for and passes. Otherwise the library is tried first,
// then the content folder: "cone" is read as "pictures/cone.png", while "a/cone.png" is read as it
// stands.
bool PictureExists(const std::string& name) {
    if (name.empty() || engine::PictureLibrary::Find(name)) return true;
    return engine::Content::ReadText(name.ends_with(".png") ? name : "pictures/" + name + ".png").has_value();
}

TEST(ContentModels, EveryModelTheContentNamesLoadsWithoutAWarning) {
    std::map<std::string, std::string> meshes;
    const auto root = engine::Content::Root();
    for (const char* folder : {"templates", "scenes"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            // With exceptions off, bad JSON gives a discarded value, so the next check can name
            // the file.
            const auto j = nlohmann::json::parse(in, nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << entry.path();
            CollectMeshes(j, std::filesystem::relative(entry.path(), root).string(), meshes);
        }
    size_t models = 0;
    for (const auto& [name, file] : meshes) {
        // A new collector for each mesh ties a warning to the model being loaded.
        Warnings warnings;
        const auto mesh = engine::MeshLibrary::Get(name);
        ASSERT_TRUE(mesh) << name << " named by " << file;
        // The message is evaluated only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(warnings.lines().empty()) << name << ": " << warnings.lines().front();
        EXPECT_GT(mesh->triangleCount(), 0u) << name;
        if (name.ends_with(".glb")) ++models;
    }
    // Keeps the test from passing when the search finds few or no models.
    EXPECT_GE(models, 12u) << "the vehicles, props, bays and each level's scenery are models";
}

class LevelObjects : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelObjects, NoObjectIsLeftWithoutItsMeshOrPicture) {
    // Created before the level starts, so warnings raised while loading are caught too.
    Warnings warnings;
    StartAtLevel(GetParam(), false);
    RunFor(1.0);
    size_t drawn = 0;
    for (engine::MeshRenderer* r : world_->FindObjectsOfType<engine::MeshRenderer>(true)) {
        const std::string name = r->gameObject().name();
        EXPECT_TRUE(r->sharedMesh()) << name << ": " << r->mesh.name;
        EXPECT_FALSE(r->materials.empty()) << name;
        for (const auto& m : r->materials) EXPECT_TRUE(PictureExists(m.texture.name)) << name << ": " << m.texture.name;
        ++drawn;
    }
    EXPECT_GT(drawn, 10u);
    // Other warnings are tolerated; only those containing these two phrases fail the level.
    for (const auto& line : warnings.lines()) {
        EXPECT_EQ(line.find("model '"), std::string::npos) << line;
        EXPECT_EQ(line.find("mesh '"), std::string::npos) << line;
    }
}

// The end of Range is excluded, so this runs levels 0 to 8.
INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelObjects, ::testing::Range(0, 9));

}  // namespace
}  // namespace integration
