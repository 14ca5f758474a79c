#pragma once
// A collapsible section header of the category tab: the category's name and an arrow that turns
// half a turn on each tap. A tap anywhere on it opens or closes its section.
#include <cstdint>
#include <memory>

#include "browse/CategoryHeaderViewDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakRef.h"

class CategoryHeaderView : public ui::View {
public:
    static constexpr double kHeight = 50;
    static constexpr double kArrowTurnDuration = 0.1;
    // Between the name and the arrow.
    static constexpr double kNameGap = 10;

    explicit CategoryHeaderView(const ui::Rect& frame = {});

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& signImage() const { return signImage_; }

    bool isDisplay = false;    // the section is open
    std::int64_t section = 0;  // the section's index
    ui::WeakRef<CategoryHeaderViewDelegate> delegate;

    // Flips the section open or closed, turns the arrow and tells the delegate.
    void tapAction();
    // Turns the arrow half a turn further.
    void transformAnimation();

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> signImage_;
    std::shared_ptr<ui::Label> lineLabel_;
};
