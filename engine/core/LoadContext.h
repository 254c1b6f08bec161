#pragma once
// State of one content file being built: where problems are reported and the
// object references waiting to be resolved once every object exists.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

struct ContentIssue {
    std::string file;
    std::string path;  // object path inside the file, plus component and field
    std::string message;
};

struct LoadContext {
    World* world = nullptr;
    std::string file;
    std::string objectPath;  // object currently being read
    std::string fieldPath;   // "Component.field" currently being read
    std::vector<ContentIssue>* issues = nullptr;

    struct PendingRef {
        std::string path;
        std::string where;
        std::function<bool(GameObject*)> assign;  // false: target lacks the wanted component
        std::string wanted;
    };
    std::vector<PendingRef> refs;

    void Report(std::string message) const;
    void AddReference(std::string path, std::string wanted, std::function<bool(GameObject*)> assign);
};

}  // namespace engine
