#pragma once
// The owner of the all-comments row: the row was tapped.
class AllCommentCellDelegate {
public:
    virtual ~AllCommentCellDelegate() = default;
    virtual void gotoAllCommentViewAction() = 0;
};
