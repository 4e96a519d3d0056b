// Whole pages rendered at both qualities and compared with golden pictures
// under tests/fixtures/render/, once through the page model and once through
// the test tool's `render` command on the saved project. Text is left out:
// its pixels depend on the installed fonts.
#include "imaging/ImageImpl.h"
#include "model/components/QELAttribute.h"
#include "model/content/text/Text.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"
#include "support/RenderGolden.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using render_golden::MatchesGolden;
using render_golden::RenderTarget;

namespace {

constexpr int kPageWidth = 160;
constexpr int kPageHeight = 120;
// Levels per channel by which a render may differ from its golden picture:
// the drawing libraries round a few edge pixels differently between builds.
constexpr int kTolerance = 3;

constexpr COLORREF kPageColour = RGB(245, 240, 225);
constexpr double kThirtyDegrees = 0.5235987755982988;

class PageRenderTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_page = AddDrawingPage(RECT{0, 0, kPageWidth, kPageHeight});
        SetPlainBackground(m_page, kPageColour);
    }
    void TearDown() override {
        CQELMain::Thread().antiAliasing = 1;
        ModelSettingsTest::TearDown();
    }

    // An object of the geometry with its box centred on (x, y), not yet on
    // a page.
    static CQELObject* Make(CQELGeometry* geometry, int x, int y, CQELAttribute* shading,
                            int lineWidth) {
        geometry->SetStrokeWidth(lineWidth);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetAttribute(shading);
        object->GetLayoutTransform().pox = x;
        object->GetLayoutTransform().poy = y;
        return object;
    }

    // The geometry placed on the page with its box centred on (x, y).
    CQELObject* Place(CQELGeometry* geometry, int x, int y, CQELAttribute* shading, int lineWidth) {
        CQELObject* object = Make(geometry, x, y, shading, lineWidth);
        m_page->AddObject(object);
        return object;
    }

    // A group object at (x, y) of the members, which stand where they were
    // made; not yet on a page.
    static CQELObject* Group(int x, int y, std::initializer_list<CQELObject*> members) {
        CQELGeometry* geometry = nullptr;
        auto* owner = new CQELObject(&geometry, nullptr);
        owner->GetLayoutTransform().pox = x;
        owner->GetLayoutTransform().poy = y;
        for (CQELObject* member : members)
            static_cast<CQELGroup*>(geometry)->AddMember(member);
        return owner;
    }

    // An image object of the picture at (x, y), enlarged by `scale`.
    CQELObject* PlacePicture(CImage* picture, int x, int y, double scale, int lineWidth) {
        auto* sprite = new CQELSprite();
        sprite->SetImage(picture);
        sprite->SetStrokeColor(RGB(200, 30, 30));
        CQELObject* object = Make(sprite, x, y, nullptr, lineWidth);
        object->GetLayoutTransform().scx = scale;
        object->GetLayoutTransform().scy = scale;
        m_page->AddObject(object);
        return object;
    }

    static CQELEllipse* Oval(int width, int height) {
        auto* ellipse = new CQELEllipse(0, 0);
        ellipse->SetSize(width, height);
        return ellipse;
    }

    static void Turn(CQELObject* object, double angle) {
        CTransformBlock& block = object->GetLayoutTransform();
        block.rot = angle;
        block.cos = std::cos(angle);
        block.sin = std::sin(angle);
    }

    static CQELAttribute* Shading(int32_t kind, DWORD first, DWORD second = 0) {
        auto* shading = new CQELAttribute();
        shading->SetKind(kind);
        shading->SetColor(0, first);
        shading->SetColor(1, second);
        return shading;
    }

    // A 16 x 16 picture of four coloured squares, saved beside the project so
    // that a saved project finds it again.
    CImage* Checker() {
        auto* image = new CImage();
        image->Create(16, 16, 24, -1);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool even = ((x / 8) + (y / 8)) % 2 == 0;
                image->SetPixelRGB(x, y, even ? 40 : 250, even ? 160 : 200, even ? 60 : 20);
            }
        return image;
    }

    // Boxes with each kind of fill, overlapping so that the order shows, a
    // rounded box and a turned box.
    void BuildBoxes() {
        Place(new CQELRect(60, 40), 35, 30, Shading(CQELAttribute::kFillFlat, RGB(30, 90, 200)), 2);
        CQELAttribute* gradient =
            Shading(CQELAttribute::kFillLinear, RGB(220, 40, 40), RGB(250, 220, 60));
        gradient->SetGradientPoint(0, POINT{0, 0});
        gradient->SetGradientPoint(1, POINT{0, 0});
        Place(new CQELRect(66, 40), 100, 30, gradient, 0);
        // Half transparent over the first two.
        Place(new CQELRect(60, 26), 68, 44,
              Shading(CQELAttribute::kFillFlat, (DWORD(128) << 24) | RGB(20, 160, 80)), 0);
        CQELAttribute* picture = Shading(CQELAttribute::kFillFlat, RGB(90, 90, 90));
        m_checker = Checker();
        picture->SetImageFill(m_checker);
        picture->SetKind(CQELAttribute::kFillImageTiled);
        Place(new CQELRect(50, 30), 30, 80, picture, 1);
        auto* rounded = new CQELRect(44, 26);
        rounded->SetRadii(10, 10);
        Place(rounded, 137, 70, Shading(CQELAttribute::kFillFlat, RGB(240, 150, 30)), 1);
        // Turned by 30 degrees: its edges are no longer on the pixel grid.
        Turn(Place(new CQELRect(36, 20), 137, 102,
                   Shading(CQELAttribute::kFillFlat, RGB(120, 40, 150)), 0),
             kThirtyDegrees);
    }

    // Ellipses with a flat and a radial fill, a path with a curve and a
    // closed star.
    void BuildCurves() {
        Place(Oval(40, 28), 40, 40, Shading(CQELAttribute::kFillFlat, RGB(60, 180, 220)), 2);
        CQELAttribute* radial =
            Shading(CQELAttribute::kFillRadial, RGB(255, 255, 255), RGB(40, 40, 160));
        radial->SetGradientPoint(0, POINT{0, 0});
        radial->SetGradientPoint(1, POINT{0, 0});
        Place(Oval(30, 30), 45, 85, radial, 0);
        auto* path = new CQELPath();
        path->RemoveAllPoints();
        path->AddPoint(POINT{-20, 12}, 0);
        path->AddPoint(POINT{0, -14}, 1);
        path->AddPoint(POINT{10, -14}, 16);
        path->AddPoint(POINT{20, 0}, 16);
        path->AddPoint(POINT{20, 12}, 6);
        Place(path, 115, 60, Shading(CQELAttribute::kFillFlat, RGB(200, 60, 120)), 1);
        Place(StarPolygon(), 115, 98, Shading(CQELAttribute::kFillFlat, RGB(250, 200, 0)), 1);
    }

    // A group of a box, a turned ellipse and an inner group of a star and a
    // half-transparent box that overlaps the outer box.
    void BuildGroups() {
        CQELObject* inner = Group(
            80, 88,
            {Make(StarPolygon(), 56, 90, Shading(CQELAttribute::kFillFlat, RGB(250, 200, 0)), 1),
             Make(new CQELRect(40, 22), 92, 84,
                  Shading(CQELAttribute::kFillFlat, (DWORD(128) << 24) | RGB(20, 160, 80)), 0)});
        CQELObject* turned =
            Make(Oval(44, 20), 112, 36, Shading(CQELAttribute::kFillFlat, RGB(230, 110, 30)), 2);
        Turn(turned, kThirtyDegrees);
        CQELObject* outer = Group(80, 60,
                                  {Make(new CQELRect(56, 36), 46, 40,
                                        Shading(CQELAttribute::kFillFlat, RGB(30, 90, 200)), 2),
                                   turned, inner});
        m_page->AddObject(outer);
    }

    // The same picture drawn as it is, enlarged with the re-render flag (the
    // renderer smooths it only at high quality), turned (always rendered)
    // and framed.
    void BuildImages() {
        m_checker = Checker();
        PlacePicture(m_checker, 24, 24, 1.0, 0);
        CQELObject* enlarged = PlacePicture(m_checker, 70, 34, 2.5, 0);
        enlarged->SetReRender(1);
        Turn(PlacePicture(m_checker, 124, 40, 2.0, 0), kThirtyDegrees);
        PlacePicture(m_checker, 40, 90, 2.0, 1);
        CQELObject* framedRendered = PlacePicture(m_checker, 110, 94, 1.5, 2);
        framedRendered->SetReRender(1);
    }

    static CQELPolygon* StarPolygon() {
        const POINT star[] = {{0, -18}, {5, -5},   {18, -5}, {8, 3},    {12, 16},
                              {0, 8},   {-12, 16}, {-8, 3},  {-18, -5}, {-5, -5}};
        auto* polygon = new CQELPolygon();
        polygon->SetOpen(FALSE);
        polygon->SetPoints(star, 10);
        return polygon;
    }

    void Render(bool high, RenderTarget& target) {
        CQELMain::Thread().antiAliasing = high ? 1 : 0;
        m_page->DrawOffscreen(target.dc(), RECT{0, 0, kPageWidth, kPageHeight},
                              RECT{0, 0, kPageWidth, kPageHeight}, FALSE);
    }

    CQELScene* m_page = nullptr;
    CImage* m_checker = nullptr;
};

int RunTool(const std::string& arguments) {
    const std::string command = std::string("'") + QELTOOL_PATH + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A render that the tool wrote, read back into a target for comparison.
bool LoadRender(const std::string& path, RenderTarget& target) {
    CTempImage picture(path.c_str(), -1, FALSE);
    if (!picture.IsLoaded() || picture.GetWidth() != target.width() ||
        picture.GetHeight() != target.height())
        return false;
    return picture.Draw(target.dc(), 0, 0, -1, -1, 0, 0) != 0;
}

} // namespace

TEST_F(PageRenderTest, BoxesWithEachFillMatchTheirGoldenPictures) {
    BuildBoxes();
    const struct {
        bool high;
        const char* golden;
    } cases[] = {{false, "boxes-plain.png"}, {true, "boxes-high.png"}};
    for (const auto& c : cases) {
        RenderTarget target(kPageWidth, kPageHeight);
        Render(c.high, target);
        EXPECT_TRUE(MatchesGolden(target, c.golden, kTolerance)) << c.golden;
    }
}

TEST_F(PageRenderTest, CurvesMatchTheirGoldenPictures) {
    BuildCurves();
    const struct {
        bool high;
        const char* golden;
    } cases[] = {{false, "curves-plain.png"}, {true, "curves-high.png"}};
    for (const auto& c : cases) {
        RenderTarget target(kPageWidth, kPageHeight);
        Render(c.high, target);
        EXPECT_TRUE(MatchesGolden(target, c.golden, kTolerance)) << c.golden;
    }
}

TEST_F(PageRenderTest, GroupsAndImagesMatchTheirGoldenPictures) {
    const struct {
        bool groups;
        bool high;
        const char* golden;
    } cases[] = {
        {true, false, "groups-plain.png"},
        {true, true, "groups-high.png"},
        {false, false, "images-plain.png"},
        {false, true, "images-high.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        TearDown();
        SetUp();
        if (c.groups)
            BuildGroups();
        else
            BuildImages();
        RenderTarget target(kPageWidth, kPageHeight);
        Render(c.high, target);
        EXPECT_TRUE(MatchesGolden(target, c.golden, kTolerance));
    }
}

// A three-stop cylinder fill runs along the axis the published SVG gradient
// takes from point 1 (its axes exchanged): colour 0 at both ends, colour 1
// half way. Each case samples the smoothed picture of a 60 x 60 box at its
// centre and near the middles of two opposite edges.
TEST_F(PageRenderTest, CylinderFillFollowsTheAxisOfItsSvgGradient) {
    constexpr COLORREF kEnds = RGB(255, 0, 0);
    constexpr COLORREF kMiddle = RGB(0, 255, 0);
    struct Case {
        POINT end;      // point 1
        POINT edges[2]; // offsets from the centre where the ends' colour lies
        POINT across;   // an offset along the stripe of colour 1
    };
    const Case cases[] = {
        {{45, 0}, {{0, -27}, {0, 27}}, {-27, 0}}, // top to bottom
        {{0, 45}, {{-27, 0}, {27, 0}}, {0, -27}}, // left to right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y);
        TearDown();
        SetUp();
        CQELAttribute* cylinder = Shading(CQELAttribute::kFillCylinder, kEnds, kMiddle);
        cylinder->SetGradientPoint(0, POINT{0, 0});
        cylinder->SetGradientPoint(1, c.end);
        Place(new CQELRect(60, 60), 80, 60, cylinder, 0);
        RenderTarget target(kPageWidth, kPageHeight);
        Render(true, target);
        const auto near = [](uint32_t pixel, COLORREF colour, int tolerance) {
            const int channels[3] = {int(GetRValue(colour)), int(GetGValue(colour)),
                                     int(GetBValue(colour))};
            for (int k = 0; k < 3; ++k)
                if (std::abs(int((pixel >> (16 - 8 * k)) & 0xFF) - channels[k]) > tolerance)
                    return false;
            return true;
        };
        // Within 3 pixels of an end the colour has moved at most a tenth of
        // the way; the stripe of colour 1 is exact to rounding.
        EXPECT_TRUE(near(target.Pixel(80, 60), kMiddle, 8)) << std::hex << target.Pixel(80, 60);
        EXPECT_TRUE(near(target.Pixel(80 + c.across.x, 60 + c.across.y), kMiddle, 8));
        for (const POINT& edge : c.edges) {
            const uint32_t pixel = target.Pixel(80 + edge.x, 60 + edge.y);
            EXPECT_TRUE(near(pixel, kEnds, 40)) << std::hex << pixel;
        }
    }
}

TEST_F(PageRenderTest, ToolRendersASavedProjectAsThePageModelDoes) {
    BuildBoxes();
    // The picture of the image fill goes beside the project.
    ImageSaveOptions png;
    ASSERT_TRUE(m_checker->SaveAs((m_folder->Path() + "checker.png").c_str(), png));
    const std::string project = m_folder->Path() + "boxes.qel";
    ASSERT_EQ(SaveProjectFile(project.c_str(), kCurrentFileVersion, 0), 0);
    const std::string quoted = "'" + project + "'";

    const struct {
        const char* arguments;
        const char* golden;
    } cases[] = {
        {"1 '%s' --quality plain", "boxes-plain.png"},
        {"1 '%s' --quality high", "boxes-high.png"},
        {"'%s' '%s' --quality high --scale 1", "boxes-high.png"}, // by name
    };
    for (const auto& c : cases) {
        const std::string out = m_folder->Path() + "render.png";
        char arguments[1024];
        if (std::string(c.arguments).rfind("'%s' '%s'", 0) == 0)
            std::snprintf(arguments, sizeof arguments, c.arguments, m_page->GetName(), out.c_str());
        else
            std::snprintf(arguments, sizeof arguments, c.arguments, out.c_str());
        ASSERT_EQ(RunTool("render " + quoted + " " + arguments), 0) << arguments;
        RenderTarget target(kPageWidth, kPageHeight);
        ASSERT_TRUE(LoadRender(out, target)) << arguments;
        EXPECT_TRUE(MatchesGolden(target, c.golden, kTolerance)) << arguments;
    }

    const std::string half = m_folder->Path() + "half.png";
    ASSERT_EQ(RunTool("render " + quoted + " 1 '" + half + "' --scale 0.5"), 0);
    CTempImage halfPicture(half.c_str(), -1, FALSE);
    ASSERT_TRUE(halfPicture.IsLoaded());
    EXPECT_EQ(halfPicture.GetWidth(), kPageWidth / 2);
    EXPECT_EQ(halfPicture.GetHeight(), kPageHeight / 2);

    // At twice the size the background covers the whole picture: every pixel
    // of the background at the page's own size, with its neighbours (away
    // from the edges of objects, which the scaled drawing places to within a
    // pixel), becomes four background pixels.
    const std::string one = m_folder->Path() + "one.png";
    const std::string twice = m_folder->Path() + "twice.png";
    ASSERT_EQ(RunTool("render " + quoted + " 1 '" + one + "' --quality plain"), 0);
    ASSERT_EQ(RunTool("render " + quoted + " 1 '" + twice + "' --quality plain --scale 2"), 0);
    RenderTarget small(kPageWidth, kPageHeight);
    RenderTarget large(2 * kPageWidth, 2 * kPageHeight);
    ASSERT_TRUE(LoadRender(one, small));
    ASSERT_TRUE(LoadRender(twice, large));
    const uint32_t background = small.Pixel(kPageWidth - 1, kPageHeight - 1);
    int compared = 0;
    int differing = 0;
    for (int y = 1; y + 1 < kPageHeight; ++y) {
        for (int x = 1; x + 1 < kPageWidth; ++x) {
            const uint32_t colour = small.Pixel(x, y);
            if (colour != background)
                continue;
            bool alike = true;
            for (int dy = -1; dy <= 1 && alike; ++dy)
                for (int dx = -1; dx <= 1 && alike; ++dx)
                    alike = small.Pixel(x + dx, y + dy) == colour;
            if (!alike)
                continue;
            ++compared;
            for (int part = 0; part < 4; ++part)
                if (large.Pixel(2 * x + part % 2, 2 * y + part / 2) != colour) {
                    ++differing;
                    break;
                }
        }
    }
    EXPECT_GT(compared, kPageWidth * kPageHeight / 4);
    EXPECT_EQ(differing, 0) << "of " << compared << " pixels";
}

TEST_F(PageRenderTest, ToolRendersSavedGroupsAndImageObjectsAsThePageModelDoes) {
    const struct {
        bool groups;
        const char* quality;
        const char* golden;
    } cases[] = {
        {true, "plain", "groups-plain.png"},
        {true, "high", "groups-high.png"},
        {false, "plain", "images-plain.png"},
        {false, "high", "images-high.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        TearDown();
        SetUp();
        if (c.groups) {
            BuildGroups();
        } else {
            BuildImages();
            // The project holds the picture by its file.
            ImageSaveOptions png;
            ASSERT_TRUE(m_checker->SaveAs((m_folder->Path() + "checker.png").c_str(), png));
        }
        const std::string project = m_folder->Path() + "page.qel";
        ASSERT_EQ(SaveProjectFile(project.c_str(), kCurrentFileVersion, 0), 0);
        const std::string out = m_folder->Path() + "render.png";
        ASSERT_EQ(RunTool("render '" + project + "' 1 '" + out + "' --quality " + c.quality), 0);
        RenderTarget target(kPageWidth, kPageHeight);
        ASSERT_TRUE(LoadRender(out, target));
        EXPECT_TRUE(MatchesGolden(target, c.golden, kTolerance));
    }
}

TEST_F(PageRenderTest, ToolRefusesBadArgumentsAndMissingPages) {
    const std::string project = m_folder->Path() + "empty.qel";
    ASSERT_EQ(SaveProjectFile(project.c_str(), kCurrentFileVersion, 0), 0);
    const std::string out = " '" + m_folder->Path() + "out.png'";
    const std::string quoted = "'" + project + "'";
    const struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"render " + quoted + " 1" + out + " --quality best", 64},
        {"render " + quoted + " 1" + out + " --scale 0", 64},
        {"render " + quoted + " 1" + out + " --scale", 64},
        {"render " + quoted + " 1", 64},
        {"render " + quoted + " 7" + out, 65},
        {"render " + quoted + " nosuchpage" + out, 65},
        {"render '" + m_folder->Path() + "missing.qel' 1" + out, 5},
        {"render " + quoted + " 1 '" + m_folder->Path() + "no/folder/out.png'", 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunTool(c.arguments), c.status) << c.arguments;
}

// Texts draw in the page renderer: a rich text with styled runs that wraps
// in its box, and a title stretched to its box.
TEST_F(PageRenderTest, TextsMatchTheirGoldenPicture) {
    auto* rich = new CQELText(CQELText::kKindRichText);
    rich->SetFlags(0);
    rich->SetText("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue200;}"
                  "\\f0\\fs20 Rich \\b text\\b0  on a \\cf1 page\\cf0  that wraps\\par next}");
    rich->SetBoxFromRect(RECT{0, 0, 120, 50});
    Place(rich, 70, 35, nullptr, 0);
    auto* title = new CQELText(CQELText::kKindTitle);
    title->SetFontFace("Arial");
    title->SetFontSize(20);
    title->SetTextColor(RGB(150, 20, 20));
    title->SetText("Title");
    Place(title, 80, 90, nullptr, 0);
    RenderTarget target(kPageWidth, kPageHeight);
    Render(false, target);
    EXPECT_TRUE(MatchesGolden(target, "texts-plain.png", kTolerance));
}

// Every drawn text kind at both qualities: a title upright and turned, a
// counter, a code block and a rich text. At high quality the titles go
// through the effects renderer, which smooths their edges.
TEST_F(PageRenderTest, TextKindsMatchTheirGoldenPictures) {
    constexpr COLORREF kTitleColour = RGB(150, 20, 20);
    auto makeText = [](int kind, const char* face, int size, COLORREF colour, const char* text) {
        auto* made = new CQELText(kind);
        made->SetFontFace(face);
        made->SetFontSize(size);
        made->SetTextColor(colour);
        made->SetText(text);
        return made;
    };
    // Titles and counters take the box of their font, as the editor sets it.
    auto fitted = [](CQELText* text) { text->UpdateFontMetrics(nullptr, 0); };
    fitted(static_cast<CQELText*>(
        Place(makeText(CQELText::kKindTitle, "Arial", 20, kTitleColour, "Title"), 45, 20, nullptr,
              0)
            ->GetGeometry()));
    CQELObject* turned =
        Place(makeText(CQELText::kKindTitle, "Times New Roman", 16, RGB(20, 60, 160), "Turned"),
              118, 28, nullptr, 0);
    fitted(static_cast<CQELText*>(turned->GetGeometry()));
    Turn(turned, kThirtyDegrees);
    fitted(static_cast<CQELText*>(
        Place(makeText(CQELText::kKindCounter, "Verdana", 12, RGB(0, 110, 40), "000123"), 40, 62,
              nullptr, 0)
            ->GetGeometry()));
    auto* code =
        makeText(CQELText::kKindGenericCode, "Courier New", 10, RGB(60, 60, 60), "<b>code</b>");
    code->SetBoxFromRect(RECT{0, 0, 90, 16});
    Place(code, 115, 64, nullptr, 0);
    auto* rich = new CQELText(CQELText::kKindRichText);
    rich->SetFlags(0);
    rich->SetText("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue200;}"
                  "\\f0\\fs20 Rich \\b text\\b0  and \\cf1 more\\cf0}");
    rich->SetBoxFromRect(RECT{0, 0, 150, 24});
    Place(rich, 80, 100, nullptr, 0);

    const struct {
        bool high;
        const char* golden;
    } cases[] = {{false, "text-kinds-plain.png"}, {true, "text-kinds-high.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        RenderTarget target(kPageWidth, kPageHeight);
        Render(c.high, target);
        EXPECT_TRUE(MatchesGolden(target, c.golden, kTolerance));

        // The upright title shows in its colour; smoothed, its edges blend
        // into the page.
        int ink = 0;
        int blended = 0;
        for (int y = 5; y < 36; ++y) {
            for (int x = 10; x < 80; ++x) {
                const uint32_t pixel = target.Pixel(x, y);
                const int red = int(pixel >> 16) & 0xFF;
                const int green = int(pixel >> 8) & 0xFF;
                if (red <= 160 && green <= 40)
                    ++ink;
                else if (green < 220 && green > 60)
                    ++blended;
            }
        }
        EXPECT_GT(ink, 40);
        if (c.high) {
            EXPECT_GT(blended, 20);
        }
    }
}
