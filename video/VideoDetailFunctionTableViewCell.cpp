/*
 * Builds the row's three buttons in code, paints its cache state and passes taps to a weakly held
 * delegate. The registered builder fills a bare cell, calls awakeFromNib for the tags, and only
 * then is the row ready for reloadDataWithVideoModel, which picks icon, word and colour and starts
 * or stops the turning. Taps end in report, and the delegate tells the buttons apart by tag alone.
 */
#include "video/VideoDetailFunctionTableViewCell.h"

#include <numbers>

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "shell/CellInterfaceFile.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"

// Leaves the button and label pointers null; the builder below sets them. Only
// reloadDataWithVideoModel checks for that, so awakeFromNib, rotateAction and stopRotate need a
// built row.
VideoDetailFunctionTableViewCell::VideoDetailFunctionTableViewCell(ui::TableViewCellStyle style,
                                                                   std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void VideoDetailFunctionTableViewCell::registerInInterfaceFile() {
    CellInterfaceFile::registerCell<VideoDetailFunctionTableViewCell>([](VideoDetailFunctionTableViewCell& cell) {
        const double width = ui::Application::shared().portraitFrame().width;
        // On a width of 375 a third is 125: the cloud spans 270 to 294 and the label starts at 300
        // with width 75, ending at the right edge.
        const double third = width / 3;
        cell.setFrame({0, 0, width, kRowHeight});
        cell.contentView().setFrame(cell.bounds());
        auto& content = cell.contentView();
        auto textButton = [&](double left, const char* title, ui::Control::Action action) {
            auto button = std::make_shared<ui::Button>(ui::Rect{left, 0, third, kRowHeight});
            button->setTitle(title);
            button->setTitleColor(VelloraColor::LabelTitleColor());
            // The selected state is more than a colour: the page reads isSelected on the favourite
            // button to choose between collecting and uncollecting.
            button->setTitleColor(VelloraColor::themeYellowColor(), ui::ControlState::Selected);
            button->titleLabel().setFont(ui::Font::systemFont(15));
            button->addAction(ui::ControlEvent::TouchUpInside, std::move(action));
            content.addSubview(button);
            return button;
        };
        // The cell owns the buttons that hold these actions, so they capture a plain pointer; a
        // shared one would form a cycle and keep the cell alive.
        auto* row = &cell;
        cell.favoritesButton_ =
            textButton(0, "收藏", [row](ui::Control& c) { row->favoritesButtonAction(static_cast<ui::Button&>(c)); });
        cell.shareButton_ =
            textButton(third, "分享", [row](ui::Control& c) { row->shareButtonAction(static_cast<ui::Button&>(c)); });
        // The whole third answers as the cache button, under the cloud and the state's word.
        cell.cacheAreaButton_ = std::make_shared<ui::Button>(ui::Rect{2 * third, 0, third, kRowHeight});
        // Hands on the cloud button instead of itself, because awakeFromNib gives the area button
        // no tag and the page would not recognise it as the cache button.
        cell.cacheAreaButton_->addAction(ui::ControlEvent::TouchUpInside,
                                         [row](ui::Control&) { row->downloadButtonAction(*row->downloadButton_); });
        content.addSubview(cell.cacheAreaButton_);
        cell.downloadButton_ = std::make_shared<ui::Button>(ui::Rect{2 * third + 20, 13, 24, 24});
        cell.downloadButton_->setImage(ui::Image::named("ico_cloud_download"));
        cell.downloadButton_->addAction(ui::ControlEvent::TouchUpInside, [row](ui::Control& c) {
            row->downloadButtonAction(static_cast<ui::Button&>(c));
        });
        content.addSubview(cell.downloadButton_);
        cell.cacheStateLabel_ = std::make_shared<ZRLabel>();
        cell.cacheStateLabel_->setFrame({2 * third + 50, 15, third - 50, 20});
        cell.cacheStateLabel_->setText("缓存");
        content.addSubview(cell.cacheStateLabel_);
        // Must come after all three buttons exist, since it dereferences each of them.
        cell.awakeFromNib();
    });
}

std::shared_ptr<VideoDetailFunctionTableViewCell> VideoDetailFunctionTableViewCell::loadFromInterfaceFile() {
    return CellInterfaceFile::load<VideoDetailFunctionTableViewCell>();
}

void VideoDetailFunctionTableViewCell::awakeFromNib() {
    favoritesButton_->setTag(0);
    shareButton_->setTag(1);
    downloadButton_->setTag(2);
}

void VideoDetailFunctionTableViewCell::reloadDataWithVideoModel(const VideoDetailModel&, bool hasLocal,
                                                                bool hasDowning) {
    if (!downloadButton_) return;  // a bare row has nothing to show
    const char* image = "ico_cloud_download";
    const char* text = "缓存";
    ui::Color colour = ui::Color::rgb255(0, 0, 0);
    // A stored video wins when both flags are set. While caching, the word stays 缓存 and only the
    // icon, colour and turning change.
    if (hasLocal) {
        image = "ico_downloaded";
        text = "已缓存";
        colour = VelloraColor::LabelTitleColor();
        stopRotate();
    } else if (hasDowning) {
        image = "ico_download_loading";
        colour = VelloraColor::LabelTitleColor();
        rotateAction();
    } else {
        // A turn left from an earlier caching state would show a video as caching that is not.
        stopRotate();
    }
    downloadButton_->setImage(ui::Image::named(image));
    cacheStateLabel_->setText(text);
    // The style range takes its length from the attributed string, not from the C string, where
    // the two characters of 缓存 take six bytes in UTF-8.
    const auto length = static_cast<std::int64_t>(ui::AttributedString(text).length());
    cacheStateLabel_->setColor(colour, 0, length);
    cacheStateLabel_->setFont(ui::Font::systemFont(15), 0, length);
}

void VideoDetailFunctionTableViewCell::report(ui::Button& sender) {
    // With the delegate gone the tap is dropped.
    if (auto* d = delegate_.get()) d->videoDetailFunctionWithTag(sender);
}

void VideoDetailFunctionTableViewCell::favoritesButtonAction(ui::Button& sender) { report(sender); }
void VideoDetailFunctionTableViewCell::shareButtonAction(ui::Button& sender) { report(sender); }

void VideoDetailFunctionTableViewCell::downloadButtonAction(ui::Button& sender) {
    auto& defaults = foundation::UserDefaults::standard();
    // Cleared before reporting, so whatever the delegate sets off already reads false. Later taps
    // find it false and skip the write.
    if (defaults.boolForKey(IsHideTipKey)) {
        defaults.setBool(IsHideTipKey, false);
        (void)defaults.synchronize();  // the store logs a failed write and retries it
    }
    report(sender);
}

void VideoDetailFunctionTableViewCell::rotateAction() {
    rotationAnimation_ = ui::LayerAnimation{};
    rotationAnimation_.keyPath = "transform.rotation.z";
    // One full turn in radians, about 6.2831855 after rounding through float; at 0.8 seconds each
    // that makes 1.25 turns a second.
    rotationAnimation_.toValue = static_cast<double>(static_cast<float>(2 * std::numbers::pi));
    rotationAnimation_.duration = 0.8;
    rotationAnimation_.cumulative = true;
    rotationAnimation_.repeatCount = ui::LayerAnimation::kRepeatForever;
    // stopRotate finds the animation by this same key, so the two must keep using one constant.
    downloadButton_->addAnimation(rotationAnimation_, kRotationKey);
}

void VideoDetailFunctionTableViewCell::stopRotate() { downloadButton_->removeAnimationForKey(kRotationKey); }
