#pragma once
// The second usage-analytics service: start with an application id and channel, a switch for its
// own logging, page views, and events with an optional label and parameters.
#include <string>

#include "platform/services/AnalyticsService.h"

namespace services {

class SecondaryAnalytics : public AnalyticsService {
public:
    // The process-wide instance; reset() replaces it with a fresh one (tests).
    static SecondaryAnalytics& shared();
    static void reset();

    SecondaryAnalytics();

    void startWithAppId(const std::string& appId, const std::string& channelId);
    void setLogEnabled(bool enabled);
    // An empty label means none.
    void trackEvent(const std::string& eventId, const std::string& label = {},
                    const AnalyticsAttributes& parameters = {});

    const std::string& appId() const { return appId_; }
    bool isLogEnabled() const { return logEnabled_; }

private:
    std::string appId_;
    bool logEnabled_ = true;
};

}  // namespace services
