#pragma once
// The owner of a join-discussion row: its join area was tapped.
class JoinDiscussDelegate {
public:
    virtual ~JoinDiscussDelegate() = default;
    virtual void gotoWriteCommentViewAction() = 0;
};
