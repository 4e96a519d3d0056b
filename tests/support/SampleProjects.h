// The projects that ship with the sources (README's sample site, the
// tutorials and the templates) are built through the model by tests: the
// pieces they are made of (pages, placed objects, shadings, rich text,
// pictures drawn pixel by pixel) and the check that a committed project
// holds what the model builds. QEL_WRITE_FIXTURES=1 writes the project and
// its pictures instead of only reading them.
#pragma once

#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/content/text/Text.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "platform/gdi/Gdi.h"
#include "support/DumpedPages.h"
#include "support/ProjectFiles.h"
#include "support/TestPaths.h"
#include "tools/qeltool/ProjectDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace sample {

// ---- Pictures -----------------------------------------------------------
// A picture's pixel colour at (x, y), the top row 0.
using PixelColour = std::function<COLORREF(int x, int y)>;

// A picture of `width` x `height` whose pixels `colour` gives, saved as
// PNG: the samples draw their pictures this way so that they need no files
// from elsewhere.
inline bool SavePicture(const std::string& path, int width, int height, const PixelColour& colour) {
    BITMAPINFO info{};
    info.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return false;
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            // Rows run bottom-up; a pixel is 0x00RRGGBB.
            pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)] =
                0xFF000000u | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 |
                uint32_t(GetBValue(c));
        }
    const BOOL saved = ::SaveBitmapPng(bitmap, path.c_str());
    ::DeleteObject(bitmap);
    return saved != FALSE;
}

inline int Mix(int a, int b, double t) {
    return int(std::lround(a + (b - a) * t));
}

// `t` of the way from colour `a` to colour `b`.
inline COLORREF MixColour(COLORREF a, COLORREF b, double t) {
    return RGB(Mix(GetRValue(a), GetRValue(b), t), Mix(GetGValue(a), GetGValue(b), t),
               Mix(GetBValue(a), GetBValue(b), t));
}

// A picture a project ships beside it.
struct Picture {
    const char* file;
    int width;
    int height;
    PixelColour colour;
};

// ---- Pages and objects --------------------------------------------------
inline CQELScene* NewPage(const char* name, const char* title) {
    auto* page = new CQELScene;
    page->SetName(name, -1);
    page->SetTitle(title);
    page->SetSlot(0, CQELObject::GetAt(0));
    page->SetUsedCount(1);
    return page;
}

// The object of `geometry` (both named `name`) centred on (x, y).
inline CQELObject* Place(CQELScene* page, CQELGeometry* geometry, const std::string& name, double x,
                         double y) {
    geometry->SetName(name.c_str());
    auto* object = new CQELObject;
    object->SetName(name.c_str());
    object->SetGeometry(geometry);
    object->SetViewPosition(x, y);
    page->AddObject(object);
    return object;
}

inline CQELAttribute* Fill(const char* name, COLORREF colour) {
    auto* shading = new CQELAttribute;
    shading->SetName(name);
    shading->SetKind(CQELAttribute::kFillFlat);
    shading->SetColor(0, colour);
    return shading;
}

// A fill that runs from `left` to `right` across the shape.
inline CQELAttribute* SideGradient(const char* name, COLORREF left, COLORREF right) {
    CQELAttribute* shading = Fill(name, left);
    shading->SetKind(CQELAttribute::kFillLinear);
    shading->SetColor(1, right);
    return shading;
}

inline CQELGeometry* Box(int width, int height, COLORREF stroke, int strokeWidth) {
    auto* box = new CQELRect(width, height);
    box->SetStrokeColor(stroke);
    box->SetStrokeWidth(strokeWidth);
    return box;
}

inline CQELGeometry* RoundedBox(int width, int height, int radius, COLORREF stroke,
                                int strokeWidth) {
    auto* box = new CQELRect(width, height);
    box->SetRadii(radius, radius);
    box->SetStrokeColor(stroke);
    box->SetStrokeWidth(strokeWidth);
    box->RecalcBounds();
    return box;
}

// The picture `file` of `folder` shown `width` x `height`.
inline CQELSprite* PictureOf(const std::string& folder, const char* file, int width, int height) {
    auto* picture = new CQELSprite;
    picture->SetImage(new CImage((folder + file).c_str(), -1, TRUE, FALSE), 0);
    picture->SetBoundRect(RECT{-width / 2, -height / 2, width - width / 2, height - height / 2});
    return picture;
}

// Rich text of `width` x `height`: `header` holds the font and colour
// tables, `body` the text after them.
inline CQELText* RichText(const std::string& header, const std::string& body, int width,
                          int height) {
    auto* text = new CQELText(CQELText::kKindRichText);
    text->SetStreamFormat(CQELText::kStreamRTF);
    text->AppendText(0, ("{\\rtf1\\ansi" + header + body + "}").c_str());
    text->SetSize(width, height);
    return text;
}

// An RTF colour table of `colours`, each \cfN naming entry N (from 1).
inline std::string ColourTable(const std::vector<COLORREF>& colours) {
    std::string table = "{\\colortbl ;";
    for (COLORREF colour : colours)
        table += "\\red" + std::to_string(GetRValue(colour)) + "\\green" +
                 std::to_string(GetGValue(colour)) + "\\blue" + std::to_string(GetBValue(colour)) +
                 ";";
    return table + "}";
}

// A bold title of one line in `face`, its box measured from its words as
// the Title Editor leaves it (a published title fills its box).
inline CQELText* Title(const char* text, const char* face, int size, COLORREF colour) {
    auto* title = new CQELText(CQELText::kKindTitle);
    title->SetFontFace(face);
    title->SetFontSize(size);
    title->SetEffects(CQELText::kEffectBold);
    title->SetTextColor(colour);
    title->AppendText(0, text);
    title->UpdateFontMetrics(nullptr, 0);
    return title;
}

// The object of `geometry` with its left edge at `left`, centred on `y`.
inline CQELObject* PlaceFromLeft(CQELScene* page, CQELGeometry* geometry, const std::string& name,
                                 double left, double y) {
    return Place(page, geometry, name, left + geometry->GetWidth() / 2.0, y);
}

// `object` opens `page` when clicked, `label` its link's title.
inline void LinkToPage(CQELObject* object, CQELScene* page, const char* label) {
    object->SetLinkKind(1);
    object->SetLinkPage(page);
    object->SetLinkFlags(CQELObject::kLinkOn | CQELObject::kLinkWriteTitle);
    object->SetLinkTitle(label);
}

// A page's background: `colour`, and the picture `tile` repeated over it
// when one is given.
inline void SetBackground(CQELScene* page, COLORREF colour, CImage* tile = nullptr) {
    CQELAttribute background;
    background.SetKind(tile ? CQELAttribute::kFillImageTiled : CQELAttribute::kFillFlat);
    background.SetColor(0, colour);
    background.SetImage(tile);
    page->SetBackgroundFromShading(&background);
}

// ---- The committed project ----------------------------------------------
// The source tree's root, from the fixture folder ctest names.
inline std::string SourceFolder() {
    return FixtureFolder() + "/../../";
}

// Builds the project with `build` (which receives the project's folder,
// ending with a separator) and checks that the committed `project` holds
// what it builds and loads with its `pictures` beside it; with
// QEL_WRITE_FIXTURES=1 the pictures and the project are written first.
// Answers the built project's dump in `built`.
inline void ExpectProjectHoldsBuilt(const std::string& project,
                                    const std::vector<Picture>& pictures,
                                    const std::function<void(const std::string&)>& build,
                                    std::string& built) {
    const std::string folder = std::filesystem::path(project).parent_path().string() + "/";
    if (WritingFixtures()) {
        std::filesystem::create_directories(folder);
        for (const Picture& picture : pictures)
            ASSERT_TRUE(
                SavePicture(folder + picture.file, picture.width, picture.height, picture.colour))
                << picture.file;
    }
    const ProjectDumpParts contents{.settings = false};
    CQELMain::ResetModelForTests();
    build(folder);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Every object keeps the name it was given: a name given twice would
    // have been replaced by a made-up one.
    static const std::regex madeUp("obj[0-9]+");
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        const CQELObject* object = CQELObject::GetAt(i);
        EXPECT_FALSE(object && std::regex_match(object->GetName(), madeUp))
            << object->GetName() << ": a name given to two objects";
    }
    built = DumpProjectJson(0, kCurrentFileVersion, contents);
    if (WritingFixtures()) {
        ASSERT_EQ(SaveProjectFile(project.c_str(), kCurrentFileVersion, kDocumentRelativePaths),
                  kResultOk);
        // A load sets words that a built project leaves unset: the file is
        // saved once more as a load leaves it.
        DWORD flags = 0;
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(project.c_str(), 0, nullptr, &flags), kResultOk);
        ASSERT_EQ(SaveProjectFile(project.c_str(), kCurrentFileVersion, flags), kResultOk);
    }
    CQELMain::ResetModelForTests();
    DWORD flags = 0;
    ASSERT_EQ(LoadProjectFile(project.c_str(), 0, nullptr, &flags), kResultOk) << project;
    EXPECT_EQ(DumpProjectJson(0, kCurrentFileVersion, contents), built)
        << project << ": rerun with QEL_WRITE_FIXTURES=1";
    for (const Picture& picture : pictures) {
        CTempImage image((folder + picture.file).c_str(), -1, FALSE);
        EXPECT_TRUE(image.IsLoaded()) << picture.file;
    }
}

} // namespace sample
