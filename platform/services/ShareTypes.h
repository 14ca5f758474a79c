#pragma once
// Types shared by the QQ, WeChat and Weibo services.
//
// Returning URLs: each service takes as its own a URL whose scheme is its return scheme
// (WeChat: the registered application id; QQ: "qq" followed by its application id; Weibo:
// "weibo" followed by its application key), compared without regard to case. A URL it takes is
// answered to the delegate as a response whose code is the URL's query value "errorCode"
// (0 when absent or not a number).
#include <string>

namespace services {

// A picture handed to a share service: size in points, scale, encoded bytes (may be empty), and
// the package name it came from, if any.
struct ShareImage {
    double width = 0;
    double height = 0;
    double scale = 1;
    std::string data;
    std::string name;
    bool operator==(const ShareImage&) const = default;
};

struct HandledURL {
    std::string url;
    bool taken = false;
    bool operator==(const HandledURL&) const = default;
};

struct ShareResponse {
    std::string url;
    int errorCode = 0;
    bool operator==(const ShareResponse&) const = default;
};

class ShareURLDelegate {
public:
    virtual ~ShareURLDelegate() = default;
    virtual void onResponse(const ShareResponse& response) { (void)response; }
};

namespace detail {
// Whether `url` has the scheme `returnScheme` (never for an empty scheme); fills `response`.
bool takeReturnURL(const std::string& url, const std::string& returnScheme, ShareResponse& response);
}  // namespace detail

}  // namespace services
