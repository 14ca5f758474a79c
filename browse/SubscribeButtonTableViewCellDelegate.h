#pragma once
// Hears a tap on the home page's subscribe row.
class SubscribeButtonTableViewCellDelegate {
public:
    virtual ~SubscribeButtonTableViewCellDelegate() = default;
    virtual void toLoginViewOrToSubscribeView() = 0;
};
