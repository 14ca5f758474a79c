/*
 * Runs a search from search_value and category_id, then reduces the SearchVideoModel to its
 * subject_list for the handler.
 */
#include "core/providers/SearchVideoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/SearchVideoModel.h"

SearchVideoProvider::SearchVideoProvider() { initRequest(ZRAPIConstants::SearchVideo); }

void SearchVideoProvider::requestSearchVideoHandler(Handler handler) {
    // Because subject_list is chosen, the handler gets SearchSubjectEntity groups and not a flat
    // list of videos.
    requests::requestMember<SearchVideoModel>(*this, &SearchVideoModel::subject_list, std::move(handler));
}

const requests::ProviderClass& SearchVideoProvider::requestClass() {
    // The description names the fields, not their values, so one shared copy serves every search.
    static const auto cls =
        requests::describe<SearchVideoProvider>("SearchVideoProvider", &ZRBaseInfoProvider::requestClass(),
                                                {
                                                    ZR_REQUEST_FIELD(SearchVideoProvider, search_value),
                                                    ZR_REQUEST_FIELD(SearchVideoProvider, category_id),
                                                });
    return cls;
}
