#pragma once
// Hears the retry tap of a ZRNoNetWorkView.
class ZRNoNetWorkViewDeleage {
public:
    virtual ~ZRNoNetWorkViewDeleage() = default;
    virtual void noNetWorkClickRetryAction() = 0;
};
