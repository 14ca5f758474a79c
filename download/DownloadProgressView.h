#pragma once
// A done-of-total bar drawn with lines: a round-capped track, the bar over it, and under it a
// count label "done个/total个" made afresh at every drawing. It draws into `viewWidth`, not into
// its own bounds, and tells its delegate once the share reaches 100 %.
#include <memory>
#include <optional>

#include "download/DownloadProgressViewDelegate.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakRef.h"

class DownloadProgressView : public ui::View {
public:
    explicit DownloadProgressView(const ui::Rect& frame = {});

    // A white background and no share.
    void awakeFromNib();

    // Stores the counts and the share (done / total in double precision, kept in single), tells
    // the delegate at 1 or more, keeps the share within 0 to 1 (not a number: 1) and redraws.
    void updatePencentWithNum_TotalNum(double num, double totalNum);

    void draw(const ui::Rect& rect) override;
    // The two drawing steps: the track, then the bar.
    void addBackColor();
    void drawProgress();

    double viewWidth = 0;
    double num = 0;
    double totalNum = 0;
    float pencent = 0;
    // Unset: the track RGB 112,147,218, the bars white.
    std::optional<ui::Color> backColor;
    std::optional<ui::Color> finishColor;
    std::optional<ui::Color> unFinishColor;

    // The count label of the last drawing; none before one.
    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }

    DownloadProgressViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<DownloadProgressViewDelegate> delegate) { delegate_ = delegate; }

    static ui::Color defaultBackColor() { return ui::Color::rgb255(112, 147, 218); }

private:
    std::shared_ptr<ui::Label> tipLabel_;
    ui::WeakRef<DownloadProgressViewDelegate> delegate_;
};
