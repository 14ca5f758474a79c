/*
 * Prepares user defaults, files and a scripted service, opens the offline overview on them, and
 * reads back what the screen shows and what storage holds. SetUp signs in and installs the
 * catalogue reply; a test then stores its entries, calls open and taps. Storage must be filled
 * before open, and later changes to it go around the screen. The reply is worked out from the
 * member answer at each request, so a test can replace that function after SetUp. The reading
 * helpers look at the screen in front, so their results hold for that moment only.
 */
#pragma once
// The offline overview on the screen harness: a signed-in user, stored subjects, older-format
// entries with or without their files, a stored queue, and the service's catalogue replies for
// the migration, answered by a function of the ids asked.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/records/DownloadVideoInfoEntity.h"
#include "download/DownloadAlertView.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "download/OfflineDownloadViewController.h"
#include "download/OfflineMigration.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/ZRKeys.h"
#include "tests/download/DownloadedListsTestSupport.h"
#include "tests/harness/ScreenHarness.h"

namespace testsupport {

class OfflineOverviewFixture : public DownloadScreenFixture {
protected:
    // Used both for installing the reply and for collecting the requests, so askedBatches sees
    // exactly what the script answered.
    static constexpr const char* kInfoPath = "/video/get_downloaded_video_info.aspx";

    // The base class goes first, as the service and the other harness parts used below are its
    // own.
    void SetUp() override {
        DownloadScreenFixture::SetUp();
        // Reachability is shared by the whole process and one test switches it off, so each test
        // sets it again.
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
        signIn();
        service().setScript(kInfoPath, [this](const RecordedRequest& r) {
            // A body without video_ids counts as an empty batch rather than an error.
            const auto body = nlohmann::json::parse(r.body);
            std::vector<std::string> ids;
            for (const auto& id : body.value("video_ids", nlohmann::json::array()))
                ids.push_back(id.get<std::string>());
            nlohmann::json list = nlohmann::json::array();
            // The reply keeps the order of answer. Subject and unit are the same for each video,
            // so whatever is migrated gathers in one subject row.
            for (const auto& id : answer(ids))
                list.push_back({{"video_id", id},
                                {"subject_id", "2"},
                                {"subject_name", "化学"},
                                {"unit_id", "u1"},
                                {"unit_name", "走进化学实验室"},
                                {"grade_name", "九年级"},
                                {"orderby", 1}});
            return ServiceReply{200, "text/html", nlohmann::json{{"data", {{"video_list", list}}}}.dump()};
        });
    }

    // Signing in means a stored user id; no request is made.
    static void signIn() {
        foundation::UserDefaults::standard().setObject(UserDefaultLoginInfoKey, {{"user_id", "20001"}});
    }
    // Stores an empty object in place of the login info instead of removing the key.
    static void signOut() {
        foundation::UserDefaults::standard().setObject(UserDefaultLoginInfoKey, nlohmann::json::object());
    }
    // Older-format entries with their files (unless said).
    static void storeOlder(const std::vector<std::string>& ids, StoredFile file = StoredFile::Present) {
        // Starts from the entries already stored, so two calls add up: one test stores o1 with an
        // unremovable file and then o2 with a normal one.
        auto list = ZRDownloadView::storedFinishedList();
        for (const auto& id : ids) {
            list.push_back(
                {{"videoId", id}, {"videoTitle", "旧" + id}, {"videoSize", "2.0M"}, {"hasDownLoaded", true}});
            // The folder has to exist before a stream can create a file in it. If this fails, the
            // function returns before the list is written.
            ASSERT_TRUE(DownloadFiles::ensureDownloadFolder());
            const auto path = *DownloadFiles::videoFilePath(id);
            if (file == StoredFile::Present) std::ofstream(path, std::ios::binary) << "movie";
            // A folder with a file inside takes the place of the video. Removing it as a single
            // file fails because it is not empty.
            if (file == StoredFile::Unremovable) {
                std::filesystem::create_directories(path);
                std::ofstream(path / "inside", std::ios::binary) << "x";
            }
        }
        foundation::UserDefaults::standard().setObject(downloadFinishedKey, list);
    }
    // Replaces the stored queue with q0, q1 and so on; 0 stores an empty queue. The overview gives
    // the queue one row, however many entries it has.
    static void storeQueue(int count) {
        nlohmann::json queue = nlohmann::json::array();
        for (int i = 0; i < count; ++i) queue.push_back({{"videoId", "q" + std::to_string(i)}, {"DStatus", 2}});
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);
    }
    // Reads storage, not the screen, so it also shows what a deletion really left behind.
    static std::vector<std::string> olderIds() {
        std::vector<std::string> out;
        for (const auto& e : ZRDownloadView::storedFinishedList()) out.push_back(e.value("videoId", ""));
        return out;
    }

    std::shared_ptr<OfflineDownloadViewController> open() {
        auto screen = showPushed(OfflineDownloadViewController::createOffineDownladView());
        advance(0.5);
        return screen;
    }
    // For use only while the overview is in front, as the result is dereferenced unchecked; rows()
    // checks and returns an empty list instead.
    OfflineDownloadViewController& overview() { return *topAs<OfflineDownloadViewController>(); }
    // The texts of each row, in order.
    std::vector<std::vector<std::string>> rows() {
        std::vector<std::vector<std::string>> out;
        auto* screen = topAs<OfflineDownloadViewController>();
        if (!screen) return out;
        auto& table = *screen->tableView();
        // Lays the table out first, so that the cells match the data after a deletion or a reload.
        table.layoutIfNeeded();
        if (!UserSession::islogin()) {
            // Two stored subjects, one older entry and a queue of any length make 2 + 1 + 1 = 4
            // rows.
            EXPECT_EQ(table.numberOfRowsInSection(0),
                      static_cast<std::int64_t>(screen->dbDownloadedVideoArray().size() +
                                                screen->udDownloadedVideoArray().size() +
                                                (screen->downloadingCount() ? 1 : 0)))
                << "rows and lists match";
        }
        // Takes in the cells on the screen alone, so a list longer than the screen would come out
        // shortened.
        for (const auto& cell : table.visibleCells()) out.push_back(ui::Driver::visibleTexts(*cell));
        return out;
    }
    std::vector<std::string> firstTexts() {
        std::vector<std::string> out;
        // A row without text gives an empty string, which keeps the positions in step with the row
        // numbers.
        for (const auto& row : rows()) out.push_back(row.empty() ? "" : row[0]);
        return out;
    }
    // The download cards on the window, front last.
    std::vector<std::shared_ptr<DownloadAlertView>> cards() {
        std::vector<std::shared_ptr<DownloadAlertView>> out;
        if (!window()) return out;
        for (const auto& sub : window()->subviews())
            if (auto card = std::dynamic_pointer_cast<DownloadAlertView>(sub)) out.push_back(card);
        return out;
    }
    // The edit button is the right bar button; the overview takes it away when nothing is left to
    // edit.
    bool editButtonShows() { return static_cast<bool>(overview().navigationItem().rightBarButtonItem()); }
    bool overlayShows() { return shows(OfflineDownloadViewController::kEmptyText); }
    // One element for each request, in the order sent; a body without video_ids throws here.
    std::vector<std::vector<std::string>> askedBatches() {
        std::vector<std::vector<std::string>> out;
        for (const auto& body : bodiesTo(kInfoPath))
            out.push_back(body.at("video_ids").get<std::vector<std::string>>());
        return out;
    }

    // The ids the service answers for a batch, in its order (all of them by default).
    std::function<std::vector<std::string>(const std::vector<std::string>&)> answer = [](const auto& ids) {
        return ids;
    };
};

}  // namespace testsupport
