// The packaged images: one drawing per name, in points at the size resources/images/manifest.json
// lists. Icons are glyphs of the packaged Material Design icon font, named as the font names them
// (its ligatures); the logo is our own flask; texts are in the app's font.
#include "tools/images/Pictures.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace images {

namespace {

// The app's colours.
constexpr Colour kYellow = Colour::rgb(247, 203, 13);     // the theme's accent
constexpr Colour kYellowDeep = Colour::rgb(232, 148, 0);  // the logo's liquid
constexpr Colour kYellowPressed = Colour::rgb(222, 178, 0);
constexpr Colour kWhite = Colour::rgb(255, 255, 255);
constexpr Colour kTitle = Colour::rgb(68, 68, 68);         // texts and active toolbar icons
constexpr Colour kGrey = Colour::rgb(153, 153, 153);       // inactive icons, secondary texts
constexpr Colour kBarGrey = Colour::rgb(146, 146, 146);    // the navigation bar's items
constexpr Colour kLightGrey = Colour::rgb(200, 200, 200);  // disabled icons, outlines
constexpr Colour kPlaceholder = Colour::rgb(236, 236, 236);
constexpr Colour kDimmed = Colour::rgb(102, 102, 102);  // the player's unavailable controls
constexpr Colour kShade = Colour::rgb(0, 0, 0, 0.4);    // behind white icons laid on pictures

// Share targets: a colour and a mark of our own for each.
constexpr Colour kChatGreen = Colour::rgb(26, 173, 25);
constexpr Colour kMomentsGreen = Colour::rgb(80, 180, 60);
constexpr Colour kMicroblogRed = Colour::rgb(230, 22, 45);
constexpr Colour kMessengerBlue = Colour::rgb(18, 183, 245);
constexpr Colour kBrowserBlue = Colour::rgb(0, 122, 255);
constexpr Colour kCopyGrey = Colour::rgb(142, 142, 147);

double midX(const Canvas& c) { return c.width() / 2; }
double midY(const Canvas& c) { return c.height() / 2; }

// A glyph centred on the canvas, its em square `fraction` of the shorter side.
void glyph(Canvas& c, const char* name, Colour colour, double fraction = 1.0) {
    c.icon(name, c.side() * fraction, colour, midX(c), midY(c));
}

// A round badge filling the canvas with a white glyph on it.
void badge(Canvas& c, Colour background, const char* name, double fraction) {
    c.circle(midX(c), midY(c), c.side() / 2, background);
    glyph(c, name, kWhite, fraction);
}

// A round badge with a word on it.
void wordBadge(Canvas& c, Colour background, const char* word, double fraction) {
    c.circle(midX(c), midY(c), c.side() / 2, background);
    c.text(word, c.side() * fraction, kWhite, midX(c), midY(c), true);
}

// A rounded square of colour with a white glyph: the personal centre's row icons.
void tile(Canvas& c, Colour background, const char* name) {
    c.roundedRect(0, 0, c.width(), c.height(), c.side() * 0.22, background);
    glyph(c, name, kWhite, 0.72);
}

// The app icon: the white flask on a yellow rounded square.
void appIcon(Canvas& c) {
    c.roundedRect(0, 0, c.width(), c.height(), c.side() * 0.22, kYellow);
    c.flask(midX(c), midY(c), c.side() * 0.68, kWhite, kYellowDeep);
}

// A picture's placeholder: the flask in light grey on a lighter grey.
void placeholder(Canvas& c) {
    c.fill(kPlaceholder);
    c.flask(midX(c), midY(c), c.height() * 0.5, Colour::rgb(214, 214, 214), Colour::rgb(196, 196, 196));
}

// A no-network picture: the glyph over two lines, what is wrong and what a tap does.
void noNetwork(Canvas& c, const char* name, const char* what, const char* tap) {
    c.icon(name, 40, kLightGrey, midX(c), 22);
    c.text(what, 13, kGrey, midX(c), 55.5);
    c.text(tap, 11, kLightGrey, midX(c), 71.5);
}

// A full-screen page on the theme's yellow (the launch picture and the tutorial).
void yellowPage(Canvas& c) { c.verticalGradient(Colour::rgb(250, 214, 56), kYellow); }

// A round white plate with a yellow glyph, the tutorial's illustration.
void plate(Canvas& c, const char* name, double cy) {
    c.circle(midX(c), cy, 78, Colour::rgb(255, 255, 255, 0.25));
    c.circle(midX(c), cy, 64, kWhite);
    c.icon(name, 84, kYellow, midX(c), cy);
}

void tutorialWelcome(Canvas& c) {
    yellowPage(c);
    const double top = c.height() * 0.36;
    plate(c, "play_arrow", top);
    c.text("看微课，学化学", 26, kWhite, midX(c), top + 122, true);
    c.text("每个知识点，一段名师短视频", 15, kWhite.withAlpha(0.9), midX(c), top + 160);
}

void tutorialOffline(Canvas& c) {
    yellowPage(c);
    const double top = c.height() * 0.36;
    plate(c, "file_download", top);
    c.text("离线缓存，随时复习", 26, kWhite, midX(c), top + 122, true);
    c.text("没有网络，也能看视频", 15, kWhite.withAlpha(0.9), midX(c), top + 160);
    c.text("向左滑动，开始学习", 15, kWhite, midX(c) - 8, c.height() - 44);
    c.icon("keyboard_double_arrow_left", 18, kWhite, midX(c) - 88, c.height() - 44);
}

void launch(Canvas& c) {
    yellowPage(c);
    const double top = c.height() * 0.38;
    c.flask(midX(c), top, 120, kWhite, kYellowDeep);
    c.text("维洛拉", 34, kWhite, midX(c), top + 100, true);
    c.text("初中化学 · 视频微课", 15, kWhite.withAlpha(0.9), midX(c), top + 136);
}

// A subject's badge: its character on its colour.
void subject(Canvas& c, Colour colour, const char* character) { wordBadge(c, colour, character, 0.52); }

// The seek overlay's direction: the overlay stretches the picture to 108 × 70 points, so the glyph
// is drawn narrowed by that stretch, to read square there above the time shown under it.
void seekDirection(Canvas& c, const char* name) {
    constexpr double kShownWidth = 108, kShownHeight = 70;
    cairo_save(c.cr());
    cairo_scale(c.cr(), c.width() / kShownWidth, c.height() / kShownHeight);
    c.icon(name, 46, kWhite, kShownWidth / 2, 32);
    cairo_restore(c.cr());
}

// The player's bottom-bar controls: white when they act, dimmed when there is nothing to go to.
void playerControl(Canvas& c, const char* name, Colour colour) { c.icon(name, 32, colour, midX(c), midY(c)); }

// A square patterned like a scannable code at (x, y): a fixed pattern of our own that encodes nothing.
void codeSquare(Canvas& c, double x, double y, double side) {
    constexpr int kModules = 25;
    const double m = side / kModules;
    auto finder = [&](int col, int row) {
        c.rect(x + col * m, y + row * m, 7 * m, 7 * m, kTitle);
        c.rect(x + (col + 1) * m, y + (row + 1) * m, 5 * m, 5 * m, kWhite);
        c.rect(x + (col + 2) * m, y + (row + 2) * m, 3 * m, 3 * m, kTitle);
    };
    auto inFinder = [](int col, int row) {
        auto near = [](int v, int start) { return v >= start && v < start + 8; };
        return (near(col, 0) && near(row, 0)) || (near(col, kModules - 8) && near(row, 0)) ||
               (near(col, 0) && near(row, kModules - 8));
    };
    std::uint32_t state = 20150601u;
    for (int row = 0; row < kModules; ++row)
        for (int col = 0; col < kModules; ++col) {
            state = state * 1664525u + 1013904223u;
            if (!inFinder(col, row) && (state >> 28) % 2 == 1) c.rect(x + col * m, y + row * m, m, m, kTitle);
        }
    finder(0, 0);
    finder(kModules - 7, 0);
    finder(0, kModules - 7);
    // The logo in the middle.
    const double mid = side / 2;
    c.roundedRect(x + mid - 4 * m, y + mid - 4 * m, 8 * m, 8 * m, 1.5 * m, kWhite);
    c.roundedRect(x + mid - 3.4 * m, y + mid - 3.4 * m, 6.8 * m, 6.8 * m, 1.3 * m, kYellow);
    c.flask(x + mid, y + mid, 4.8 * m, kWhite, kYellowDeep);
}

// The follow-us page: its words, the code, and room for the save button 297 points down.
void followCode(Canvas& c) {
    c.fill(kWhite);
    c.text("扫一扫，关注维洛拉", 18, kTitle, midX(c), 32, true);
    c.text("新课上线、学习提醒，第一时间知道", 13, kGrey, midX(c), 58);
    codeSquare(c, midX(c) - 100, 80, 200);
    c.text("保存二维码到相册，", 13, kGrey, midX(c), 352);
    c.text("在扫一扫中从相册选取即可关注", 13, kGrey, midX(c), 372);
}

void saveButton(Canvas& c, Colour colour) {
    c.roundedRect(0, 0, c.width(), c.height(), c.height() / 2, colour);
    c.text("保存二维码", 14, kWhite, midX(c), midY(c), true);
}

// The personal centre's header: the theme's yellow with faint bubbles rising on the right.
void headerBackground(Canvas& c) {
    c.verticalGradient(kYellow, Colour::rgb(245, 186, 10));
    const Colour bubble = kWhite.withAlpha(0.16);
    c.circle(c.width() - 40, 20, 34, bubble);
    c.circle(c.width() - 92, 86, 18, bubble);
    c.circle(c.width() - 18, 96, 12, bubble);
    c.circle(c.width() - 130, 30, 8, bubble);
}

// The bottom shading laid over a picture's lower edge (stretched along it).
void bottomShade(Canvas& c, double alpha) { c.verticalGradient(Colour::rgb(0, 0, 0, 0), Colour::rgb(0, 0, 0, alpha)); }

// The tip bubble: rounded, its tail at the bottom pointing down to the cache button.
void tipBubble(Canvas& c) {
    const double tail = 6, body = c.height() - tail;
    c.roundedRect(0, 0, c.width(), body, 8, kYellow);
    const double x = c.width() * 0.72;
    c.polygon({{x - tail, body - 0.5}, {x + tail, body - 0.5}, {x, c.height()}}, kYellow);
}

// The video page's error report button: an outlined pill with a mark and the word.
void errorReport(Canvas& c) {
    c.strokeRoundedRect(0, 0, c.width(), c.height(), c.height() / 2, 1, kLightGrey);
    c.icon("error_outline", 13, kGrey, 16, midY(c));
    c.text("报错", 12, kGrey, 37, midY(c));
}

// The logo beside the app's name, for the navigation bar and the settings header.
void logoWithName(Canvas& c) {
    c.flask(11, midY(c), 22, kYellow, kYellowDeep);
    c.text("维洛拉", 17, kYellow, 26 + c.textWidth("维洛拉", 17) / 2, midY(c), true);
}

void settingsLogo(Canvas& c) {
    c.flask(midX(c), 21, 40, kYellow, kYellowDeep);
    c.text("维洛拉", 15, kTitle, midX(c), 51, true);
}

// A round avatar placeholder: the person glyph on a colour.
void avatar(Canvas& c, Colour background) {
    c.fill(background);
    c.icon("person", c.side() * 0.86, kWhite, midX(c), midY(c) + c.side() * 0.1);
}

// The cached mark of a row: a phone with a tick.
void phoneCached(Canvas& c) {
    c.strokeRoundedRect(1, 0.5, c.width() - 2, c.height() - 1, 2.2, 1.3, kYellow);
    c.rect(4.5, c.height() - 3.5, c.width() - 9, 1, kYellow);
    c.polyline({{3.6, 8.4}, {5.4, 10.4}, {8.6, 6.4}}, 1.3, kYellow);
}

// The subscription editor's round mark: an empty ring, ticked on yellow once chosen.
void selectMark(Canvas& c, bool chosen) {
    if (!chosen) {
        c.ring(midX(c), midY(c), 10, 1.3, kLightGrey);
        return;
    }
    c.circle(midX(c), midY(c), 10, kYellow);
    c.polyline({{6.2, 11.2}, {9.6, 14.4}, {15.8, 8.2}}, 1.8, kWhite);
}

// The slider's knob: white with a soft edge.
void sliderKnob(Canvas& c) {
    c.circle(midX(c), midY(c), 8, Colour::rgb(0, 0, 0, 0.18));
    c.circle(midX(c), midY(c), 7.2, kWhite);
}

// The comment form's photo button: a dashed-looking outline with a camera.
void cameraButton(Canvas& c) {
    c.roundedRect(0, 0, c.width(), c.height(), 4, Colour::rgb(245, 245, 245));
    c.strokeRoundedRect(0, 0, c.width(), c.height(), 4, 1, kLightGrey);
    glyph(c, "add_a_photo", kGrey, 0.5);
}

// Praise on the video page: a ring with a thumb, filled yellow once praised.
void bigPraise(Canvas& c, bool praised) {
    if (praised) {
        c.circle(midX(c), midY(c), 22, kYellow);
        glyph(c, "thumb_up", kWhite, 0.48);
    } else {
        c.ring(midX(c), midY(c), 22, 1.5, kYellow);
        glyph(c, "thumb_up_off_alt", kYellow, 0.48);
    }
}

using Draw = void (*)(Canvas&);

struct Picture {
    std::string_view name;
    Draw draw;
};

const Picture kPictures[] = {
    // Placeholders of pictures from the service, and the shading strips laid over pictures.
    {"vedio2_bg", [](Canvas& c) { placeholder(c); }},
    {"vedio1_bg", [](Canvas& c) { placeholder(c); }},
    {"app_recommend_icon",
     [](Canvas& c) {
         c.roundedRect(0, 0, c.width(), c.height(), 13, kPlaceholder);
         glyph(c, "apps", kLightGrey, 0.6);
     }},
    {"bg_banner", [](Canvas& c) { bottomShade(c, 0.45); }},
    {"bg_detailvedio", [](Canvas& c) { bottomShade(c, 0.3); }},

    // The app's own marks.
    {"AppIcon", appIcon},
    {"more_logo", appIcon},
    {"logo_nav", logoWithName},
    {"logo_setting", settingsLogo},
    {"icon_vellora_headimg",
     [](Canvas& c) {
         c.circle(midX(c), midY(c), c.side() / 2, kYellow);
         c.flask(midX(c), midY(c), c.side() * 0.62, kWhite, kYellowDeep);
     }},
    {"loading1136", launch},
    {"loading960", launch},
    {"loadingImage", launch},
    {"tutorial_1", tutorialWelcome},
    {"tutorial_1_480", tutorialWelcome},
    {"tutorial_4", tutorialOffline},
    {"tutorial_4_480", tutorialOffline},

    // The tab bar: grey, the selected tab's in yellow.
    {"ico_home", [](Canvas& c) { glyph(c, "home", kGrey); }},
    {"ico_home_tap", [](Canvas& c) { glyph(c, "home", kYellow); }},
    {"ico_nav", [](Canvas& c) { glyph(c, "category", kGrey); }},
    {"ico_nav_tap", [](Canvas& c) { glyph(c, "category", kYellow); }},
    {"ico_user", [](Canvas& c) { glyph(c, "person", kGrey); }},
    {"ico_use_tap", [](Canvas& c) { glyph(c, "person", kYellow); }},

    // Navigation and small marks.
    {"btn_search", [](Canvas& c) { glyph(c, "search", kBarGrey); }},
    {"detail_back",
     [](Canvas& c) {
         c.circle(midX(c), midY(c), 15, kShade);
         glyph(c, "arrow_back_ios_new", kWhite, 0.55);
     }},
    {"white_Back",
     [](Canvas& c) {
         c.polyline({{10.5, 1.5}, {2, 10.5}, {10.5, 19.5}}, 2, kWhite);
     }},
    {"jiantou_right",
     [](Canvas& c) {
         c.polyline({{1.5, 1.5}, {5.5, 6}, {1.5, 10.5}}, 1.4, Colour::rgb(187, 187, 187));
     }},
    {"btn_arrow",
     [](Canvas& c) {
         c.polyline({{2, 1.5}, {7, 6.5}, {12, 1.5}}, 1.6, kGrey);
     }},
    {"icon_triangle",
     [](Canvas& c) {
         c.polygon({{0.5, 0.5}, {10.5, 0.5}, {5.5, 5.8}}, kGrey);
     }},
    {"point_gray", [](Canvas& c) { c.circle(midX(c), midY(c), 2.5, Colour::rgb(210, 210, 210)); }},
    {"point_yellow", [](Canvas& c) { c.circle(midX(c), midY(c), 2.5, kYellow); }},
    {"btn_select_normal", [](Canvas& c) { selectMark(c, false); }},
    {"btn_select_press", [](Canvas& c) { selectMark(c, true); }},
    {"btn_slider", sliderKnob},

    // Search.
    {"icon_search_history", [](Canvas& c) { glyph(c, "history", kGrey); }},
    {"icon_search_video", [](Canvas& c) { glyph(c, "search", kGrey); }},
    {"icon_delete_history", [](Canvas& c) { c.icon("delete_outline", 15, kGrey, midX(c), midY(c)); }},

    // The unit page's toolbar: praise, follow, cache.
    {"btn_praise", [](Canvas& c) { glyph(c, "thumb_up_off_alt", kGrey, 0.9); }},
    {"btn_praised", [](Canvas& c) { glyph(c, "thumb_up", kYellow, 0.9); }},
    {"btn_attention", [](Canvas& c) { glyph(c, "star_border", kGrey); }},
    {"btn_attentioned", [](Canvas& c) { glyph(c, "star", kYellow); }},
    {"btn_download", [](Canvas& c) { glyph(c, "file_download", kGrey); }},

    // Rows of videos: play, cached on the phone; the downloads' states.
    {"ico_play", [](Canvas& c) { glyph(c, "play_circle_outline", kYellow); }},
    {"ico_phone", phoneCached},
    {"ico_downloading", [](Canvas& c) { glyph(c, "downloading", kYellow, 1.1); }},
    {"ico_waiting", [](Canvas& c) { glyph(c, "schedule", kGrey, 1.1); }},
    {"ico_pause", [](Canvas& c) { glyph(c, "pause_circle_outline", kGrey, 1.1); }},
    {"icon_downloading", [](Canvas& c) { badge(c, kYellow, "file_download", 0.6); }},
    {"img_download",
     [](Canvas& c) { c.icon("download_for_offline", 84, Colour::rgb(210, 210, 210), midX(c), midY(c)); }},
    {"icon_done", [](Canvas& c) { badge(c, kYellow, "check", 0.66); }},

    // The video page: its play button, error report, tip, cache states, praise, share rows.
    {"btn_playVideo",
     [](Canvas& c) {
         c.circle(midX(c), midY(c), 29, kShade);
         c.ring(midX(c), midY(c), 29, 2, kWhite);
         c.icon("play_arrow", 44, kWhite, midX(c) + 2, midY(c));
     }},
    {"icon_error_recovery", errorReport},
    {"icon_remind", tipBubble},
    {"ico_cloud_download", [](Canvas& c) { glyph(c, "cloud_download", kTitle); }},
    {"ico_download_loading", [](Canvas& c) { glyph(c, "autorenew", kYellow); }},
    {"ico_downloaded", [](Canvas& c) { glyph(c, "cloud_done", kYellow); }},
    {"like", [](Canvas& c) { bigPraise(c, false); }},
    {"btn_liked", [](Canvas& c) { bigPraise(c, true); }},
    {"share_wechat", [](Canvas& c) { badge(c, kChatGreen, "forum", 0.58); }},
    {"share_quan", [](Canvas& c) { badge(c, kMomentsGreen, "camera", 0.62); }},
    {"share_weibo", [](Canvas& c) { wordBadge(c, kMicroblogRed, "微博", 0.3); }},
    {"share_qq", [](Canvas& c) { wordBadge(c, kMessengerBlue, "QQ", 0.36); }},

    // The share sheet.
    {"icon_share_wechat", [](Canvas& c) { badge(c, kChatGreen, "forum", 0.58); }},
    {"icon_share_quan", [](Canvas& c) { badge(c, kMomentsGreen, "camera", 0.62); }},
    {"icon_share_weibo", [](Canvas& c) { wordBadge(c, kMicroblogRed, "微博", 0.3); }},
    {"icon_share_qq", [](Canvas& c) { wordBadge(c, kMessengerBlue, "QQ", 0.36); }},
    {"icon_share_Safari", [](Canvas& c) { badge(c, kBrowserBlue, "explore", 0.62); }},
    {"icon_share_copy", [](Canvas& c) { badge(c, kCopyGrey, "link", 0.62); }},

    // The landscape player: white on its dark panels.
    {"nav_btn_back", [](Canvas& c) { c.icon("arrow_back_ios_new", 24, kWhite, midX(c), midY(c)); }},
    {"btn_previous", [](Canvas& c) { playerControl(c, "skip_previous", kWhite); }},
    {"btn_unprevious", [](Canvas& c) { playerControl(c, "skip_previous", kDimmed); }},
    {"btn_next", [](Canvas& c) { playerControl(c, "skip_next", kWhite); }},
    {"btn_unnext", [](Canvas& c) { playerControl(c, "skip_next", kDimmed); }},
    {"btn_play", [](Canvas& c) { playerControl(c, "play_arrow", kWhite); }},
    {"btn_pause", [](Canvas& c) { playerControl(c, "pause", kWhite); }},
    {"sidebar_noairplay", [](Canvas& c) { c.icon("airplay", 26, kDimmed, midX(c), midY(c)); }},
    // The lock button shows the screen's state: open (a tap locks), shut in yellow (a tap unlocks).
    {"sidebar_btn_lock", [](Canvas& c) { c.icon("lock_open", 26, kWhite, midX(c), midY(c)); }},
    {"sidebar_btn_unlock", [](Canvas& c) { c.icon("lock", 26, kYellow, midX(c), midY(c)); }},
    {"ico_volume", [](Canvas& c) { glyph(c, "volume_up", kWhite); }},
    {"ico_mute", [](Canvas& c) { glyph(c, "volume_off", kWhite); }},
    {"ico_fast-forward", [](Canvas& c) { seekDirection(c, "fast_forward"); }},
    {"ico_rewind", [](Canvas& c) { seekDirection(c, "fast_rewind"); }},
    {"airplay", [](Canvas& c) { c.icon("airplay", 70, kGrey, midX(c), midY(c)); }},

    // No network: what is wrong and that a tap tries again.
    {"img_nointernet", [](Canvas& c) { noNetwork(c, "cloud_off", "网络不给力", "点击重新加载"); }},
    {"icon_nointernet", [](Canvas& c) { noNetwork(c, "cloud_off", "网络不给力", "点击刷新"); }},
    {"icon_nointernet_down", [](Canvas& c) { noNetwork(c, "wifi_off", "网络连接失败", "点击重新加载"); }},

    // Comments and pictures.
    {"user_portrait", [](Canvas& c) { avatar(c, Colour::rgb(214, 214, 214)); }},
    {"ico_visitor_head", [](Canvas& c) { avatar(c, kYellow); }},
    {"reply_icon", [](Canvas& c) { glyph(c, "chat_bubble_outline", kYellow); }},
    {"ico_comment", [](Canvas& c) { glyph(c, "chat_bubble_outline", Colour::rgb(128, 128, 128)); }},
    {"btn_camera", cameraButton},
    {"delete", [](Canvas& c) { glyph(c, "delete_outline", kWhite); }},

    // Account forms.
    {"icon_email", [](Canvas& c) { glyph(c, "mail_outline", kGrey); }},
    {"icon_password", [](Canvas& c) { glyph(c, "lock_outline", kGrey); }},

    // The web page's bar and toolbar: light grey where there is nowhere to go.
    {"btn_browser_share", [](Canvas& c) { glyph(c, "ios_share", kBarGrey); }},
    {"btn_browser_back_normal", [](Canvas& c) { glyph(c, "arrow_back_ios_new", kLightGrey, 0.9); }},
    {"btn_browser_back_highlight", [](Canvas& c) { glyph(c, "arrow_back_ios_new", kTitle, 0.9); }},
    {"btn_browser_advance_normal", [](Canvas& c) { glyph(c, "arrow_forward_ios", kLightGrey, 0.9); }},
    {"btn_browser_advance_highlight", [](Canvas& c) { glyph(c, "arrow_forward_ios", kTitle, 0.9); }},
    {"btn_browser_refresh", [](Canvas& c) { glyph(c, "refresh", kTitle); }},
    {"btn_browser_stop", [](Canvas& c) { glyph(c, "close", kTitle); }},

    // Feedback, the follow-us page and the personal centre.
    {"vellora_qrcode", followCode},
    {"btn_saveqr", [](Canvas& c) { saveButton(c, kYellow); }},
    {"btn_saveqr_tab", [](Canvas& c) { saveButton(c, kYellowPressed); }},
    {"user_bg", headerBackground},
    {"ico_pay_attention_to", [](Canvas& c) { tile(c, Colour::rgb(143, 195, 31), "star"); }},
    {"advise", [](Canvas& c) { tile(c, Colour::rgb(90, 160, 230), "edit_note"); }},
    {"set", [](Canvas& c) { tile(c, Colour::rgb(150, 150, 150), "settings"); }},
    {"recommend", [](Canvas& c) { tile(c, Colour::rgb(240, 110, 80), "apps"); }},
    {"ico_offline_cache", [](Canvas& c) { tile(c, Colour::rgb(247, 203, 13), "cloud_download"); }},
    {"ico_favorites", [](Canvas& c) { tile(c, Colour::rgb(229, 57, 53), "star"); }},
    {"ico_study_history", [](Canvas& c) { tile(c, Colour::rgb(0, 150, 136), "history"); }},

    // Subjects of the offline overview: the subject's character on its colour.
    {"icon_math", [](Canvas& c) { subject(c, Colour::rgb(66, 133, 244), "数"); }},
    {"icon_chemistry", [](Canvas& c) { subject(c, kYellow, "化"); }},
    {"icon_physics", [](Canvas& c) { subject(c, Colour::rgb(124, 77, 200), "物"); }},
    {"icon_biology", [](Canvas& c) { subject(c, Colour::rgb(67, 160, 71), "生"); }},
    {"icon_english", [](Canvas& c) { subject(c, Colour::rgb(0, 150, 136), "英"); }},
    {"icon_chinese", [](Canvas& c) { subject(c, Colour::rgb(229, 57, 53), "语"); }},
    {"icon_history", [](Canvas& c) { subject(c, Colour::rgb(141, 110, 99), "史"); }},
    {"icon_geography", [](Canvas& c) { subject(c, Colour::rgb(2, 136, 209), "地"); }},
    {"icon_politics", [](Canvas& c) { subject(c, Colour::rgb(216, 27, 96), "政"); }},
    {"icon_default", [](Canvas& c) { badge(c, Colour::rgb(158, 158, 158), "school", 0.6); }},
};

}  // namespace

bool drawPicture(std::string_view name, Canvas& canvas) {
    for (const auto& picture : kPictures)
        if (picture.name == name) {
            picture.draw(canvas);
            return true;
        }
    return false;
}

std::vector<std::string_view> pictureNames() {
    std::vector<std::string_view> names;
    for (const auto& picture : kPictures) names.push_back(picture.name);
    return names;
}

}  // namespace images
