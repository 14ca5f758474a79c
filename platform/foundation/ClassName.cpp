/*
 * Demangles a type's name and cuts off the namespaces before it.
 */
#include "platform/foundation/ClassName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace foundation {

std::string className(std::type_index type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Searching back from the first '<' skips any "::" among the template arguments; without a '<'
    // the whole name is searched.
    const std::size_t colon = name.rfind("::", name.find('<'));
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace foundation
