#pragma once
// The edit pattern of the downloaded lists: "编辑"/"取消" in the navigation bar; a toolbar of the
// select-all toggle ("全选"/"取消全选") and "删除", which is theme yellow while a row is selected
// and grey otherwise; a confirmation before deleting; edit mode ended on a return to the
// foreground. The screen owns the editor and says what its events are called and what a
// deletion removes; the editor keeps the buttons and the table's edit state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

namespace ui {
class Button;
}
class ZRBaseTableViewController;

class DownloadedListEditor {
public:
    static constexpr const char* kEdit = "编辑";
    static constexpr const char* kCancel = "取消";
    static constexpr const char* kSelectAll = "全选";
    static constexpr const char* kDeselectAll = "取消全选";
    static constexpr const char* kDelete = "删除";

    // Which select-all taps send which event.
    enum class SelectAllEvents {
        EveryTap,       // SelectAllDownloadList on every tap
        WhenSelecting,  // SelectAllDownloadList only when it selects
        SelectOrCancel  // SelectAllDownloadList when it selects, CancelDeleteHasDownload when it deselects
    };

    struct Options {
        std::string editPage;       // "eidt_page" of EditHasDownloadList, "cancel_page" of CancelDeleteHasDownload
        std::string selectAllPage;  // "eidt_page" of SelectAllDownloadList
        SelectAllEvents selectAllEvents = SelectAllEvents::EveryTap;
        bool editEventOnEveryTap = false;  // EditHasDownloadList also when leaving
        std::string deleteMessage;
        // The first row that select-all and deletion take part in.
        std::function<std::int64_t()> firstEntryRow;
        // Told after edit mode began (true) or ended (false).
        std::function<void(bool editing)> editingChanged;
        // Takes what the selected rows delete as the delete button is tapped and answers the
        // deletion to run on "确定".
        std::function<std::function<void()>(const std::vector<ui::IndexPath>& selected)> prepareDeletion;
    };

    DownloadedListEditor(ZRBaseTableViewController& screen, Options options);

    // The select-all and delete buttons as the screen's toolbar items; the toolbar hidden.
    void layoutToolbar();
    // A new edit button, not selected, as the right bar button item.
    void makeEditButton();
    void removeEditButton();
    // Observes AppWillEnterForegroundKey with originateAction until the editor goes.
    void observeForeground();

    void rightEditingAction();
    void multipleChoiceAction();
    void delAction();
    void cancelEditState();
    void originateAction();
    // The delete button's colour from the table's selection.
    void updateDeleteColour();
    bool isEditing() const;

    const std::shared_ptr<ui::Button>& btnRight() const { return btnRight_; }
    const std::shared_ptr<ui::Button>& multipleChoiceBtn() const { return multipleChoiceBtn_; }
    const std::shared_ptr<ui::Button>& delBtn() const { return delBtn_; }

private:
    ui::TableView& table() const;
    void showToolbar(bool shows);

    ZRBaseTableViewController& screen_;
    Options options_;
    std::shared_ptr<ui::Button> btnRight_;
    std::shared_ptr<ui::Button> multipleChoiceBtn_;
    std::shared_ptr<ui::Button> delBtn_;
    foundation::ObserverToken foreground_;
};

// The edit pattern's actions of a screen, forwarded to the editor it makes when it loads.
class DownloadedListEditing {
public:
    void rightEditingAction() { editor_->rightEditingAction(); }
    void multipleChoiceAction() { editor_->multipleChoiceAction(); }
    void delAction() { editor_->delAction(); }
    void cancelEditState() { editor_->cancelEditState(); }
    void originateAction() { editor_->originateAction(); }
    DownloadedListEditor& editor() { return *editor_; }

protected:
    ~DownloadedListEditing() = default;

    std::unique_ptr<DownloadedListEditor> editor_;
};
