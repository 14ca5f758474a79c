/*
 * Turns a table view's visible rows into lines of text by walking their index paths once and
 * watching for a change of section number. A change closes the previous section with its footer
 * and opens the next with its header, so the paths have to arrive grouped by section.
 */
#include "tests/harness/TableDump.h"

#include "platform/ui/Driver.h"
#include "platform/ui/ViewDump.h"

namespace testsupport {

namespace {
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) out += " " + ui::dump::quoted(t);
    return out;
}

void supplementary(std::string& out, const char* kind, std::int64_t section, const ui::ViewPtr& v) {
    if (!v) return;
    out += std::string("[") + kind + " " + std::to_string(section) + " " + ui::dump::number(v->height()) + " |" +
           joined(ui::Driver::visibleTexts(*v)) + "]\n";
}
}  // namespace

std::string dumpTable(ui::TableView& table) {
    std::string out;
    const auto paths = table.indexPathsForVisibleRows();
    // -1 means no section yet: the first row, say 0.0, writes a header but no footer before it.
    std::int64_t section = -1;
    for (const auto& ip : paths) {
        if (ip.section != section) {
            if (section >= 0) supplementary(out, "footer", section, table.footerViewForSection(section));
            section = ip.section;
            supplementary(out, "header", section, table.headerViewForSection(section));
        }
        auto cell = table.cellForRowAtIndexPath(ip);
        out += ip.toString() + " " + cell->className() + " " + ui::dump::number(cell->height()) + " |" +
               joined(ui::Driver::visibleTexts(*cell)) + "\n";
    }
    // The loop writes a footer on meeting the next section, so the last section's is still owed
    // here.
    if (section >= 0) supplementary(out, "footer", section, table.footerViewForSection(section));
    return out;
}

std::vector<std::string> rowTexts(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.cellForRowAtIndexPath(indexPath);
    if (!cell) return {};
    return ui::Driver::visibleTexts(*cell);
}

}  // namespace testsupport
