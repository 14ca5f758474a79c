#pragma once
// The application's shared placeholder and logo images; none when the package lacks the image.
#include "platform/ui/Image.h"

class velloraImage {
public:
    static ui::ImagePtr placeholderSImage();  // "vedio2_bg", video thumbnails while loading or failed
    static ui::ImagePtr userPortraitImage();  // "user_portrait", user avatars
    static ui::ImagePtr moreLogoImage();      // "more_logo", the login and registration forms' logo
};
