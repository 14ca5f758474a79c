/*
 * Describes a model that holds just a list of DownloadVideoInfoEntity; the description is built
 * once and recordClass() returns a reference to it.
 */
#include "core/records/DownloadVideoInfoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& DownloadVideoInfoModel::recordClass() {
    static const auto cls = records::describe<DownloadVideoInfoModel>("DownloadVideoInfoModel",
                                                                      {
                                                                          ZR_FIELD(DownloadVideoInfoModel, video_list),
                                                                      });
    return cls;
}
