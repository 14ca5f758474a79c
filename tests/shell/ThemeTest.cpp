/*
 * Checks the app's shared colours and placeholder images against fixed values. Colours are
 * compared with ones parsed from hexadecimal text and, for a few, with components worked out by
 * hand. Images are checked by name, by size in points and by the pixels decoded from their
 * packaged files.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Expand.h"
#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

namespace theme_test {

// Goes through the text parser, so the colour table below depends on Expand::HexFromString as well
// as on the theme colours.
ui::Color fromHexText(const char* text) { return ui::Color::hex(Expand::HexFromString(std::string(text))); }

TEST(ThemeTest, ColoursMatchTheirHexadecimalValues) {
    struct Case {
        ui::Color colour;
        const char* hex;
    };
    const Case cases[] = {
        {VelloraColor::themeYellowColor(), "F7CB0D"},          {VelloraColor::themeGrayColor(), "FAFAFA"},
        {VelloraColor::themeGreenColor(), "8FC31F"},           {VelloraColor::ButtonGrayColor(), "DDDDDD"},
        {VelloraColor::LabelTitleColor(), "444444"},           {VelloraColor::LabelPlayCountColor(), "BCBCBC"},
        {VelloraColor::VideoListImageBorderColor(), "C8C8C8"}, {VelloraColor::LabelDescriptionColor(), "666666"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.colour, fromHexText(c.hex)) << c.hex;

    const ui::Color description = VelloraColor::LabelDescriptionColor();
    EXPECT_EQ(description.r, 102 / 255.0);
    // 0x66 is 102, and 102 / 255 is exactly two fifths, so the division rounds to the same double
    // as the literal 0.4 and an exact comparison holds.
    EXPECT_EQ(description.r, 0.4);
    EXPECT_EQ(description.g, description.r);
    EXPECT_EQ(description.b, description.r);
    EXPECT_EQ(description.a, 1.0);
    const ui::Color gray = VelloraColor::themeGrayColor();
    EXPECT_EQ(gray, (ui::Color{250 / 255.0, 250 / 255.0, 250 / 255.0, 1}));
    // F7, CB and 0D are 247, 203 and 13.
    EXPECT_EQ(VelloraColor::themeYellowColor(), ui::Color::rgb255(247, 203, 13));
}

TEST(ThemeTest, PlaceholderImagesArePackagedImagesWithPixels) {
    struct Case {
        ui::ImagePtr image;
        const char* name;
        ui::Size size;
    };
    const Case cases[] = {
        {velloraImage::placeholderSImage(), "vedio2_bg", {120, 67}},
        {velloraImage::userPortraitImage(), "user_portrait", {60, 60}},
        {velloraImage::moreLogoImage(), "more_logo", {90, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.image);
        EXPECT_EQ(c.image->name(), c.name);
        EXPECT_EQ(c.image->size(), c.size);
        const auto pixels = c.image->bitmap();
        ASSERT_TRUE(pixels) << "the packaged file is readable";
        // The bitmaps hold two pixels per point: 120 × 67 points make 240 × 134 pixels.
        EXPECT_EQ(pixels->width(), 2 * c.size.width);
        EXPECT_EQ(pixels->height(), 2 * c.size.height);
    }
    // The pointers are dereferenced, so this compares the images themselves and not their
    // addresses.
    EXPECT_FALSE(*velloraImage::moreLogoImage() == *velloraImage::userPortraitImage());
}

}  // namespace theme_test
