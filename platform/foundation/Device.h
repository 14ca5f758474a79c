#pragma once
// Device facts for the common request fields, and the main screen.
#include <optional>
#include <string>

namespace foundation {

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

class Device {
public:
    // A per-installation identifier: an upper-case UUID created once and kept in the sandbox's
    // Library folder; none when it can be neither read nor created.
    static std::optional<std::string> identifierForVendor();
    // The operating system's version (uname release), e.g. "6.1.0", sent as the request field.
    // The screens ask no system version: they take the branches of the newest phone system
    // versions they know (7.0 and later, 8.0 and later).
    static std::string systemVersion();
    // The hardware model identifier (uname machine), e.g. "x86_64".
    static std::string machine();
};

// The main screen: 320 × 568 points at scale 2 unless a test sets otherwise.
class Screen {
public:
    static Size bounds();
    static double scale();
    static void setBounds(Size size);
    static void setScale(double scale);
    static void reset();
};

}  // namespace foundation
