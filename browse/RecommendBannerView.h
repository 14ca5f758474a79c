#pragma once
// The home page's banner: one picture per recommended item in an endless paging area that turns
// to the next item every 4.0 s, with a strip along the bottom that shows the title of the item at
// rest and one dot per item. A tap on a picture reports its item to the delegate.
#include <memory>
#include <vector>

#include "browse/RecommendBannerViewDelegate.h"
#include "core/records/RecommendEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRPageControl.h"
#include "shell/ZRScrollView.h"

class RecommendBannerView : public ui::View {
public:
    static constexpr double kTurnPeriod = 4.0;

    // Builds the paging area, the strip, the title and the dots. Make it with std::make_shared.
    explicit RecommendBannerView(const ui::Rect& frame);

    // Replaces the items (an empty list is ignored), rebuilds the pages, rests on the first item
    // and restarts the turn timer.
    void reloadDataWithObjectList(const std::vector<RecommendEntity>& list);
    // A page's tap: the delegate hears the item of the button's tag.
    void actionToPlayVideo(const ui::Button& button);

    const std::shared_ptr<ZRScrollView>& bannerScrollView() const { return bannerScrollView_; }
    const std::shared_ptr<ui::Label>& videoNameLabel() const { return videoNameLabel_; }
    const std::shared_ptr<ZRPageControl>& pageView() const { return pageView_; }
    const std::shared_ptr<ui::ImageView>& stripView() const { return stripView_; }
    const std::vector<RecommendEntity>& objectArray() const { return objectArray_; }

    RecommendBannerViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<RecommendBannerViewDelegate> delegate) { delegate_ = delegate; }

    void layoutSubviews() override;

private:
    void layoutViewWithFrame(const ui::Rect& frame);
    void layoutSlideShow();
    std::shared_ptr<ui::View> pageForItem(std::int64_t index);
    void itemCameToRest(std::int64_t index);

    std::shared_ptr<ZRScrollView> bannerScrollView_;
    std::shared_ptr<ui::ImageView> stripView_;
    std::shared_ptr<ui::Label> videoNameLabel_;
    std::shared_ptr<ZRPageControl> pageView_;
    std::vector<RecommendEntity> objectArray_;
    ui::WeakRef<RecommendBannerViewDelegate> delegate_;
};
