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
std::string number(double value);          // "%g"
std::string quoted(std::string_view text);  // "..." with \" \\ \n escaped
std::string rect(const Rect& rect);         // "(x,y,w,h)"
}  // namespace dump

}  // namespace ui
