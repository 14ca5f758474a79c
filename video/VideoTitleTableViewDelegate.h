#pragma once
// The owner of the title row: its error-report button was tapped.
class VideoTitleTableViewDelegate {
public:
    virtual ~VideoTitleTableViewDelegate() = default;
    virtual void gotoErrorRecoveryView() = 0;
};
