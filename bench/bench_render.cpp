// The home page, filled from a reply of 20 categories, drawn to pixels at twice its points: the
// renderer's walk over the key window with its rows, reported per screen with what it painted.
// Beside it, in the same run, cairo and pango painting the same numbers of filled rectangles,
// text runs and pictures directly on a canvas of the same size: the difference is the walk's cost.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "bench/HomePageBench.h"
#include "core/records/HomeCategoryModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewRenderer.h"

namespace {

using homebench::kHeight;
using homebench::kWidth;

constexpr int kCategories = 20;
constexpr int kVideos = 10;
constexpr double kScale = 2;

// Both canvases are megabytes: kept on the heap between screens, so that neither side measures
// the allocator handing pages back to the system and faulting them in again.
const bool kHeapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();

// The home page in the key window, filled.
struct Environment : homebench::HomePageWindow {
    Environment() {
        page->homeCategoryListDidComplete(HomeCategoryModel::fromJson(homebench::categoryData(kCategories, kVideos)),
                                          std::nullopt, true);
        foundation::RunLoop::main().advance(5);
    }
};

// What one home page render paints, measured once.
ui::ViewRenderer::Stats homeStats() {
    static const ui::ViewRenderer::Stats stats = [] {
        Environment env;
        ui::ViewRenderer renderer;
        renderer.renderKeyWindow(kScale);
        return renderer.stats();
    }();
    return stats;
}

void BM_RenderHomePage(benchmark::State& state) {
    Environment env;
    if (env.page->recommendTableView().numberOfRowsInSection(0) != kCategories + 1) {
        state.SkipWithError("the rows were not filled");
        return;
    }
    ui::ViewRenderer renderer;
    renderer.renderKeyWindow(kScale);  // fonts and pictures read once
    for (auto _ : state) {
        ui::Bitmap pixels = renderer.renderKeyWindow(kScale);
        benchmark::DoNotOptimize(pixels.bytes().data());
    }
    state.counters["screens_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["fills"] = static_cast<double>(renderer.stats().fills);
    state.counters["texts"] = static_cast<double>(renderer.stats().texts);
    state.counters["images"] = static_cast<double>(renderer.stats().images);
}

// The same numbers of shapes, text runs and pictures painted straight onto a canvas, and the
// canvas turned into the same kind of pixels.
void BM_CairoSameShapesDirectly(benchmark::State& state) {
    const ui::ViewRenderer::Stats stats = homeStats();
    const int w = static_cast<int>(kWidth * kScale), h = static_cast<int>(kHeight * kScale);
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fontMap);
    PangoFontDescription* font = pango_font_description_from_string("sans-serif 15px");
    // A picture like the renderer's: drawn once into, then painted many times.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    {
        cairo_t* p = cairo_create(picture);
        cairo_set_source_rgba(p, 0.2, 0.6, 0.9, 1);
        cairo_paint(p);
        cairo_destroy(p);
    }
    const std::string text = "第1讲 物质的变化和性质";
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        // The screen's opaque background first, then the rest of the shapes as rows of tiles.
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_paint(cr);
        for (std::size_t i = 1; i < stats.fills; ++i) {
            cairo_set_source_rgba(cr, 0.9, 0.5, 0.2, 1);
            cairo_rectangle(cr, static_cast<double>(i % 8) * 40, static_cast<double>(i % 50) * 11, 40, 11);
            cairo_fill(cr);
        }
        for (std::size_t i = 0; i < stats.texts; ++i) {
            pango_cairo_update_context(cr, context);
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, font);
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_move_to(cr, 10, static_cast<double>(i % 25) * 22);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        }
        for (std::size_t i = 0; i < stats.images; ++i) {
            cairo_save(cr);
            cairo_translate(cr, static_cast<double>(i % 4) * 80, static_cast<double>(i % 8) * 64);
            cairo_rectangle(cr, 0, 0, 64, 64);
            cairo_clip(cr);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        // The renderer hands back unpremultiplied RGBA: the same pass over the pixels.
        ui::Bitmap pixels(w, h);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        auto& bytes = pixels.bytes();
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = row[x], a = p >> 24;
                if (a == 0) continue;
                std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (a != 255) {
                    const auto un = [a](std::uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
                    r = un(r), g = un(g), b = un(b);
                }
                std::uint8_t* out = &bytes[(static_cast<std::size_t>(y) * w + x) * 4];
                out[0] = static_cast<std::uint8_t>(r);
                out[1] = static_cast<std::uint8_t>(g);
                out[2] = static_cast<std::uint8_t>(b);
                out[3] = static_cast<std::uint8_t>(a);
            }
        }
        cairo_surface_destroy(surface);
        benchmark::DoNotOptimize(bytes.data());
    }
    cairo_surface_destroy(picture);
    pango_font_description_free(font);
    g_object_unref(context);
    g_object_unref(fontMap);
    state.counters["screens_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["fills"] = static_cast<double>(stats.fills);
    state.counters["texts"] = static_cast<double>(stats.texts);
    state.counters["images"] = static_cast<double>(stats.images);
}

BENCHMARK(BM_RenderHomePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoSameShapesDirectly)->Unit(benchmark::kMillisecond);

}  // namespace
