#pragma once
// Hears the bind button of the personal centre's header card.
class UCHeaderTableViewCellDelegate {
public:
    virtual ~UCHeaderTableViewCellDelegate() = default;
    virtual void visitorCompleteAction() = 0;
};
