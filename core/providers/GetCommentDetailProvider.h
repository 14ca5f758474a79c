#pragma once
// One comment with its replies.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/CommentEntity.h"

class GetCommentDetailProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<CommentEntity> comment, foundation::OptionalError error)>;

    GetCommentDetailProvider();

    std::optional<std::string> comment_id;  // the comment whose thread is shown

    void requestGetCommentDetailHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
