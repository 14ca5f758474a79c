#pragma once
// What the two usage-analytics services have in common: page views and events, recorded in call
// order for tests (a window of the recent ones) and written to the system log. Main thread only.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace services {

// Event attributes (the second service calls them parameters): text keys and text values.
using AnalyticsAttributes = std::map<std::string, std::string>;

struct AnalyticsCall {
    enum class Kind { Start, AppVersion, LogEnabled, UpdateCheck, PageBegin, PageEnd, Event };
    Kind kind = Kind::Event;
    // Start: the application key or id; AppVersion: the version; PageBegin/PageEnd: the page
    // name; Event: the event id; LogEnabled: "1" or "0".
    std::string name;
    std::string channel;             // Start
    int reportPolicy = 0;            // Start (first service)
    std::string label;               // Event (second service); "" for none
    AnalyticsAttributes attributes;  // Event

    bool operator==(const AnalyticsCall&) const = default;
};

inline AnalyticsCall makeAnalyticsCall(AnalyticsCall::Kind kind, std::string name = {}, std::string label = {},
                                       AnalyticsAttributes attributes = {}) {
    AnalyticsCall call;
    call.kind = kind;
    call.name = std::move(name);
    call.label = std::move(label);
    call.attributes = std::move(attributes);
    return call;
}

class AnalyticsService {
public:
    virtual ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void beginLogPageView(const std::string& pageName);
    void endLogPageView(const std::string& pageName);

    bool isStarted() const { return started_; }

    // The recent calls (at least the last kRecordWindow), in order.
    const std::vector<AnalyticsCall>& calls() const { return calls_; }
    // The calls of one kind, in order.
    std::vector<AnalyticsCall> calls(AnalyticsCall::Kind kind) const;
    std::vector<AnalyticsCall> events() const { return calls(AnalyticsCall::Kind::Event); }

protected:
    // `tag` prefixes the log lines ("analytics", "stats").
    explicit AnalyticsService(std::string tag);
    void record(AnalyticsCall call);
    void markStarted() { started_ = true; }
    void logLine(const std::string& text) const;

private:
    std::string tag_;
    bool started_ = false;
    std::vector<AnalyticsCall> calls_;
};

}  // namespace services
