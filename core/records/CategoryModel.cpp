/*
 * Describes a record with one field, a list of nested category records; recordClass() builds the
 * description once and returns the same object.
 */
#include "core/records/CategoryModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& CategoryModel::recordClass() {
    static const auto cls =
        records::describe<CategoryModel>("CategoryModel", {
                                                              ZR_FIELD(CategoryModel, category_list),
                                                          });
    return cls;
}
