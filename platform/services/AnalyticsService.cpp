/*
 * Turns page views and the calls reported by derived services into log lines and a stored list.
 * They all pass through record(), which writes a line for the call and then hands it to
 * keepRecent() for calls_; calls(kind) filters that list.
 */
#include "platform/services/AnalyticsService.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/services/RecordWindow.h"

namespace services {
namespace {

// Gives text such as "share [menu] {from=home, to=list}". Empty labels and attributes leave no
// brackets, and the attributes come in key order because they sit in a std::map.
std::string describe(const AnalyticsCall& call) {
    std::string text = call.name;
    if (!call.label.empty()) text += " [" + call.label + "]";
    if (!call.attributes.empty()) {
        text += " {";
        bool first = true;
        for (const auto& [key, value] : call.attributes) {
            if (!first) text += ", ";
            text += key + "=" + value;
            first = false;
        }
        text += "}";
    }
    return text;
}

}  // namespace

AnalyticsService::AnalyticsService(std::string tag) : tag_(std::move(tag)) { VELLORA_CHECK_MAIN_THREAD(); }

AnalyticsService::~AnalyticsService() = default;

void AnalyticsService::beginLogPageView(const std::string& pageName) {
    record(makeAnalyticsCall(AnalyticsCall::Kind::PageBegin, pageName));
}

void AnalyticsService::endLogPageView(const std::string& pageName) {
    record(makeAnalyticsCall(AnalyticsCall::Kind::PageEnd, pageName));
}

std::vector<AnalyticsCall> AnalyticsService::calls(AnalyticsCall::Kind kind) const {
    // Holds copies, so the result stays valid when later calls change calls_.
    std::vector<AnalyticsCall> out;
    for (const auto& call : calls_) {
        if (call.kind == kind) out.push_back(call);
    }
    return out;
}

void AnalyticsService::logLine(const std::string& text) const { foundation::log(tag_ + ": " + text); }

// Keys and ids are settings, not log material: a start is logged without them.
void AnalyticsService::record(AnalyticsCall call) {
    VELLORA_CHECK_MAIN_THREAD();
    using Kind = AnalyticsCall::Kind;
    // There is no default case, so the compiler can warn when a new kind has no log line.
    switch (call.kind) {
    case Kind::Start:
        logLine("start (channel \"" + call.channel + "\", policy " + std::to_string(call.reportPolicy) + ")");
        break;
    case Kind::AppVersion: logLine("app version " + call.name); break;
    case Kind::LogEnabled: logLine(std::string("own logging ") + (call.name == "1" ? "on" : "off")); break;
    case Kind::UpdateCheck: logLine("update check"); break;
    case Kind::PageBegin: logLine("page begin " + call.name); break;
    case Kind::PageEnd: logLine("page end " + call.name); break;
    case Kind::Event: logLine("event " + describe(call)); break;
    }
    // Must stay last: the move empties the strings the log lines above read.
    keepRecent(calls_, std::move(call));
}

}  // namespace services
