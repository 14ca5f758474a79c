#pragma once

class LoadingViewDelegate {
public:
    virtual ~LoadingViewDelegate() = default;
    // The loading screen is done; the root screen takes its place.
    virtual void loadingFinished() = 0;
};
