#include "download/DownloadEngine.h"

#include <nlohmann/json.hpp>

#include "core/records/DownVideoModel.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/ZRKeys.h"

void DownloadEngine::beginDownloadWithDownVideoModel(ZRBaseViewController& /*screen*/, const DownVideoModel& model) {
    auto& defaults = foundation::UserDefaults::standard();
    foundation::Json queue = defaults.arrayForKey(readyDownloadModelKey);
    if (!queue.is_array()) queue = foundation::Json::array();
    DownVideoModel queued = model;
    queued.DStatus = queue.empty() ? 0 : 1;
    queue.push_back(queued.toFullDictionary());
    defaults.setObject(readyDownloadModelKey, queue);
    defaults.synchronize();
}
