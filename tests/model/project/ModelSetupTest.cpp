// The model's initialisation installs every hook whose provider is built
// and fills the geometry kind table from its one list of kinds. A class that
// provides a hook adds itself to the checks below; a new kind needs nothing
// here: every entry of the table is checked.
#include "model/project/ModelSetup.h"
#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/FontStyle.h"
#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "model/project/PagePublish.h"
#include "model/project/ProjectFile.h"
#include "platform/base/CObject.h"
#include "support/RecordBytes.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    InstallSceneContentHooks(SceneContentHooks());
    ClearGeometryKinds();
    // A stand-in for the page writers, which the initialisation takes out.
    PageWriterHooks standIn;
    standIn.writeHTMLPage = [](CQELScene*, CPublishContext*) { return 0; };
    standIn.isPasswordProtected = [](CQELScene*) { return 1; };
    InstallPageWriterHooks(standIn);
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
    // The table's part of the page objects' services: removal of deleted
    // objects from cells, and cells written in the document flow.
    const ObjectShapeServices& services = GetObjectShapeServices();
    EXPECT_NE(services.removeObjectFromTables, nullptr);
    EXPECT_NE(services.isInTableWriting, nullptr);
    // The object writers a group calls for its members, and its own picture.
    const GroupMemberWriters& writers = GetGroupMemberWriters();
    EXPECT_NE(writers.writeObjectCSS, nullptr);
    EXPECT_NE(writers.writeHTMLDiv, nullptr);
    EXPECT_NE(writers.writeSVG, nullptr);
    EXPECT_NE(writers.writePicture, nullptr);
    // The publish driver runs the pages' own writers: no stand-in is left.
    const PageWriterHooks& pages = InstalledPageWriterHooks();
    EXPECT_EQ(pages.writeHTMLPage, nullptr);
    EXPECT_EQ(pages.isPasswordProtected, nullptr);
    // The page's header code and placed code through the text class.
    const SceneContentHooks& content = GetSceneContentHooks();
    EXPECT_NE(content.createHeaderCode, nullptr);
    EXPECT_NE(content.geometryOfText, nullptr);
    EXPECT_NE(content.getText, nullptr);
    EXPECT_NE(content.appendText, nullptr);
    EXPECT_NE(content.setText, nullptr);
    EXPECT_NE(content.setPlacement, nullptr);
    EXPECT_NE(content.writeRawText, nullptr);
    // The page's default text classes.
    EXPECT_NE(content.writeDefaultTextCSS, nullptr);
    // Form elements: their CSS and the element of a form id.
    EXPECT_NE(content.writeFormCSS, nullptr);
    EXPECT_NE(writers.findFormHolder, nullptr);
    // The form's entry writes a control's subtype and counts the controls
    // that use a form element.
    const GeometryKindEntry* form = FindGeometryKind(CQELGeometry::kKindForm);
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->subtype, nullptr);
    EXPECT_NE(form->countUses, nullptr);
}

// Every entry of the kind table is whole: a kind is a single bit; it is read
// by its own class or by another kind's; its reader makes a geometry of its
// class and kind, and so does its copy; a group is a container.
TEST_F(ModelSetupTest, EveryKindInTheTableIsReadByAClassOfThatKind) {
    const std::vector<const GeometryKindEntry*> entries = GeometryKindEntries();
    ASSERT_FALSE(entries.empty());
    ASSERT_NE(FindGeometryKind(CQELGeometry::kKindPlain), nullptr);
    for (const GeometryKindEntry* entry : entries) {
        SCOPED_TRACE("kind " + std::to_string(entry->kind));
        const uint32_t bits = uint32_t(entry->kind);
        EXPECT_TRUE(entry->kind > 0 && (bits & (bits - 1)) == 0);
        EXPECT_EQ(FindGeometryKind(entry->kind), entry);
        EXPECT_TRUE(!(entry->traits & kGeometryTraitGroup) ||
                    (entry->traits & kGeometryTraitContainer));
        if (entry->readAs) {
            // An old kind: another kind's class reads its records.
            const GeometryKindEntry* reader = FindGeometryReader(entry->kind);
            ASSERT_NE(reader, nullptr);
            EXPECT_EQ(reader->kind, entry->readAs);
            EXPECT_EQ(reader->readAs, 0);
            EXPECT_NE(reader->create, nullptr);
            EXPECT_EQ(entry->runtimeClass, nullptr);
            continue;
        }
        ASSERT_NE(entry->runtimeClass, nullptr);
        EXPECT_NE(entry->create, nullptr);
        EXPECT_EQ(FindGeometryReader(entry->kind), entry);
        EXPECT_TRUE(entry->runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CQELGeometry)));
        CQELMain::ResetModelForTests();
        new CQELGeometry; // element 0
        // A stored form type of 0 for the kinds whose reader starts with one.
        LoadArchive archive(std::vector<BYTE>(4, 0));
        CQELGeometry* made = entry->create(archive.Get(), kCurrentFileVersion);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->IsKindOf(entry->runtimeClass));
        EXPECT_EQ(made->GetKind(), entry->kind);
        EXPECT_EQ(made->IsContainer(), (entry->traits & kGeometryTraitContainer) != 0);
        EXPECT_EQ(made->IsGroup(), (entry->traits & kGeometryTraitGroup) != 0);
        if (entry->copy) {
            std::unique_ptr<CQELGeometry> copy(entry->copy(*made, nullptr));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetRuntimeClass(), entry->runtimeClass);
            EXPECT_EQ(copy->GetKind(), entry->kind);
        }
        delete made;
        CQELMain::ResetModelForTests();
    }
    for (int32_t unknown : {0, 1, 3, 0x40000, -7})
        EXPECT_EQ(FindGeometryKind(unknown), nullptr) << unknown;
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

// A program that loads a project and returns from main frees all of it: the
// lifetime's end leaves no instance in any registry, element 0 included.
TEST_F(ModelSetupTest, TheModelLifetimeFreesTheLoadedProjectAtItsEnd) {
    using Count = int (*)();
    const std::vector<std::pair<const char*, Count>> registries = {
        {"pages", &CQELScene::GetCount},          {"objects", &CQELObject::GetCount},
        {"geometries", &CQELGeometry::GetCount},  {"actions", &CQELAction::GetCount},
        {"attributes", &CQELAttribute::GetCount}, {"behaviours", &CQELEvent::GetCount},
        {"sounds", &CQELSound::GetCount},         {"images", &CImage::GetCount},
        {"anchors", &CQELAnchor::GetCount},
    };
    {
        const ModelLifetime model;
        ASSERT_EQ(LoadProjectFile(FixtureFile("shapes/every-kind.qel").c_str()), 0);
        for (const char* loaded : {"pages", "objects", "geometries"})
            for (const auto& [name, count] : registries)
                if (std::string(name) == loaded) {
                    EXPECT_GT(count(), 1) << name;
                }
    }
    for (const auto& [name, count] : registries)
        EXPECT_EQ(count(), 0) << name;
    CQELMain::ResetModelForTests();
}
