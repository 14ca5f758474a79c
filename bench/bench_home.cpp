// The home page filled from one category reply of 20 categories of 50 videos each: the reply's
// text parsed and turned into its record, the page's completion (placeholder, model, table
// reload) and the visible rows laid out with their tiles. Beside it, in the same run, the record
// fill alone (text parsed and turned into the record); the ratio of the two is the page's share.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "browse/RecommendViewController.h"
#include "core/records/HomeCategoryModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRKeys.h"

namespace {

namespace fs = std::filesystem;
using foundation::Json;

constexpr int kCategories = 20;
constexpr int kVideos = 50;

std::string replyText() {
    Json list = Json::array();
    for (int c = 0; c < kCategories; ++c) {
        Json videos = Json::array();
        for (int v = 0; v < kVideos; ++v) {
            const std::string id = std::to_string(c) + "-" + std::to_string(v);
            videos.push_back({{"video_id", "v" + id},
                              {"video_title", "第" + std::to_string(v + 1) + "讲 物质的变化和性质"},
                              {"video_image", "http://pictures.test/" + id + ".png"},
                              {"subject_id", "chem"},
                              {"subject_name", "化学"},
                              {"subject_color", "F7CB0D"},
                              {"grade_name", "七年级"},
                              {"unit_id", "u" + id},
                              {"unit_name", "物质的变化和性质"},
                              {"video_length", "300"},
                              {"video_size", 10485760},
                              {"orderby", v},
                              {"is_finished", true}});
        }
        list.push_back({{"category_id", "c" + std::to_string(c)},
                        {"category_name", "第" + std::to_string(c + 1) + "单元"},
                        {"timestamp", "1800000000"},
                        {"has_more", true},
                        {"video_list", videos}});
    }
    return Json{{"data", {{"has_subscription", false}, {"category_list", list}}}}.dump();
}

HomeCategoryModel recordFrom(const std::string& text) {
    const Json reply = Json::parse(text);
    return HomeCategoryModel::fromJson(reply.at("data"));
}

// A home page in a window, loaded offline (no request at load).
struct Environment {
    Environment() {
        std::string pattern = (fs::temp_directory_path() / "vellora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        home = pattern;
        foundation::Sandbox::setHome(home);
        foundation::UserDefaults::resetStandard();
        foundation::UserDefaults::standard().setBool(IsFirstLaunchKey, false);
        foundation::RunLoop::main().resetVirtual();
        foundation::NotificationCenter::defaultCenter().removeAll();
        foundation::Reachability::shared().reset();
        foundation::setLogSink([](const std::string&) {});
        ui::Application::resetShared();
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 568});
        page = RecommendViewController::recommendViewController();
        window->setRootViewController(std::make_shared<ZRBaseNavigationViewController>(page));
        window->makeKeyAndVisible();
        foundation::RunLoop::main().runUntilIdle();
    }
    ~Environment() {
        window.reset();
        page.reset();
        ui::Application::resetShared();
        foundation::RunLoop::main().resetVirtual();
        foundation::setLogSink({});
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    fs::path home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RecommendViewController> page;
};

void BM_HomeCategoryRecordFill(benchmark::State& state) {
    const std::string text = replyText();
    for (auto _ : state) {
        auto model = recordFrom(text);
        benchmark::DoNotOptimize(model);
    }
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}

void BM_HomePageFillFromReply(benchmark::State& state) {
    const std::string text = replyText();
    Environment env;
    auto& table = env.page->recommendTableView();
    for (auto _ : state) {
        env.page->homeCategoryListDidComplete(recordFrom(text), std::nullopt, true);
        table.layoutIfNeeded();
        benchmark::DoNotOptimize(table.visibleCells().size());
    }
    if (table.numberOfRowsInSection(0) != kCategories + 1) state.SkipWithError("the rows were not filled");
    // Drain the overlay's animations before the page goes.
    foundation::RunLoop::main().advance(5);
}

BENCHMARK(BM_HomeCategoryRecordFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomePageFillFromReply)->Unit(benchmark::kMillisecond);

}  // namespace
