// The object writers' test fixture: a current 800 x 600 page, a fake
// publisher, a temporary output folder and one object of every built shape
// kind.
#pragma once

#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "model/components/QELAttribute.h"
#include "model/core/OutputFlags.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "support/FakePublisher.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/ProjectPages.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace object_html_test {

constexpr DWORD kCssPass = kOptionStyleSheetPass;
constexpr DWORD kRuleForm = 0x20000;
// Run flags of a pass that writes no picture files.
constexpr DWORD kNoExport = 0x80000000;
constexpr RECT kPageBox = {0, 0, 800, 600};

// Objects made through Place land on m_page, and Run collects what a writer prints for a page. A
// derived fixture calls this SetUp before its own steps, because m_page and the output folder do
// not exist until it has run.
class ObjectHtmlTest : public ModelSettingsTest {
protected:
    // The base class comes first, then the page, and only then is index 1 made current, so that
    // the writers find a page behind that index. The target size repeats the 800 x 600 of the page
    // box.
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_publisher.Install();
        m_page = AddDrawingPage(kPageBox);
        CQELMain::SetTargetWidth(800);
        CQELMain::SetTargetHeight(600);
        CQELMain::Thread().antiAliasing = 0;
        SetCurrentSceneIndex(1);
        InstallObjectHtmlWriters();
        m_folder = std::make_unique<TemporaryFolder>();
        // The trailing slash lets tests append a relative name directly, as in folder +
        // "docs/...".
        m_outputFolder = m_folder->Path() + "/";
    }
    void TearDown() override {
        m_folder.reset();
        ModelSettingsTest::TearDown();
    }

    // The geometry placed with its box centred on (x, y), named `name`.
    CQELObject* Place(CQELGeometry* geometry, const char* name, int x, int y,
                      CQELAttribute* shading = nullptr, int lineWidth = 0) {
        // The geometry's name is the object's with a G in front, so "rect" gives "Grect" and the
        // two can be told apart in the output. Placing one geometry in a second object renames it.
        geometry->SetName((std::string("G") + name).c_str());
        geometry->SetStrokeWidth(lineWidth);
        auto* object = new CQELObject();
        object->SetName(name);
        object->SetGeometry(geometry);
        object->SetAttribute(shading);
        object->SetAntiAliasing(0);
        object->SetReRender(0);
        // The position goes into the layout transform and the geometry keeps its own coordinates,
        // so a box from -40 to 40 placed at x = 100 spans 60 to 140.
        object->GetLayoutTransform().pox = x;
        object->GetLayoutTransform().poy = y;
        m_page->AddObject(object);
        return object;
    }

    // Makes a new shading on each call, so a test can change one object's fill without touching
    // another's.
    static CQELAttribute* Flat(COLORREF colour) {
        auto* shading = new CQELAttribute();
        shading->SetKind(CQELAttribute::kFillFlat);
        shading->SetColor(0, colour);
        return shading;
    }

    // What a writer puts into the page file of a context with these words.
    std::string Run(DWORD optionWord, DWORD runFlags,
                    const std::function<void(CPublishContext&)>& write) {
        OutputCapture capture;
        CPublishContext context(capture.File(), m_outputFolder.c_str(), "", "", optionWord,
                                runFlags, 0);
        write(context);
        // The capture supplied the file and still has to read it for Text(), so the context lets
        // go of it before it is destroyed.
        context.SetPageFile(nullptr);
        return capture.Text();
    }

    // Expects the writer to return 1 but returns the text even if it does not, so a failing test
    // can still show what was written. Unless the caller passes other run flags, no picture files
    // are written.
    std::string WriteObject(CQELObject* object, DWORD optionWord, DWORD runFlags = kNoExport) {
        return Run(optionWord, runFlags, [&](CPublishContext& context) {
            const int zIndex = 7;
            EXPECT_EQ(object->WriteObjectCSS(&context, &zIndex, kPageBox, m_page), 1);
        });
    }

    // One object of every built shape kind, named after its kind.
    CQELObject* AddKind(int32_t kind) {
        switch (kind) {
        case CQELGeometry::kKindPlain: {
            auto* plain = new CQELGeometry();
            plain->SetBoundRect(RECT{-40, -20, 40, 20});
            return Place(plain, "plain", 100, 100);
        }
        case CQELGeometry::kKindPath: {
            auto* path = new CQELPath();
            // The path is emptied first so that it holds exactly these three points. The bounds
            // are recalculated after the last one and should then span x -20 to 20 and y -14 to
            // 12.
            path->RemoveAllPoints();
            path->AddPoint(POINT{-20, 12}, 0);
            path->AddPoint(POINT{0, -14}, 1);
            path->AddPoint(POINT{20, 12}, 1);
            path->RecalcBounds();
            return Place(path, "path", 100, 100, Flat(RGB(200, 60, 120)), 1);
        }
        case CQELGeometry::kKindImage: {
            auto* sprite = new CQELSprite();
            sprite->SetImage(Picture("photo.png"), 0);
            // The same size as the picture made by Picture, so the image is placed without
            // scaling.
            sprite->SetSize(64, 32);
            return Place(sprite, "image", 100, 100);
        }
        case CQELGeometry::kKindRect:
            return Place(new CQELRect(80, 40), "rect", 100, 100, nullptr, 0);
        case CQELGeometry::kKindEllipse: {
            auto* ellipse = new CQELEllipse(0, 0);
            ellipse->SetSize(60, 30);
            return Place(ellipse, "oval", 100, 100, Flat(RGB(60, 180, 220)), 2);
        }
        case CQELGeometry::kKindPolygon: {
            const POINT triangle[] = {{0, -18}, {18, 16}, {-18, 16}};
            auto* polygon = new CQELPolygon();
            polygon->SetOpen(FALSE);
            polygon->SetPoints(triangle, 3);
            return Place(polygon, "star", 100, 100, Flat(RGB(250, 200, 0)), 1);
        }
        case CQELGeometry::kKindGroup: {
            CQELGeometry* geometry = nullptr;
            // This constructor makes the geometry itself and hands it back through the pointer,
            // which is why a group does not go through Place. The cast below relies on that
            // geometry being a group.
            auto* owner = new CQELObject(&geometry, nullptr);
            auto* group = static_cast<CQELGroup*>(geometry);
            owner->SetName("cluster");
            group->SetName("Gcluster");
            // Place also puts the member on the page, so it is there before its owner. The group's
            // bounds are recalculated after the member is added, since they depend on it.
            auto* member = Place(new CQELRect(20, 10), "member", 0, 0, Flat(RGB(1, 2, 3)), 1);
            group->AddMember(member);
            group->RecalcBounds();
            m_page->AddObject(owner);
            return owner;
        }
        case CQELGeometry::kKindMedia: {
            auto* media = new CQELImport();
            media->SetMediaType(CQELImport::kMediaIFrame);
            media->SetSize(120, 90);
            return Place(media, "frame", 200, 150, nullptr, 3);
        }
        default:
            // A kind without a case gives null and adds nothing to the page, so a caller that
            // loops over kinds has to check the result.
            return nullptr;
        }
    }

    // A 64 x 32 picture saved as "<output folder>/pictures/<name>".
    CImage* Picture(const char* name) {
        // An existing folder is no error here, so a test can make several pictures.
        std::filesystem::create_directories(m_folder->Path() + "/pictures");
        // The name goes into the path as it stands. Tests use this to get quotes and angle
        // brackets into a file name.
        const std::string path = m_folder->Path() + "/pictures/" + name;
        auto* picture = new CImage();
        picture->Create(64, 32, 24, 0);
        EXPECT_TRUE(picture->SaveAs(path.c_str(), ImageSaveOptions{}));
        return picture;
    }

    // Stands in for the publisher once SetUp has installed it. Tests set its running flag and read
    // its list of calls to see which files a writer handed over.
    FakePublisher m_publisher;
    CQELScene* m_page = nullptr;
    // Hides the member of the same name in ModelSettingsTest. Code in this fixture and those
    // derived from it sees this folder, to whose path a slash is added before a name.
    std::unique_ptr<TemporaryFolder> m_folder;
    std::string m_outputFolder;
};

} // namespace object_html_test
