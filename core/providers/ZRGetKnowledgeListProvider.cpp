/*
 * Asks for the knowledge points of one grade and passes on only the list inside the reply record.
 */
#include "core/providers/ZRGetKnowledgeListProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRKnowLedgeModel.h"

ZRGetKnowledgeListProvider::ZRGetKnowledgeListProvider() { initRequest(ZRAPIConstants::ZRGetKnowledgeList); }

void ZRGetKnowledgeListProvider::requestGetKnowledgeListHandler(Handler handler) {
    requests::requestMember<ZRKnowLedgeModel>(*this, &ZRKnowLedgeModel::knowledge_list, std::move(handler));
}

const requests::ProviderClass& ZRGetKnowledgeListProvider::requestClass() {
    // The base class description is fetched while this one is being built, so it exists first and
    // can be linked as the parent.
    static const auto cls = requests::describe<ZRGetKnowledgeListProvider>(
        "ZRGetKnowledgeListProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD(ZRGetKnowledgeListProvider, grade_id),
        });
    return cls;
}
