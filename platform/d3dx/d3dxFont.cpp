#include "platform/d3dx/d3dxFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/sys/utf8.h"

namespace d3dx {

namespace {

constexpr std::int32_t kFirstAtlasSize = 256;
constexpr std::int32_t kMaxAtlasSize = 4096;
// Cells larger than this could not keep one glyph in the largest atlas.
constexpr std::int32_t kMaxHeight = 1024;
constexpr std::int32_t kGlyphPadding = 1;  // empty texels between glyphs, so filtering never bleeds

// The character at `p` (before `end`), moving `p` past it, as the
// program's one UTF-8 reader reads it.
std::uint32_t nextCharacter(const char*& p, const char* end) {
    const utf8::Character c = utf8::decode(std::string_view(p, std::size_t(end - p)), 0);
    p += c.length;
    return c.codePoint;
}

// Whether the face has a glyph of its own for the character.
bool faceHas(FT_Face face, std::uint32_t c) { return FT_Get_Char_Index(face, c) != 0; }

// The pattern fontconfig matches for a family, weight and slant (null when
// fontconfig cannot start); the caller destroys it.
FcPattern* facePattern(const FontDesc& desc) {
    if (!FcInit()) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(desc.faceName.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, desc.weight >= 700 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, desc.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The font file for a family, weight and slant, by fontconfig's best match.
bool matchFile(const FontDesc& desc, std::string* file, int* index, std::string* family) {
    FcPattern* pattern = facePattern(desc);
    if (!pattern) return false;
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    FcChar8* name = nullptr;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
            *family = reinterpret_cast<const char*>(name);
    }
    FcPatternDestroy(match);
    return found;
}

// The file of the face fontconfig ranks first for a family, weight and
// slant among those that have the character; false when none has it.
bool fallbackFile(const FontDesc& desc, std::uint32_t c, std::string* file, int* index) {
    FcPattern* pattern = facePattern(desc);
    if (!pattern) return false;
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted) return false;
    bool found = false;
    for (int i = 0; i < sorted->nfont && !found; ++i) {
        FcCharSet* characters = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch ||
            !FcCharSetHasChar(characters, c) || FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &path) != FcResultMatch)
            continue;
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        found = true;
    }
    FcFontSetDestroy(sorted);
    return found;
}

}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_F26Dot6 emSize = 0;  // the char size every face of the font is set to
    // Faces opened for characters the font's own face lacks, by file and index.
    struct Fallback {
        std::string file;
        int index = 0;
        FT_Face face = nullptr;
    };
    std::vector<Fallback> fallbacks;
    ~Impl() {
        for (Fallback& f : fallbacks) FT_Done_Face(f.face);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    // The face to render a character from: the font's own when it has the
    // character (or no other face has it, so that the font's own box shows),
    // else the first face fontconfig offers that has it, at the same size.
    FT_Face faceFor(const FontDesc& desc, std::uint32_t c) {
        if (c < 0x20 || faceHas(face, c)) return face;
        for (const Fallback& f : fallbacks)
            if (faceHas(f.face, c)) return f.face;
        std::string file;
        int index = 0;
        if (!fallbackFile(desc, c, &file, &index)) return face;
        for (const Fallback& f : fallbacks)
            if (f.file == file && f.index == index) return face;  // open already, and lacking it after all
        FT_Face opened = nullptr;
        if (FT_New_Face(library, file.c_str(), index, &opened) != 0) return face;
        if (!FT_IS_SCALABLE(opened) || FT_Set_Char_Size(opened, 0, emSize, 72, 72) != 0) {
            FT_Done_Face(opened);
            return face;
        }
        FT_Select_Charmap(opened, FT_ENCODING_UNICODE);
        fallbacks.push_back({file, index, opened});
        return faceHas(opened, c) ? opened : face;
    }
};

std::unique_ptr<Font> Font::Create(const FontDesc& desc, std::string* error) {
    if (desc.height <= 0 || desc.height > kMaxHeight) {
        if (error) *error = "font height out of range: " + std::to_string(desc.height);
        return nullptr;
    }
    std::string file, family;
    int index = 0;
    if (!matchFile(desc, &file, &index, &family)) {
        if (error) *error = "no font file for " + desc.faceName;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0 || FT_New_Face(impl->library, file.c_str(), index, &impl->face) != 0 ||
        !FT_IS_SCALABLE(impl->face)) {
        if (error) *error = "cannot open font file " + file;
        return nullptr;
    }
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    // The cell is GDI's: the Windows ascent and descent of the OS/2 table
    // when there is one, else the face's own.
    const FT_Face face = impl->face;
    double ascender = face->ascender, descender = -double(face->descender);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWinAscent > 0) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
    }
    if (ascender + descender <= 0 || face->units_per_EM == 0) {
        if (error) *error = "font file without metrics: " + file;
        return nullptr;
    }
    const double em = desc.height * double(face->units_per_EM) / (ascender + descender);
    impl->emSize = FT_F26Dot6(std::lround(em * 64.0));
    if (FT_Set_Char_Size(face, 0, impl->emSize, 72, 72) != 0) {
        if (error) *error = "font file cannot be scaled: " + file;
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font(desc, std::move(impl)));
    font->file_ = file;
    font->family_ = family;
    font->ascent_ = static_cast<std::int32_t>(std::lround(ascender * em / face->units_per_EM));
    return font;
}

Font::Font(const FontDesc& desc, std::unique_ptr<Impl> impl) : desc_(desc), impl_(std::move(impl)) {
    atlas_.width = atlas_.height = kFirstAtlasSize;
    atlas_.pixels.assign(std::size_t(kFirstAtlasSize) * kFirstAtlasSize, 0);
    atlas_.version = 1;
}

Font::~Font() = default;

const Font::Glyph& Font::glyph(std::uint32_t c) {
    const auto [known, inserted] = glyphs_.try_emplace(c);
    Glyph& g = known->second;
    if (!inserted) return g;
    ++rendered_;
    const FT_Face face = impl_->faceFor(desc_, c);
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return g;
    const FT_GlyphSlot slot = face->glyph;
    g.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<std::int32_t>(bitmap.width);
    g.height = static_cast<std::int32_t>(bitmap.rows);
    if (!place(g.width, g.height, &g.x, &g.y)) {
        g.width = g.height = 0;
        return g;
    }
    const int pitch = bitmap.pitch;
    for (std::int32_t row = 0; row < g.height; ++row) {
        const std::uint8_t* source =
            pitch >= 0 ? bitmap.buffer + row * pitch : bitmap.buffer + (g.height - 1 - row) * -pitch;
        std::memcpy(&atlas_.pixels[std::size_t(g.y + row) * atlas_.width + g.x], source, std::size_t(g.width));
    }
    ++atlas_.version;
    return g;
}

// Shelf packing: left to right along the current shelf, a new shelf below
// when the row is full, a larger atlas when the image is.
bool Font::place(std::int32_t width, std::int32_t height, std::int32_t* x, std::int32_t* y) {
    const std::int32_t w = width + kGlyphPadding, h = height + kGlyphPadding;
    for (;;) {
        if (w > atlas_.width) {
            if (atlas_.width >= kMaxAtlasSize) return false;
            grow();
            continue;
        }
        if (shelfX_ + w > atlas_.width) {
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h > atlas_.height) {
            if (atlas_.height >= kMaxAtlasSize) return false;
            grow();
            continue;
        }
        *x = shelfX_;
        *y = shelfY_;
        shelfX_ += w;
        shelfHeight_ = std::max(shelfHeight_, h);
        return true;
    }
}

// Doubles both sides; glyphs keep their texel positions (their UVs change).
void Font::grow() {
    const std::int32_t width = atlas_.width * 2, height = atlas_.height * 2;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height, 0);
    for (std::int32_t row = 0; row < atlas_.height; ++row)
        std::memcpy(&pixels[std::size_t(row) * width], &atlas_.pixels[std::size_t(row) * atlas_.width],
                    std::size_t(atlas_.width));
    atlas_.pixels = std::move(pixels);
    atlas_.width = width;
    atlas_.height = height;
    ++atlas_.version;
}

// The advance sum of one line up to its last non-space character.
std::int32_t Font::lineWidth(const char* begin, const char* end) {
    while (end > begin && end[-1] == ' ') --end;
    std::int32_t width = 0;
    for (const char* p = begin; p < end;) {
        const std::uint32_t c = nextCharacter(p, end);
        if (c != '\r') width += glyph(c).advance;
    }
    return width;
}

FontRect Font::Measure(const char* text, std::int32_t count) {
    FontRect rect;
    if (!text || count <= 0) return rect;
    const char* end = text + count;
    std::int32_t lines = 0, width = 0;
    for (const char* line = text; line <= end;) {
        const char* stop = std::find(line, end, '\n');
        width = std::max(width, lineWidth(line, stop));
        ++lines;
        if (stop == end) break;
        line = stop + 1;
    }
    rect.right = width;
    rect.bottom = lines * desc_.height;
    return rect;
}

void Font::Layout(const char* text, std::int32_t count, const FontRect& rect, std::uint32_t format,
                  std::vector<GlyphQuad>* out) {
    out->clear();
    if (!text || count <= 0) return;
    const char* end = text + count;
    std::int32_t top = rect.top;
    for (const char* line = text; line <= end; top += desc_.height) {
        const char* stop = std::find(line, end, '\n');
        std::int32_t pen = rect.left;
        if (format & DT_CENTER) pen += (rect.right - rect.left - lineWidth(line, stop)) / 2;
        for (const char* p = line; p < stop;) {
            const std::uint32_t c = nextCharacter(p, stop);
            if (c == '\r') continue;
            const Glyph& g = glyph(c);
            if (g.width > 0) {
                GlyphQuad q;
                q.x0 = pen + g.left;
                q.y0 = top + ascent_ - g.top;
                q.x1 = q.x0 + g.width;
                q.y1 = q.y0 + g.height;
                q.u0 = g.x;
                q.v0 = g.y;
                q.u1 = g.x + g.width;
                q.v1 = g.y + g.height;
                out->push_back(q);
            }
            pen += g.advance;
        }
        if (stop == end) break;
        line = stop + 1;
    }
}

}  // namespace d3dx
