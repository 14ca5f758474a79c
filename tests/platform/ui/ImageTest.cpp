/*
 * Checks how images are found by name, encoded, decoded, scaled and shown by buttons and image
 * views. Small helpers build the inputs: flat-coloured bitmaps, and PNG bytes written by hand so
 * that a header can claim a size no pixels back up. The fixture can point the process-wide
 * resources path at a temporary folder and puts the old path back in teardown, so tests that swap
 * it do not disturb the others. Sizes are in points and bitmaps in pixels; the scale divides one
 * into the other, so 64 × 48 pixels at scale 2 are 32 × 24 points.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "tests/platform/ui/UiFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/ImageView.h"

namespace image_test {

namespace fs = std::filesystem;

using namespace ui;

// Gives the first 29 bytes of a PNG: signature, chunk length 13, the type, then width and height
// with the highest byte first. No checksum or pixel data follows, so only code that reads the size
// without decoding can use it.
std::string pngHeader(unsigned w, unsigned h) {
    // The length 16 is passed because the literal holds zero bytes, at which a plain C string
    // would end.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    return b + std::string(5, '\0');
}

// A 64 × 48 picture in four flat quarters (red, green, blue, half-transparent white).
Bitmap quarters() {
    Bitmap b(64, 48, {255, 0, 0, 255});
    b.fillRect(32, 0, 32, 24, {0, 255, 0, 255});
    b.fillRect(0, 24, 32, 24, {0, 0, 255, 255});
    // The fill replaces what is there instead of blending: the PNG case below expects exactly
    // {255, 255, 255, 128} here, with no trace of the red underneath.
    b.fillRect(32, 24, 32, 24, {255, 255, 255, 128});
    return b;
}

// Alpha is compared like the colours, so a tolerance of 0 demands an identical pixel.
bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims `width` × `height` (checksums right), with no pixel data.
std::string pngClaiming(unsigned width, unsigned height) {
    // The chunk is built apart from its length field because a PNG checksum covers the type and
    // the data but not the length.
    std::string chunk = "IHDR";
    for (unsigned v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((v >> shift) & 0xFF);
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12);
    b += chunk;
    auto appendCrc = [&](const std::string& of) {
        const std::uint32_t crc = crc32(of);
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((crc >> shift) & 0xFF);
    };
    appendCrc(chunk);
    b += std::string("\0\0\0\0IDAT", 8);  // an empty data chunk
    // With no data in the chunk, its checksum covers the four type letters alone.
    appendCrc("IDAT");
    return b;
}

class ImageTest : public uitest::UiTest {
protected:
    // The path is restored before the folder is deleted, so it never names a folder that is gone.
    // Both members stay empty in tests that did not ask for a temporary folder, and then nothing
    // is touched.
    void TearDown() override {
        if (!original_.empty()) foundation::Bundle::setResourcesPath(original_);
        if (!temp_.empty()) fs::remove_all(temp_);
        uitest::UiTest::TearDown();
    }
    // A resources folder of our own with an images folder.
    fs::path useTempResources() {
        // Call this at most once in a test: a second call would save the first temporary folder as
        // the original.
        original_ = foundation::Bundle::resourcesPath();
        // The random suffix keeps test processes running side by side out of each other's folders.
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
    // Compares pointers, not contents: asking again for a name gives the same object.
    EXPECT_EQ(Image::named("vedio2_bg"), placeholder);
    EXPECT_EQ(Image::named("no_such_picture"), nullptr);
    // A name that climbs out of the images folder with ".." finds nothing, and neither does an
    // empty one.
    EXPECT_EQ(Image::named("../images/manifest"), nullptr);
    EXPECT_EQ(Image::named(""), nullptr);
}

TEST_F(ImageTest, NamedImagesFallBackToPngHeaders) {
    const fs::path dir = useTempResources();
    std::ofstream(dir / "manifest.json") << R"({"listed": {"width": 7, "height": 12}, "bad": "x"})";
    // Looked up as "icon", without the suffix. The @2x mark makes the scale 2, so 60 × 40 pixels
    // become 30 × 20 points, while plain.png keeps its 9 × 9.
    std::ofstream(dir / "icon@2x.png", std::ios::binary) << pngHeader(60, 40);
    std::ofstream(dir / "plain.png", std::ios::binary) << pngHeader(9, 9);
    std::ofstream(dir / "broken.png", std::ios::binary) << "not a png";
    EXPECT_EQ(Image::named("listed")->size(), (Size{7, 12}));
    EXPECT_EQ(Image::named("icon")->size(), (Size{30, 20}));
    EXPECT_EQ(Image::named("plain")->size(), (Size{9, 9}));
    EXPECT_EQ(Image::named("broken"), nullptr);
    // The manifest entry is text instead of a size and there is no bad.png to fall back to, so the
    // result is null and not an exception.
    EXPECT_EQ(Image::named("bad"), nullptr);
    // Guards against a lookup that still answers from the previous resources folder after the path
    // has changed.
    EXPECT_EQ(Image::named("vedio2_bg"), nullptr) << "another resources folder, other images";
}

TEST_F(ImageTest, ColourImages) {
    auto red = Image::imageWithColor(Color::red());
    EXPECT_EQ(red->size(), (Size{1, 1}));
    EXPECT_EQ(red->fillColor(), Color::red());
    // Dereferenced on both sides, so this tests equality by value, whether or not the two calls
    // share an object.
    EXPECT_EQ(*red, *Image::imageWithColor(Color::red()));
    EXPECT_EQ(red->description(), "color(#FF0000)");
    ASSERT_TRUE(red->bitmap());
    EXPECT_EQ(red->bitmap()->pixel(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Image::imageWithData(red->pngData()).value()->bitmap()->pixel(0, 0), (Rgba{255, 0, 0, 255}));
}

// Each case encodes the same picture, decodes it at scale 2 and samples one point well inside each
// quarter. The samples keep away from the seams at x = 32 and y = 24, where JPEG mixes
// neighbouring colours.
TEST_F(ImageTest, PngAndJpegRoundTripsKeepTheSizeAndThePixels) {
    const Bitmap source = quarters();
    struct Case {
        const char* what;
        std::function<std::string()> encode;
        Image::Format format;
        int tolerance;
        // White at alpha 128 over black gives 255 × 128 / 255 = 128 in each colour, and the result
        // is opaque.
        Rgba lowerRight;  // JPEG has no alpha: half-transparent white is laid on black
    };
    const Case cases[] = {
        {"png", [&] { return ImageCoding::encodePNG(source); }, Image::Format::Png, 0, {255, 255, 255, 128}},
        {"jpeg 0.9",
         [&] { return ImageCoding::encodeJPEG(source, 0.9); },
         Image::Format::Jpeg,
         8,
         {128, 128, 128, 255}},
        {"jpeg 0.0",
         [&] { return ImageCoding::encodeJPEG(source, 0.0); },
         Image::Format::Jpeg,
         40,
         {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto decoded = Image::imageWithData(c.encode(), 2);
        // Must stop the test on failure, since the value is read right after it.
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        const ImagePtr& image = decoded.value();
        EXPECT_EQ(image->format(), c.format);
        EXPECT_EQ(image->size(), (Size{32, 24})) << "pixels over the scale";
        auto pixels = image->bitmap();
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->width(), 64);
        ASSERT_EQ(pixels->height(), 48);
        EXPECT_PRED3(near, pixels->pixel(10, 10), (Rgba{255, 0, 0, 255}), c.tolerance);
        EXPECT_PRED3(near, pixels->pixel(50, 10), (Rgba{0, 255, 0, 255}), c.tolerance);
        EXPECT_PRED3(near, pixels->pixel(10, 40), (Rgba{0, 0, 255, 255}), c.tolerance);
        EXPECT_PRED3(near, pixels->pixel(50, 40), c.lowerRight, c.tolerance);
    }
    EXPECT_EQ(*Image::imageWithData(ImageCoding::encodePNG(source)).value()->bitmap(), source) << "PNG is lossless";

    // Opaque rows go to the encoder as they are, the others laid on black: both keep their colours.
    Bitmap opaque = quarters();
    opaque.fillRect(32, 24, 32, 24, {255, 255, 255, 255});
    const auto opaqueJpeg = ImageCoding::decode(ImageCoding::encodeJPEG(opaque, 0.9));
    ASSERT_TRUE(opaqueJpeg.ok());
    for (const auto& [x, y] : {std::pair{10, 10}, {50, 10}, {10, 40}, {50, 40}})
        EXPECT_PRED3(near, opaqueJpeg.value().pixel(x, y), opaque.pixel(x, y), 8) << x << "," << y;

    // One transparent pixel anywhere in a row, in its 16-pixel runs or in the pixels after them,
    // makes the row laid on black.
    for (const auto& [width, x] : {std::pair{21, 0}, {21, 15}, {21, 16}, {21, 20}, {40, 33}, {3, 2}}) {
        // The widths leave different remainders after runs of 16: 21 is 16 + 5, 40 is 32 + 8, and
        // 3 has no full run. The positions hit both ends of the first run (0, 15) and both ends of
        // the pixels after it (16, 20).
        Bitmap white(width, 8);
        white.fillRect(0, 0, width, 8, {255, 255, 255, 255});
        white.setPixel(x, 4, {255, 255, 255, 0});
        const auto decoded = ImageCoding::decode(ImageCoding::encodeJPEG(white, 1.0));
        ASSERT_TRUE(decoded.ok());
        // On black the pixel would be 0, but JPEG spreads some of its white neighbours into it, so
        // the limit is loose. Were its alpha ignored, it would stay near 255.
        EXPECT_LT(decoded.value().pixel(x, 4).r, 160) << width << " wide, pixel " << x;
        // Row 0 has no transparent pixel and must stay nearly white.
        EXPECT_GT(decoded.value().pixel(x, 0).r, 230) << width << " wide, pixel " << x;
    }

    // The quality is used: lower quality, fewer bytes; out-of-range qualities are clamped.
    const Bitmap detailed = quarters().scaled(200, 150);
    auto image = Image::imageWithBitmap(detailed);
    EXPECT_LT(image->jpegData(0.0).size(), image->jpegData(1.0).size());
    EXPECT_EQ(image->jpegData(-3), image->jpegData(0.0));
    EXPECT_EQ(image->jpegData(7), image->jpegData(1.0));
    EXPECT_EQ(Image::imageWithData(image->jpegData(0.5)).value()->size(), (Size{200, 150}));
    EXPECT_EQ(Image::imageWithData(image->pngData()).value()->bitmap()->pixel(199, 149), detailed.pixel(199, 149));
}

TEST_F(ImageTest, DamagedOrForeignBytesAreRefusedWithAReason) {
    // Valid encodings come first; the damaged cases are cut or altered from these, so each differs
    // from a good file only by its damage.
    const std::string png = ImageCoding::encodePNG(quarters());
    const std::string jpeg = ImageCoding::encodeJPEG(quarters(), 0.8);
    std::string flipped = png;
    flipped[flipped.size() / 2] ^= 0x55;  // inside the pixel data: its checksum no longer holds
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The two oversized headers come from the same builder as the 64 × 48 one, yet must give a
    // different reason: the claimed size has to be judged before the missing pixels are noticed.
    // 5000 × 4000 is already refused, at 20 million pixels.
    const Case cases[] = {
        {"empty", "", "neither"},
        {"another format", "GIF89a\x01\x00\x01\x00", "neither"},
        {"png cut short", png.substr(0, png.size() / 2), "PNG"},
        {"png header only", pngClaiming(64, 48), "PNG"},
        {"png damaged", flipped, "PNG"},
        {"jpeg cut short", jpeg.substr(0, jpeg.size() / 2), "JPEG"},
        {"jpeg cut inside its header", jpeg.substr(0, 30), "JPEG"},
        {"png claiming 100000 x 100000", pngClaiming(100000, 100000), "too large"},
        {"png claiming 5000 x 4000", pngClaiming(5000, 4000), "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = Image::imageWithData(c.bytes);
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().domain, ImageCoding::kErrorDomain);
        EXPECT_NE(image.error().message.find(c.reason), std::string::npos) << image.error().message;
    }
}

TEST_F(ImageTest, ScaledCopiesHaveTheAskedSize) {
    Bitmap halves(100, 50, {255, 0, 0, 255});
    halves.fillRect(50, 0, 50, 50, {0, 0, 255, 255});
    auto image = Image::imageWithBitmap(halves, 2);  // 50 × 25 points
    struct Case {
        Size points;
        int pixelWidth, pixelHeight;
    };
    // Pixels are points times the scale of 2, and at least 1: 0.2 points would be 0.4 pixels, and
    // becomes 1.
    for (const Case& c :
         {Case{{20, 10}, 40, 20}, Case{{7, 3}, 14, 6}, Case{{100, 50}, 200, 100}, Case{{0.2, 0.2}, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.points.width << "x" << c.points.height);
        auto copy = image->scaledToSize(c.points);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->scale(), 2);
        // The size follows from the whole pixels and not from the request, so the 0.2-point copy
        // reports 0.5 × 0.5.
        EXPECT_EQ(copy->size(), (Size{c.pixelWidth / 2.0, c.pixelHeight / 2.0}));
        ASSERT_EQ(copy->bitmap()->width(), c.pixelWidth);
        ASSERT_EQ(copy->bitmap()->height(), c.pixelHeight);
    }
    auto small = image->scaledToSize({20, 10});
    // The copy is 40 × 20 pixels with its colour seam at x = 20, so x = 5 and x = 35 lie far from
    // any blending.
    EXPECT_EQ(small->bitmap()->pixel(5, 10), (Rgba{255, 0, 0, 255})) << "flat areas keep their colour";
    EXPECT_EQ(small->bitmap()->pixel(35, 10), (Rgba{0, 0, 255, 255}));
    // A side of exactly zero gives null, unlike a tiny positive one; so does an image without
    // pixels.
    EXPECT_EQ(image->scaledToSize({0, 10}), nullptr);
    EXPECT_EQ(std::make_shared<Image>("no pixels", Size{5, 5})->scaledToSize({2, 2}), nullptr);

    // Scaled down to fit a box, proportions kept; what fits stays as it is.
    struct Fit {
        int width, height, box, fitWidth, fitHeight;
    };
    // The longer side becomes 640 and the other is rounded, but never below 1: 10 × 640 / 4000 =
    // 1.6 gives 2, and 2 × 640 / 5000 = 0.256 gives 1.
    for (const Fit& f : {Fit{1000, 800, 640, 640, 512}, Fit{800, 800, 640, 640, 640}, Fit{300, 200, 640, 300, 200},
                         Fit{640, 641, 640, 639, 640}, Fit{4000, 10, 640, 640, 2}, Fit{10, 4000, 640, 2, 640},
                         Fit{5000, 2, 640, 640, 1}}) {
        SCOPED_TRACE(testing::Message() << f.width << "x" << f.height);
        const Bitmap fitted = Bitmap(f.width, f.height, {9, 99, 199, 255}).scaledToFit(f.box, f.box);
        EXPECT_EQ(fitted.width(), f.fitWidth);
        EXPECT_EQ(fitted.height(), f.fitHeight);
        EXPECT_EQ(fitted.pixel(0, 0), (Rgba{9, 99, 199, 255}));
    }
}

TEST_F(ImageTest, EveryPackagedImageHasAPngOfItsSize) {
    std::ifstream in(foundation::Bundle::resourcesPath() / "images" / "manifest.json");
    const auto manifest = nlohmann::json::parse(in);
    // Without this, an empty manifest would let the test pass with no image checked.
    ASSERT_FALSE(manifest.empty());
    for (const auto& [name, size] : manifest.items()) {
        SCOPED_TRACE(name);
        auto image = Image::named(name);
        ASSERT_TRUE(image);
        auto pixels = image->bitmap();
        ASSERT_TRUE(pixels) << "no readable file: run build/vellora-make-images to draw the listed images";
        // The manifest lists points, and the packaged pictures hold two pixels for each.
        EXPECT_EQ(pixels->width(), size[0].get<int>() * 2);
        EXPECT_EQ(pixels->height(), size[1].get<int>() * 2);
        // Skips the first signature byte, 0x89; the letters PNG follow it.
        EXPECT_EQ(image->pngData().substr(1, 3), "PNG");
    }
}

// A lookup uses the value set for the exact combination of states, else Normal's. It does not try
// the single states: Selected and Highlighted both hold the second picture, yet together they show
// the first.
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
    // The handler is shared by all image views. This one answers at once and ignores unknown
    // addresses, which stands for a picture that never arrives.
    ImageView::setURLImageHandler([](ImageView& view, const std::string& url) {
        if (url == "http://img/ok.jpg") view.setImage(std::make_shared<Image>("", Size{63, 63}));
    });
    auto placeholder = Image::named("vedio2_bg");
    ImageView thumb;
    thumb.setImageWithURL("http://img/missing.jpg", placeholder);
    EXPECT_EQ(thumb.imageURL(), "http://img/missing.jpg");
    EXPECT_EQ(thumb.image(), placeholder);
    // The placeholder has to be set before the handler runs, or it would cover the 63 × 63 picture
    // just delivered.
    thumb.setImageWithURL("http://img/ok.jpg", placeholder);
    EXPECT_EQ(thumb.image()->size(), (Size{63, 63}));
    // Cleared because the handler is static and would otherwise stay in place for later tests.
    ImageView::setURLImageHandler({});
}

}  // namespace image_test
