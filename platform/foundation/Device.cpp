#include "platform/foundation/Device.h"

#include <sys/utsname.h>

#include <mutex>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StoredFile.h"

namespace foundation {

std::optional<std::string> Device::identifierForVendor() {
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    const auto path = Sandbox::library() / "device-identifier";
    // An identifier and its line end; anything larger is damaged and not read.
    const auto stored = StoredFile::read(path, {.tightenPermissions = true, .maxBytes = 64});
    // Something other than a file in its place is left as it is, as a folder there is.
    if (stored.status == StoredFile::Status::NotAFile) return std::nullopt;
    if (stored.status == StoredFile::Status::Read) {
        const std::string id = stored.text.substr(0, stored.text.find('\n'));
        if (id.size() == 36) return id;
    }
    std::string id = Expand::GUID();
    if (!writeFileAtomically(path, id + "\n", 0600)) return std::nullopt;
    return id;
}

std::string Device::systemVersion() {
    struct utsname u {};
    if (::uname(&u) != 0) return "";
    return u.release;
}

std::string Device::machine() {
    struct utsname u {};
    if (::uname(&u) != 0) return "";
    return u.machine;
}

namespace {
std::mutex gScreenMutex;
Size gBounds{320, 568};
double gScale = 2;
// The screen returns to its defaults with the process state once a test has changed it.
void registerScreenReset() { static const StateReset reset("Screen", &Screen::reset); }
}  // namespace

Size Screen::bounds() {
    std::lock_guard<std::mutex> lock(gScreenMutex);
    return gBounds;
}
double Screen::scale() {
    std::lock_guard<std::mutex> lock(gScreenMutex);
    return gScale;
}
void Screen::setBounds(Size size) {
    registerScreenReset();
    std::lock_guard<std::mutex> lock(gScreenMutex);
    gBounds = size;
}
void Screen::setScale(double scale) {
    registerScreenReset();
    std::lock_guard<std::mutex> lock(gScreenMutex);
    gScale = scale;
}
void Screen::reset() {
    std::lock_guard<std::mutex> lock(gScreenMutex);
    gBounds = {320, 568};
    gScale = 2;
}

}  // namespace foundation
