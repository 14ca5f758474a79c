#pragma once
// Interface files: named collections of view classes whose instances a screen takes ready-made
// (a table screen takes the first cell of its class from the shared cell file). Here a file is a
// registry: each class registers a factory that builds an instance complete with its subviews;
// loading makes a new instance of the first registered class that matches.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class InterfaceFile {
public:
    using Factory = std::function<ViewPtr()>;

    // Adds class T to `file` (after the classes registered before); a second registration of the
    // same class replaces the factory in place.
    template <typename T>
    static void registerClass(const std::string& file, std::function<std::shared_ptr<T>()> factory) {
        add(file, std::type_index(typeid(T)), [factory = std::move(factory)]() -> ViewPtr { return factory(); });
    }

    // A new instance of the first object of class T in `file`; none when the file has none.
    template <typename T>
    static std::shared_ptr<T> load(const std::string& file) {
        return std::dynamic_pointer_cast<T>(make(file, std::type_index(typeid(T))));
    }
    // The same by class name (without namespaces).
    static ViewPtr loadNamed(const std::string& file, const std::string& className);
    // New instances of every object of the file, in order.
    static std::vector<ViewPtr> loadAll(const std::string& file);
    static std::vector<std::string> classNames(const std::string& file);
    // Forgets every file (tests).
    static void reset();

private:
    static void add(const std::string& file, std::type_index type, Factory factory);
    static ViewPtr make(const std::string& file, std::type_index type);
};

}  // namespace ui
