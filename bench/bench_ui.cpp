// Builds a screen of 1,001 views (250 rows of a container, two labels and an image view),
// lays it out in an end-of-turn pass and dumps it. Counters give the time per view.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kRows = 250;
// One root plus four views for each row: 1 + 250 * 4 = 1001. The per-view counter divides by this,
// so a view added to or removed from a row in buildScreen must change the 4 here.
constexpr int kViews = 1 + kRows * 4;

std::shared_ptr<ui::View> buildScreen() {
    using namespace ui;
    auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
    // One image object serves all 250 image views, so the timings hold no per-row image creation.
    auto thumb = std::make_shared<Image>("vedio2_bg", Size{40, 30});
    for (int i = 0; i < kRows; ++i) {
        auto row = std::make_shared<View>(Rect{0, i * 44.0, 320, 44});
        // Ties the row's width to the root's, which is what carries BM_Relayout's width change
        // down to the pins.
        row->setAutoresizingMask(FlexibleWidth);
        root->addSubview(row);
        auto title = std::make_shared<Label>();
        title->setFont(Font::systemFont(14));
        title->setText("第" + std::to_string(i + 1) + "课 氧化还原反应 Redox reactions");
        row->addSubview(title);
        auto detail = std::make_shared<Label>();
        detail->setFont(Font::systemFont(12));
        detail->setNumberOfLines(0);
        detail->setText("播放数:" + std::to_string(i * 37));
        row->addSubview(detail);
        auto icon = std::make_shared<ImageView>(thumb);
        row->addSubview(icon);
        // The title's pins refer to the icon and the detail's to the title, so a change to the
        // icon's size or margin moves both labels too.
        icon->pin().right(*row, 10).centerY(*row).size({40, 30});
        title->pin().left(*row, 10).top(*row, 4).leftOf(*icon, 8);
        detail->pin().below(*title, 2).left(*title).right(*title);
    }
    return root;
}

void setCounters(benchmark::State& state) {
    // The rate multiplies kViews by the iterations and divides by the elapsed time, and kInvert
    // turns it into seconds per view. For example, 1000 iterations in 2.002 s give 500,000 views
    // per second, shown as 2 microseconds.
    state.counters["per_view"] =
        benchmark::Counter(kViews, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BuildLayoutDump(benchmark::State& state) {
    foundation::RunLoop::main().resetVirtual();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Built inside the loop, so construction is timed, and so is the release of the tree at
        // the end of each iteration.
        auto root = buildScreen();
        foundation::RunLoop::main().runUntilIdle();  // the end-of-turn layout pass
        const std::string dump = ui::dumpViewTree(*root);
        bytes = dump.size();
        benchmark::DoNotOptimize(dump.data());
    }
    state.counters["dump_bytes"] = static_cast<double>(bytes);
    setCounters(state);
}
BENCHMARK(BM_BuildLayoutDump)->Unit(benchmark::kMicrosecond);

void BM_Relayout(benchmark::State& state) {
    foundation::RunLoop::main().resetVirtual();
    auto root = buildScreen();
    // The first full layout happens before the timing, leaving only repeated layouts in the loop.
    root->layoutIfNeeded();
    double width = 320;
    for (auto _ : state) {
        // Alternates 375, 320, 375 and so on, so no iteration sets the frame the root already has.
        width = width == 320 ? 375 : 320;
        root->setFrame({0, 0, width, 568});  // rows follow; every row re-places its pins
        foundation::RunLoop::main().runUntilIdle();
    }
    setCounters(state);
}
BENCHMARK(BM_Relayout)->Unit(benchmark::kMicrosecond);

void BM_Dump(benchmark::State& state) {
    foundation::RunLoop::main().resetVirtual();
    auto root = buildScreen();
    // Laid out once beforehand, so that the loop times the dump alone.
    root->layoutIfNeeded();
    for (auto _ : state) {
        const std::string dump = ui::dumpViewTree(*root);
        benchmark::DoNotOptimize(dump.data());
    }
    setCounters(state);
}
BENCHMARK(BM_Dump)->Unit(benchmark::kMicrosecond);

// A key typed at the end of a text of state.range(0) letters and deleted again, in a field and in a
// text view that is edited: about the same at 100,000 letters as at 1,000.
template <typename Input>
void typeAtTheEnd(benchmark::State& state) {
    foundation::RunLoop::main().resetVirtual();
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto input = std::make_shared<Input>(ui::Rect{10, 100, 300, 200});
    window->addSubview(input);
    std::string text;
    // Every ninth character is a space and the rest cycle through the alphabet by index, so the
    // text begins "abcdefgh jklmnopq s".
    for (std::int64_t i = 0; i < state.range(0); ++i) text += (i % 9 == 8) ? ' ' : static_cast<char>('a' + i % 26);
    input->setText(text);
    input->becomeFirstResponder();
    auto& keyboard = ui::Keyboard::shared();
    for (auto _ : state) {
        // Each iteration times two edits, and the deletion restores the length, so the text does
        // not grow with the iteration count.
        keyboard.typeText("x");
        keyboard.deleteBackward();
    }
    // The keyboard is shared by all runs, so the input gives up its focus before it goes out of
    // scope.
    input->resignFirstResponder();
}
void BM_TypeIntoAField(benchmark::State& state) { typeAtTheEnd<ui::TextField>(state); }
void BM_TypeIntoATextView(benchmark::State& state) { typeAtTheEnd<ui::TextView>(state); }
BENCHMARK(BM_TypeIntoAField)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeIntoATextView)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
