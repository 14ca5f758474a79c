#include "platform/ui/FontEngine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Drawing.h"

namespace ui {

namespace {

// The packaged fonts, from their Debian packages (fonts-wqy-microhei, fonts-noto-color-emoji).
constexpr std::array kFontFiles = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                   "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"};

// Every family falls back to the packaged fonts in this order; outlines are drawn unhinted, a bold
// face the font lacks is made bold by emboldening, and a font of pictures (the emoji's) is scaled
// from the size of its pictures to the size asked for.
constexpr const char* kFontRules = R"(<?xml version="1.0"?>
<fontconfig>
  <alias binding="same">
    <family>sans-serif</family>
    <prefer><family>WenQuanYi Micro Hei</family><family>Noto Color Emoji</family></prefer>
  </alias>
  <match target="font">
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix>
          <name>pixelsizefixupfactor</name><double>0</double>
          <double>0</double><name>pixelsizefixupfactor</name>
        </matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
</fontconfig>
)";

bool packagedFontFilesPresent() {
    return std::all_of(kFontFiles.begin(), kFontFiles.end(), [](const char* file) {
        std::error_code ec;
        return std::filesystem::is_regular_file(file, ec);
    });
}

// A font configuration holding the packaged fonts only; null when one of their files is missing.
FcConfig* packagedFonts(const Drawing& lib) {
    if (!packagedFontFilesPresent()) return nullptr;
    FcConfig* config = lib.FcConfigCreate();
    if (!config) return nullptr;
    bool ok = lib.FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontRules), FcTrue) &&
              lib.FcConfigBuildFonts(config);
    for (const char* file : kFontFiles)
        ok = ok && lib.FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file));
    if (!ok) {
        lib.FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

std::atomic<FontEngine*> gOpened{nullptr};
std::atomic<bool> gMissing{false};  // the engine cannot be made: the fixed metric measures

// The advances of font_advances.json by size, weight and character: {"fonts": [{"size": 14,
// "bold": false, "advances": {"数": 14336, ...}}]}.
using KnownAdvances = std::map<std::tuple<double, bool, char32_t>, int>;

KnownAdvances readKnownAdvances() {
    KnownAdvances known;
    if (!packagedFontFilesPresent()) return known;
    const auto file = foundation::Bundle::readResource("font_advances", "json");
    if (!file) return known;
    const auto json = nlohmann::json::parse(*file, nullptr, false);
    if (!json.is_object() || !json.contains("fonts") || !json["fonts"].is_array()) return known;
    for (const auto& font : json["fonts"]) {
        if (!font.is_object() || !font.value("size", nlohmann::json()).is_number() || !font.contains("advances") ||
            !font["advances"].is_object())
            continue;
        const double size = font["size"].get<double>();
        const bool bold = font.value("bold", false);
        for (const auto& [character, advance] : font["advances"].items()) {
            std::size_t pos = 0;
            const char32_t cp = text::decodeUtf8(character, pos);
            if (pos != character.size() || !advance.is_number_integer()) continue;
            known.emplace(std::make_tuple(size, bold, cp), advance.get<int>());
        }
    }
    return known;
}

}  // namespace

struct FontEngine::AdvanceTable {
    std::array<int, 128> ascii;
    std::unordered_map<char32_t, int> others;
    AdvanceTable() { ascii.fill(-1); }
};

FontEngine* FontEngine::shared() {
    static FontEngine* const engine = [] {
        FontEngine* made = drawing().ok() ? new FontEngine() : nullptr;
        gOpened.store(made, std::memory_order_release);
        gMissing.store(!made, std::memory_order_release);
        return made;
    }();
    return engine;
}

FontEngine* FontEngine::opened() { return gOpened.load(std::memory_order_acquire); }

void FontEngine::openInBackground() {
    // Joined by a reset (a test's end) and when the process ends: an exit while the thread works
    // tears down what it is using. The exit's join comes late: handlers the libraries register on
    // the thread (a shaper's tables freed at exit) run before it.
    struct Opener {
        std::thread thread;
        ~Opener() {
            if (thread.joinable()) thread.join();
        }
    };
    static Opener opener{std::thread([] {
        // The packaged font's face is read by its first measure.
        if (FontEngine* engine = shared()) Measuring(*engine).advance(U'\u4E2D', Font::systemFont(17));
    })};
    static const foundation::StateReset reset("ui::FontEngine::openInBackground", [] {
        if (opener.thread.joinable()) opener.thread.join();
    });
}

std::optional<int> FontEngine::knownAdvance(char32_t cp, const Font& font) {
    static const KnownAdvances known = readKnownAdvances();
    if (gMissing.load(std::memory_order_acquire)) return std::nullopt;
    const auto it = known.find(std::make_tuple(font.size, font.bold, cp));
    if (it == known.end()) return std::nullopt;
    return it->second;
}

FontEngine::FontEngine() {
    const Drawing& lib = *drawing().value();
    // Ours is the process's font configuration: the font map's own start-up then finds one and
    // does not read the system's.
    FcConfig* config = packagedFonts(lib);
    if (config) lib.FcConfigSetCurrent(config);
    fontMap_ = lib.pango_cairo_font_map_new();
    if (config) {
        lib.pango_fc_font_map_set_config(reinterpret_cast<PangoFcFontMap*>(fontMap_), config);
        lib.FcConfigDestroy(config);  // the font map and the current configuration keep their own references
    }
    context_ = lib.pango_font_map_create_context(fontMap_);
    configure(context_);
    probe_ = lib.pango_layout_new(context_);
    PangoAttrList* attrs = plainShaping();
    lib.pango_layout_set_attributes(probe_, attrs);
    lib.pango_attr_list_unref(attrs);
}

void FontEngine::configure(PangoContext* context) const {
    const Drawing& lib = *drawing().value();
    cairo_font_options_t* options = lib.cairo_font_options_create();
    lib.cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    lib.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    lib.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    lib.pango_cairo_context_set_font_options(context, options);
    lib.cairo_font_options_destroy(options);
    // Positions in fractions of a point, the same at any scale the picture is drawn at.
    lib.pango_context_set_round_glyph_positions(context, FALSE);
}

const PangoFontDescription* FontEngine::description(const Font& font) {
    const std::lock_guard lock(descriptionsMutex_);
    const auto key = std::make_tuple(font.size, font.bold);
    auto it = descriptions_.find(key);
    if (it != descriptions_.end()) return it->second;
    const Drawing& lib = *drawing().value();
    PangoFontDescription* desc = lib.pango_font_description_new();
    lib.pango_font_description_set_family(desc, "sans-serif");
    lib.pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    lib.pango_font_description_set_absolute_size(desc, std::max(1.0, font.size) * PANGO_SCALE);
    descriptions_.emplace(key, desc);
    return desc;
}

PangoAttrList* FontEngine::plainShaping() const {
    const Drawing& lib = *drawing().value();
    PangoAttrList* attrs = lib.pango_attr_list_new();
    lib.pango_attr_list_insert(attrs, lib.pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"));
    return attrs;
}

int FontEngine::measure(char32_t cp, const Font& font) {
    char utf8[4];
    int n = 0;
    if (cp < 0x80) {
        utf8[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        utf8[n++] = static_cast<char>(0xC0 | (cp >> 6));
        utf8[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        utf8[n++] = static_cast<char>(0xE0 | (cp >> 12));
        utf8[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        utf8[n++] = static_cast<char>(0xF0 | (cp >> 18));
        utf8[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        utf8[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    const Drawing& lib = *drawing().value();
    lib.pango_layout_set_font_description(probe_, description(font));
    lib.pango_layout_set_text(probe_, utf8, n);
    PangoRectangle logical;
    lib.pango_layout_get_extents(probe_, nullptr, &logical);
    return logical.width;
}

FontEngine::Measuring::Measuring(FontEngine& engine) : lock_(engine.mutex_), engine_(engine) {}

int FontEngine::Measuring::advance(char32_t cp, const Font& font) {
    const auto key = std::make_tuple(font.size, font.bold);
    if (!last_ || key != lastKey_) {
        auto& table = engine_.tables_[key];
        if (!table) table = std::make_unique<AdvanceTable>();
        last_ = table.get();
        lastKey_ = key;
    }
    if (cp < 0x80) {
        int& known = last_->ascii[cp];
        if (known < 0) known = engine_.measure(cp, font);
        return known;
    }
    auto it = last_->others.find(cp);
    if (it == last_->others.end()) it = last_->others.emplace(cp, engine_.measure(cp, font)).first;
    return it->second;
}

}  // namespace ui
