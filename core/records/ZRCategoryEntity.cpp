/*
 * Supplies the field table of ZRCategoryEntity, including its nested list of units.
 */
#include "core/records/ZRCategoryEntity.h"

#include "core/records/RecordMapping.h"

// The table is built on the first call and shared afterwards. Whatever is added to the struct must
// be added here too, or filling and writing pass it by.
const records::RecordClass& ZRCategoryEntity::recordClass() {
    static const auto cls =
        records::describe<ZRCategoryEntity>("ZRCategoryEntity", {
                                                                    ZR_FIELD(ZRCategoryEntity, category_id),
                                                                    ZR_FIELD(ZRCategoryEntity, category_name),
                                                                    ZR_FIELD(ZRCategoryEntity, category_color),
                                                                    ZR_FIELD(ZRCategoryEntity, has_next_level),
                                                                    ZR_FIELD(ZRCategoryEntity, unit_list),
                                                                });
    return cls;
}
