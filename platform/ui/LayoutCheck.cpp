/*
 * Walks a view tree from the root down and collects one line of text per layout fault. walk()
 * tests each visited view for text without area, then compares its visible children at the origin
 * with the frame their pins give, and recurses with the path so far.
 */
#include "platform/ui/LayoutCheck.h"

#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewDump.h"

namespace ui {

namespace {

bool showsText(const View& v) {
    if (auto* l = dynamic_cast<const Label*>(&v)) return !l->text().empty();
    if (auto* b = dynamic_cast<const Button*>(&v)) return !b->currentTitle().empty();
    // A placeholder counts as text, since it shows while the field is empty.
    if (auto* f = dynamic_cast<const TextField*>(&v)) return !f->text().empty() || !f->placeholder().empty();
    if (auto* t = dynamic_cast<const TextView*>(&v)) return !t->text().empty();
    return false;
}

// Half a point of tolerance lets rounded frames count as the origin.
bool atOrigin(const Rect& r) { return std::fabs(r.x) < 0.5 && std::fabs(r.y) < 0.5; }

void walk(View& v, const std::string& path, std::vector<std::string>& out) {
    const std::string here = path + "/" + v.className();
    if (showsText(v) && (v.width() <= 0 || v.height() <= 0))
        out.push_back(here + " " + dump::rect(v.frame()) + ": shows text at zero size");
    std::vector<View*> stacked;
    for (const auto& sub : v.subviews())
        if (!sub->isHidden() && sub->alpha() > 0.01 && atOrigin(sub->frame())) stacked.push_back(sub.get());
    // A single child at the origin is ordinary, so pins are compared only from two upwards.
    if (stacked.size() >= 2) {
        for (View* sub : stacked) {
            const auto pinned = sub->framePinsGive();
            // Views without pins, or pinned at the origin, belong there and are not reported.
            if (pinned && !atOrigin(*pinned))
                out.push_back(here + "/" + sub->className() + " " + dump::rect(sub->frame()) +
                              ": stacked at (0,0) with a sibling, pinned at " + dump::rect(*pinned));
        }
    }
    // A view without area takes no room, and what it holds with it (a pane kept out of sight).
    if (v.width() <= 0 || v.height() <= 0) return;
    // Internal subviews are not entered, though they do count among the stacked ones above.
    for (const auto& sub : v.subviews())
        if (!sub->isHidden() && sub->alpha() > 0.01 && !v.isInternalSubview(*sub)) walk(*sub, here, out);
}

}  // namespace

std::vector<std::string> layoutFaults(View& root) {
    std::vector<std::string> out;
    if (!root.isHidden() && root.alpha() > 0.01) walk(root, "", out);
    return out;
}

}  // namespace ui
