#pragma once
// The opener of the comment editor: the editor closed (whether or not it sent anything).
class WriteCommentViewDelegate {
public:
    virtual ~WriteCommentViewDelegate() = default;
    virtual void refreshAllCommentPages() = 0;
};
