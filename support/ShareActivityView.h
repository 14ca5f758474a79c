#pragma once
// The share sheet of an activity page: six targets (QQ, WeChat chat, WeChat moments, Weibo, the
// browser, copying the address) and "取消" on a 223-high panel at the bottom, over a backdrop
// whose tap cancels. It stays open after each target. The item's picture is fetched as the
// messages' thumbnail; shares tapped meanwhile go, in tap order, when the fetch ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/RecommendEntity.h"
#include "core/records/VideoDetailModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

class ShareActivityView : public ui::View {
public:
    static constexpr double kPanelHeight = 223;
    static constexpr double kSlideDuration = 0.5;
    static constexpr double kToastDuration = 1.0;

    // Target tags, in button order.
    enum Target : std::int64_t { kQQ = 0, kWeChat = 1, kMoments = 2, kWeibo = 3, kBrowser = 4, kCopy = 5 };

    ShareActivityView();
    explicit ShareActivityView(const ui::Rect& frame);

    // The record of the item (title, picture address, description, share address) and the fetch
    // of its picture into activityImage.
    void translateToVideoDetailModelWithEntity(const RecommendEntity& entity);
    // Slides up from below the screen into the last window over 0.5 s.
    void present(bool animated);
    // In a window only: clear at once, slides down over 0.5 s, then leaves the window.
    void dismiss(bool animated);
    void shareAction(ui::Button& sender);
    void cancelAction();
    // The sheet's own 1.0 s text overlay.
    void userInteractionSolution(const std::string& text);

    void layoutSubviews() override;

    VideoDetailModel model;
    ui::ImagePtr activityImage;

    // Parts, for readers.
    ui::View& panel() const { return *panel_; }
    ui::View& backdrop() const { return *backdrop_; }
    ui::Button& targetButton(std::int64_t tag) const { return *buttons_.at(static_cast<std::size_t>(tag)); }
    ui::Button& cancelButton() const { return *cancelButton_; }
    bool isFetchingImage() const { return fetching_; }

private:
    void awakeFromNib();
    void send(std::int64_t tag);
    void fetchFinished(std::uint64_t generation, ui::ImagePtr image);

    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::View> topLine_;
    std::shared_ptr<ui::View> lowerLine_;
    std::shared_ptr<ui::View> backdrop_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    bool fetching_ = false;
    std::uint64_t fetchGeneration_ = 0;
    std::vector<std::int64_t> waiting_;  // shares tapped while the picture is fetched
};
