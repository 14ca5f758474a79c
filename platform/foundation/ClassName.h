#pragma once
// The name of a class as written in its own namespace: "ui::Label" → "Label",
// "ui::Box<ui::Label>" → "Box<ui::Label>". The mangled name when it cannot be demangled.
#include <string>
#include <typeindex>

namespace foundation {

// Takes typeid(...) as well.
std::string className(std::type_index type);

}  // namespace foundation
