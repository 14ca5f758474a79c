// Draws an HTML file with the window program's web engine, alone, and writes its picture:
//   vellora-page-snapshot HTML WIDTH HEIGHT SCALE OUT
// OUT gets the page's pixels as RGBA rows, WIDTH × SCALE by HEIGHT × SCALE; status 1 when the
// engine drew nothing within a minute.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/webkit/WebKitEngine.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s HTML WIDTH HEIGHT SCALE OUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream html;
    html << in.rdbuf();
    const std::string rgba =
        ui::snapshotHTML(html.str(), std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]), 60);
    if (rgba.empty()) return 1;
    std::ofstream out(argv[5], std::ios::binary | std::ios::trunc);
    out.write(rgba.data(), static_cast<std::streamsize>(rgba.size()));
    return out ? 0 : 1;
}
