/*
 * Fetches a single comment by its id and hands over the comment held in the reply.
 */
#include "core/providers/GetCommentDetailProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/CommentDetailModel.h"

GetCommentDetailProvider::GetCommentDetailProvider() { initRequest(ZRAPIConstants::GetCommentDetail); }

void GetCommentDetailProvider::requestGetCommentDetailHandler(Handler handler) {
    // The member picked is one optional CommentEntity, not a list; its type lets it be empty, so
    // the handler has to test it before reading.
    requests::requestMember<CommentDetailModel>(*this, &CommentDetailModel::comment, std::move(handler));
}

const requests::ProviderClass& GetCommentDetailProvider::requestClass() {
    static const auto cls =
        requests::describe<GetCommentDetailProvider>("GetCommentDetailProvider", &ZRBaseInfoProvider::requestClass(),
                                                     {
                                                         ZR_REQUEST_FIELD(GetCommentDetailProvider, comment_id),
                                                     });
    return cls;
}
