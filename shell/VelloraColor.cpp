/*
 * Builds each theme colour from its hex value on every call, with no state kept. The video rows
 * and tiles take their title and border colours from here, so a changed value reaches them all.
 */
#include "shell/VelloraColor.h"

ui::Color VelloraColor::themeYellowColor() { return ui::Color::hex(0xF7CB0D); }
ui::Color VelloraColor::themeGrayColor() { return ui::Color::hex(0xFAFAFA); }
ui::Color VelloraColor::themeGreenColor() { return ui::Color::hex(0x8FC31F); }
ui::Color VelloraColor::ButtonGrayColor() { return ui::Color::hex(0xDDDDDD); }
ui::Color VelloraColor::LabelTitleColor() { return ui::Color::hex(0x444444); }
ui::Color VelloraColor::LabelPlayCountColor() { return ui::Color::hex(0xBCBCBC); }
ui::Color VelloraColor::VideoListImageBorderColor() { return ui::Color::hex(0xC8C8C8); }
ui::Color VelloraColor::LabelDescriptionColor() { return ui::Color::hex(0x666666); }
