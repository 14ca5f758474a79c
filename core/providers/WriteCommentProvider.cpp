/*
 * Posts a comment on a video and answers with a bool from ZRSuccessModel. New comments and both
 * kinds of reply share one endpoint and one method; only the ids that are set tell them apart.
 */
#include "core/providers/WriteCommentProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

WriteCommentProvider::WriteCommentProvider() { initRequest(ZRAPIConstants::WriteComment); }

void WriteCommentProvider::requestWriteCommentHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& WriteCommentProvider::requestClass() {
    static const auto cls =
        requests::describe<WriteCommentProvider>("WriteCommentProvider", &ZRBaseInfoProvider::requestClass(),
                                                 {
                                                     ZR_REQUEST_FIELD(WriteCommentProvider, video_id),
                                                     ZR_REQUEST_FIELD(WriteCommentProvider, content),
                                                     ZR_REQUEST_FIELD(WriteCommentProvider, parent_id),
                                                     ZR_REQUEST_FIELD(WriteCommentProvider, reply_id),
                                                     ZR_REQUEST_FIELD(WriteCommentProvider, comment_image),
                                                 });
    return cls;
}
