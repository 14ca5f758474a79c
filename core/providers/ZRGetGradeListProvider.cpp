/*
 * Asks for the grades belonging to one subject and hands the caller the list alone, without the
 * record around it.
 */
#include "core/providers/ZRGetGradeListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRGradeModel.h"

ZRGetGradeListProvider::ZRGetGradeListProvider() { initRequest(ZRAPIConstants::ZRGetGradeList); }

void ZRGetGradeListProvider::requestGetGradeListHandler(Handler handler) {
    // The member pointer selects grade_list inside ZRGradeModel, and its type has to match the
    // optional vector that Handler expects.
    requests::requestMember<ZRGradeModel>(*this, &ZRGradeModel::grade_list, std::move(handler));
}

const requests::ProviderClass& ZRGetGradeListProvider::requestClass() {
    static const auto cls =
        requests::describe<ZRGetGradeListProvider>("ZRGetGradeListProvider", &ZRBaseInfoProvider::requestClass(),
                                                   {
                                                       ZR_REQUEST_FIELD(ZRGetGradeListProvider, subject_id),
                                                   });
    return cls;
}
