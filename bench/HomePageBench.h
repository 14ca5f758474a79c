/*
 * Generates synthetic reply data and stands up a window, a navigation controller and the page
 * inside it. categoryData() returns a plain value and is not fed to the page here; passing it on
 * is left to the benchmark. HomePageWindow works on process-wide state (sandbox home, user
 * defaults, main run loop, log sink, shared application), so only one should live at a time. Its
 * constructor resets that state before building any view, and its destructor drops the views
 * before the files they may use.
 */
#pragma once
// What the home page benchmarks share: the category reply's data of N categories of M videos,
// and the home page in the key window of a fresh sandbox, loaded offline (no request at load).
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "browse/RecommendViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRKeys.h"

namespace homebench {

constexpr double kWidth = 320, kHeight = 568;

// The "data" of a home category reply: `categories` categories of `videos` videos each.
inline foundation::Json categoryData(int categories, int videos) {
    using foundation::Json;
    // Starts as an explicit array, so that zero categories give an empty list rather than null;
    // the rows below do the same for zero videos.
    Json list = Json::array();
    for (int c = 0; c < categories; ++c) {
        Json rows = Json::array();
        for (int v = 0; v < videos; ++v) {
            // Joins both indexes so that ids stay unique across categories: category 1, video 2
            // gives "1-2", hence video "v1-2" in unit "u1-2", so each video has a unit of its own.
            const std::string id = std::to_string(c) + "-" + std::to_string(v);
            rows.push_back({{"video_id", "v" + id},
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
                        {"video_list", rows}});
    }
    return Json{{"has_subscription", false}, {"category_list", list}};
}

// A home page in the key window of a kWidth × kHeight screen, its files in a temporary folder
// removed at the end.
struct HomePageWindow {
    HomePageWindow() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vellora-bench-XXXXXX").string();
        // mkdtemp fills in the X's within the string itself, so the path is taken only after it
        // succeeds.
        if (!mkdtemp(pattern.data())) std::abort();
        home = pattern;
        foundation::Sandbox::setHome(home);
        foundation::UserDefaults::resetStandard();
        // Written after the reset, so that the flag lands in the fresh defaults the page will see.
        foundation::UserDefaults::standard().setBool(IsFirstLaunchKey, false);
        foundation::RunLoop::main().resetVirtual();
        foundation::NotificationCenter::defaultCenter().removeAll();
        foundation::Reachability::shared().reset();
        foundation::setLogSink([](const std::string&) {});
        ui::Application::resetShared();
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, kWidth, kHeight});
        page = RecommendViewController::recommendViewController();
        window->setRootViewController(std::make_shared<ZRBaseNavigationViewController>(page));
        window->makeKeyAndVisible();
        // Runs the work queued while the page was built and shown, so that a benchmark's timing
        // does not start with it still pending.
        foundation::RunLoop::main().runUntilIdle();
    }
    ~HomePageWindow() {
        // Members would otherwise be destroyed only after this body, leaving the window and page
        // alive past the application reset and the folder's removal.
        window.reset();
        page.reset();
        ui::Application::resetShared();
        foundation::RunLoop::main().resetVirtual();
        foundation::setLogSink({});
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    HomePageWindow(const HomePageWindow&) = delete;
    HomePageWindow& operator=(const HomePageWindow&) = delete;

    std::filesystem::path home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RecommendViewController> page;
};

}  // namespace homebench
