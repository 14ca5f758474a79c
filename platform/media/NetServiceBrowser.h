#pragma once
// A search for services of a type on the local network. Nothing is found on this machine: a
// search only reports what a test hands to reportService(). Main thread only.
#include <memory>
#include <optional>
#include <string>

namespace media {

struct NetService {
    std::string domain;
    std::string type;
    std::string name;
};

class NetServiceBrowser;

class NetServiceBrowserDelegate {
public:
    virtual ~NetServiceBrowserDelegate() = default;
    // `service` is none when the report names no service.
    virtual void netServiceBrowser_didFindService_moreComing(NetServiceBrowser& browser, const NetService* service,
                                                             bool moreComing) = 0;
};

class NetServiceBrowser {
public:
    NetServiceBrowser() = default;
    ~NetServiceBrowser() { stop(); }
    NetServiceBrowser(const NetServiceBrowser&) = delete;
    NetServiceBrowser& operator=(const NetServiceBrowser&) = delete;

    void setDelegate(std::weak_ptr<NetServiceBrowserDelegate> delegate) { delegate_ = std::move(delegate); }
    void searchForServicesOfType_inDomain(const std::string& type, const std::string& domain);
    void stop() { searching_ = false; }
    bool isSearching() const { return searching_; }
    const std::string& type() const { return type_; }
    const std::string& domain() const { return domain_; }

    // Tests: reports a found service (or a report without one) to the delegate while searching.
    // Answers whether the delegate heard it.
    bool reportService(const std::optional<NetService>& service, bool moreComing = false);

private:
    std::weak_ptr<NetServiceBrowserDelegate> delegate_;
    bool searching_ = false;
    std::string type_;
    std::string domain_;
};

}  // namespace media
