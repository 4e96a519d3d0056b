// The model's initialisation installs every hook whose provider is built
// and fills the geometry kind table. A class that provides a hook, or a shape
// kind that gets its class, adds itself to the tables below.
#include "model/project/ModelSetup.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/content/form/Form.h"
#include "model/content/navigation/Navigation.h"
#include "model/content/table/Table.h"
#include "model/content/text/Text.h"
#include "model/core/FontStyle.h"
#include "model/core/QELMain.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/object/TitleRender.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "model/project/PagePublish.h"
#include "platform/base/CObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Clears every slot that the model's own classes provide, so that only what
// the initialisation installs can pass.
void ClearModelHooks() {
    for (int registry = 0; registry < kRegistryCount; ++registry) {
        CQELMain::InstallDeleteAll(ModelRegistry(registry), nullptr);
        CQELMain::InstallCounterReset(ModelRegistry(registry), nullptr);
    }
    CQELMain::InstallLayoutPasses(nullptr, nullptr);
    CQELMain::InstallApplyPositionMode(nullptr);
    CQELMain::InstallCreateScreenBitmap(nullptr);
    CQELAnchor::InstallPageNameOf(nullptr);
    InstallObjectShapeServices({});
    InstallGroupMemberWriters({});
    InstallPageWriterHooks(PageWriterHooks());
    InstallSceneContentHooks(SceneContentHooks());
    InstallObjectCssServices({});
}

class ModelSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearModelHooks();
        InitializeModel();
    }
    // The next test starts with the program's hooks as the test main left them.
    void TearDown() override { InitializeModel(); }
};

TEST_F(ModelSetupTest, EveryBuiltHookIsInstalled) {
    const char* const kRegistryNames[kRegistryCount] = {"objects", "pages",      "actions",
                                                        "events",  "geometries", "attributes",
                                                        "sounds",  "images",     "anchors"};
    for (int registry = 0; registry < kRegistryCount; ++registry) {
        SCOPED_TRACE(kRegistryNames[registry]);
        EXPECT_TRUE(CQELMain::IsHookInstalled(CQELMain::kHookDeleteAll, ModelRegistry(registry)));
        // Images have no name counters to reset.
        if (registry != kRegistryImages) {
            EXPECT_TRUE(
                CQELMain::IsHookInstalled(CQELMain::kHookCounterReset, ModelRegistry(registry)));
        }
    }
    EXPECT_TRUE(CQELMain::IsHookInstalled(CQELMain::kHookLayoutPasses));
    EXPECT_TRUE(CQELMain::IsHookInstalled(CQELMain::kHookApplyPositionMode));
    EXPECT_TRUE(CQELMain::IsHookInstalled(CQELMain::kHookCreateScreenBitmap));
    EXPECT_TRUE(CQELAnchor::IsPageNameOfInstalled());
    // The group's part of the page objects' shape services.
    const ObjectShapeServices& services = GetObjectShapeServices();
    EXPECT_NE(services.createGroup, nullptr);
    EXPECT_NE(services.copyMemberRelations, nullptr);
    EXPECT_NE(services.fitOwnerToMembers, nullptr);
    // The table's part.
    EXPECT_NE(services.removeObjectFromTables, nullptr);
    EXPECT_NE(services.drawTable, nullptr);
    EXPECT_NE(services.getTableGridColor, nullptr);
    EXPECT_NE(services.getTableFlags, nullptr);
    // The table's publishing part: cells written in the document flow.
    EXPECT_NE(services.isInTableWriting, nullptr);
    // The object writers a group calls for its members, and its own picture.
    const GroupMemberWriters& writers = GetGroupMemberWriters();
    EXPECT_NE(writers.writeObjectCSS, nullptr);
    EXPECT_NE(writers.writeHTMLDiv, nullptr);
    EXPECT_NE(writers.writeSVG, nullptr);
    EXPECT_NE(writers.writePicture, nullptr);
    // The page writers the publish driver runs.
    const PageWriterHooks& pages = InstalledPageWriterHooks();
    EXPECT_NE(pages.isExcludedFromPublish, nullptr);
    EXPECT_NE(pages.writeExclusionPage, nullptr);
    EXPECT_NE(pages.writeHTMLPage, nullptr);
    EXPECT_NE(pages.writeObjects, nullptr);
    EXPECT_NE(pages.writeScripts, nullptr);
    EXPECT_NE(pages.writeSVGPage, nullptr);
    EXPECT_NE(pages.writeSVGContent, nullptr);
    EXPECT_NE(pages.writeSVGAnimationScript, nullptr);
    EXPECT_NE(pages.isPasswordProtected, nullptr);
    EXPECT_NE(pages.writePasswordPage, nullptr);
    // The page's header code and placed code through the text class.
    const SceneContentHooks& content = GetSceneContentHooks();
    EXPECT_NE(content.createHeaderCode, nullptr);
    EXPECT_NE(content.textOfGeometry, nullptr);
    EXPECT_NE(content.geometryOfText, nullptr);
    EXPECT_NE(content.getText, nullptr);
    EXPECT_NE(content.appendText, nullptr);
    EXPECT_NE(content.setText, nullptr);
    EXPECT_NE(content.setPlacement, nullptr);
    EXPECT_NE(content.writeRawText, nullptr);
    // The page's default text classes and the text parts of the object CSS.
    EXPECT_NE(content.writeDefaultTextCSS, nullptr);
    const ObjectCssServices& styles = GetObjectCssServices();
    EXPECT_NE(styles.getTextFlags, nullptr);
    EXPECT_NE(styles.getFontFace, nullptr);
    EXPECT_NE(styles.getAlignName, nullptr);
    // Form controls and form elements.
    EXPECT_NE(content.getFormElementId, nullptr);
    EXPECT_NE(content.writeFormCSS, nullptr);
    EXPECT_NE(services.getFormSubtype, nullptr);
    EXPECT_NE(services.getFormId, nullptr);
    EXPECT_NE(services.getFormControlKind, nullptr);
    EXPECT_NE(services.drawFormPreview, nullptr);
    EXPECT_NE(writers.findFormHolder, nullptr);
    // Navigation bars.
    EXPECT_NE(services.drawNavigation, nullptr);
    const GeometryKindEntry* form = FindGeometryKind(CQELGeometry::kKindForm);
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->subtype, nullptr);
    EXPECT_NE(form->countUses, nullptr);
    EXPECT_NE(form->copy, nullptr);
    // Texts draw in the page renderer and fit their boxes.
    EXPECT_NE(GetObjectShapeServices().drawText, nullptr);
    EXPECT_NE(GetObjectShapeServices().fitTextToBox, nullptr);
    EXPECT_NE(GetObjectShapeServices().drawTitleMask, nullptr);
    // Smoothed titles in the effects renderer.
    EXPECT_NE(GetTitleRenderServices().fitTitleFont, nullptr);
    EXPECT_NE(GetTitleRenderServices().drawTitleInFont, nullptr);
}

// Every kind code a project file holds is known, with its traits; the built
// classes have their class, a reader and a copy where they make one.
TEST_F(ModelSetupTest, EveryKindIsInTheTableAndEveryBuiltKindCanBeRead) {
    constexpr DWORD kOwn = kGeometryTraitOwnRecord;
    constexpr DWORD kContainer = kGeometryTraitContainer;
    constexpr DWORD kGroup = kGeometryTraitGroup;
    struct Kind {
        int32_t kind;
        DWORD traits;
        int32_t readAs;
        const CRuntimeClass* runtimeClass; // null while the class is not built
    };
    const Kind kKinds[] = {
        {CQELGeometry::kKindPath, kOwn, 0, RUNTIME_CLASS(CQELPath)},
        {CQELGeometry::kKindText, kOwn, 0, RUNTIME_CLASS(CQELText)},
        {CQELGeometry::kKindImage, kOwn, 0, RUNTIME_CLASS(CQELSprite)},
        {CQELGeometry::kKindRect, kOwn, 0, RUNTIME_CLASS(CQELRect)},
        {CQELGeometry::kKindEllipse, kOwn, 0, RUNTIME_CLASS(CQELEllipse)},
        {CQELGeometry::kKindPolygon, kOwn, 0, RUNTIME_CLASS(CQELPolygon)},
        {CQELGeometry::kKindGroup, kOwn | kContainer | kGroup, 0, RUNTIME_CLASS(CQELGroup)},
        {CQELGeometry::kKindTable, kOwn | kContainer, 0, RUNTIME_CLASS(CQELTable)},
        {CQELGeometry::kKindOldText1, kOwn, CQELGeometry::kKindText, nullptr},
        {CQELGeometry::kKindPlain, 0, 0, RUNTIME_CLASS(CQELGeometry)},
        {CQELGeometry::kKindOldText2, kOwn, CQELGeometry::kKindText, nullptr},
        {CQELGeometry::kKindForm, kOwn, 0, RUNTIME_CLASS(CQELForm)},
        {CQELGeometry::kKindNavigation, kOwn, 0, RUNTIME_CLASS(CQELNavigation)},
        {CQELGeometry::kKindMedia, kOwn, 0, RUNTIME_CLASS(CQELImport)},
    };
    for (const Kind& expected : kKinds) {
        SCOPED_TRACE("kind " + std::to_string(expected.kind));
        const GeometryKindEntry* entry = FindGeometryKind(expected.kind);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->traits, expected.traits);
        EXPECT_EQ(entry->readAs, expected.readAs);
        EXPECT_EQ(entry->runtimeClass, expected.runtimeClass);
        // A built class reads its records; a kind with a record of its own
        // and no class yet has no reader, so such files fail cleanly.
        EXPECT_EQ(entry->create != nullptr, expected.runtimeClass != nullptr);
    }
    for (int32_t unknown : {0, 1, 3, 0x40000, -7})
        EXPECT_EQ(FindGeometryKind(unknown), nullptr) << unknown;
    EXPECT_EQ(FindGeometryReader(CQELGeometry::kKindOldText1),
              FindGeometryKind(CQELGeometry::kKindText));
}

TEST_F(ModelSetupTest, ContainerAndGroupQueriesFollowTheKindTable) {
    CQELMain::ResetModelForTests();
    CQELGeometry* geometry = new CQELGeometry;
    const struct {
        int32_t kind;
        bool container;
        bool group;
    } kCases[] = {
        {CQELGeometry::kKindGroup, true, true},
        {CQELGeometry::kKindTable, true, false},
        {CQELGeometry::kKindForm, false, false},
        {CQELGeometry::kKindPlain, false, false},
        {0x40000, false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        geometry->SetKind(c.kind);
        EXPECT_EQ(geometry->IsContainer(), c.container);
        EXPECT_EQ(geometry->IsGroup(), c.group);
    }
    EXPECT_FALSE(IsContainer(nullptr));
    EXPECT_FALSE(IsGroup(nullptr));
    CQELMain::ResetModelForTests();
}

} // namespace

// ---- The model's reset of program-wide state --------------------------------

// What one test leaves in the state kept outside the registries does not
// reach the next: the reset that every test starts with puts it back.
TEST_F(ModelSetupTest, TheModelResetPutsBackTheProgramWideState) {
    CQELMain::ResetModelForTests();
    CQELMain::SetDefaultFontStyle(CFontStyle("Arial", 0, 1252, 0x20, 16, 16, 1, 0, 0, 0, 2, 0xFF, 0,
                                             CFontStyle::kDefaultScaleWords));
    PlainStyle = BaseStyle;
    CurrentStyle = BaseStyle;
    PushFontStyle(StyleStack, BaseStyle);
    delete new CCSSTextClass("color: red;", "", "", "k", 0);
    for (int i = 0; i < CQELAttribute::kRegistryGrowth; ++i)
        new CQELAttribute;
    ASSERT_GT(CQELAttribute::Registry().GetCapacity(), CQELAttribute::kRegistryGrowth);

    CQELMain::ResetModelForTests();
    EXPECT_STREQ(DefaultTextStyle.GetFace(), "");
    EXPECT_EQ(DefaultTextStyle.size, 0);
    for (const CFontStyle* writer : {&BaseStyle, &PlainStyle}) {
        EXPECT_STREQ(writer->GetFace(), "Times New Roman");
        EXPECT_EQ(writer->charSet, 1);
        EXPECT_EQ(writer->size, 0);
    }
    EXPECT_STREQ(CurrentStyle.GetFace(), "");
    EXPECT_TRUE(StyleStack.IsEmpty());
    const CCSSTextClass first("color: blue;", "", "", "k", 0);
    EXPECT_EQ(first.m_className, "txt0");
    EXPECT_EQ(CQELAttribute::Registry().GetCapacity(), 0);
    new CQELAttribute;
    EXPECT_EQ(CQELAttribute::Registry().GetCapacity(), CQELAttribute::kRegistryGrowth);
    CQELMain::ResetModelForTests();
}
