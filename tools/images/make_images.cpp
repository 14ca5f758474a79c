// Draws the packaged images listed in resources/images/manifest.json (name → size in points) as
// NAME@2x.png, each as tools/images/Pictures.cpp draws it. Fails, writing nothing, when a listed
// name has no picture or a picture cannot be drawn (a font file or an icon glyph missing).
// Usage: vellora-make-images [IMAGES_FOLDER]   (default: the source tree's resources/images)
#include <cmath>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/AtomicFile.h"
#include "platform/ui/ImageCoding.h"
#include "tools/images/Canvas.h"
#include "tools/images/Pictures.h"

namespace {

constexpr double kScale = 2;

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : VELLORA_RESOURCES_DIR "/images";
    std::ifstream in(folder + "/manifest.json");
    if (!in) {
        std::cerr << "make-images: cannot read " << folder << "/manifest.json\n";
        return 1;
    }
    const auto manifest = nlohmann::json::parse(in, nullptr, false);
    if (!manifest.is_object()) {
        std::cerr << "make-images: manifest.json is not a JSON object\n";
        return 1;
    }
    std::map<std::string, std::string> files;  // file name → PNG bytes
    try {
        const images::Fonts fonts;
        for (const auto& [name, size] : manifest.items()) {
            double width = 0, height = 0;
            if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number()) {
                width = size[0].get<double>();
                height = size[1].get<double>();
            } else if (size.is_object() && size.value("width", 0.0) > 0) {
                width = size.value("width", 0.0);
                height = size.value("height", 0.0);
            }
            if (!(width > 0 && height > 0) || name.find_first_of("/\\") != std::string::npos) {
                std::cerr << "make-images: " << name << " has no usable size or name\n";
                return 1;
            }
            images::Canvas canvas(fonts, width, height, kScale);
            if (!images::drawPicture(name, canvas)) {
                std::cerr << "make-images: no picture is drawn for " << name << " (tools/images/Pictures.cpp)\n";
                return 1;
            }
            files[name + "@2x.png"] = ui::ImageCoding::encodePNG(canvas.bitmap());
        }
    } catch (const std::exception& e) {
        std::cerr << "make-images: " << e.what() << "\n";
        return 1;
    }
    for (const auto& name : images::pictureNames())
        if (!manifest.contains(std::string(name)))
            std::cerr << "make-images: " << name << " is drawn but not listed in manifest.json\n";
    for (const auto& [file, png] : files)
        if (!foundation::writeFileAtomically(folder + "/" + file, png, 0644)) {
            std::cerr << "make-images: cannot write " << file << "\n";
            return 1;
        }
    std::cout << "make-images: " << files.size() << " images in " << folder << "\n";
    return 0;
}
