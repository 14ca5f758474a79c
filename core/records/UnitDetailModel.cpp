/*
 * Describes UnitDetailModel for code that handles records by field instead of by C++ member, using
 * one static object that is initialised on the first call and only read afterwards.
 */
#include "core/records/UnitDetailModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& UnitDetailModel::recordClass() {
    // Initialisation of a function-local static is thread-safe, so concurrent first calls build
    // the description once. IsAttention and IsPraise differ in letter case from the other members;
    // ZR_FIELD takes the member's identifier, so an entry must match the struct's spelling exactly
    // or it will not name the member.
    static const auto cls =
        records::describe<UnitDetailModel>("UnitDetailModel", {
                                                                  ZR_FIELD(UnitDetailModel, IsAttention),
                                                                  ZR_FIELD(UnitDetailModel, IsPraise),
                                                                  ZR_FIELD(UnitDetailModel, comment_count),
                                                                  ZR_FIELD(UnitDetailModel, knowledge_list),
                                                                  ZR_FIELD(UnitDetailModel, praise_count),
                                                                  ZR_FIELD(UnitDetailModel, start_or_continue),
                                                                  ZR_FIELD(UnitDetailModel, unit_description),
                                                                  ZR_FIELD(UnitDetailModel, unit_id),
                                                                  ZR_FIELD(UnitDetailModel, unit_image),
                                                                  ZR_FIELD(UnitDetailModel, unit_name),
                                                                  ZR_FIELD(UnitDetailModel, will_play_time),
                                                                  ZR_FIELD(UnitDetailModel, will_play_video_id),
                                                              });
    return cls;
}
