/*
 * Looks each image up by name on every call and keeps none of them here.
 */
#include "shell/velloraImage.h"

ui::ImagePtr velloraImage::placeholderSImage() { return ui::Image::named("vedio2_bg"); }
ui::ImagePtr velloraImage::userPortraitImage() { return ui::Image::named("user_portrait"); }
ui::ImagePtr velloraImage::moreLogoImage() { return ui::Image::named("more_logo"); }
