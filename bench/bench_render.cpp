// The home page, filled from a reply of 20 categories, drawn to pixels at twice its points: the
// renderer's walk over the key window with its rows, reported per screen with what it painted.
// Beside it, in the same run, cairo and pango painting the same numbers of filled rectangles,
// text runs and pictures directly on a canvas of the same size: the difference is the walk's cost.
// Last, the whole picture `shot` writes (paint and PNG file) against its physical floor: cairo
// painting the same numbers of shapes, runs and pictures, and libpng writing the same picture
// once at the same setting (zlib level 3, the SUB filter). And `shot` as the program runs it: the
// application's CPU per picture of its home page, against blitting the same picture onto a canvas
// and encoding it once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>
#include <png.h>
#include <time.h>
#include <unistd.h>

#include "bench/BenchProcess.h"
#include "bench/HomePageBench.h"
#include "core/records/HomeCategoryModel.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"

namespace {

using homebench::kHeight;
using homebench::kWidth;

constexpr int kCategories = 20;
constexpr int kVideos = 10;
constexpr double kScale = 2;

// The home page in the key window, filled.
struct Environment : homebench::HomePageWindow {
    Environment() {
        page->homeCategoryListDidComplete(HomeCategoryModel::fromJson(homebench::categoryData(kCategories, kVideos)),
                                          true);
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
    state.counters["screens_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["fills"] = static_cast<double>(renderer.stats().fills);
    state.counters["texts"] = static_cast<double>(renderer.stats().texts);
    state.counters["images"] = static_cast<double>(renderer.stats().images);
}

// A frame of the window: the home page painted onto the window's canvas, as the window paints
// after a turn that changed something; and a frame of its list being dragged (the list moved by a
// finger's step, laid out again, painted). The window's own copy to the display is not counted.
void BM_WindowFrameHomePage(benchmark::State& state) {
    Environment env;
    ui::ViewRenderer renderer;
    renderer.paintKeyWindowCanvas(kScale);
    for (auto _ : state) {
        env.window->setNeedsDisplay();
        ui::View::runPendingPasses();
        auto canvas = renderer.paintKeyWindowCanvas(kScale);
        benchmark::DoNotOptimize(canvas);
    }
}

void BM_WindowFrameDraggedList(benchmark::State& state) {
    Environment env;
    ui::TableView& table = env.page->recommendTableView();
    const double lowest = table.maxContentOffset().y;
    if (lowest < 100) {
        state.SkipWithError("the list does not scroll");
        return;
    }
    ui::ViewRenderer renderer;
    renderer.paintKeyWindowCanvas(kScale);
    double y = 0, step = 6;  // a finger's step between two frames of a brisk drag
    for (auto _ : state) {
        if (y + step > lowest || y + step < 0) step = -step;
        y += step;
        table.setContentOffset({table.contentOffset().x, y});
        ui::View::runPendingPasses();
        auto canvas = renderer.paintKeyWindowCanvas(kScale);
        benchmark::DoNotOptimize(canvas);
    }
}

// Cairo and pango directly: the same numbers of shapes, text runs and pictures as the home page's
// render, painted straight onto a canvas.
class DirectPainter {
public:
    explicit DirectPainter(const ui::ViewRenderer::Stats& stats) : stats_(stats) {
        fontMap_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(fontMap_);
        font_ = pango_font_description_from_string("sans-serif 15px");
        // A picture like the renderer's: drawn once into, then painted many times.
        picture_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        cairo_t* p = cairo_create(picture_);
        cairo_set_source_rgba(p, 0.2, 0.6, 0.9, 1);
        cairo_paint(p);
        cairo_destroy(p);
    }
    ~DirectPainter() {
        cairo_surface_destroy(picture_);
        pango_font_description_free(font_);
        g_object_unref(context_);
        g_object_unref(fontMap_);
    }
    DirectPainter(const DirectPainter&) = delete;
    DirectPainter& operator=(const DirectPainter&) = delete;

    void paint(cairo_surface_t* surface) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        // The screen's opaque background first, then the rest of the shapes as rows of tiles.
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_paint(cr);
        for (std::size_t i = 1; i < stats_.fills; ++i) {
            cairo_set_source_rgba(cr, 0.9, 0.5, 0.2, 1);
            cairo_rectangle(cr, static_cast<double>(i % 8) * 40, static_cast<double>(i % 50) * 11, 40, 11);
            cairo_fill(cr);
        }
        for (std::size_t i = 0; i < stats_.texts; ++i) {
            pango_cairo_update_context(cr, context_);
            PangoLayout* layout = pango_layout_new(context_);
            pango_layout_set_font_description(layout, font_);
            pango_layout_set_text(layout, text_.data(), static_cast<int>(text_.size()));
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_move_to(cr, 10, static_cast<double>(i % 25) * 22);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        }
        for (std::size_t i = 0; i < stats_.images; ++i) {
            cairo_save(cr);
            cairo_translate(cr, static_cast<double>(i % 4) * 80, static_cast<double>(i % 8) * 64);
            cairo_rectangle(cr, 0, 0, 64, 64);
            cairo_clip(cr);
            cairo_set_source_surface(cr, picture_, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }

private:
    ui::ViewRenderer::Stats stats_;
    PangoFontMap* fontMap_;
    PangoContext* context_;
    PangoFontDescription* font_;
    cairo_surface_t* picture_;
    const std::string text_ = "第1讲 物质的变化和性质";
};

// Unpremultiplied RGBA of one canvas row, as the renderer hands its pixels back.
void rgbaRow(const std::uint32_t* row, int w, std::uint8_t* out) {
    for (int x = 0; x < w; ++x, out += 4) {
        const std::uint32_t p = row[x], a = p >> 24;
        std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a != 255 && a != 0) {
            const auto un = [a](std::uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
            r = un(r), g = un(g), b = un(b);
        }
        out[0] = static_cast<std::uint8_t>(r);
        out[1] = static_cast<std::uint8_t>(g);
        out[2] = static_cast<std::uint8_t>(b);
        out[3] = static_cast<std::uint8_t>(a);
    }
}

// The same numbers of shapes, text runs and pictures painted straight onto a canvas, and the
// canvas turned into the same kind of pixels.
void BM_CairoSameShapesDirectly(benchmark::State& state) {
    const ui::ViewRenderer::Stats stats = homeStats();
    const int w = static_cast<int>(kWidth * kScale), h = static_cast<int>(kHeight * kScale);
    DirectPainter painter(stats);
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        painter.paint(surface);
        // The renderer hands back unpremultiplied RGBA: the same pass over the pixels.
        ui::Bitmap pixels(w, h);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        auto& bytes = pixels.bytes();
        for (int y = 0; y < h; ++y)
            rgbaRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), w,
                    &bytes[static_cast<std::size_t>(y) * w * 4]);
        cairo_surface_destroy(surface);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["screens_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["fills"] = static_cast<double>(stats.fills);
    state.counters["texts"] = static_cast<double>(stats.texts);
    state.counters["images"] = static_cast<double>(stats.images);
}

// libpng directly: the canvas as an 8-bit RGBA PNG file in one pass, row by row, at the setting
// `shot` writes with.
bool writeBarePNG(cairo_surface_t* surface, const char* path) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    volatile bool written = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 3);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            rgbaRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), w,
                    row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The whole picture of `shot`: the home page painted by the process's kept renderer and written
// as a PNG file. Beside it the floor of that work: cairo painting the same numbers of shapes onto
// a kept canvas, and one libpng pass writing the same picture (the home page's pixels, so that
// both compress the same image) at the same setting. Each iteration runs both, each going first in
// turn; medians in ms, ratio = shot / (cairo + libpng), and the range of the per-pair ratios.
void BM_ShotVsCairoPaintAndOnePngWrite(benchmark::State& state) {
    const ui::ViewRenderer::Stats stats = homeStats();  // measured in a key window of its own
    Environment env;
    const int w = static_cast<int>(kWidth * kScale), h = static_cast<int>(kHeight * kScale);
    const auto folder = std::filesystem::temp_directory_path();
    const auto ours = folder / ("bench-shot-" + std::to_string(getpid()) + ".png");
    const auto theirs = folder / ("bench-bare-" + std::to_string(getpid()) + ".png");
    DirectPainter painter(stats);
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // The home page's picture as a canvas of its own, premultiplied as cairo keeps it.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    {
        ui::ViewRenderer renderer;
        const ui::Bitmap pixels = renderer.renderKeyWindow(kScale);
        if (pixels.width() != w || pixels.height() != h) return state.SkipWithError("the home page has another size");
        unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                const ui::Rgba p = pixels.pixel(x, y);
                const auto pre = [&](std::uint32_t c) { return (c * p.a + 127) / 255; };
                row[x] = (std::uint32_t{p.a} << 24) | (pre(p.r) << 16) | (pre(p.g) << 8) | pre(p.b);
            }
        }
        cairo_surface_mark_dirty(picture);
    }
    // Fonts and pictures read once on both sides.
    if (const auto first = ui::ViewRenderer::writeKeyWindowPNG(ours); !first.ok())
        return state.SkipWithError(first.error().message.c_str());
    painter.paint(canvas);
    if (!writeBarePNG(picture, theirs.c_str())) return state.SkipWithError("libpng could not write");

    std::vector<double> shot, bare;
    for (auto _ : state) {
        const bool oursFirst = shot.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            if ((k == 0) == oursFirst) {
                const bool ok = ui::ViewRenderer::writeKeyWindowPNG(ours).ok();
                shot.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                benchmark::DoNotOptimize(ok);
            } else {
                painter.paint(canvas);
                const bool ok = writeBarePNG(picture, theirs.c_str());
                bare.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                benchmark::DoNotOptimize(ok);
            }
        }
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < shot.size() && i < bare.size(); ++i) ratios.push_back(shot[i] / bare[i]);
    std::error_code ec;
    state.counters["ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    state.counters["ms_cairo_libpng"] = median(bare);
    state.counters["ms_shot"] = median(shot);
    state.counters["png_kb_cairo_libpng"] = static_cast<double>(std::filesystem::file_size(theirs, ec)) / 1024;
    state.counters["png_kb_shot"] = static_cast<double>(std::filesystem::file_size(ours, ec)) / 1024;
    state.counters["ratio"] = median(shot) / median(bare);
    cairo_surface_destroy(canvas);
    cairo_surface_destroy(picture);
    std::filesystem::remove(ours, ec);
    std::filesystem::remove(theirs, ec);
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A PNG file read into a canvas of its own (premultiplied, as cairo keeps it); null when unreadable.
cairo_surface_t* readPNG(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return nullptr;
    image.format = PNG_FORMAT_BGRA;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height));
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!png_image_finish_read(&image, nullptr, data, stride, nullptr)) {
        png_image_free(&image);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    for (png_uint_32 y = 0; y < image.height; ++y) {
        unsigned char* p = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (png_uint_32 x = 0; x < image.width; ++x, p += 4)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((p[c] * p[3] + 127) / 255);
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// `shot` as the program runs it: the application on the held clock against the sample service,
// past the tutorial to its home page, writing kShots pictures, its CPU less that of the same run
// writing none, per picture. Beside it, in this process, the floor of the same picture: its pixels
// (read back from the program's file) blitted onto a kept canvas and written by one libpng pass at
// the same setting. Each iteration runs a pair of the program's runs and kShots floors; counters:
// medians in ms, ratio = program / floor, and the range of the per-iteration ratios.
void BM_ShotInTheProgramVsBlitAndEncode(benchmark::State& state) {
    namespace fs = std::filesystem;
    constexpr int kShots = 40;
    std::string pattern = (fs::temp_directory_path() / "vellora-bench-shot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no temporary folder");
    const fs::path dir = pattern;
    {
        benchprocess::SampleService service(dir, VELLORA_SOURCE_DIR);
        if (service.address.empty()) return state.SkipWithError("the sample service did not start");
        const fs::path picture = dir / "home.png", bare = dir / "bare.png";
        const auto script = [&](int shots) {
            const fs::path path = dir / ("shots" + std::to_string(shots) + ".txt");
            std::ofstream out(path);
            out << "wait 4\ndrag -400 0\nwait 2\n";
            for (int i = 0; i < shots; ++i) out << "shot " << picture.string() << "\n";
            return path;
        };
        const fs::path none = script(0), some = script(kShots);
        int round = 0;
        const auto runApp = [&](const fs::path& commands) {
            const fs::path home = dir / ("home" + std::to_string(round++));
            fs::create_directories(home);
            return benchprocess::run(
                {(benchprocess::buildDir() / "vellora").string(), "--held-clock", "--script", commands.string()},
                {"VELLORA_SERVICE=" + service.address, "VELLORA_HOME=" + home.string()}, dir / "app.out");
        };
        cairo_surface_t* canvas = nullptr;
        cairo_surface_t* pixels = nullptr;
        std::vector<double> program, floor, ratios;
        for (auto _ : state) {
            const bool noneFirst = program.size() % 2 == 0;
            const auto first = runApp(noneFirst ? none : some), second = runApp(noneFirst ? some : none);
            if (!first.ok || !second.ok) {
                state.SkipWithError("the application did not run its script");
                break;
            }
            program.push_back(((noneFirst ? second : first).cpuMs - (noneFirst ? first : second).cpuMs) / kShots);
            if (!pixels) {
                pixels = readPNG(picture);
                if (!pixels) {
                    state.SkipWithError("the program's picture could not be read");
                    break;
                }
                canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(pixels),
                                                    cairo_image_surface_get_height(pixels));
            }
            std::vector<double> each;
            for (int i = 0; i < kShots; ++i) {
                const double t0 = threadCpuMs();
                cairo_t* cr = cairo_create(canvas);
                cairo_set_source_surface(cr, pixels, 0, 0);
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                cairo_paint(cr);
                cairo_destroy(cr);
                cairo_surface_flush(canvas);
                const bool ok = writeBarePNG(canvas, bare.c_str());
                each.push_back(threadCpuMs() - t0);
                benchmark::DoNotOptimize(ok);
            }
            floor.push_back(median(each));
            ratios.push_back(program.back() / floor.back());
        }
        if (canvas) cairo_surface_destroy(canvas);
        if (pixels) cairo_surface_destroy(pixels);
        if (!ratios.empty()) {
            state.counters["ms_program_per_shot"] = median(program);
            state.counters["ms_blit_and_encode"] = median(floor);
            state.counters["ratio"] = median(program) / median(floor);
            state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
            state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

BENCHMARK(BM_RenderHomePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameHomePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameDraggedList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoSameShapesDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShotVsCairoPaintAndOnePngWrite)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShotInTheProgramVsBlitAndEncode)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
