#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "UiFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

using namespace ui;
namespace fs = std::filesystem;

namespace {

std::string pngHeader(unsigned w, unsigned h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    return b + std::string(5, '\0');
}

std::string jpegHeader(unsigned w, unsigned h) {
    std::string b("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    b += std::string("\xFF\xC0\x00\x11\x08", 5);
    b += static_cast<char>(h >> 8);
    b += static_cast<char>(h & 0xFF);
    b += static_cast<char>(w >> 8);
    b += static_cast<char>(w & 0xFF);
    return b + std::string(10, '\0');
}

class ImageTest : public uitest::UiTest {
protected:
    void TearDown() override {
        if (!original_.empty()) foundation::Bundle::setResourcesPath(original_);
        if (!temp_.empty()) fs::remove_all(temp_);
        uitest::UiTest::TearDown();
    }
    // A resources folder of our own with an images folder.
    fs::path useTempResources() {
        original_ = foundation::Bundle::resourcesPath();
        temp_ = fs::temp_directory_path() / ("vellora-img-" + std::to_string(std::random_device{}()));
        fs::create_directories(temp_ / "images");
        foundation::Bundle::setResourcesPath(temp_);
        return temp_ / "images";
    }
    fs::path original_, temp_;
};

TEST_F(ImageTest, NamedImagesComeFromTheManifest) {
    auto placeholder = Image::named("vedio2_bg");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->size(), (Size{120, 67}));
    EXPECT_EQ(Image::named("vedio2_bg"), placeholder);
    EXPECT_EQ(Image::named("no_such_picture"), nullptr);
    EXPECT_EQ(Image::named("../images/manifest"), nullptr);
    EXPECT_EQ(Image::named(""), nullptr);
}

TEST_F(ImageTest, NamedImagesFallBackToPngHeaders) {
    const fs::path dir = useTempResources();
    std::ofstream(dir / "manifest.json") << R"({"listed": {"width": 7, "height": 12}, "bad": "x"})";
    std::ofstream(dir / "icon@2x.png", std::ios::binary) << pngHeader(60, 40);
    std::ofstream(dir / "plain.png", std::ios::binary) << pngHeader(9, 9);
    std::ofstream(dir / "broken.png", std::ios::binary) << "not a png";
    EXPECT_EQ(Image::named("listed")->size(), (Size{7, 12}));
    EXPECT_EQ(Image::named("icon")->size(), (Size{30, 20}));
    EXPECT_EQ(Image::named("plain")->size(), (Size{9, 9}));
    EXPECT_EQ(Image::named("broken"), nullptr);
    EXPECT_EQ(Image::named("bad"), nullptr);
    EXPECT_EQ(Image::named("vedio2_bg"), nullptr) << "another resources folder, other images";
}

TEST_F(ImageTest, ColourAndDataImages) {
    auto red = Image::imageWithColor(Color::red());
    EXPECT_EQ(red->size(), (Size{1, 1}));
    EXPECT_EQ(red->fillColor(), Color::red());
    EXPECT_EQ(*red, *Image::imageWithColor(Color::red()));
    EXPECT_EQ(red->description(), "color(#FF0000)");

    auto photo = Image::imageWithData(jpegHeader(640, 480));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), (Size{640, 480}));
    EXPECT_EQ(photo->format(), Image::Format::Jpeg);
    EXPECT_EQ(photo->description(), "jpeg(640x480)");
    auto retina = Image::imageWithData(pngHeader(200, 100), 2);
    ASSERT_TRUE(retina);
    EXPECT_EQ(retina->size(), (Size{100, 50}));
    EXPECT_EQ(Image::imageWithData("GIF89a...."), nullptr);
    EXPECT_EQ(Image::imageWithData(jpegHeader(640, 480).substr(0, 24)), nullptr) << "cut inside the frame header";
    EXPECT_EQ(Image::imageWithData(""), nullptr);
}

TEST_F(ImageTest, ButtonStateValuesFallBackToNormal) {
    Button b;
    auto like = std::make_shared<Image>("like", Size{40, 40});
    auto liked = std::make_shared<Image>("btn_liked", Size{40, 40});
    b.setImage(like);
    b.setImage(liked, ControlState::Selected);
    b.setImage(liked, ControlState::Highlighted);
    b.setTitle("12");
    b.setTitleColor(Color::rgb255(247, 203, 13));
    EXPECT_EQ(b.currentImage(), like);
    b.setSelected(true);
    EXPECT_EQ(b.currentImage(), liked);
    b.setHighlighted(true);  // selected and highlighted: nothing set for both, so Normal's
    EXPECT_EQ(b.currentImage(), like);
    EXPECT_EQ(b.currentTitle(), "12");
    EXPECT_EQ(b.currentTitleColor(), Color::rgb255(247, 203, 13));
    b.setTitle(std::nullopt);
    EXPECT_EQ(b.currentTitle(), "");
    EXPECT_EQ(Button().currentTitleColor(), Color::whiteColor());
    EXPECT_EQ(Button(ButtonType::System).currentTitleColor(), Color::systemBlue());
}

TEST_F(ImageTest, ImageViewsHoldRemoteAddresses) {
    ImageView::setURLImageHandler([](ImageView& view, const std::string& url) {
        if (url == "http://img/ok.jpg") view.setImage(std::make_shared<Image>("", Size{63, 63}));
    });
    auto placeholder = Image::named("vedio2_bg");
    ImageView thumb;
    thumb.setImageWithURL("http://img/missing.jpg", placeholder);
    EXPECT_EQ(thumb.imageURL(), "http://img/missing.jpg");
    EXPECT_EQ(thumb.image(), placeholder);
    thumb.setImageWithURL("http://img/ok.jpg", placeholder);
    EXPECT_EQ(thumb.image()->size(), (Size{63, 63}));
    ImageView::setURLImageHandler({});
}

}  // namespace
