#include "platform/ui/InterfaceFile.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace ui {

namespace {

struct Entry {
    std::type_index type;
    std::string name;
    InterfaceFile::Factory factory;
};

std::map<std::string, std::vector<Entry>>& files() {
    static std::map<std::string, std::vector<Entry>> f;
    return f;
}

std::string plainName(const std::type_index& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    const std::size_t colon = name.rfind("::", name.find('<'));
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

void InterfaceFile::add(const std::string& file, std::type_index type, Factory factory) {
    auto& list = files()[file];
    for (auto& e : list) {
        if (e.type == type) {
            e.factory = std::move(factory);
            return;
        }
    }
    list.push_back({type, plainName(type), std::move(factory)});
}

ViewPtr InterfaceFile::make(const std::string& file, std::type_index type) {
    auto it = files().find(file);
    if (it == files().end()) return nullptr;
    for (auto& e : it->second)
        if (e.type == type) return e.factory();
    return nullptr;
}

ViewPtr InterfaceFile::loadNamed(const std::string& file, const std::string& className) {
    auto it = files().find(file);
    if (it == files().end()) return nullptr;
    for (auto& e : it->second)
        if (e.name == className) return e.factory();
    return nullptr;
}

std::vector<ViewPtr> InterfaceFile::loadAll(const std::string& file) {
    std::vector<ViewPtr> out;
    auto it = files().find(file);
    if (it == files().end()) return out;
    for (auto& e : it->second) out.push_back(e.factory());
    return out;
}

std::vector<std::string> InterfaceFile::classNames(const std::string& file) {
    std::vector<std::string> out;
    auto it = files().find(file);
    if (it == files().end()) return out;
    for (auto& e : it->second) out.push_back(e.name);
    return out;
}

void InterfaceFile::reset() { files().clear(); }

}  // namespace ui
