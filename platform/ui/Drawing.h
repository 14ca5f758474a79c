#pragma once
// The drawing libraries (cairo, pango and its cairo binding, fontconfig), opened with dlopen when
// text is first measured or drawn, so that a process that shows no text loads none of them (nor
// the X11 and GLib libraries they pull in). Internal to platform/ui: the headers give the types, and every
// call goes through the table of functions resolved here.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "platform/foundation/ErrorFwd.h"

namespace ui {

// Each function we call: its library and its name.
#define VELLORA_DRAWING_FUNCTIONS(X)                    \
    X(cairo, cairo_arc)                                 \
    X(cairo, cairo_clip)                                \
    X(cairo, cairo_clip_extents)                        \
    X(cairo, cairo_close_path)                          \
    X(cairo, cairo_create)                              \
    X(cairo, cairo_destroy)                             \
    X(cairo, cairo_fill)                                \
    X(cairo, cairo_font_options_create)                 \
    X(cairo, cairo_font_options_destroy)                \
    X(cairo, cairo_font_options_set_antialias)          \
    X(cairo, cairo_font_options_set_hint_metrics)       \
    X(cairo, cairo_font_options_set_hint_style)         \
    X(cairo, cairo_get_group_target)                    \
    X(cairo, cairo_get_matrix)                          \
    X(cairo, cairo_get_source)                          \
    X(cairo, cairo_identity_matrix)                     \
    X(cairo, cairo_image_surface_create)                \
    X(cairo, cairo_image_surface_get_data)              \
    X(cairo, cairo_image_surface_get_height)            \
    X(cairo, cairo_image_surface_get_stride)            \
    X(cairo, cairo_image_surface_get_width)             \
    X(cairo, cairo_line_to)                             \
    X(cairo, cairo_move_to)                             \
    X(cairo, cairo_new_sub_path)                        \
    X(cairo, cairo_paint)                               \
    X(cairo, cairo_paint_with_alpha)                    \
    X(cairo, cairo_pattern_set_extend)                  \
    X(cairo, cairo_pattern_set_filter)                  \
    X(cairo, cairo_pop_group_to_source)                 \
    X(cairo, cairo_push_group)                          \
    X(cairo, cairo_rectangle)                           \
    X(cairo, cairo_restore)                             \
    X(cairo, cairo_rotate)                              \
    X(cairo, cairo_save)                                \
    X(cairo, cairo_scale)                               \
    X(cairo, cairo_set_line_cap)                        \
    X(cairo, cairo_set_line_join)                       \
    X(cairo, cairo_set_line_width)                      \
    X(cairo, cairo_set_operator)                        \
    X(cairo, cairo_set_source_rgba)                     \
    X(cairo, cairo_set_source_surface)                  \
    X(cairo, cairo_stroke)                              \
    X(cairo, cairo_surface_destroy)                     \
    X(cairo, cairo_surface_flush)                       \
    X(cairo, cairo_surface_mark_dirty)                  \
    X(cairo, cairo_surface_status)                      \
    X(cairo, cairo_translate)                           \
    X(cairo, cairo_user_to_device)                      \
    X(fontconfig, FcConfigAppFontAddFile)               \
    X(fontconfig, FcConfigBuildFonts)                   \
    X(fontconfig, FcConfigCreate)                       \
    X(fontconfig, FcConfigDestroy)                      \
    X(fontconfig, FcConfigParseAndLoadFromMemory)       \
    X(fontconfig, FcConfigSetCurrent)                   \
    X(gobject, g_object_unref)                          \
    X(pango, pango_attr_font_features_new)              \
    X(pango, pango_attr_font_desc_new)                  \
    X(pango, pango_attr_foreground_alpha_new)           \
    X(pango, pango_attr_foreground_new)                 \
    X(pango, pango_attr_list_insert)                    \
    X(pango, pango_attr_list_new)                       \
    X(pango, pango_attr_list_unref)                     \
    X(pango, pango_attr_underline_new)                  \
    X(pango, pango_font_description_free)               \
    X(pango, pango_font_description_new)                \
    X(pango, pango_font_description_set_absolute_size)  \
    X(pango, pango_font_description_set_family)         \
    X(pango, pango_font_description_set_weight)         \
    X(pango, pango_context_set_round_glyph_positions)   \
    X(pango, pango_font_map_create_context)             \
    X(pango, pango_layout_get_extents)                  \
    X(pango, pango_layout_new)                          \
    X(pango, pango_layout_set_attributes)               \
    X(pango, pango_layout_set_ellipsize)                \
    X(pango, pango_layout_set_font_description)         \
    X(pango, pango_layout_set_text)                     \
    X(pango, pango_layout_set_width)                    \
    X(pangoft2, pango_fc_font_map_set_config)           \
    X(pangocairo, pango_cairo_context_set_font_options) \
    X(pangocairo, pango_cairo_font_map_new)             \
    X(pangocairo, pango_cairo_show_layout)              \
    X(pangocairo, pango_cairo_update_context)

struct Drawing {
#define VELLORA_DRAWING_MEMBER(library, name) decltype(&::name) name = nullptr;
    VELLORA_DRAWING_FUNCTIONS(VELLORA_DRAWING_MEMBER)
#undef VELLORA_DRAWING_MEMBER
};

// The error of drawing libraries that cannot be loaded: a library or a function is missing.
inline constexpr char kDrawingErrorDomain[] = "Drawing";

// The functions (never null), the libraries loaded on the first call (from any thread); an error
// with the reason when a library or a function cannot be had.
const foundation::Result<const Drawing*>& drawing();

}  // namespace ui
