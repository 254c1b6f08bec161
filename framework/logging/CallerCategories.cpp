#include "framework/logging/CallerCategories.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace Talvex::FilteredLogger {
namespace {

// Full names of the facade and the logger: their own messages carry no categories.
constexpr std::string_view kLogClassName = "Talvex.Log";
constexpr std::string_view kLoggerClassName = "Talvex.FilteredLogger.Logger";

bool EndsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size() || text.substr(text.size() - word.size()) != word) return false;
    if (text.size() == word.size()) return true;
    const char before = text[text.size() - word.size() - 1];
    return before == ':' || before == ' ' || before == '*' || before == '&';
}

// Index of the '(' that opens the parameter list of the outermost function, skipping template
// arguments and the parentheses of "operator()".
std::size_t ParameterListStart(std::string_view s) {
    int angle = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '<') {
            // "operator<" and "operator<<" are names, not template brackets.
            if (!EndsWithWord(s.substr(0, i), "operator") && !EndsWithWord(s.substr(0, i), "operator<")) ++angle;
        } else if (c == '>') {
            if (angle > 0 && !(i > 0 && s[i - 1] == '-')) --angle;
        } else if (c == '(' && angle == 0) {
            if (EndsWithWord(s.substr(0, i), "operator") && i + 1 < s.size() && s[i + 1] == ')') {
                ++i;  // the name "operator()"
                continue;
            }
            // "(anonymous namespace)" style scopes are not parameter lists.
            if (s.substr(i).starts_with("(anonymous namespace)")) {
                i += std::string_view("(anonymous namespace)").size() - 1;
                continue;
            }
            return i;
        }
    }
    return std::string_view::npos;
}

// Removes every balanced <...> from a qualified name.
std::string StripTemplateArguments(std::string_view s) {
    std::string out;
    int angle = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '<' && !EndsWithWord(std::string_view(out), "operator")) {
            ++angle;
        } else if (c == '>' && angle > 0) {
            --angle;
        } else if (angle == 0) {
            out.push_back(c);
        }
    }
    return out;
}

struct Cache {
    std::shared_mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<const CategoryNames>> byFunction;
};

Cache& TheCache() {
    static auto* cache = new Cache();  // never destroyed: logging may happen during static destruction
    return *cache;
}

std::unique_ptr<const CategoryNames> Derive(const char* signature) {
    if (!signature) return nullptr;
    const auto name = QualifiedNameFromSignature(signature);
    if (!name) return nullptr;
    const auto lastDot = name->rfind('.');
    if (lastDot != std::string::npos) {
        const std::string_view className = std::string_view(*name).substr(0, lastDot);
        if (className == kLogClassName || className == kLoggerClassName) return nullptr;
    }
    auto categories = CategoriesFromQualifiedName(*name);
    if (categories.empty()) return nullptr;
    return std::make_unique<const CategoryNames>(std::move(categories));
}

}  // namespace

std::optional<std::string> QualifiedNameFromSignature(std::string_view signature) {
    const std::size_t open = ParameterListStart(signature);
    std::string_view head = signature.substr(0, open == std::string_view::npos ? signature.size() : open);
    // The return type ends at the last space outside template brackets.
    int angle = 0;
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '<' && !EndsWithWord(head.substr(0, i), "operator"))
            ++angle;
        else if (c == '>' && angle > 0)
            --angle;
        else if (c == ' ' && angle == 0) {
            // Keep "operator new", "operator delete" and conversion operators in one piece.
            if (EndsWithWord(head.substr(0, i), "operator")) continue;
            // "(anonymous namespace)" contains a space.
            if (i >= 10 && head.substr(i - 10, 10) == "(anonymous") continue;
            nameStart = i + 1;
        }
    }
    head = head.substr(nameStart);
    while (!head.empty() && (head.front() == '*' || head.front() == '&')) head.remove_prefix(1);
    const std::string stripped = StripTemplateArguments(head);
    if (stripped.empty()) return std::nullopt;

    std::string dotted;
    std::size_t i = 0;
    while (i <= stripped.size()) {
        std::size_t next = stripped.find("::", i);
        if (next == std::string::npos) next = stripped.size();
        const std::string_view part = std::string_view(stripped).substr(i, next - i);
        if (!part.empty() && part != "{anonymous}" && part != "(anonymous namespace)") {
            if (!dotted.empty()) dotted.push_back('.');
            dotted.append(part);
        }
        i = next + 2;
    }
    if (dotted.empty()) return std::nullopt;
    return dotted;
}

CategoryNames CategoriesFromQualifiedName(std::string_view qualifiedName) {
    CategoryNames categories;
    std::vector<std::size_t> dots;
    for (std::size_t i = 0; i < qualifiedName.size(); ++i)
        if (qualifiedName[i] == '.') dots.push_back(i);
    if (dots.empty()) return categories;  // a function at global scope: no class, no categories
    if (dots.size() == 1) {
        // Type.Method: a class without a namespace gives only its class name.
        categories.emplace_back(qualifiedName.substr(0, dots[0]));
        return categories;
    }
    for (const std::size_t dot : dots) categories.emplace_back(qualifiedName.substr(0, dot));
    categories.emplace_back(qualifiedName);
    return categories;
}

const CategoryNames* CategoriesForFunction(const char* functionSignature) {
    auto& cache = TheCache();
    {
        std::shared_lock lock(cache.mutex);
        if (const auto it = cache.byFunction.find(functionSignature); it != cache.byFunction.end())
            return it->second.get();
    }
    auto derived = Derive(functionSignature);
    std::unique_lock lock(cache.mutex);
    const auto [it, inserted] = cache.byFunction.try_emplace(functionSignature, std::move(derived));
    return it->second.get();
}

}  // namespace Talvex::FilteredLogger
