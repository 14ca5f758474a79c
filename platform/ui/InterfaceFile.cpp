/*
 * Keeps, for each file name, an ordered list of view classes with the factories that build them.
 * Registration fills the table through add; the loaders look a file up and run its factories at
 * that moment. An unknown file gives null or an empty list.
 */
#include "platform/ui/InterfaceFile.h"

#include <map>

#include "platform/foundation/ClassName.h"

namespace ui {

namespace {

struct Entry {
    std::type_index type;
    std::string name;
    InterfaceFile::Factory factory;
};

// A local static is built on first use, so registrations made during static initialisation find it
// ready.
std::map<std::string, std::vector<Entry>>& files() {
    static std::map<std::string, std::vector<Entry>> f;
    return f;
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
    list.push_back({type, foundation::className(type), std::move(factory)});
}

ViewPtr InterfaceFile::make(const std::string& file, std::type_index type) {
    auto it = files().find(file);
    if (it == files().end()) return nullptr;
    // Types must match exactly: asking for a base class does not find a registered subclass.
    for (auto& e : it->second)
        if (e.type == type) return e.factory();
    return nullptr;
}

ViewPtr InterfaceFile::loadNamed(const std::string& file, const std::string& className) {
    auto it = files().find(file);
    if (it == files().end()) return nullptr;
    // Names carry no namespace, so of two classes with the same short name the one registered
    // first is built.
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
