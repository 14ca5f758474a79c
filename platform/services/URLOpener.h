#pragma once
// The system URL opener. "Can open" answers by scheme from a configurable set of installed
// schemes (by default the browser's http and https) and the store's (that of
// Settings::appStorePage), which comes with the system; opening records the URL and logs it, and
// an opened one is announced ("opened: URL", Outward.h).
// A text that is not a well-formed URL (no scheme, or characters a URL may not hold) can never be
// opened. Main thread only.
// Where the desktop takes addresses (the window program), an opened one is also handed to the
// desktop's handler (setDesktopHandler).
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace services {

struct OpenedURL {
    std::string url;
    bool opened = false;  // false when no installed application answers to its scheme
    bool operator==(const OpenedURL&) const = default;
};

class URLOpener {
public:
    // The process-wide instance; reset() replaces it with a fresh one (tests).
    static URLOpener& shared();
    static void reset();

    URLOpener();

    bool canOpenURL(const std::string& url) const;
    // Answers whether the URL was handed to an application.
    bool openURL(const std::string& url);

    // Schemes are compared without regard to case.
    void setInstalledSchemes(const std::set<std::string>& schemes);
    void addInstalledScheme(const std::string& scheme);
    void removeInstalledScheme(const std::string& scheme);

    // Runs with every address opened, after it is announced (none: nothing but the announcement).
    static void setDesktopHandler(std::function<void(const std::string&)> handler);

    // Every openURL call, in order.
    const std::vector<OpenedURL>& openedURLs() const { return opened_; }

    // The lower-cased scheme of a well-formed URL, or "" when the text is not one.
    static std::string schemeOf(std::string_view url);
    // The value of the first query parameter `name` (as it stands, not decoded), or "".
    static std::string queryValue(std::string_view url, std::string_view name);

private:
    std::set<std::string> schemes_;
    std::vector<OpenedURL> opened_;
};

}  // namespace services
