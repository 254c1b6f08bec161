/*
 * Turns JSON scene and template files into objects in a World. Text comes from a provider or the
 * content folder, is parsed once into a cache, and is walked by BuildNode, which calls
 * BuildTemplate for included templates and is called back by it for their nodes. References are
 * only collected during the walk and are resolved once the whole scene or template exists. The
 * cache, issue list, providers and build counters live in one shared state, and BeginBuild must
 * run before an outermost build so that its object budget starts at zero.
 */
#include "engine/core/Content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#ifndef TP_DEFAULT_CONTENT_DIR
#define TP_DEFAULT_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

struct ContentState {
    std::filesystem::path root;
    // Keyed by the file name with ".json". The pointers are shared so that a build still walking a
    // document keeps it alive if the cache is cleared meanwhile.
    std::unordered_map<std::string, std::shared_ptr<const Json>> cache;
    std::vector<ContentIssue> issues;
    // Asked in the order they were added; the first that returns text wins.
    std::vector<std::pair<int, Content::Provider>> providers;
    int nextProvider = 1;
    // Files of the templates being built, outermost first: a template met again here includes itself.
    std::vector<std::string> templateChain;
    int objectDepth = 0;  // of the object being built, across the templates of one build
    // Objects made by the build under way, across its templates: different templates that each
    // include the next several times multiply, which neither the chain nor the depth bound stops.
    std::size_t objectsBuilt = 0;
    bool budgetReported = false;
};

ContentState& S() {
    static ContentState s;
    return s;
}

constexpr std::size_t kMaxTemplateDepth = 32;
// The loader recurses once per level; far deeper than any scene needs, far shallower than the stack allows.
constexpr int kMaxObjectDepth = 128;
// Far more than any scene or level (the game scene with a level is a few hundred objects).
constexpr std::size_t kMaxObjectsPerBuild = 100000;

// A build that starts outside any other (a scene, or an instance made by game code) gets a fresh budget.
void BeginBuild() {
    // An open template chain or a depth above zero means an outer build is still running.
    // Resetting there would let each nested call renew the budget.
    if (!S().templateChain.empty() || S().objectDepth != 0) return;
    S().objectsBuilt = 0;
    S().budgetReported = false;
}

// False, with one report per build, once the build has made its budget of objects.
bool WithinBudget(const LoadContext& where, std::string_view name) {
    auto& s = S();
    // Only BuildTemplate asks this. Plain nodes are counted but not refused, since their number is
    // bounded by the file they stand in. At 99999 objects one more template is still built whole,
    // so the total can pass the limit; from 100000 on, templates are refused.
    if (s.objectsBuilt < kMaxObjectsPerBuild) return true;
    if (!s.budgetReported) {
        s.budgetReported = true;
        where.Report("the build makes more than " + std::to_string(kMaxObjectsPerBuild) + " objects; template '" +
                     std::string(name) + "' and every later one are skipped");
    }
    return false;
}

// Undoes one step of the build state however the step ends.
struct ChainStep {
    explicit ChainStep(std::string file) { S().templateChain.push_back(std::move(file)); }
    ~ChainStep() { S().templateChain.pop_back(); }
    // Copying is deleted because each copy would pop the chain once more.
    ChainStep(const ChainStep&) = delete;
    ChainStep& operator=(const ChainStep&) = delete;
};
struct DepthStep {
    DepthStep() { ++S().objectDepth; }
    ~DepthStep() { --S().objectDepth; }
    DepthStep(const DepthStep&) = delete;
    DepthStep& operator=(const DepthStep&) = delete;
};

std::string ChainText(const std::vector<std::string>& chain, const std::string& again) {
    std::string text;
    for (const auto& file : chain) text += file + " -> ";
    return text + again;
}

// "props/cone" and "props/cone.json" become the same string, so both share one cache entry and are
// recognised as the same template in the chain.
std::string WithJson(std::string_view name) {
    std::string file(name);
    if (!file.ends_with(".json")) file += ".json";
    return file;
}

// A missing file is reported against the place that asked for it, a malformed one against the file
// itself. Failures are not cached, so the next request tries again.
std::shared_ptr<const Json> Parse(const std::string& file, const LoadContext& where) {
    auto& s = S();
    if (auto it = s.cache.find(file); it != s.cache.end()) return it->second;
    auto text = Content::ReadText(file);
    if (!text) {
        where.Report("cannot read '" + file + "'");
        return nullptr;
    }
    // The last two arguments turn exceptions off, so bad input gives a discarded value, and allow
    // comments in the JSON.
    Json parsed = Json::parse(*text, nullptr, false, true);
    if (parsed.is_discarded()) {
        // Re-parse with exceptions only to get the position of the error.
        std::string detail = "malformed JSON";
        try {
            Json ignored = Json::parse(*text, nullptr, true, true);
            (void)ignored;
        } catch (const Json::parse_error& e) {
            detail = e.what();
        }
        LoadContext ctx = where;
        ctx.file = file;
        ctx.objectPath.clear();
        ctx.Report(detail);
        return nullptr;
    }
    auto shared = std::make_shared<const Json>(std::move(parsed));
    s.cache[file] = shared;
    return shared;
}

// In a template, paths start at its root. In a scene, "Canvas/Panels/Gameplay" splits at index 6:
// a root named "Canvas" is asked for "Panels/Gameplay". If several roots share the name, a path
// with a slash moves on to the next one when the first lacks the descendant, while a bare name
// takes the first.
GameObject* ResolvePath(const std::string& path, const std::vector<GameObject*>& roots, GameObject* templateRoot) {
    if (templateRoot) {
        if (path == ".") return templateRoot;
        Transform* t = templateRoot->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (GameObject* r : roots) {
        if (r->name() != rootName) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().Find(std::string_view(path).substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// Runs after the whole tree is built, so an object can refer to one that comes later in the file.
// The assign callbacks write through pointers into fields, so the components holding them must
// still be alive and in place.
void ResolveReferences(LoadContext& ctx, const std::vector<GameObject*>& roots, GameObject* templateRoot) {
    for (auto& ref : ctx.refs) {
        GameObject* target = ResolvePath(ref.path, roots, templateRoot);
        if (target && ref.assign(target)) continue;
        // Only the reporting fields: copying the whole context would copy every pending reference
        // once per reference.
        LoadContext at;
        at.world = ctx.world;
        at.file = ctx.file;
        at.objectPath = ref.where;
        at.fieldPath = ctx.fieldPath;
        at.issues = ctx.issues;
        at.Report(target ? "'" + ref.path + "' has no component of the wanted type"
                         : "unresolved reference '" + ref.path + "'");
    }
    ctx.refs.clear();
}

// Declared ahead because BuildNode and BuildTemplate call each other.
GameObject* BuildTemplate(World& world, std::string_view name, Transform* parent, const LoadContext& where);

void ReadComponents(GameObject& g, const Json& list, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Report("\"components\" must be a list");
        return;
    }
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx.Report("a component entry needs a \"type\"");
            continue;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            ctx.Report("unknown component type '" + typeName + "'");
            continue;
        }
        Component* c = g.AddComponent(typeName);
        // nlohmann::json keeps object keys sorted, so fields are applied in alphabetical order,
        // not in file order.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            // Set before the reader runs because ReadStruct puts it in front of its own reports,
            // as in "LevelManager.levels.someKey: ...".
            ctx.fieldPath = typeName + "." + key;
            if (key == "enabled") {
                if (it.value().is_boolean())
                    c->SetEnabled(it.value().get<bool>());
                else
                    ctx.Report(ctx.fieldPath + ": expected true or false");
                continue;
            }
            const FieldInfo* field = type->FindField(key);
            if (!field) {
                ctx.Report(typeName + ": unknown field '" + key + "'");
                continue;
            }
            std::string error;
            if (!field->read(*c, it.value(), ctx, error)) ctx.Report(ctx.fieldPath + ": " + error);
        }
        ctx.fieldPath.clear();
    }
}

// Returns null for a node that is not a JSON object. Other mistakes are reported and skipped, and
// the object is kept. Name, template and pose come first, then components, then children.
GameObject* BuildNode(World& world, const Json& node, Transform* parent, LoadContext& ctx,
                      const std::string& parentPath) {
    if (!node.is_object()) {
        ctx.Report("an object node must be a JSON object");
        return nullptr;
    }
    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end()) {
        if (it->is_string())
            name = it->get<std::string>();
        else
            ctx.Report("\"name\" must be a string");
    }
    // ctx is shared with the parent and the siblings, so the path is put back before returning.
    const std::string savedPath = ctx.objectPath;
    ctx.objectPath = parentPath.empty() ? name : parentPath + "/" + name;

    GameObject* g = nullptr;
    if (auto it = node.find("template"); it != node.end()) {
        if (!it->is_string()) {
            ctx.Report("\"template\" must be a template name");
        } else {
            // The template comes back complete, with its own references resolved against its own
            // root, and its objects already counted by the nested BuildNode. The keys read below
            // then override its root.
            g = BuildTemplate(world, it->get<std::string>(), parent, ctx);
            if (g && node.contains("name")) g->SetName(name);
        }
        if (!g) {  // keep the hierarchy so paths still resolve
            g = world.CreateObject(name, parent);
            ++S().objectsBuilt;
        }
    } else {
        g = world.CreateObject(name, parent);
        ++S().objectsBuilt;
    }

    Transform& t = g->transform();
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        std::string error;
        if (key == "name" || key == "template" || key == "components" || key == "children" || key == "comment")
            continue;
        if (key == "tag") {
            if (v.is_string())
                g->SetTag(v.get<std::string>());
            else
                ctx.Report("\"tag\" must be a string");
        } else if (key == "layer") {
            if (v.is_number_integer())
                g->SetLayer(v.get<int>());
            else
                ctx.Report("\"layer\" must be a whole number");
        } else if (key == "active") {
            if (v.is_boolean())
                g->SetActive(v.get<bool>());
            else
                ctx.Report("\"active\" must be true or false");
        } else if (key == "persistent") {
            if (v.is_boolean() && v.get<bool>()) g->DontDestroyOnLoad();
        } else if (key == "position") {
            // Read into a local first, so a list that fails halfway does not reach the transform.
            glm::vec3 p;
            if (ReadFloats(v, &p.x, 3, error))
                t.SetLocalPosition(p);
            else
                ctx.Report("position: " + error);
        } else if (key == "rotation") {
            glm::vec3 e;
            if (ReadFloats(v, &e.x, 3, error))
                t.SetLocalEulerAngles(e);
            else
                ctx.Report("rotation: " + error);
        } else if (key == "scale") {
            glm::vec3 s;
            // A single number scales all three axes: 2 means (2, 2, 2).
            if (v.is_number())
                t.SetLocalScale(glm::vec3(v.get<float>()));
            else if (ReadFloats(v, &s.x, 3, error))
                t.SetLocalScale(s);
            else
                ctx.Report("scale: " + error);
        } else {
            ctx.Report("unknown key '" + key + "'");
        }
    }
    if (auto it = node.find("components"); it != node.end()) ReadComponents(*g, *it, ctx);
    if (auto it = node.find("children"); it != node.end()) {
        // A root is built at depth 0 and its children at depth 1, so a node at depth 128 gets no
        // children. The depth is not reset for an included template, and an empty list is not
        // worth a report.
        if (!it->is_array()) {
            ctx.Report("\"children\" must be a list");
        } else if (S().objectDepth >= kMaxObjectDepth && !it->empty()) {
            ctx.Report("objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                       " levels; the children here are skipped");
        } else {
            const DepthStep deeper;
            for (const Json& child : *it) BuildNode(world, child, &t, ctx, ctx.objectPath);
        }
    }
    ctx.objectPath = savedPath;
    return g;
}

// `where` is the place that includes the template and receives the reports about the inclusion;
// ctx is a fresh context for the template's own file, with its own pending references. Null means
// nothing was built, and BuildNode then puts a plain object in its place.
GameObject* BuildTemplate(World& world, std::string_view name, Transform* parent, const LoadContext& where) {
    auto& s = S();
    if (!IsSafeContentPath(name)) {
        where.Report("refused template name '" + std::string(name) + "'");
        return nullptr;
    }
    if (!WithinBudget(where, name)) return nullptr;
    LoadContext ctx;
    ctx.world = &world;
    ctx.file = WithJson(name);
    ctx.issues = &s.issues;
    // Refused before it is built, so a template that includes itself (even twice, which would
    // double the work at every level) costs one report.
    if (std::find(s.templateChain.begin(), s.templateChain.end(), ctx.file) != s.templateChain.end()) {
        where.Report("template '" + std::string(name) + "' includes itself (" + ChainText(s.templateChain, ctx.file) +
                     "); it is not built here");
        return nullptr;
    }
    // The chain holds the templates now open: with 32 open, a 33rd is refused.
    if (s.templateChain.size() >= kMaxTemplateDepth) {
        where.Report("templates nest deeper than " + std::to_string(kMaxTemplateDepth) + " at '" + std::string(name) +
                     "'; it is not built here");
        return nullptr;
    }
    auto json = Parse(ctx.file, where);
    if (!json) return nullptr;
    GameObject* root = nullptr;
    {
        // The file stays on the chain only while its nodes are built, so the same template may
        // appear again as a sibling without counting as a cycle.
        const ChainStep step(ctx.file);
        root = BuildNode(world, *json, parent, ctx, "");
    }
    if (root) ResolveReferences(ctx, {}, root);
    return root;
}

}  // namespace

// Judges the text alone and does not touch the disk. "templates/props/cone" passes; "/a", "a//b",
// "a/" and "a/../b" are refused. Only a whole ".." segment counts, so "a..b" passes.
bool IsSafeContentPath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos ||
        p.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // With <=, a trailing slash gives one last round with an empty part, which is refused: for
    // "a/", start becomes 2, the size.
    while (start <= p.size()) {
        const size_t slash = p.find('/', start);
        const std::string_view part =
            p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// A free function, so ContentFields.h can check template names without including Content.h.
bool TemplateExists(std::string_view name) { return Content::TemplateExists(name); }

const std::filesystem::path& Content::Root() {
    auto& s = S();
    // The host sets the process's content folder; until then, the one the build was made from.
    if (s.root.empty()) s.root = TP_DEFAULT_CONTENT_DIR;
    return s.root;
}

void Content::SetRoot(std::filesystem::path root) {
    S().root = std::move(root);
    // Documents parsed from the old folder must not answer for the new one.
    ClearCache();
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path) {
    // Opened without blocking and checked on the open file, so a FIFO or a device (even one put in
    // place after a check by name) is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Closes the descriptor on every return below.
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{fd};
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string text;
    // The size is only a hint for the allocation; the loop reads until read returns 0, so a file
    // that grows or shrinks meanwhile still ends properly.
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return text;
        if (got < 0) {
            // A signal interrupted the read before any data came; it is simply tried again.
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> Content::ReadText(std::string_view relativePath) {
    if (!IsSafeContentPath(relativePath)) return std::nullopt;
    // A provider that returns an empty string has still answered; only nullopt passes the request
    // on. A provider must not add or remove providers while it is called, as that would change the
    // list under this loop.
    for (auto& [id, provider] : S().providers)
        if (auto text = provider(relativePath)) return text;
    return ReadRegularFile(Root() / std::filesystem::path(relativePath));
}

int Content::AddProvider(Provider provider) {
    const int id = S().nextProvider++;
    S().providers.emplace_back(id, std::move(provider));
    // The new provider may answer for files that were already parsed from the content folder.
    ClearCache();
    return id;
}

void Content::RemoveProvider(int id) {
    std::erase_if(S().providers, [id](auto& p) { return p.first == id; });
    ClearCache();
}

// Looks in the cache, then the providers, then on disk. It does not parse the file, so a malformed
// template still exists.
bool Content::TemplateExists(std::string_view name) {
    if (!IsSafeContentPath(name)) return false;
    const std::string file = WithJson(name);
    if (S().cache.count(file)) return true;
    for (auto& [id, provider] : S().providers)
        if (provider(file)) return true;
    // With an error_code, is_regular_file returns false on failure instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(Root() / file, ec);
}

GameObject* Content::Instantiate(World& world, std::string_view templateName, const glm::vec3& position,
                                 const glm::quat& rotation, Transform* parent) {
    const size_t mark = world.BeginCreation();
    LoadContext where;
    where.world = &world;
    where.file = "(instantiate)";
    where.issues = &S().issues;
    BeginBuild();
    GameObject* g = BuildTemplate(world, templateName, parent, where);
    // Set after the build, so it replaces the pose written in the template's root node.
    if (g) g->transform().SetPositionAndRotation(position, rotation);
    // Reached on failure too, so each BeginCreation is paired with an EndCreation given its mark;
    // an early return above would break that.
    world.EndCreation(mark);
    return g;
}

GameObject* Content::Instantiate(World& world, std::string_view templateName, Transform* parent) {
    const size_t mark = world.BeginCreation();
    LoadContext where;
    where.world = &world;
    where.file = "(instantiate)";
    where.issues = &S().issues;
    BeginBuild();
    GameObject* g = BuildTemplate(world, templateName, parent, where);
    world.EndCreation(mark);
    return g;
}

// False means the scene file itself could not be used, and nothing was created. Mistakes inside
// single nodes go to Issues and the result is still true.
bool Content::BuildScene(World& world, std::string_view scenePath) {
    LoadContext ctx;
    ctx.world = &world;
    ctx.file = WithJson(scenePath);
    ctx.issues = &S().issues;
    if (!IsSafeContentPath(ctx.file)) {
        ctx.Report("refused scene name");
        return false;
    }
    auto json = Parse(ctx.file, ctx);
    if (!json) return false;
    if (!json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
        ctx.Report("a scene file needs an \"objects\" list");
        return false;
    }
    const size_t mark = world.BeginCreation();
    BeginBuild();
    std::vector<GameObject*> roots;
    for (const Json& node : (*json)["objects"])
        if (GameObject* g = BuildNode(world, node, nullptr, ctx, "")) roots.push_back(g);
    // Only after all roots exist, so one root can refer to a later one. Just the roots of this
    // file are searched, not other objects already in the world.
    ResolveReferences(ctx, roots, nullptr);
    world.EndCreation(mark);
    return true;
}

void Content::InstallSceneLoader() {
    // The result of BuildScene is dropped here; a failed load shows up in Issues.
    World::SetSceneLoader([](World& world, const std::string& scene) { BuildScene(world, scene); });
}

const std::vector<ContentIssue>& Content::Issues() { return S().issues; }
void Content::ClearIssues() { S().issues.clear(); }
void Content::ClearCache() { S().cache.clear(); }

}  // namespace engine
