#pragma once
// Told by the signed-out row when its "登录" button is tapped.
class NoLoginTableViewCellDelegate {
public:
    virtual ~NoLoginTableViewCellDelegate() = default;
    virtual void jumpLoginView() = 0;
};
