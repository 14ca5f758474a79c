#include "download/ZRDownloadView.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/records/DownVideoModel.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaFile.h"
#include "shell/ZRKeys.h"

namespace {

ZRDownloadView* instance = nullptr;  // never destroyed at exit: transfers outlive the HTTP client otherwise

// The shared view and the operation maker go with the process state.
void registerReset() {
    static const foundation::StateReset reset("ZRDownloadView", &ZRDownloadView::resetShared,
                                              foundation::ProcessState::Stage::Objects);
}

ZRDownloadView::OperationMaker& maker() {
    static ZRDownloadView::OperationMaker m;
    registerReset();
    return m;
}

foundation::Json storedArray(const char* key) {
    foundation::Json value = foundation::UserDefaults::standard().arrayForKey(key);
    return value.is_array() ? value : foundation::Json::array();
}

}  // namespace

ZRDownloadView::ZRDownloadView()
    : queue_(std::make_unique<DownloadQueue>()),
      downFinishVideoModelArray_(std::make_unique<foundation::Json>(foundation::Json::array())) {}

ZRDownloadView::~ZRDownloadView() = default;

void ZRDownloadView::setDownFinishVideoModelArray(const foundation::Json& records) {
    *downFinishVideoModelArray_ = records;
}

ZRDownloadView& ZRDownloadView::sharedInstance() {
    VELLORA_CHECK_MAIN_THREAD();
    registerReset();
    if (!instance) instance = new ZRDownloadView();
    return *instance;
}

void ZRDownloadView::resetShared() {
    delete instance;
    instance = nullptr;
    maker() = nullptr;
}

void ZRDownloadView::setOperationMaker(OperationMaker m) { maker() = std::move(m); }

void ZRDownloadView::dataFilePath() {
    if (!DownloadFiles::ensureDownloadFolder()) foundation::log("cannot make the download folder");
}

ZRDownloadView::Transfer ZRDownloadView::transferForVideoId(const std::string& videoId) const {
    auto it = transfers_.find(videoId);
    return it == transfers_.end() ? nullptr : it->second;
}

std::string ZRDownloadView::videoIdOfTransfer(const Transfer& transfer) const {
    for (const auto& [id, held] : transfers_) {
        if (held == transfer) return id;
    }
    return {};
}

void ZRDownloadView::forgetTransfer(const std::string& videoId) {
    const Transfer transfer = transferForVideoId(videoId);
    if (!transfer) return;
    transfers_.erase(videoId);
    downOperateionArray.erase(std::remove(downOperateionArray.begin(), downOperateionArray.end(), transfer),
                              downOperateionArray.end());
}

std::vector<ZRDownloadView::Transfer> ZRDownloadView::takeAllTransfers() {
    std::vector<Transfer> all = std::move(downOperateionArray);
    downOperateionArray.clear();
    for (auto& [id, transfer] : transfers_) all.push_back(transfer);
    if (downOperateion) all.push_back(downOperateion);
    transfers_.clear();
    downOperateion = nullptr;
    std::vector<Transfer> once;
    for (auto& transfer : all) {
        if (transfer && std::find(once.begin(), once.end(), transfer) == once.end()) once.push_back(transfer);
    }
    return once;
}

ZRDownloadView::Transfer ZRDownloadView::transferForVideoModel(const DownVideoModel& model) {
    const auto target = DownloadFiles::videoFilePath(model.videoId);
    if (!target) return nullptr;
    Transfer old = transferForVideoId(*model.videoId);
    if (old && old->isExecuting()) return old;

    // A page or a file that is not media is a failed transfer, never a stored video.
    net::DownloadRequest request{model.videoUrl.value_or(""), kTransferTimeout, &media::mediaFileProblem};
    Transfer made =
        maker() ? maker()(std::move(request), *target) : net::DownloadOperation::make(std::move(request), *target);
    transfers_[*model.videoId] = made;
    if (old) {
        std::replace(downOperateionArray.begin(), downOperateionArray.end(), old, made);
        if (old->isPaused()) old->cancel();
    }
    return made;
}

ZRDownloadView::Transfer ZRDownloadView::make(const DownVideoModel& model, bool listed) {
    if (!DownloadFiles::videoFilePath(model.videoId)) return nullptr;
    dataFilePath();
    Transfer transfer = transferForVideoModel(model);
    downOperateion = transfer;
    if (listed &&
        std::find(downOperateionArray.begin(), downOperateionArray.end(), transfer) == downOperateionArray.end()) {
        downOperateionArray.push_back(transfer);
    }
    return transfer;
}

ZRDownloadView::Transfer ZRDownloadView::downLoadVideoWithVideoModel(const DownVideoModel& model) {
    return make(model, true);
}

ZRDownloadView::Transfer ZRDownloadView::createNewDownloadWithVideoModel(const DownVideoModel& model) {
    return make(model, true);
}

ZRDownloadView::Transfer ZRDownloadView::downLoadNextVideoWithVideoModel(const DownVideoModel& model) {
    return make(model, false);
}

std::string ZRDownloadView::entryId(const foundation::Json& entry) {
    if (!entry.is_object()) return {};
    const auto it = entry.find("videoId");
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::ptrdiff_t ZRDownloadView::indexOfId(const foundation::Json& list, const std::string& videoId) {
    if (videoId.empty() || !list.is_array()) return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (entryId(list[i]) == videoId) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

foundation::Json ZRDownloadView::storedFinishedList() { return storedArray(downloadFinishedKey); }

void ZRDownloadView::saveDownloadingVideoModel() { queue_->save(); }

void ZRDownloadView::saveDownloadFinishVideoModel() {
    auto& defaults = foundation::UserDefaults::standard();
    defaults.removeObjectForKey(downloadFinishedKey);
    defaults.setObject(downloadFinishedKey, downFinishVideoModelArray_->is_array() ? *downFinishVideoModelArray_
                                                                                   : foundation::Json::array());
    (void)defaults.synchronize();  // the store logs a failed write and retries it
}
