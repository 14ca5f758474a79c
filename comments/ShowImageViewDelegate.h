#pragma once
// The opener of the photo viewer: the user confirmed deleting the photo.
class ShowImageViewDelegate {
public:
    virtual ~ShowImageViewDelegate() = default;
    virtual void gotoDeleteContectImage() = 0;
};
