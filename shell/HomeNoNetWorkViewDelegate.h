#pragma once
// Hears the retry tap of a HomeNoNetWorkView.
class HomeNoNetWorkViewDelegate {
public:
    virtual ~HomeNoNetWorkViewDelegate() = default;
    virtual void noNetWorkClickRetryAction() = 0;
};
