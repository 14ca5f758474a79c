#pragma once
// Hears the retry tap of a NoNetWorkTableViewCell.
class NoNetWorkCellDelegate {
public:
    virtual ~NoNetWorkCellDelegate() = default;
    virtual void noNetWorkRequestData() = 0;
};
