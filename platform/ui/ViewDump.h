#pragma once
// A text dump of a view tree, one view per line, indented two spaces per level:
//   ClassName (x,y,w,h) key=value ...
// with what each class describes (texts, images, hidden, alpha, colours). For tests and for the
// running application's screen output.
#include <string>
#include <string_view>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

struct DumpOptions {
    bool includeHidden = true;     // hidden views and their subtrees
    bool includeInternal = false;  // a control's own title label and image view
};

std::string dumpViewTree(const View& root, const DumpOptions& options = {});

namespace dump {
std::string number(double value);  // "%g"
// "..." with \" \\ \n escaped, and the other control characters as escapeControls writes them.
std::string quoted(std::string_view text);
// Control characters (U+0000 to U+001F, U+007F, U+0080 to U+009F), the bidirectional marks and
// embeddings (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the line separator
// U+2028 written as \u001b, \u202e,
// and a byte that is not part of well-formed UTF-8 as \x9b, so that texts from outside can
// neither drive a terminal nor turn a printed line around; newlines stay when `keepNewlines`.
std::string escapeControls(std::string_view text, bool keepNewlines = true);
std::string rect(const Rect& rect);  // "(x,y,w,h)"
}  // namespace dump

}  // namespace ui
