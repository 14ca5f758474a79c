/*
 * Asks for the list of subjects, the one category request here that needs no id from the caller.
 */
#include "core/providers/ZRGetSubjectListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSubjectModel.h"

ZRGetSubjectListProvider::ZRGetSubjectListProvider() { initRequest(ZRAPIConstants::ZRGetSubjectList); }

void ZRGetSubjectListProvider::requestGetSubjectListHandler(Handler handler) {
    requests::requestMember<ZRSubjectModel>(*this, &ZRSubjectModel::subject_list, std::move(handler));
}

const requests::ProviderClass& ZRGetSubjectListProvider::requestClass() {
    // The field list is empty because the class adds no inputs; the parent link still ties it to
    // the base description.
    static const auto cls = requests::describe<ZRGetSubjectListProvider>("ZRGetSubjectListProvider",
                                                                         &ZRBaseInfoProvider::requestClass(), {});
    return cls;
}
