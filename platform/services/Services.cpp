/*
 * Brings the whole group of services back to its starting state by calling the static reset() of
 * one after another.
 */
#include "platform/services/Services.h"

#include "platform/services/AdService.h"
#include "platform/services/Keychain.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/QQApi.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/services/Settings.h"
#include "platform/services/StoreService.h"
#include "platform/services/URLOpener.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"

namespace services {

// References taken earlier from Settings::current(), StoreService::shared() or
// SecondaryAnalytics::shared() dangle after this, so fetch them again instead of keeping them
// across a reset.
void resetAll() {
    Settings::reset();
    PrimaryAnalytics::reset();
    SecondaryAnalytics::reset();
    URLOpener::reset();
    StoreService::reset();
    AdService::reset();
    WeChatApi::reset();
    QQApi::reset();
    WeiboApi::reset();
    PhotoAlbum::reset();
    Pasteboard::reset();
    Keychain::reset();
}

}  // namespace services
