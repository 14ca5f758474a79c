/*
 * Declares a paged request: video_id is added here, while whatever concerns paging comes from
 * ZRPageProvider.
 */
#pragma once
// One page of the comments of a video.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRPageProvider.h"
#include "core/records/CommentEntity.h"

// Changing this base means changing the parent passed to describe in requestClass() too.
class GetVideoCommentProvider : public ZRPageProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<CommentEntity>>>;

    GetVideoCommentProvider();

    std::optional<std::string> video_id;  // the video

    void requestGetVideoCommentHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
