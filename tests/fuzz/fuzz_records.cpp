// Arbitrary bytes through the JSON parser and the record mapping of the largest records. Every
// parsed value is filled into each record; the record's dictionary form must read back to an equal
// record, and the full form must be writable and readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/records/CommentDetailModel.h"
#include "core/records/DownVideoModel.h"
#include "core/records/DownloadUrlModel.h"
#include "core/records/HomeCategoryModel.h"
#include "core/records/MessageModel.h"
#include "core/records/SearchVideoModel.h"
#include "core/records/SubscriptionVideoModel.h"
#include "core/records/UnitDetailModel.h"
#include "core/records/UserInfoDetailEntity.h"
#include "core/records/VideoDetailModel.h"

using foundation::Json;

namespace {

template <class T>
void check(const Json& value) {
    const T record = T::fromJson(value);
    const Json dict = record.toDictionary();
    if (!(T::fromJson(dict) == record)) std::abort();
    (void)dict.dump();

    const Json full = record.toFullDictionary();
    (void)T::fromJson(full).toDictionary();
    (void)full.dump();

    T refilled = record;  // filling over values already there
    refilled.fill(value);
    if (!(refilled == record)) std::abort();
}

void checkAll(const Json& value) {
    check<HomeCategoryModel>(value);
    check<VideoDetailModel>(value);
    check<UnitDetailModel>(value);
    check<CommentDetailModel>(value);
    check<SearchVideoModel>(value);
    check<SubscriptionVideoModel>(value);
    check<MessageModel>(value);
    check<DownVideoModel>(value);
    check<DownloadUrlModel>(value);
    check<UserInfoDetailEntity>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Json value = Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return 0;
    checkAll(value);
    // A reply's record is made from its "data" member.
    if (value.is_object())
        if (const auto it = value.find("data"); it != value.end()) checkAll(*it);
    return 0;
}
