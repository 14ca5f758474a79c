// Filling the home page's category rows from a 1 MB reply (20 categories of 50 videos), against
// parsing the same text alone. FillVsParse runs both in turns and reports fill time / parse time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "core/records/HomeCategoryModel.h"

using foundation::Json;

namespace {

// Lengths count bytes, not characters, and a text already longer than length is cut. The callers'
// Chinese prefixes are far shorter than their target, so the cut lands in the ASCII filler; one
// inside a multi-byte character would make dump() throw on invalid UTF-8.
std::string padded(std::string text, std::size_t length) {
    while (text.size() < length) text += "-abcdefghij";
    // The filler grows by 11 bytes at a time and can overshoot: a 32-byte unit name takes 17
    // copies to reach 219 bytes, then loses 3 to end at 216.
    text.resize(length);
    return text;
}

// Every member is one the records declare, so the fill touches the whole reply.
const std::string& replyText() {
    // Built on the first call and kept, so the benchmarks share one text; each calls this before
    // its timed loop, which keeps the building out of the measurement.
    static const std::string text = [] {
        Json categories = Json::array();
        for (int c = 0; c < 20; ++c) {
            Json videos = Json::array();
            for (int v = 0; v < 50; ++v) {
                // Runs from 0 to 999 across the categories (c = 19, v = 49 gives 999), so no two
                // videos share an id.
                const int n = c * 50 + v;
                videos.push_back({
                    {"id", n},
                    {"grade_name", "九年级上册"},
                    {"is_finished", v % 2},
                    {"subject_id", std::to_string(c % 4)},
                    {"subject_name", "化学"},
                    {"subject_color", "#3FA9F5"},
                    {"unit_id", "unit-" + std::to_string(c * 10 + v % 10)},
                    {"unit_name", padded("第" + std::to_string(v % 10) + "单元 物质构成的奥秘", 216)},
                    {"video_id", "video-" + std::to_string(n)},
                    {"video_length", std::to_string(60 + n % 600)},
                    {"video_size", 1048576 + n * 4096},
                    {"video_title", padded("分子和原子：" + std::to_string(n), 260)},
                    {"video_image", padded("http://img.example.com/video/" + std::to_string(n) + ".jpg?", 300)},
                    {"orderby", v},
                });
            }
            categories.push_back({{"category_id", std::to_string(100 + c)},
                                  {"category_name", "专题 " + std::to_string(c)},
                                  {"timestamp", "2015-03-02 10:20:30"},
                                  {"has_more", true},
                                  {"video_list", std::move(videos)}});
        }
        return Json{{"has_subscription", true}, {"category_list", std::move(categories)}}.dump();
    }();
    return text;
}

void BM_ParseReply(benchmark::State& state) {
    const std::string& text = replyText();
    // The parsed value is a temporary, so each iteration's time also includes freeing it.
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}

void BM_FillHomeCategoryModel(benchmark::State& state) {
    // Parsed once outside the loop, so only the fill and the release of its model are timed.
    const Json reply = Json::parse(replyText());
    for (auto _ : state) benchmark::DoNotOptimize(HomeCategoryModel::fromJson(reply));
}

void BM_FillVsParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& text = replyText();
    Clock::duration parse{}, fill{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const Json reply = Json::parse(text);
        const auto t1 = Clock::now();
        HomeCategoryModel model = HomeCategoryModel::fromJson(reply);
        const auto t2 = Clock::now();
        // Placed after t2, and both objects are destroyed at the end of the iteration, so neither
        // sum includes freeing them.
        benchmark::DoNotOptimize(model);
        parse += t1 - t0;
        fill += t2 - t1;
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["parse_ms"] = ms(parse);
    state.counters["fill_ms"] = ms(fill);
    // The iteration count cancels out, leaving the ratio of the two totals: 0.5 would mean filling
    // takes half as long as parsing.
    state.counters["fill_to_parse"] = ms(fill) / ms(parse);
}

}  // namespace

BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillHomeCategoryModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillVsParse)->Unit(benchmark::kMillisecond);
