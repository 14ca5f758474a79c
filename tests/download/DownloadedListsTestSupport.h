#pragma once
// Stored videos for the downloaded-list screens: a downloadVideo row with or without its file,
// and a file that cannot be removed (a non-empty folder at its path); the fixture of the screens
// over the download engine.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/db/DownloadedVideoDao.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "platform/ui/TableView.h"
#include "shell/ZRBaseTableViewController.h"
#include "tests/harness/ScreenHarness.h"

namespace testsupport {

enum class StoredFile { Present, Missing, Unremovable };

struct StoredVideo {
    std::string id;
    std::string subject = "2";
    std::string unit = "u1";
    std::string unitName = "走进化学实验室";
    std::string grade = "九年级";
    std::int64_t orderby = 1;
    StoredFile file = StoredFile::Present;
    std::string subjectName = "化学";
};

inline void storeVideo(const StoredVideo& v) {
    DownVideoModel m;
    m.videoId = v.id;
    m.videoTitle = "第" + v.id + "讲";
    m.videoSize = "1.5M";
    m.subject_id = v.subject;
    m.subject_name = v.subjectName;
    m.unit_id = v.unit;
    m.unit_name = v.unitName;
    m.grade_name = v.grade;
    m.orderby = v.orderby;
    m.hasDownLoaded = true;
    ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(m));
    ASSERT_TRUE(DownloadFiles::ensureDownloadFolder());
    const auto path = *DownloadFiles::videoFilePath(v.id);
    if (v.file == StoredFile::Present) std::ofstream(path, std::ios::binary) << "movie";
    if (v.file == StoredFile::Unremovable) {
        std::filesystem::create_directories(path);
        std::ofstream(path / "inside", std::ios::binary) << "x";
    }
}

inline bool fileLeft(const std::string& id) {
    std::error_code ec;
    return std::filesystem::exists(*DownloadFiles::videoFilePath(id), ec);
}

inline bool rowLeft(const std::string& id) { return DownloadedVideoDao().hasDownloadedVideoWithVideoId(id); }

// A screen test with the download engine installed.
class DownloadScreenFixture : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        installation = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        installation.release();
    }

    // The analytics events (page views left out) among primaryEvents() from index `from` on.
    std::vector<services::AnalyticsCall> eventsSince(std::size_t from) {
        std::vector<services::AnalyticsCall> out;
        const auto all = primaryEvents();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].kind == services::AnalyticsCall::Kind::Event) out.push_back(all[i]);
        return out;
    }
    struct ExpectedEvent {
        const char* name;
        services::AnalyticsAttributes attributes;
    };
    void expectEventsSince(std::size_t from, const std::vector<ExpectedEvent>& expected) {
        const auto events = eventsSince(from);
        ASSERT_EQ(events.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(events[i].name, expected[i].name);
            EXPECT_EQ(events[i].attributes, expected[i].attributes);
        }
    }

    // Swipes a row of the top screen's table open, confirms the deletion and lets it run.
    void swipeDelete(std::int64_t row) {
        auto* screen = topAs<ZRBaseTableViewController>();
        ASSERT_TRUE(screen);
        auto* table = screen->tableView().get();
        ASSERT_TRUE(table->swipeToDeleteRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        ASSERT_TRUE(table->confirmSwipeDeletion());
        advance(0.5);
    }

    // `field` of each entry of a screen's list, in order; the table shows one row per entry.
    static std::vector<std::string> listedTexts(ZRBaseTableViewController& screen,
                                                const std::vector<DownVideoModel>& list,
                                                std::optional<std::string> DownVideoModel::*field) {
        std::vector<std::string> out;
        for (const auto& entry : list) out.push_back((entry.*field).value_or(""));
        EXPECT_EQ(screen.tableView()->numberOfRowsInSection(0), static_cast<std::int64_t>(out.size()));
        return out;
    }

    foundation::Installation installation;
};

}  // namespace testsupport
