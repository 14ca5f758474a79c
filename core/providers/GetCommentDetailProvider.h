/*
 * Declares the lookup of one comment thread, keyed by comment_id, whose result is an optional
 * record.
 */
#pragma once
// One comment with its replies.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/CommentEntity.h"

class GetCommentDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<CommentEntity>>;

    GetCommentDetailProvider();

    std::optional<std::string> comment_id;  // the comment whose thread is shown

    void requestGetCommentDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    // Overrides the base so that the description listing comment_id is found through a base
    // reference.
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
