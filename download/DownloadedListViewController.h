#pragma once
// The base of the two downloaded lists (the units of a subject, the videos of a unit): one
// section of DownVideoModel rows that all take the delete style, the edit pattern's editor and
// its actions, and the deletion that removes a video's stored row only once its file is gone.
// The screen pops itself when its list is emptied.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/records/DownVideoModel.h"
#include "download/DownloadedListEditor.h"
#include "shell/ZRBaseTableViewController.h"

class DownloadedListViewController : public ZRBaseTableViewController, public DownloadedListEditing {
public:
    // Builds the editor's toolbar (and, where the screen reads its list on load, the list).
    virtual void layoutView() = 0;
    // Leaving in edit mode ends it: the toolbar it showed does not stay over the screens after it.
    void viewWillDisappear(bool animated) override;

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The log's line after a row's swipe deletion, on every downloaded-videos screen.
    static void logSwipeDeletion();

protected:
    // The list the table shows, row N being element N.
    virtual std::vector<DownVideoModel>& listedRows() = 0;

    // Makes the editor, lays the screen out and ends edit mode on each return to the foreground.
    void startEditor(DownloadedListEditor::Options options);
    // The listed entries of the selected rows, in ascending row order.
    std::vector<const DownVideoModel*> selectedEntries(const std::vector<ui::IndexPath>& selected);
    // Removes each video's file and, once no file is left, its stored row; answers the ids removed.
    std::set<std::string> deleteVideos(const std::vector<std::string>& videoIds);
    // Drops the listed entries `gone` answers true for, with their table rows; pops when none is
    // left.
    void dropRows(ui::TableView& table, const std::function<bool(const DownVideoModel&)>& gone,
                  ui::TableViewRowAnimation animation);
    // A new row's selected background: a white view of its frame, so a selection shows no colour.
    static void clearSelectionColour(ui::TableViewCell& cell);
    void popSelf();
};
