#pragma once
// The fonts text is measured and drawn with: pango over a font configuration of our own that holds
// the packaged fonts only (WenQuanYi Micro Hei for every script it covers, Noto Color Emoji for
// emoji), unhinted, with glyph positions left unrounded and kerning and ligatures off. A line so
// drawn is exactly as wide as the sum of its characters' advances, so layout (TextMeasure) adds up
// advances and the renderer draws what it measured, on any machine with those packages.
//
// The drawing libraries are loaded by the first use. Without them (or without the packaged fonts'
// files) nothing is measured here: `shared()` answers null and TextMeasure keeps a fixed metric.
// A program can have them loaded on a thread of its own (`openInBackground`) while it shows its
// first screen, whose few texts are measured from the advances known ahead (the resource
// font_advances.json: the packaged fonts' advances, as the engine measures them, of the characters
// listed there).
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "platform/ui/Font.h"

typedef struct _PangoAttrList PangoAttrList;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

namespace ui {

class FontEngine {
    struct AdvanceTable;

public:
    // Advances are counted in pango units: 1/1024 point.
    static constexpr int kUnitsPerPoint = 1024;

    // The engine of the process, made on first use (from any thread); null without the libraries.
    // A use while another thread makes it waits for it.
    static FontEngine* shared();
    // The engine once it has been made; null before (never waits, never makes it).
    static FontEngine* opened();
    // Makes the engine on a thread of its own (the first call only), with the packaged font read.
    static void openInBackground();
    // The advance of `cp` in `font` known ahead of the engine, in pango units; none when it is not
    // listed or the packaged fonts are missing.
    static std::optional<int> knownAdvance(char32_t cp, const Font& font);

    // Measures under the engine's lock, a font's advances cached for the life of the process.
    class Measuring {
    public:
        explicit Measuring(FontEngine& engine);
        // Advance of `cp` drawn in `font`, in pango units.
        int advance(char32_t cp, const Font& font);

    private:
        std::unique_lock<std::mutex> lock_;
        FontEngine& engine_;
        AdvanceTable* last_ = nullptr;
        std::tuple<double, bool> lastKey_{-1.0, false};
    };

    // What the renderer draws with: the font map, a context set up as measured, the description of
    // a font, and the attributes that turn kerning and ligatures off (a new list, to unref).
    PangoFontMap* fontMap() const { return fontMap_; }
    void configure(PangoContext* context) const;
    const PangoFontDescription* description(const Font& font);
    PangoAttrList* plainShaping() const;

    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

private:
    FontEngine();
    ~FontEngine() = default;  // made once, kept for the life of the process

    int measure(char32_t cp, const Font& font);

    std::mutex mutex_;  // the advances and the probe
    std::mutex descriptionsMutex_;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoLayout* probe_ = nullptr;
    std::map<std::tuple<double, bool>, PangoFontDescription*> descriptions_;
    std::map<std::tuple<double, bool>, std::unique_ptr<AdvanceTable>> tables_;
};

}  // namespace ui
