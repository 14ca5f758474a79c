/*
 * Requests comments for video_id with the page provider as base, and passes on the comment_list of
 * the CommentModel.
 */
#include "core/providers/GetVideoCommentProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/CommentModel.h"

GetVideoCommentProvider::GetVideoCommentProvider() { initRequest(ZRAPIConstants::GetVideoComment); }

void GetVideoCommentProvider::requestGetVideoCommentHandler(Handler handler) {
    requests::requestMember<CommentModel>(*this, &CommentModel::comment_list, std::move(handler));
}

const requests::ProviderClass& GetVideoCommentProvider::requestClass() {
    // The parent here is ZRPageProvider, matching the C++ base; naming ZRBaseInfoProvider instead
    // would leave the page provider out of the description chain.
    static const auto cls =
        requests::describe<GetVideoCommentProvider>("GetVideoCommentProvider", &ZRPageProvider::requestClass(),
                                                    {
                                                        ZR_REQUEST_FIELD(GetVideoCommentProvider, video_id),
                                                    });
    return cls;
}
