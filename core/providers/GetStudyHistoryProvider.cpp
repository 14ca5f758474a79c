/*
 * Asks for a VideoModel and passes on just its video_list, so the handler need not deal with the
 * enclosing record.
 */
#include "core/providers/GetStudyHistoryProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/VideoModel.h"

GetStudyHistoryProvider::GetStudyHistoryProvider() { initRequest(ZRAPIConstants::GetStudyHistory); }

void GetStudyHistoryProvider::requestUserGetStudyHistoryHandler(Handler handler) {
    requests::requestMember<VideoModel>(*this, &VideoModel::video_list, std::move(handler));
}

const requests::ProviderClass& GetStudyHistoryProvider::requestClass() {
    // Built on the first call and then shared; the empty list means the class adds no request
    // fields.
    static const auto cls =
        requests::describe<GetStudyHistoryProvider>("GetStudyHistoryProvider", &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
