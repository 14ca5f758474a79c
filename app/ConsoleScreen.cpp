// The console's "screen" summary: what the top screen shows, as a user would read it.
#include "app/AppConsole.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "download/DownloadAlertView.h"
#include "shell/OverlayHost.h"
#include "shell/ZRActivityView.h"
#include "shell/ZRAlertView.h"
#include "shell/ZRMessageView.h"

namespace {

bool shows(const ui::View& view) { return !view.isHidden() && view.alpha() > 0.01; }

std::string quotedList(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : " ") + ui::dump::quoted(t);
    return out;
}

// A button without a title by its image: "[name]" ("" when it has neither).
std::string imageName(const ui::Button& button) {
    const auto image = button.currentImage();
    return image && !image->name().empty() ? "[" + image->name() + "]" : "";
}

// What a toolbar shows, in tree order: button titles (or "[image]") and label texts.
void collectBar(const ui::View& view, std::vector<std::string>& out) {
    if (!shows(view)) return;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) {
        const std::string text =
            button->currentTitle().empty() ? imageName(*button) : ui::dump::quoted(button->currentTitle());
        if (!text.empty()) out.push_back(text);
        return;
    }
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
        out.push_back(ui::dump::quoted(label->text()));
    for (const auto& sub : view.subviews())
        if (!view.isInternalSubview(*sub)) collectBar(*sub, out);
}

// Label texts and button titles outside tables (their rows are listed apart) and toolbars.
void collect(const ui::View& view, std::vector<std::string>& texts, std::vector<std::string>& buttons,
             std::vector<ui::TableView*>& tables, std::vector<std::string>* toolbar = nullptr) {
    if (!shows(view)) return;
    if (auto* table = dynamic_cast<const ui::TableView*>(&view)) {
        tables.push_back(const_cast<ui::TableView*>(table));
        return;
    }
    if (auto* bar = dynamic_cast<const ui::Toolbar*>(&view); bar && toolbar) {
        collectBar(*bar, *toolbar);
        return;
    }
    if (dynamic_cast<const ZRAlertView*>(&view)) return;     // listed as a card
    if (dynamic_cast<const ZRActivityView*>(&view)) return;  // listed as a share sheet
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) {
        if (!button->currentTitle().empty()) buttons.push_back(button->currentTitle());
        return;
    }
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
        texts.push_back(label->text());
    for (const auto& sub : view.subviews())
        if (!view.isInternalSubview(*sub)) collect(*sub, texts, buttons, tables, toolbar);
}

// The buttons under `view` that show an image and no title, as "[name]".
void collectImageButtons(const ui::View& view, std::vector<std::string>& out) {
    if (!shows(view)) return;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) {
        if (button->currentTitle().empty() && !imageName(*button).empty()) out.push_back(imageName(*button));
        return;
    }
    for (const auto& sub : view.subviews())
        if (!view.isInternalSubview(*sub)) collectImageButtons(*sub, out);
}

// The texts of the text fields under `view` (a placeholder while a field is empty).
void collectFields(const ui::View& view, std::vector<std::string>& out) {
    if (!shows(view)) return;
    if (dynamic_cast<const ui::TextField*>(&view)) {
        const auto texts = ui::Driver::visibleTexts(view);
        if (!texts.empty()) out.push_back(texts.front());
        return;
    }
    for (const auto& sub : view.subviews())
        if (!view.isInternalSubview(*sub)) collectFields(*sub, out);
}

// The web pages on show under `view`: `web page: "ADDRESS" loaded` (or loading, not loaded), then
// ` (keyboard)` while typing goes to a field of the page.
void collectPages(const ui::View& view, std::vector<std::string>& out) {
    if (!shows(view)) return;
    if (auto* page = dynamic_cast<const ui::WebView*>(&view)) {
        const std::string state = page->isLoaded()                              ? "loaded"
                                  : page->isLoading() || page->hasPendingLoad() ? "loading"
                                                                                : "not loaded";
        if (!page->currentURL().empty())
            out.push_back(ui::dump::quoted(page->currentURL()) + " " + state +
                          (page->isFirstResponder() ? " (keyboard)" : ""));
        return;
    }
    for (const auto& sub : view.subviews())
        if (!view.isInternalSubview(*sub)) collectPages(*sub, out);
}

// The card alerts on show among the direct subviews of `view`.
void collectCards(const ui::View& view, std::vector<std::vector<std::string>>& cards) {
    for (const auto& sub : view.subviews())
        if ((dynamic_cast<const ZRAlertView*>(sub.get()) || dynamic_cast<const DownloadAlertView*>(sub.get())) &&
            shows(*sub))
            cards.push_back(ui::Driver::visibleTexts(*sub));
}

// The share sheets (a title, the targets' labels, the cancel button) on show among the direct
// subviews of `view`.
void collectShareSheets(const ui::View& view, std::vector<std::vector<std::string>>& sheets) {
    for (const auto& sub : view.subviews())
        if (dynamic_cast<const ZRActivityView*>(sub.get()) && shows(*sub))
            sheets.push_back(ui::Driver::visibleTexts(*sub));
}
}  // namespace

std::string AppConsole::describeScreen() {
    std::ostringstream out;
    ui::Window* window = ui::Driver::keyWindow();
    if (!window || !window->rootViewController()) return "no screen\n";
    out << "root: " << window->rootViewController()->className() << "\n";

    if (auto* tabs = ui::Driver::topTabBarController()) {
        out << "tabs:";
        const auto& items = tabs->tabBar().items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            out << " " << i << ":" << ui::dump::quoted(items[i]->title());
            if (i == tabs->selectedIndex()) out << "*";
        }
        out << (tabs->isTabBarOnShow() ? "" : " (tab bar hidden)") << "\n";
    }

    ui::ViewController* top = ui::Driver::topViewController();
    if (!top) return out.str();
    out << "screen: " << top->className() << "\n";
    if (auto* nav = top->navigationController(); nav && !nav->isNavigationBarHidden()) {
        auto& bar = nav->navigationBar();
        const std::string title = bar.topItem() ? bar.topItem()->title() : "";
        if (!title.empty()) out << "title: " << ui::dump::quoted(title) << "\n";
        std::vector<std::string> texts, buttons;
        std::vector<ui::TableView*> none;
        collect(bar, texts, buttons, none);
        std::vector<std::string> images;
        collectImageButtons(bar, images);
        if (!buttons.empty() || !images.empty()) {
            out << "bar buttons:" << (buttons.empty() ? "" : " " + quotedList(buttons));
            for (const auto& image : images) out << " " << image;
            out << "\n";
        }
        std::vector<std::string> fields;
        collectFields(bar, fields);
        if (!fields.empty()) out << "bar fields: " << quotedList(fields) << "\n";
    }
    if (top->isViewLoaded()) {
        std::vector<std::string> texts, buttons, toolbar;
        std::vector<ui::TableView*> tables;
        collect(top->view(), texts, buttons, tables, &toolbar);
        if (!texts.empty()) out << "texts: " << quotedList(texts) << "\n";
        if (!buttons.empty()) out << "buttons: " << quotedList(buttons) << "\n";
        for (auto* table : tables) {
            if (const auto& header = table->tableHeaderView(); header && shows(*header)) {
                const auto texts = ui::Driver::visibleTexts(*header);
                if (!texts.empty()) out << "table header: " << quotedList(texts) << "\n";
            }
            // A message laid over the table (an empty list's).
            for (const auto& sub : table->subviews())
                if (auto* message = dynamic_cast<const ZRMessageView*>(sub.get()); message && shows(*message))
                    out << "message: " << quotedList(ui::Driver::visibleTexts(*message)) << "\n";
            const auto paths = table->indexPathsForVisibleRows();
            const auto selected = table->indexPathsForSelectedRows();
            out << "rows: " << paths.size() << "\n";
            // Section headers and footers on show, also of sections without rows (closed ones).
            const auto printSection = [&](std::int64_t section, bool header) {
                const auto view = header ? table->headerViewForSection(section) : table->footerViewForSection(section);
                const auto titles = view && shows(*view) ? ui::Driver::visibleTexts(*view) : std::vector<std::string>{};
                if (!titles.empty())
                    out << " section " << section << (header ? "" : " footer") << ": " << quotedList(titles) << "\n";
            };
            // The footer of `section` (none: -1), then the sections before `next` whole, then the
            // header of `next`.
            const auto printBetween = [&](std::int64_t section, std::int64_t next) {
                if (section >= 0) printSection(section, false);
                for (std::int64_t s = section + 1; s < next; ++s) {
                    printSection(s, true);
                    printSection(s, false);
                }
                if (next < table->numberOfSections()) printSection(next, true);
            };
            std::int64_t section = -1;
            for (const auto& path : paths) {
                if (path.section != section) {
                    printBetween(section, path.section);
                    section = path.section;
                }
                auto cell = table->cellForRowAtIndexPath(path);
                out << "  " << path.toString() << " " << (cell ? quotedList(ui::Driver::visibleTexts(*cell)) : "");
                // A row's picture accessory (a mark) by its image's name.
                if (auto* mark = cell ? dynamic_cast<ui::ImageView*>(cell->accessoryView().get()) : nullptr;
                    mark && mark->currentImage() && shows(*mark))
                    out << " [" << mark->currentImage()->name() << "]";
                // An editing row's selection circle: ticked or not; else a row's tick (an accessory view
                // takes its place), or its selection.
                if (const auto* circle = cell ? cell->selectionCircle() : nullptr) {
                    out << (circle->isChecked() ? " [x]" : " [ ]");
                } else if (cell && !cell->accessoryView() &&
                           cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark) {
                    out << " [x]";
                } else if (std::find(selected.begin(), selected.end(), path) != selected.end()) {
                    out << " (selected)";
                }
                out << "\n";
            }
            printBetween(section, table->numberOfSections());
            // The table's footer while any of it is on show.
            if (const auto& footer = table->tableFooterView(); footer && shows(*footer)) {
                const ui::Rect seen = table->bounds(), at = footer->frame();
                const auto texts = ui::Driver::visibleTexts(*footer);
                if (!texts.empty() && at.minY() < seen.maxY() && at.maxY() > seen.minY())
                    out << "table footer: " << quotedList(texts) << "\n";
            }
        }
        if (!toolbar.empty()) {
            out << "toolbar:";
            for (const auto& item : toolbar) out << " " << item;
            out << "\n";
        }
        std::vector<std::string> pages;
        collectPages(top->view(), pages);
        for (const auto& page : pages) out << "web page: " << page << "\n";
    }
    // Card alerts over the top screen or the root screen.
    std::vector<std::vector<std::string>> cards;
    if (top->isViewLoaded()) collectCards(top->view(), cards);
    if (auto overlayRoot = OverlayHost::rootView()) collectCards(*overlayRoot, cards);
    if (window) collectCards(*window, cards);  // the download cards, over the whole window
    for (const auto& card : cards) out << "card: " << quotedList(card) << "\n";
    // The share sheet over the root screen (or the top screen without one).
    std::vector<std::vector<std::string>> sheets;
    const auto overlayRoot = OverlayHost::rootView();
    if (overlayRoot) collectShareSheets(*overlayRoot, sheets);
    if (top->isViewLoaded() && &top->view() != overlayRoot.get()) collectShareSheets(top->view(), sheets);
    for (const auto& sheet : sheets) out << "share sheet: " << quotedList(sheet) << "\n";
    // Views laid over the whole window above the root screen (the share sheet); the screens
    // presented over the root lie there too, and the top one's texts are listed above.
    std::vector<const ui::View*> screens;
    for (ui::ViewController* vc = window->rootViewController(); vc; vc = vc->presentedViewController())
        if (vc->isViewLoaded()) screens.push_back(&vc->view());
    for (const auto& sub : window->subviews()) {
        if (std::find(screens.begin(), screens.end(), sub.get()) != screens.end() || !shows(*sub)) continue;
        const auto texts = ui::Driver::visibleTexts(*sub);
        if (!texts.empty()) out << "over the screen: " << quotedList(texts) << "\n";
    }
    const std::string alerts = ui::AlertCenter::shared().dump();
    if (!alerts.empty()) out << alerts;
    return out.str();
}
