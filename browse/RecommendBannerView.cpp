/*
 * Shows recommended items as turning pictures with a title strip and dots over them. The
 * constructor adds the paging area first, so the strip lies above the pictures. A reload stores
 * the items in objectArray_, and the scroll view then calls back by index, once for a page's
 * picture and once when an item comes to rest. Both callbacks and the tap look the index up in
 * that same list.
 */
#include "browse/RecommendBannerView.h"

#include "platform/ui/WeakRef.h"

RecommendBannerView::RecommendBannerView(const ui::Rect& frame) : ui::View(frame) { layoutViewWithFrame(frame); }

void RecommendBannerView::layoutViewWithFrame(const ui::Rect& frame) {
    layoutSlideShow();

    auto strip = ui::Image::named("bg_banner");
    const double stripHeight = strip ? strip->size().height : 0;
    // The strip is as tall as its picture: in a 180-point banner a 30-point picture gives y = 150.
    // With no picture the height is 0, but the view is still needed as the parent of the title and
    // the dots.
    stripView_ = std::make_shared<ui::ImageView>(ui::Rect{0, frame.height - stripHeight, frame.width, stripHeight});
    if (strip) stripView_->setImage(strip->resizableImage({5, 10, 5, 10}));
    addSubview(stripView_);

    videoNameLabel_ = std::make_shared<ui::Label>();
    videoNameLabel_->setTextColor(ui::Color::whiteColor());
    videoNameLabel_->setFont(ui::Font::systemFont(15));
    videoNameLabel_->setBackgroundColor(ui::Color::clear());
    videoNameLabel_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    stripView_->addSubview(videoNameLabel_);
    videoNameLabel_->pin().left(*stripView_, 10).bottom(*stripView_, 10).right(*stripView_, 80);

    pageView_ = std::make_shared<ZRPageControl>();
    stripView_->addSubview(pageView_);
}

void RecommendBannerView::layoutSlideShow() {
    bannerScrollView_ = std::make_shared<ZRScrollView>(
        ui::Rect{0, 0, width(), height()}, kTurnPeriod, [this](std::int64_t index) { return pageForItem(index); },
        [this](std::int64_t index) { itemCameToRest(index); });
    addSubview(bannerScrollView_);
}

// The tag carries the index to actionToPlayVideo. An index outside the list still gives a button,
// with an empty address and the placeholder picture.
std::shared_ptr<ui::View> RecommendBannerView::pageForItem(std::int64_t index) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    const bool known = index >= 0 && static_cast<std::size_t>(index) < objectArray_.size();
    const std::string address = known ? objectArray_[static_cast<std::size_t>(index)].video_image.value_or("") : "";
    button->setBackgroundImageWithURL(address, ui::ControlState::Normal, ui::Image::named("vedio1_bg"));
    button->setTag(index);
    button->addAction(ui::ControlEvent::TouchUpInside,
                      [this](ui::Control& control) { actionToPlayVideo(static_cast<ui::Button&>(control)); });
    return button;
}

void RecommendBannerView::itemCameToRest(std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= objectArray_.size()) return;
    videoNameLabel_->setText(objectArray_[static_cast<std::size_t>(index)].video_title.value_or(""));
    pageView_->setCurrentPage(static_cast<std::size_t>(index));
    // A new title can change the label's size, and layoutSubviews centres the dots on that label.
    setNeedsLayout();
}

void RecommendBannerView::reloadDataWithObjectList(const std::vector<RecommendEntity>& list) {
    if (list.empty()) return;
    // The list is stored first because pageForItem and itemCameToRest read it when the scroll view
    // calls them.
    objectArray_ = list;
    bannerScrollView_->configureForScrollView(objectArray_.size());
    pageView_->setNumberOfPage(objectArray_.size());
    pageView_->setCurrentPage(0);
    // A turn changes the page, its title and its dot, all within the banner.
    bannerScrollView_->confineTicksTo(ui::weakSelf(this));
    bannerScrollView_->startSlide();
    setNeedsLayout();
}

void RecommendBannerView::actionToPlayVideo(const ui::Button& button) {
    const std::int64_t index = button.tag();
    if (index < 0 || static_cast<std::size_t>(index) >= objectArray_.size()) return;
    if (auto* d = delegate_.get()) d->gotoPlayDetailView(objectArray_[static_cast<std::size_t>(index)]);
}

void RecommendBannerView::layoutSubviews() {
    // The dots start 70 points inside the strip's right edge, right of the title (which ends 80
    // points inside it), centred on the title's line.
    stripView_->layoutIfNeeded();
    // Setting the left edge also fixes the centre's x, which the next line keeps while it changes
    // only y.
    pageView_->setLeft(stripView_->width() - 70);
    pageView_->setCenter({pageView_->center().x, videoNameLabel_->center().y});
}
