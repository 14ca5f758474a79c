#pragma once
// What each packaged image shows, by name.
#include <string_view>
#include <vector>

#include "tools/images/Canvas.h"

namespace images {

// Draws the picture of that name on the canvas (sized as the manifest lists it); false when no
// picture has that name.
bool drawPicture(std::string_view name, Canvas& canvas);

// Every name with a picture, in the table's order.
std::vector<std::string_view> pictureNames();

}  // namespace images
