/*
 * Keeps the process-wide tables that let content files name C++ types, and turns JSON into
 * records, float lists and colours. Registration code fills the tables through Add and
 * AddStructType; a load then looks types up by name or type_index and runs the field readers
 * stored with them. Both sides reach the same tables through R(), so a type has to be registered
 * before the load that needs it.
 */
#include "engine/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Registry {
    // The map owns each ComponentType on the heap, so the raw pointers in byType stay good while
    // other entries are added. std::less<> lets Find search with a string_view without building a
    // string.
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
    std::unordered_map<std::type_index, std::unique_ptr<StructType>> structs;
};

// A function-local static is built on first use, so registrations run from static initialisers in
// other source files find it ready whatever their order.
Registry& R() {
    static Registry r;
    return r;
}

std::string Demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    // __cxa_demangle allocates its result with malloc, so it is released with free once copied
    // into out; free also accepts the null of a failed call.
    std::free(d);
    return out;
}

}  // namespace

// A type's own field hides one of the same name in a base. Bases are then searched depth first in
// the order listed, and a base that is not registered is passed over.
const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    for (const std::type_index& b : bases)
        if (const ComponentType* base = ComponentRegistry::Find(b))
            if (const FieldInfo* f = base->FindField(field)) return f;
    return nullptr;
}

ComponentType& ComponentRegistry::Add(std::string name, std::type_index type,
                                      std::function<std::unique_ptr<Component>()> create) {
    auto& r = R();
    if (r.byName.count(name)) Log::Error("component type '{}' is registered twice; the last one wins", name);
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = type;
    t->create = std::move(create);
    ComponentType* raw = t.get();
    r.byName[name] = std::move(t);
    r.byType[type] = raw;
    return *raw;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& r = R();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto& r = R();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) {
    if (const ComponentType* t = Find(typeid(c))) return t->name;
    return Demangle(typeid(c).name());
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, t] : R().byName) out.push_back(name);
    return out;
}

const StructType* FindStructType(std::type_index type) {
    auto it = R().structs.find(type);
    return it == R().structs.end() ? nullptr : it->second.get();
}

StructType& AddStructType(std::type_index type, std::string name) {
    auto& slot = R().structs[type];
    slot = std::make_unique<StructType>();
    slot->name = std::move(name);
    return *slot;
}

// Fields that j does not name keep the value the record already had. record must point to the C++
// type that `type` describes, since the field readers cast it back from void*.
bool ReadStruct(const StructType& type, void* record, const Json& j, LoadContext& ctx, std::string& error) {
    if (!j.is_object()) return error = "expected an object for " + type.name, false;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto f = std::find_if(type.fields.begin(), type.fields.end(),
                              [&](const StructFieldInfo& fi) { return fi.name == it.key(); });
        if (f == type.fields.end()) {
            ctx.Report(ctx.fieldPath + "." + it.key() + ": unknown field of " + type.name);
            continue;
        }
        std::string inner;
        if (!f->read(record, it.value(), ctx, inner)) {
            ctx.Report(ctx.fieldPath + "." + it.key() + ": " + inner);
            ok = false;
        }
    }
    (void)ok;
    return true;  // problems inside a record are reported field by field
}

bool ReadFloats(const Json& j, float* out, int count, std::string& error) {
    if (!j.is_array() || static_cast<int>(j.size()) != count) {
        error = "expected a list of " + std::to_string(count) + " numbers";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) return error = "expected numbers", false;
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

bool ReadColour(const Json& j, glm::vec4& out, std::string& error) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // The characters were checked above, so stoi cannot throw. "#FF8000" gives 255/255 =
            // 1, 128/255 = about 0.502 and 0, with alpha 1 for lack of a fourth pair.
            auto byte = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
            out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
            return true;
        }
        return error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"", false;
    }
    if (j.is_array() && j.size() == 3) {
        glm::vec3 rgb;
        if (!ReadFloats(j, &rgb.x, 3, error)) return false;
        out = glm::vec4(rgb, 1.0f);
        return true;
    }
    return ReadFloats(j, &out.x, 4, error);
}

}  // namespace engine
