/*
 * Plays a video in an embedded web page, shown in landscape. viewDidLoad asks for landscape,
 * builds the toolbar and web view, and starts loading a signed address; the back button stays
 * without effect until the load has finished or failed. Leaving by the button or by any other way
 * ends in giveBackPortrait, which undoes the landscape request once. When islogin() returns true,
 * opening the page also adds the video to the local study history.
 */
#include "video/WebPlayerViewController.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/foundation/Expand.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toolbar.h"
#include "shell/ZRKeys.h"
#include "video/LocalStudyHistory.h"

namespace {

// RFC 3986: every byte but the unreserved characters as %XX.
std::string percentEncoded(const std::string& value) {
    // The bytes are read as unsigned char because isalnum is undefined for negative values and the
    // shift needs 0 to 255. A space, 0x20, becomes %20; a byte 0xE4 of a UTF-8 character becomes
    // %E4.
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The address up to its query: what the log may show.
std::string withoutQuery(const std::string& address) { return address.substr(0, address.find('?')); }

}  // namespace

// The entity is set before the view loads, since viewDidLoad takes the title, the player address
// and the history entry from it.
std::shared_ptr<WebPlayerViewController> WebPlayerViewController::webPlayerViewControllerWithVideoEntity(
    const VideoEntity& entity) {
    auto controller = std::make_shared<WebPlayerViewController>();
    controller->currentVideoEntity_ = entity;
    return controller;
}

std::shared_ptr<WebPlayerViewController> WebPlayerViewController::webPlayerViewControllerWithVideoEntity_PlayVideoUrl(
    const VideoEntity& entity, const std::string& playVideoUrl) {
    auto controller = webPlayerViewControllerWithVideoEntity(entity);
    controller->playUrl_ = playVideoUrl;
    foundation::log("play url :" + withoutQuery(playVideoUrl));
    return controller;
}

// Signs the address with a time stamp. For the id abc and the stamp 1700000000.5, the digest is
// the MD5 of "abc_1700000000.500000_" plus the key, and embsig is "1_1700000000.500000_" plus the
// digest. The key itself never enters the address.
std::string WebPlayerViewController::embedAddress(const std::string& host, const std::string& youkuId, double stamp,
                                                  const std::string& key, const std::optional<std::string>& uid) {
    char stampText[64];
    // Formatted once and used both in the digest and in embsig: the two must agree to the last
    // digit for the signature to match. %f gives six decimals.
    std::snprintf(stampText, sizeof stampText, "%f", stamp);
    const std::string digest = Expand::MD5Hash(youkuId + "_" + stampText + "_" + key);
    const std::string embsig = std::string("1_") + stampText + "_" + digest;
    std::string address =
        host + "/player/youkuplayer.html?vid=" + percentEncoded(youkuId) + "&embsig=" + percentEncoded(embsig);
    // No uid leaves the parameter out; an empty one would still add "&uid=".
    if (uid) address += "&uid=" + percentEncoded(*uid);
    return address;
}

void WebPlayerViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    setTitle(currentVideoEntity_.video_title.value_or(""));
    canBack_ = false;
    // Asks for landscape; giveBackPortrait posts the counterpart, so a path that leaves this page
    // must reach it.
    foundation::NotificationCenter::defaultCenter().post(OpenLandscapeNotificaion);

    view().setBackgroundColor(ui::Color::whiteColor());
    toolBar_ = std::make_shared<ui::Toolbar>();
    toolBar_->setBarStyle(ui::BarStyle::Default);
    auto back = ui::BarButtonItem::withTitle("返回", ui::BarButtonItemStyle::Plain,
                                             [weak = ui::weakSelf(this)](ui::BarButtonItem& item) {
                                                 if (auto self = weak.lock()) self->actionToBack(item);
                                             });
    toolBar_->setItems({back});
    playerView_ = std::make_shared<ui::WebView>();
    playerView_->setDelegate(ui::WeakRef<ui::WebViewDelegate>(ui::weakSelf(this).lock()));
    playerView_->setAllowsInlineMediaPlayback(true);
    playerView_->setMediaPlaybackRequiresUserAction(false);
    view().addSubview(toolBar_);
    view().addSubview(playerView_);

    // Both span the view's width, also once it has turned to landscape. The view is still
    // portrait here: its width is the landscape height, so the web view reaches the bottom there.
    const double width = view().width();
    toolBar_->pin().left(view()).right(view()).top(view(), kToolbarTop).height(kToolbarHeight);
    playerView_->pin().left(view()).right(view()).top(view(), kWebViewTop).height(width - kWebViewTop);

    // Needs playerView_ to exist already, because it sends the request straight to it.
    loadVideo();
    if (UserSession::islogin()) createStudyHistory(currentVideoEntity_);
}

std::optional<ui::InterfaceOrientation> WebPlayerViewController::preferredInterfaceOrientationForPresentation() const {
    return ui::InterfaceOrientation::LandscapeRight;
}

// Shows the progress HUD over the page, which loadEnded takes away. The address is built anew here
// with the current time, so each load has its own stamp and signature.
void WebPlayerViewController::loadVideo() {
    ui::ProgressHUD::showHUDAddedTo(view(), true);
    const auto& settings = services::Settings::current();
    std::optional<std::string> uid;
    // When islogin() returns true, uid stays unset and the address carries no such parameter.
    if (!UserSession::islogin()) uid = UserSession::storedUserId();
    const std::string address = embedAddress(settings.embedPageHost(), currentVideoEntity_.youku_id.value_or(""),
                                             foundation::RunLoop::main().wallNow(), settings.embedSigningKey, uid);
    // Logged without its query, which holds the signature and the user id.
    foundation::log("url :" + withoutQuery(address));
    playerView_->loadRequest(address);
}

void WebPlayerViewController::webViewDidFinishLoad(ui::WebView&) { loadEnded(); }

void WebPlayerViewController::webViewDidFailLoadWithError(ui::WebView&, const foundation::Error&) { loadEnded(); }

// Shared by success and failure, so that a page that fails to load still frees the back button and
// doesn't trap the user under the HUD.
void WebPlayerViewController::loadEnded() {
    ui::ProgressHUD::hideAllHUDsForView(view(), true);
    canBack_ = true;
}

void WebPlayerViewController::actionToBack(ui::BarButtonItem&) {
    if (!canBack_) return;
    // Portrait is asked for before the dismissal starts. viewDidDisappear calls this again
    // afterwards, which then has no effect.
    giveBackPortrait();
    dismissViewControllerAnimated(true);
}

void WebPlayerViewController::viewDidDisappear(bool animated) {
    ZRBaseViewController::viewDidDisappear(animated);
    // Gone from the screens without its back button (the screen it was presented over gave way).
    giveBackPortrait();
}

void WebPlayerViewController::giveBackPortrait() {
    // exchange sets the flag and returns its old value: the first call gets false and posts, later
    // ones get true and return. The flag is never reset, so a controller gives portrait back once
    // in its life.
    if (std::exchange(portraitGivenBack_, true)) return;
    foundation::NotificationCenter::defaultCenter().post(CloseLandscapeNotificaion);
}

// Appends first and reads afterwards, so both arrays reflect the history after this video was
// handed to it.
void WebPlayerViewController::createStudyHistory(const VideoEntity& entity) {
    LocalStudyHistory::append(entity);
    videoEntityArray_ = LocalStudyHistory::entities();
    videoidArray_ = LocalStudyHistory::videoIds();
}

// True means the video isn't in the local history yet. It only looks and removes nothing; an
// entity without an id is looked up as an empty string.
bool WebPlayerViewController::removeduplicateAction(const VideoEntity& entity) {
    return !LocalStudyHistory::contains(entity.video_id.value_or(""));
}
