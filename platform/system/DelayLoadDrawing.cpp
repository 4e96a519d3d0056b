// The drawing libraries' functions that platform/gdi calls: Cairo for
// coverage masks and glyph outlines, Pango for shaping and font choice,
// FreeType for a realised font's tables and advances, and the object system
// of GLib beneath Pango. Runs that draw no text and no curve (a dump, a
// resave, an SVG publish) never open them.
#include "platform/system/DelayLoad.h"

#include <fontconfig/fontconfig.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

namespace {

// The file names follow the major versions of the headers above.
static_assert(FC_MAJOR == 2 && CAIRO_VERSION_MAJOR == 1 && PANGO_VERSION_MAJOR == 1 &&
              FREETYPE_MAJOR == 2 && GLIB_MAJOR_VERSION == 2);
// The number in the file name belongs to the binary interface, not to the release: the headers of
// Cairo 1 go with libcairo.so.2, so the assertion above compares with 1 while the name says 2.
// With constinit the compiler refuses an initialiser that would need code at start-up, so the
// object is ready even for a call made while the globals of other files are still being built. The
// cairo_ft_ pair below is exported by this library too, although it hands out a FreeType face.
// Each lock needs its unlock, and the face may be used only between the two.
constinit DelayLoadedLibrary cairoLibrary{"libcairo.so.2"};
// The 1.0 in the name is the interface version and the last 0 the binary one, so neither changes
// without headers to match. The two get_type functions serve the macros of the Pango headers:
// PANGO_CAIRO_FONT(font) calls pango_cairo_font_get_type and gives the result to
// g_type_check_instance_cast of the object library. They must stay in the list even when a search
// of the sources finds no direct call. The scaled font from pango_cairo_font_get_scaled_font
// remains the property of the Pango font, so a caller must hold that font, or a reference of its
// own, for as long as it draws with it.
constinit DelayLoadedLibrary pangoCairoLibrary{"libpangocairo-1.0.so.0"};
// Ownership differs from call to call here. pango_itemize_with_base_dir returns a list whose items
// the caller owns, and pango_reorder_items returns a second list over the same items: three items
// make two lists for g_list_free, but only three calls of pango_item_free. An attribute given to
// pango_attr_list_insert belongs to the list from then on and goes with it. A PangoLanguage is
// shared and is not freed by the caller. Start index and length count bytes of UTF-8 rather than
// characters, so a text of one e with an acute accent has length 2.
constinit DelayLoadedLibrary pangoLibrary{"libpango-1.0.so.0"};
// Font maps, contexts and fonts of Pango are reference-counted objects of this library, so they
// are released with g_object_unref. Items, glyph strings, font descriptions and attribute lists
// are not objects and have release functions of their own in the Pango list; since g_object_unref
// takes a plain gpointer, the compiler does not notice when one of them is passed to it. The two
// type checks are reached through header macros. The cast only logs a warning for a wrong type and
// returns the pointer unchanged, whereas the is_a check gives an answer to branch on, which is
// false for null.
constinit DelayLoadedLibrary gObjectLibrary{"libgobject-2.0.so.0"};
// GLib is a file of its own beneath the object library. List nodes that Pango allocates must be
// released by the same copy of GLib that made them; because this is the name under which Pango's
// own dependency is loaded, the dynamic linker returns the copy in memory instead of a second one.
// g_list_free releases just the nodes, so the items of a list have to be freed first, as no
// pointer to them is left afterwards. It accepts null, which is how GLib writes an empty list,
// while g_error_free needs an actual error.
constinit DelayLoadedLibrary gLibLibrary{"libglib-2.0.so.0"};
// The headers of FreeType 2 go with the binary number 6. Nothing in the list below opens a font
// file: the functions work on an FT_Face that exists already, such as the one
// cairo_ft_scaled_font_lock_face returns, so both libraries have to share one copy of FreeType,
// and this common file name gives them that. FT_Get_Char_Index returns 0 for a character the font
// lacks. FT_Get_Advance writes 16.16 fixed point for a scaled advance, so 12.5 pixels arrive as
// 819200, but whole font units under FT_LOAD_NO_SCALE. A table from FT_Get_Sfnt_Table belongs to
// the face and must not be freed.
constinit DelayLoadedLibrary freeTypeLibrary{"libfreetype.so.6"};
// The headers of Fontconfig 2 go with the binary number 1. The pattern and the object set given to
// FcFontList stay with the caller, and the font set it returns is the caller's as well, so a query
// ends in three destroy calls. Strings and character sets read by the FcPatternGet functions still
// belong to the pattern: copy what is needed before FcFontSetDestroy. The object set is filled by
// one FcObjectSetAdd for each property, a call with a fixed parameter list; a variadic function
// such as FcObjectSetBuild could not be forwarded by a definition that names its arguments.
constinit DelayLoadedLibrary fontconfigLibrary{"libfontconfig.so.1"};

} // namespace

// clang-format off
QEL_DELAY_LOADED(cairoLibrary, void, cairo_close_path, (cairo_t* cr), (cr))
QEL_DELAY_LOADED(cairoLibrary, cairo_path_t*, cairo_copy_path, (cairo_t* cr), (cr))
QEL_DELAY_LOADED(cairoLibrary, cairo_t*, cairo_create, (cairo_surface_t* target), (target))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_destroy, (cairo_t* cr), (cr))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_fill, (cairo_t* cr), (cr))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_font_face_destroy, (cairo_font_face_t* font_face), (font_face))
QEL_DELAY_LOADED(cairoLibrary, cairo_font_face_t*, cairo_font_face_reference, (cairo_font_face_t* font_face), (font_face))
QEL_DELAY_LOADED(cairoLibrary, cairo_font_options_t*, cairo_font_options_create, (), ())
QEL_DELAY_LOADED(cairoLibrary, void, cairo_font_options_destroy, (cairo_font_options_t* options), (options))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_font_options_set_antialias, (cairo_font_options_t* options, cairo_antialias_t antialias), (options, antialias))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_font_options_set_hint_metrics, (cairo_font_options_t* options, cairo_hint_metrics_t hint_metrics), (options, hint_metrics))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_font_options_set_hint_style, (cairo_font_options_t* options, cairo_hint_style_t hint_style), (options, hint_style))
QEL_DELAY_LOADED(cairoLibrary, int, cairo_format_stride_for_width, (cairo_format_t format, int width), (format, width))
QEL_DELAY_LOADED(cairoLibrary, FT_Face, cairo_ft_scaled_font_lock_face, (cairo_scaled_font_t* scaled_font), (scaled_font))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_ft_scaled_font_unlock_face, (cairo_scaled_font_t* scaled_font), (scaled_font))
QEL_DELAY_LOADED(cairoLibrary, cairo_scaled_font_t*, cairo_get_scaled_font, (cairo_t* cr), (cr))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_glyph_path, (cairo_t* cr, const cairo_glyph_t* glyphs, int num_glyphs), (cr, glyphs, num_glyphs))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_identity_matrix, (cairo_t* cr), (cr))
QEL_DELAY_LOADED(cairoLibrary, cairo_surface_t*, cairo_image_surface_create, (cairo_format_t format, int width, int height), (format, width, height))
QEL_DELAY_LOADED(cairoLibrary, cairo_surface_t*, cairo_image_surface_create_for_data, (unsigned char* data, cairo_format_t format, int width, int height, int stride), (data, format, width, height, stride))
QEL_DELAY_LOADED(cairoLibrary, unsigned char*, cairo_image_surface_get_data, (cairo_surface_t* surface), (surface))
QEL_DELAY_LOADED(cairoLibrary, int, cairo_image_surface_get_stride, (cairo_surface_t* surface), (surface))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_line_to, (cairo_t* cr, double x, double y), (cr, x, y))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_matrix_init_identity, (cairo_matrix_t* matrix), (matrix))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_matrix_transform_distance, (const cairo_matrix_t* matrix, double* dx, double* dy), (matrix, dx, dy))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_move_to, (cairo_t* cr, double x, double y), (cr, x, y))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_new_path, (cairo_t* cr), (cr))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_path_destroy, (cairo_path_t* path), (path))
QEL_DELAY_LOADED(cairoLibrary, cairo_surface_t*, cairo_recording_surface_create, (cairo_content_t content, const cairo_rectangle_t* extents), (content, extents))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_rectangle, (cairo_t* cr, double x, double y, double width, double height), (cr, x, y, width, height))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_rotate, (cairo_t* cr, double angle), (cr, angle))
QEL_DELAY_LOADED(cairoLibrary, cairo_scaled_font_t*, cairo_scaled_font_create, (cairo_font_face_t* font_face, const cairo_matrix_t* font_matrix, const cairo_matrix_t* ctm, const cairo_font_options_t* options), (font_face, font_matrix, ctm, options))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_scaled_font_destroy, (cairo_scaled_font_t* scaled_font), (scaled_font))
QEL_DELAY_LOADED(cairoLibrary, cairo_font_face_t*, cairo_scaled_font_get_font_face, (cairo_scaled_font_t* scaled_font), (scaled_font))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_scaled_font_get_font_matrix, (cairo_scaled_font_t* scaled_font, cairo_matrix_t* font_matrix), (scaled_font, font_matrix))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_scaled_font_get_scale_matrix, (cairo_scaled_font_t* scaled_font, cairo_matrix_t* scale_matrix), (scaled_font, scale_matrix))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_scaled_font_glyph_extents, (cairo_scaled_font_t* scaled_font, const cairo_glyph_t* glyphs, int num_glyphs, cairo_text_extents_t* extents), (scaled_font, glyphs, num_glyphs, extents))
QEL_DELAY_LOADED(cairoLibrary, cairo_status_t, cairo_scaled_font_status, (cairo_scaled_font_t* scaled_font), (scaled_font))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_antialias, (cairo_t* cr, cairo_antialias_t antialias), (cr, antialias))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_fill_rule, (cairo_t* cr, cairo_fill_rule_t fill_rule), (cr, fill_rule))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_font_face, (cairo_t* cr, cairo_font_face_t* font_face), (cr, font_face))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_font_matrix, (cairo_t* cr, const cairo_matrix_t* matrix), (cr, matrix))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_font_options, (cairo_t* cr, const cairo_font_options_t* options), (cr, options))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_line_cap, (cairo_t* cr, cairo_line_cap_t line_cap), (cr, line_cap))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_line_join, (cairo_t* cr, cairo_line_join_t line_join), (cr, line_join))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_line_width, (cairo_t* cr, double width), (cr, width))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_miter_limit, (cairo_t* cr, double limit), (cr, limit))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_set_scaled_font, (cairo_t* cr, const cairo_scaled_font_t* scaled_font), (cr, scaled_font))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_show_glyphs, (cairo_t* cr, const cairo_glyph_t* glyphs, int num_glyphs), (cr, glyphs, num_glyphs))
QEL_DELAY_LOADED(cairoLibrary, cairo_status_t, cairo_status, (cairo_t* cr), (cr))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_stroke, (cairo_t* cr), (cr))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_surface_destroy, (cairo_surface_t* surface), (surface))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_surface_flush, (cairo_surface_t* surface), (surface))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_surface_mark_dirty, (cairo_surface_t* surface), (surface))
QEL_DELAY_LOADED(cairoLibrary, cairo_status_t, cairo_surface_status, (cairo_surface_t* surface), (surface))
QEL_DELAY_LOADED(cairoLibrary, cairo_status_t, cairo_surface_write_to_png, (cairo_surface_t* surface, const char* filename), (surface, filename))
QEL_DELAY_LOADED(cairoLibrary, cairo_status_t, cairo_surface_write_to_png_stream, (cairo_surface_t* surface, cairo_write_func_t write_func, void* closure), (surface, write_func, closure))
QEL_DELAY_LOADED(cairoLibrary, void, cairo_translate, (cairo_t* cr, double tx, double ty), (cr, tx, ty))

QEL_DELAY_LOADED(pangoCairoLibrary, void, pango_cairo_context_set_font_options, (PangoContext* context, const cairo_font_options_t* options), (context, options))
QEL_DELAY_LOADED(pangoCairoLibrary, cairo_scaled_font_t*, pango_cairo_font_get_scaled_font, (PangoCairoFont* font), (font))
QEL_DELAY_LOADED(pangoCairoLibrary, GType, pango_cairo_font_get_type, (), ())
QEL_DELAY_LOADED(pangoCairoLibrary, GType, pango_cairo_font_map_get_type, (), ())
QEL_DELAY_LOADED(pangoCairoLibrary, PangoFontMap*, pango_cairo_font_map_new_for_font_type, (cairo_font_type_t fonttype), (fonttype))
QEL_DELAY_LOADED(pangoCairoLibrary, void, pango_cairo_font_map_set_resolution, (PangoCairoFontMap* fontmap, double dpi), (fontmap, dpi))

QEL_DELAY_LOADED(pangoLibrary, PangoAttribute*, pango_attr_font_features_new, (const char* features), (features))
QEL_DELAY_LOADED(pangoLibrary, void, pango_attr_list_insert, (PangoAttrList* list, PangoAttribute* attr), (list, attr))
QEL_DELAY_LOADED(pangoLibrary, PangoAttrList*, pango_attr_list_new, (), ())
QEL_DELAY_LOADED(pangoLibrary, void, pango_attr_list_unref, (PangoAttrList* list), (list))
QEL_DELAY_LOADED(pangoLibrary, PangoFont*, pango_context_load_font, (PangoContext* context, const PangoFontDescription* desc), (context, desc))
QEL_DELAY_LOADED(pangoLibrary, void, pango_context_set_base_dir, (PangoContext* context, PangoDirection direction), (context, direction))
QEL_DELAY_LOADED(pangoLibrary, void, pango_context_set_font_description, (PangoContext* context, const PangoFontDescription* desc), (context, desc))
QEL_DELAY_LOADED(pangoLibrary, void, pango_context_set_language, (PangoContext* context, PangoLanguage* language), (context, language))
QEL_DELAY_LOADED(pangoLibrary, void, pango_font_description_free, (PangoFontDescription* desc), (desc))
QEL_DELAY_LOADED(pangoLibrary, PangoFontDescription*, pango_font_description_new, (), ())
QEL_DELAY_LOADED(pangoLibrary, void, pango_font_description_set_absolute_size, (PangoFontDescription* desc, double size), (desc, size))
QEL_DELAY_LOADED(pangoLibrary, void, pango_font_description_set_family, (PangoFontDescription* desc, const char* family), (desc, family))
QEL_DELAY_LOADED(pangoLibrary, void, pango_font_description_set_style, (PangoFontDescription* desc, PangoStyle style), (desc, style))
QEL_DELAY_LOADED(pangoLibrary, void, pango_font_description_set_weight, (PangoFontDescription* desc, PangoWeight weight), (desc, weight))
QEL_DELAY_LOADED(pangoLibrary, gboolean, pango_font_has_char, (PangoFont* font, gunichar wc), (font, wc))
QEL_DELAY_LOADED(pangoLibrary, PangoContext*, pango_font_map_create_context, (PangoFontMap* fontmap), (fontmap))
QEL_DELAY_LOADED(pangoLibrary, void, pango_glyph_string_free, (PangoGlyphString* string), (string))
QEL_DELAY_LOADED(pangoLibrary, PangoGlyphString*, pango_glyph_string_new, (), ())
QEL_DELAY_LOADED(pangoLibrary, void, pango_item_free, (PangoItem* item), (item))
QEL_DELAY_LOADED(pangoLibrary, GList*, pango_itemize_with_base_dir, (PangoContext* context, PangoDirection base_dir, const char* text, int start_index, int length, PangoAttrList* attrs, PangoAttrIterator* cached_iter), (context, base_dir, text, start_index, length, attrs, cached_iter))
QEL_DELAY_LOADED(pangoLibrary, PangoLanguage*, pango_language_from_string, (const char* language), (language))
QEL_DELAY_LOADED(pangoLibrary, GList*, pango_reorder_items, (GList* items), (items))
QEL_DELAY_LOADED(pangoLibrary, void, pango_shape_with_flags, (const char* item_text, int item_length, const char* paragraph_text, int paragraph_length, const PangoAnalysis* analysis, PangoGlyphString* glyphs, PangoShapeFlags flags), (item_text, item_length, paragraph_text, paragraph_length, analysis, glyphs, flags))

QEL_DELAY_LOADED(gObjectLibrary, gpointer, g_object_ref, (gpointer object), (object))
QEL_DELAY_LOADED(gObjectLibrary, void, g_object_unref, (gpointer object), (object))
QEL_DELAY_LOADED(gObjectLibrary, GTypeInstance*, g_type_check_instance_cast, (GTypeInstance* instance, GType iface_type), (instance, iface_type))
QEL_DELAY_LOADED(gObjectLibrary, gboolean, g_type_check_instance_is_a, (GTypeInstance* instance, GType iface_type), (instance, iface_type))

QEL_DELAY_LOADED(gLibLibrary, void, g_error_free, (GError* error), (error))
QEL_DELAY_LOADED(gLibLibrary, void, g_list_free, (GList* list), (list))

QEL_DELAY_LOADED(freeTypeLibrary, FT_Error, FT_Get_Advance, (FT_Face face, FT_UInt gindex, FT_Int32 load_flags, FT_Fixed* padvance), (face, gindex, load_flags, padvance))
QEL_DELAY_LOADED(freeTypeLibrary, FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong charcode), (face, charcode))
QEL_DELAY_LOADED(freeTypeLibrary, void*, FT_Get_Sfnt_Table, (FT_Face face, FT_Sfnt_Tag tag), (face, tag))

// The font list of the font-name box.
QEL_DELAY_LOADED(fontconfigLibrary, FcBool, FcCharSetHasChar, (const FcCharSet* fcs, FcChar32 ucs4), (fcs, ucs4))
QEL_DELAY_LOADED(fontconfigLibrary, FcFontSet*, FcFontList, (FcConfig* config, FcPattern* p, FcObjectSet* os), (config, p, os))
QEL_DELAY_LOADED(fontconfigLibrary, void, FcFontSetDestroy, (FcFontSet* s), (s))
QEL_DELAY_LOADED(fontconfigLibrary, FcBool, FcObjectSetAdd, (FcObjectSet* os, const char* object), (os, object))
QEL_DELAY_LOADED(fontconfigLibrary, FcObjectSet*, FcObjectSetCreate, (), ())
QEL_DELAY_LOADED(fontconfigLibrary, void, FcObjectSetDestroy, (FcObjectSet* os), (os))
QEL_DELAY_LOADED(fontconfigLibrary, FcBool, FcPatternAddString, (FcPattern* p, const char* object, const FcChar8* s), (p, object, s))
QEL_DELAY_LOADED(fontconfigLibrary, FcPattern*, FcPatternCreate, (), ())
QEL_DELAY_LOADED(fontconfigLibrary, void, FcPatternDestroy, (FcPattern* p), (p))
QEL_DELAY_LOADED(fontconfigLibrary, FcResult, FcPatternGetBool, (const FcPattern* p, const char* object, int n, FcBool* b), (p, object, n, b))
QEL_DELAY_LOADED(fontconfigLibrary, FcResult, FcPatternGetCharSet, (const FcPattern* p, const char* object, int n, FcCharSet** c), (p, object, n, c))
QEL_DELAY_LOADED(fontconfigLibrary, FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int n, int* i), (p, object, n, i))
QEL_DELAY_LOADED(fontconfigLibrary, FcResult, FcPatternGetString, (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s))
// clang-format on
