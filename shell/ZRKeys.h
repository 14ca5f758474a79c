#pragma once
// Names shared between screens: notifications (posted with no object) and user-default keys.
#include "core/UserSession.h"

// --- Notifications ---
inline constexpr char RefreshRecommendViewKey[] = "RefreshRecommendViewKey";  // the home page reloads its rows
inline constexpr char RefreshUserCenterKey[] = "RefreshUserCenterKey";        // the personal centre reloads
inline constexpr char RegisterFinishKey[] = "RegisterFinishKey";              // a registration succeeded
// The area chooser picked a city; user info {"ProvinceName": text, "City": the city's record}.
inline constexpr char UserUpUserAreaInfoKey[] = "UserUpUserAreaInfoKey";
inline constexpr char AppWillEnterForegroundKey[] = "AppWillEnterForegroundKey";
inline constexpr char AppDidEnterBackgroundKey[] = "AppDidEnterBackgroundKey";
inline constexpr char DownloadHasFinishedKey[] = "DownloadHasFinishedKey";
inline constexpr char OpenLandscapeNotificaion[] = "OpenLandscapeNotificaion";    // a player opened
inline constexpr char CloseLandscapeNotificaion[] = "CloseLandscapeNotificaion";  // a player closed
inline constexpr char SETSHOWSTATUSBAR[] = "SETSHOWSTATUSBAR";
inline constexpr char SETHIDESTATUSBAR[] = "SETHIDESTATUSBAR";

// --- User defaults ---
// The signed-in user record: UserDefaultLoginInfoKey (core/UserSession.h).
inline constexpr char downloadFinishedKey[] = "downloadFinishedKey";
inline constexpr char LocalStudyHistoryEntityKey[] = "LocalStudyHistoryEntityKey";
inline constexpr char LocalStudyHistoryVideoIdKey[] = "LocalStudyHistoryVideoIdKey";
inline constexpr char PlayWith3GKey[] = "PlayWith3G";
inline constexpr char HasNewVersionKey[] = "HasNewVersion";
inline constexpr char IsFirstLaunchKey[] = "IsFirstLaunch_v1_0";
inline constexpr char IsHideTipKey[] = "IsHideTip";
inline constexpr char IsTipUpdateKey[] = "IsTipUpdate";
inline constexpr char feedbackIdsKey[] = "feedbackIds";
inline constexpr char userEmailKey[] = "userEmail";

// The folder of finished videos inside Documents.
inline constexpr char DownloadFolderName[] = "DownloadFolder";
