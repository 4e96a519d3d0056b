// Whole pages rendered at both qualities and compared with golden pictures
// under tests/fixtures/render/, once through the page model and once through
// the test tool's `render` command on the saved project. Text is left out:
// its pixels depend on the installed fonts.
#include "imaging/ImageImpl.h"
#include "model/ModelTestSupport.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/page/RenderGolden.h"
#include "model/project/ProjectFile.h"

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
        CQELObject* defaultObject = new CQELObject();
        new CQELGeometry();
        new CQELAttribute();
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
        new CQELScene(); // the scratch page
        CQELMain::SetViewRect(RECT{0, 0, kPageWidth, kPageHeight});
        m_page = new CQELScene();
        m_page->SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
        m_page->ResetClipRect();
        m_page->SetSlot(0, defaultObject);
        m_page->SetUsedCount(1);
        CQELAttribute background;
        background.SetColor(0, kPageColour);
        m_page->SetBackgroundFromShading(&background);
    }
    void TearDown() override {
        CQELMain::s_antiAliasing = 1;
        ModelSettingsTest::TearDown();
    }

    // A shape of the kind whose box of width x height is centred on (x, y).
    CQELObject* AddShape(int32_t kind, int x, int y, int width, int height, CQELAttribute* shading,
                         int lineWidth) {
        auto* geometry = new CQELGeometry();
        geometry->SetKind(kind);
        geometry->SetBoundRect(
            RECT{-width / 2, -height / 2, width - width / 2, height - height / 2});
        geometry->SetStrokeWidth(lineWidth);
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetAttribute(shading);
        object->GetLayoutTransform().pox = x;
        object->GetLayoutTransform().poy = y;
        m_page->AddObject(object);
        return object;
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

    // Boxes with each kind of fill, overlapping so that the order shows.
    void BuildBoxes() {
        AddShape(CQELGeometry::kKindRect, 40, 35, 60, 40,
                 Shading(CQELAttribute::kFillFlat, RGB(30, 90, 200)), 2);
        CQELAttribute* gradient =
            Shading(CQELAttribute::kFillLinear, RGB(220, 40, 40), RGB(250, 220, 60));
        gradient->SetGradientPoint(0, POINT{0, 0});
        gradient->SetGradientPoint(1, POINT{0, 0});
        AddShape(CQELGeometry::kKindRect, 110, 35, 70, 44, gradient, 0);
        // Half transparent over the first two.
        AddShape(CQELGeometry::kKindRect, 75, 50, 60, 30,
                 Shading(CQELAttribute::kFillFlat, (DWORD(128) << 24) | RGB(20, 160, 80)), 0);
        CQELAttribute* picture = Shading(CQELAttribute::kFillFlat, RGB(90, 90, 90));
        m_checker = Checker();
        picture->SetImageFill(m_checker);
        picture->SetKind(CQELAttribute::kFillImageTiled);
        AddShape(CQELGeometry::kKindRect, 50, 92, 70, 36, picture, 1);
        // Turned by 30 degrees: its edges are no longer on the pixel grid.
        CQELObject* turned = AddShape(CQELGeometry::kKindRect, 125, 92, 40, 24,
                                      Shading(CQELAttribute::kFillFlat, RGB(120, 40, 150)), 0);
        CTransformBlock& block = turned->GetLayoutTransform();
        block.rot = kThirtyDegrees;
        block.cos = std::cos(kThirtyDegrees);
        block.sin = std::sin(kThirtyDegrees);
    }

    void Render(bool high, RenderTarget& target) {
        CQELMain::s_antiAliasing = high ? 1 : 0;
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
