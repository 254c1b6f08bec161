/*
 * Turns an exception pointer into text by rethrowing it, naming its dynamic type and following
 * std::nested_exception links, outermost error first.
 */
#include "framework/utility/ExceptionText.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Talvex {
namespace {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // A failed demangling falls back to the raw type name; the unique_ptr frees the buffer that
    // __cxa_demangle allocated with malloc.
    return status == 0 && demangled ? demangled.get() : type.name();
}

void Describe(const std::exception_ptr& error, std::string& out, int depth) {
    // An empty pointer adds nothing, not even the arrow.
    if (!error) return;
    if (depth > 0) out += "\n ---> ";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        out += TypeName(typeid(e)) + ": " + e.what();
        // Caps the chain at 17 entries, depths 0 to 16, which bounds the recursion.
        if (depth < 16) {
            if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e))
                Describe(nested->nested_ptr(), out, depth + 1);
        }
    } catch (...) {
        const auto* type = abi::__cxa_current_exception_type();
        out += "exception of type " + (type ? TypeName(*type) : std::string("unknown"));
    }
}

}  // namespace

std::string DescribeException(const std::exception_ptr& error) {
    std::string out;
    Describe(error, out, 0);
    return out;
}

}  // namespace Talvex
