/*
 * Describes the two paging fields for the list requests derived from it; a derived class passes
 * this description as its parent and so need not list them again.
 */
#include "core/net/ZRPageProvider.h"

const requests::ProviderClass& ZRPageProvider::requestClass() {
    static const auto cls = requests::describe<ZRPageProvider>("ZRPageProvider", &ZRBaseInfoProvider::requestClass(),
                                                               {
                                                                   ZR_REQUEST_FIELD(ZRPageProvider, start_index),
                                                                   ZR_REQUEST_FIELD(ZRPageProvider, page_size),
                                                               });
    return cls;
}
