#pragma once
// The owner of the praise row: the praise button was tapped while not yet selected.
class LikeVideoTableViewCellDelegate {
public:
    virtual ~LikeVideoTableViewCellDelegate() = default;
    virtual void praiseAction() = 0;
};
