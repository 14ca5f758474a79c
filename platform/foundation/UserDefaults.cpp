#include "platform/foundation/UserDefaults.h"


#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Sandbox.h"

namespace foundation {
namespace fs = std::filesystem;

struct UserDefaults::Impl {
    Json own = Json::object();
    Json registered = Json::object();
    bool dirty = false;
};

namespace {
std::unique_ptr<UserDefaults>& standardSlot() {
    static std::unique_ptr<UserDefaults> slot;
    return slot;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    static const StateReset reset("UserDefaults", &UserDefaults::resetStandard, ProcessState::Stage::Foundation);
    auto& slot = standardSlot();
    if (!slot) slot = std::make_unique<UserDefaults>(Sandbox::library() / "Preferences" / "defaults.json");
    return *slot;
}

void UserDefaults::resetStandard() { standardSlot().reset(); }

UserDefaults::UserDefaults(fs::path file) : impl_(std::make_unique<Impl>()), file_(std::move(file)) {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    Json parsed = Json::parse(ss.str(), nullptr, false);
    if (parsed.is_object()) {
        impl_->own = std::move(parsed);
    } else {
        // Keep the unreadable file aside rather than overwrite it silently.
        std::error_code ec;
        fs::rename(file_, fs::path(file_.string() + ".corrupt"), ec);
        log("UserDefaults: unreadable store set aside: " + file_.filename().string());
    }
}

UserDefaults::~UserDefaults() {
    if (impl_->dirty) synchronize();
}

void UserDefaults::registerDefaults(const Json& dict) {
    if (!dict.is_object()) return;
    for (auto it = dict.begin(); it != dict.end(); ++it) impl_->registered[it.key()] = it.value();
}

std::optional<Json> UserDefaults::objectForKey(const std::string& key) const {
    if (auto it = impl_->own.find(key); it != impl_->own.end()) return *it;
    if (auto it = impl_->registered.find(key); it != impl_->registered.end()) return *it;
    return std::nullopt;
}

Json UserDefaults::dictionaryForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return (v && v->is_object()) ? *v : Json();
}

Json UserDefaults::arrayForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return (v && v->is_array()) ? *v : Json();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer()) return std::to_string(v->get<std::int64_t>());
    if (v->is_number()) return v->dump();
    if (v->is_boolean()) return v->get<bool>() ? "1" : "0";
    return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
        const auto s = v->get<std::string>();
        if (s.empty()) return false;
        const char c = s[0];
        if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
        return std::atoi(s.c_str()) != 0;
    }
    return false;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return 0;
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? static_cast<std::int64_t>(std::trunc(d)) : 0;
    }
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) return std::strtoll(v->get<std::string>().c_str(), nullptr, 10);
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) return std::strtod(v->get<std::string>().c_str(), nullptr);
    return 0;
}

void UserDefaults::setObject(const std::string& key, const Json& value) {
    if (value.is_null()) {
        removeObjectForKey(key);
        return;
    }
    impl_->own[key] = value;
    impl_->dirty = true;
}

void UserDefaults::setBool(const std::string& key, bool value) { setObject(key, Json(value)); }
void UserDefaults::setInteger(const std::string& key, std::int64_t value) { setObject(key, Json(value)); }
void UserDefaults::setDouble(const std::string& key, double value) { setObject(key, Json(value)); }
void UserDefaults::setString(const std::string& key, const std::string& value) { setObject(key, Json(value)); }

void UserDefaults::removeObjectForKey(const std::string& key) {
    if (impl_->own.erase(key)) impl_->dirty = true;
}

bool UserDefaults::hasOwnValue(const std::string& key) const { return impl_->own.contains(key); }

bool UserDefaults::synchronize() {
    // Invalid UTF-8 in a text set by code is replaced rather than failing the whole save.
    const std::string data = impl_->own.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (!writeFileAtomically(file_, data, 0600)) {
        log("UserDefaults: cannot write store");
        return false;
    }
    impl_->dirty = false;
    return true;
}

}  // namespace foundation
