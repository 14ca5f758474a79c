// The home page filled from one category reply of 20 categories of 50 videos each: the reply's
// text parsed and turned into its record, the page's completion (placeholder, model, table
// reload) and the visible rows laid out with their tiles. Beside it, in the same run, the record
// fill alone (text parsed and turned into the record); the ratio of the two is the page's share.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/HomePageBench.h"
#include "core/records/HomeCategoryModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableView.h"

namespace {

using foundation::Json;

constexpr int kCategories = 20;
constexpr int kVideos = 50;

std::string replyText() { return Json{{"data", homebench::categoryData(kCategories, kVideos)}}.dump(); }

HomeCategoryModel recordFrom(const std::string& text) {
    const Json reply = Json::parse(text);
    return HomeCategoryModel::fromJson(reply.at("data"));
}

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
    homebench::HomePageWindow env;
    auto& table = env.page->recommendTableView();
    for (auto _ : state) {
        env.page->homeCategoryListDidComplete(recordFrom(text), true);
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
