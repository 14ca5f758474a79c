/*
 * Gives SubscriptionVideoModel its description, covering both the nested subject records and the
 * separate list of ids, built at the first recordClass() call.
 */
#include "core/records/SubscriptionVideoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& SubscriptionVideoModel::recordClass() {
    static const auto cls = records::describe<SubscriptionVideoModel>(
        "SubscriptionVideoModel", {
                                      ZR_FIELD(SubscriptionVideoModel, subject_list),
                                      ZR_FIELD(SubscriptionVideoModel, subscription_ids),
                                  });
    return cls;
}
