#pragma once
// The application's named theme colours (opaque; components are 0-255 values divided by 255).
#include "platform/ui/Color.h"

class VelloraColor {
public:
    static ui::Color themeYellowColor();           // #F7CB0D, the accent
    static ui::Color themeGrayColor();             // #FAFAFA, screen backgrounds
    static ui::Color themeGreenColor();            // #8FC31F, the registration form's accent
    static ui::Color ButtonGrayColor();            // #DDDDDD, disabled or secondary buttons
    static ui::Color LabelTitleColor();            // #444444, titles
    static ui::Color LabelPlayCountColor();        // #BCBCBC, play counts and minor text
    static ui::Color VideoListImageBorderColor();  // #C8C8C8, thumbnail borders and separators
    static ui::Color LabelDescriptionColor();      // #666666, descriptions
};
