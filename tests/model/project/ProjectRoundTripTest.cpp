// Whole projects through the file: every table filled, saved, read back,
// saved again, and appended to another project.
#include "support/ModelTestSupport.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/PathHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "platform/base/NativePath.h"
#include "tools/qeltool/ProjectDump.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes ReadBytes(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

template <typename T> std::string NameOf(const T* item) {
    return item ? item->GetName() : "-";
}

// The project's references by name, so that two projects can be compared
// whatever positions their items hold.
std::map<std::string, std::string> ReferencesByName() {
    std::map<std::string, std::string> references;
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        const CQELObject* object = CQELObject::GetAt(i);
        references["object " + NameOf(object)] =
            NameOf(object->GetGeometry()) + " " + NameOf(object->GetAttribute()) + " " +
            NameOf(object->GetSound()) + " " + NameOf(object->GetEvent()) + " " +
            NameOf(object->GetAction()) + " follows " + NameOf(object->GetFollower()) + " links " +
            NameOf(object->GetLinkPage());
    }
    for (int i = 1; i < CQELScene::GetCount(); ++i) {
        CQELScene* page = CQELScene::GetAt(i);
        std::string objects;
        for (int position = 1; position < page->GetUsedCount(); ++position) {
            int at = position;
            objects += NameOf(page->GetObjectAt(at)) + " ";
        }
        references["page " + NameOf(page)] = objects + "master " +
                                             std::to_string(page->IsMaster()) + " refreshes " +
                                             NameOf(page->GetRefreshTarget());
    }
    for (int i = 0; i < CQELEvent::GetCount(); ++i) {
        const CQELEvent* behaviour = CQELEvent::GetAt(i);
        std::string targets;
        for (int target = 0; target < behaviour->GetTargetCount(); ++target)
            targets += NameOf(behaviour->GetTarget(target)) + " ";
        references["behaviour " + NameOf(behaviour)] = targets;
    }
    for (int i = 0; i < CQELAction::GetCount(); ++i)
        references["animation path " + NameOf(CQELAction::GetAt(i))] =
            NameOf(CQELAction::GetAt(i)->GetAttribute());
    for (int i = 0; i < CQELAttribute::GetCount(); ++i) {
        const CImage* image = CQELAttribute::GetAt(i)->GetImage();
        references["shading " + NameOf(CQELAttribute::GetAt(i))] = image ? image->GetPath() : "-";
    }
    for (int i = 0; i < CQELGeometry::GetCount(); ++i)
        references["geometry " + NameOf(CQELGeometry::GetAt(i))] = "";
    for (int i = 0; i < CQELSound::GetCount(); ++i) {
        const char* path = CQELSound::GetAt(i)->GetPath();
        references["sound " + NameOf(CQELSound::GetAt(i))] = path ? path : "-";
    }
    return references;
}

// Every registry finds each item by the name it holds.
bool NameIndexesAreCurrent() {
    return CQELObject::Registry().IsNameIndexCurrent() &&
           CQELGeometry::Registry().IsNameIndexCurrent() &&
           CQELAttribute::Registry().IsNameIndexCurrent() &&
           CQELEvent::Registry().IsNameIndexCurrent() &&
           CQELAction::Registry().IsNameIndexCurrent();
}

// What an empty model shows beyond its dump: the tables and the counters
// that name new items.
std::vector<int> EmptyModelCounters() {
    return {CQELObject::GetCount(),
            CQELGeometry::GetCount(),
            CQELAttribute::GetCount(),
            CQELSound::GetCount(),
            CQELEvent::GetCount(),
            CQELAction::GetCount(),
            CQELScene::GetCount(),
            CImage::GetCount(),
            CQELObject::GetNameCounter(),
            CQELObject::GetConstructionCounter(),
            CQELGeometry::GetNameCounter(),
            CQELAttribute::Registry().GetCreationCounter(),
            CQELEvent::Registry().GetCreationCounter(),
            CQELAction::Registry().GetCreationCounter()};
}

class ProjectRoundTripTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }

    // A project with every kind of item; `tag` makes the names of one
    // project differ from another's. Element 0 of each table is there as a
    // loaded project has it, and nothing refers to it. Settings are compared
    // after one save, since the writer rebuilds the low bits of the file
    // flags and a load gives empty media strings their defaults.
    void BuildProject(const std::string& tag, int pages) {
        new CQELObject;
        new CQELGeometry;
        new CQELAttribute;
        new CQELSound;
        new CQELEvent;
        new CQELAction;

        std::vector<CQELGeometry*> geometries;
        for (int i = 1; i <= 3; ++i) {
            auto* geometry = new CQELGeometry;
            geometry->SetName((tag + "Shape" + std::to_string(i)).c_str());
            geometry->SetBoundRect(RECT{-10 * i, -5 * i, 20 * i, 15 * i});
            geometry->SetStrokeWidth(i);
            geometry->SetStrokeColor(RGB(10 * i, 20 * i, 30 * i));
            geometries.push_back(geometry);
        }
        auto* plain = new CQELAttribute;
        plain->SetName((tag + "Plain").c_str());
        plain->SetColorCount(3);
        auto* picture = new CQELAttribute;
        picture->SetName((tag + "Picture").c_str());
        picture->SetImageFill(
            new CImage(Path((tag + "fill.png").c_str()).c_str(), -1, TRUE, FALSE));

        auto* sound = new CQELSound;
        sound->MakeUniqueName((tag + "Bell").c_str());
        sound->SetPath(Path((tag + "bell.wav").c_str()).c_str());
        sound->SetRepeatPlays(3);

        auto* action = new CQELAction;
        action->SetName((tag + "Glide").c_str());
        action->SetAttribute(plain);
        action->SetGeometry(0, geometries[2]);

        std::vector<CQELScene*> scenes;
        if (CQELScene::GetCount() == 0)
            new CQELScene; // the scratch page, never stored with content
        for (int i = 1; i <= pages; ++i) {
            auto* page = new CQELScene;
            page->SetName((tag + "page" + std::to_string(i)).c_str(), -1);
            scenes.push_back(page);
        }
        scenes[0]->SetMaster(1);
        scenes.back()->SetRefreshTarget(scenes[1]);

        std::vector<CQELObject*> objects;
        for (int i = 1; i <= 4; ++i) {
            auto* object = new CQELObject;
            ASSERT_EQ(object->SetName((tag + "Item" + std::to_string(i)).c_str()), 0);
            object->SetGeometry(geometries[size_t(i - 1) % geometries.size()]);
            object->SetViewPosition(15.0 * i, 7.0 * i);
            objects.push_back(object);
        }
        objects[0]->SetAttribute(picture);
        objects[0]->SetLinkPage(scenes[1]);
        objects[0]->SetLink("http://example.com/");
        objects[0]->SetLinkFlags(CQELObject::kLinkOn);
        objects[1]->SetAttribute(plain);
        objects[1]->SetSound(sound);
        objects[1]->SetAction(action);
        objects[2]->SetLinkPage(scenes.back());
        objects[3]->SetOutputFlags(CQELObject::kHiddenDesktop);

        auto* behaviour = new CQELEvent;
        behaviour->MakeUniqueName((tag + "Wave").c_str());
        ASSERT_EQ(behaviour->SetTarget(TRUE, objects[2]), 1);
        ASSERT_EQ(behaviour->SetTarget(TRUE, objects[3]), 2);
        objects[0]->SetEvent(behaviour);

        // The master page carries the first object, every page its own.
        scenes[0]->AddObject(objects[0]);
        for (size_t i = 1; i < scenes.size(); ++i) {
            scenes[i]->AddObject(objects[i % objects.size()]);
            scenes[i]->AddObject(objects[(i + 1) % objects.size()]);
        }
    }

    int Save(const std::string& path, int version) {
        return SaveProjectFile(path.c_str(), version);
    }
};

} // namespace

TEST_F(ProjectRoundTripTest, WholeProjectReadsBackAsItWasAndSavesToTheSameBytes) {
    for (int version : {kCurrentFileVersion, kPreviousFileVersion}) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        BuildProject("", 4);
        // Settings as a new project has them, and some that both versions
        // store.
        CQELMain::ResetMediaStrings();
        CQELMain::SetViewportTagSwitch(1);
        CQELMain::SetTargetWidth(1024);
        CQELMain::SetCompression(40);
        const ProjectDumpParts everything;
        const ProjectDumpParts contents{.settings = false};
        const std::string built = DumpProjectJson(0, version, contents);
        const auto builtReferences = ReferencesByName();

        const std::string first = Path("first.qel");
        ASSERT_EQ(Save(first, version), kResultOk);
        CQELMain::ResetModelForTests();
        int loadedVersion = 0;
        ASSERT_EQ(LoadProjectFile(first.c_str(), 0, &loadedVersion), kResultOk);
        EXPECT_EQ(loadedVersion, version);
        EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 1024);
        EXPECT_EQ(CQELMain::GetCompression(), 40);
        EXPECT_EQ(DumpProjectJson(0, version, contents), built);
        EXPECT_EQ(ReferencesByName(), builtReferences);
        EXPECT_TRUE(NameIndexesAreCurrent());
        ASSERT_EQ(CQELScene::GetCount(), 5);
        EXPECT_TRUE(CQELScene::GetAt(1)->IsMaster());
        EXPECT_FALSE(CQELScene::GetAt(2)->IsMaster());

        // A loaded project saves to bytes that load and save again
        // unchanged. (The file of the built project can differ from them in
        // the shading list's capacity word, which a load sets to the count
        // plus 50.)
        const std::string loadedDump = DumpProjectJson(0, version, everything);
        const std::string second = Path("second.qel");
        ASSERT_EQ(Save(second, version), kResultOk);
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(second.c_str()), kResultOk);
        EXPECT_EQ(DumpProjectJson(0, version, everything), loadedDump);
        const std::string third = Path("third.qel");
        ASSERT_EQ(Save(third, version), kResultOk);
        EXPECT_EQ(ReadBytes(third), ReadBytes(second));
        EXPECT_EQ(ReadBytes(third).size(), ReadBytes(first).size());
    }
}

TEST_F(ProjectRoundTripTest, AppendedProjectKeepsItsReferencesAfterTheItemsAlreadyThere) {
    BuildProject("a", 3);
    const auto appendedReferences = ReferencesByName();
    const std::string appended = Path("appended.qel");
    ASSERT_EQ(Save(appended, kCurrentFileVersion), kResultOk);

    CQELMain::ResetModelForTests();
    BuildProject("b", 2);
    CQELMain::SetTargetWidth(1111);
    const auto ownReferences = ReferencesByName();
    const int objectsBefore = CQELObject::GetCount();
    const int pagesBefore = CQELScene::GetCount();

    ASSERT_EQ(LoadProjectFile(appended.c_str(), kDocumentAppend), kResultOk);
    // Element 0 of the appended file is not stored; everything else comes
    // after what was there, and every reference still names the same item.
    EXPECT_EQ(CQELObject::GetCount(), objectsBefore + 4);
    EXPECT_EQ(CQELScene::GetCount(), pagesBefore + 3);
    EXPECT_EQ(CQELMain::GetDesktopTargetWidth(), 1111);
    std::map<std::string, std::string> expected = ownReferences;
    for (const auto& [item, references] : appendedReferences)
        expected.emplace(item, references);
    EXPECT_EQ(ReferencesByName(), expected);
    EXPECT_EQ(CQELObject::GetAt(objectsBefore)->GetLinkPage(), CQELScene::GetAt(pagesBefore + 1));
    EXPECT_TRUE(NameIndexesAreCurrent());
}

TEST_F(ProjectRoundTripTest, ResetOfAFullProjectLeavesTheSameEmptyModelAsResetOfAnEmptyOne) {
    // Settings are not the reset's business: the save rebuilds some.
    const ProjectDumpParts contents{.settings = false};
    CQELMain::ResetProject(1);
    const std::string emptyDump = DumpProjectJson(0, kCurrentFileVersion, contents);
    const std::vector<int> emptyCounters = EmptyModelCounters();

    BuildProject("", 4);
    // References across the tables, which the reset does not untie one by
    // one: behaviours and an animation path naming objects, objects naming
    // each other.
    auto* second = new CQELEvent;
    second->SetTarget(TRUE, CQELObject::GetAt(1));
    CQELAction::GetAt(1)->SetObject(CQELObject::GetAt(2));
    ASSERT_TRUE(CQELObject::GetAt(3)->SetFollower(CQELObject::GetAt(4)));
    CQELObject::GetAt(4)->SetReferencedObject(CQELObject::GetAt(1));
    const std::string saved = Path("full.qel");
    ASSERT_EQ(Save(saved, kCurrentFileVersion), kResultOk);

    CQELMain::ResetProject(1);
    EXPECT_EQ(DumpProjectJson(0, kCurrentFileVersion, contents), emptyDump);
    EXPECT_EQ(EmptyModelCounters(), emptyCounters);
    EXPECT_TRUE(NameIndexesAreCurrent());

    // The same after a load, whose items the reset before the next load
    // takes.
    ASSERT_EQ(LoadProjectFile(saved.c_str()), kResultOk);
    CQELMain::ResetProject(1);
    EXPECT_EQ(DumpProjectJson(0, kCurrentFileVersion, contents), emptyDump);
    EXPECT_EQ(EmptyModelCounters(), emptyCounters);
}

TEST_F(ProjectRoundTripTest, RelativePathsFollowTheProjectFileToItsNewFolder) {
    const std::string site = Path("site/");
    const std::string moved = Path("moved/");
    ASSERT_EQ(mkdir(site.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(moved.c_str(), 0700), 0);
    new CQELAttribute;
    new CQELSound;
    auto* sound = new CQELSound;
    sound->SetPath((site + "media/bell.wav").c_str());
    auto* shading = new CQELAttribute;
    shading->SetImageFill(new CImage((site + "images/fill.png").c_str(), -1, TRUE, FALSE));
    auto* object = new CQELObject;
    object->SetSound(sound);
    object->SetAttribute(shading);
    ASSERT_EQ(
        SaveProjectFile((site + "site.qel").c_str(), kCurrentFileVersion, kDocumentRelativePaths),
        kResultOk);

    // The folder is copied elsewhere and opened from there.
    const Bytes file = ReadBytes(site + "site.qel");
    std::ofstream(moved + "site.qel", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    CQELMain::ResetModelForTests();
    DWORD flags = 0;
    ASSERT_EQ(LoadProjectFile((moved + "site.qel").c_str(), 0, nullptr, &flags), kResultOk);
    EXPECT_TRUE(flags & kDocumentRelativePaths);
    ASSERT_EQ(CQELSound::GetCount(), 2);
    // The files are looked for in the new folder (program paths keep the
    // stored separators; the disk name is what counts).
    EXPECT_EQ(ToNativePath(CQELSound::GetAt(1)->GetPath()), moved + "media/bell.wav");
    ASSERT_EQ(CImage::GetCount(), 1);
    EXPECT_EQ(ToNativePath(CImage::GetAt(0)->GetPath()), moved + "images/fill.png");
    EXPECT_STREQ(GetProjectPath(), (moved + "site.qel").c_str());

    // A file that does not load leaves the project path where it was.
    const std::string broken = Path("broken.qel");
    std::ofstream(broken, std::ios::binary) << "QEL10V";
    EXPECT_EQ(LoadProjectFile(broken.c_str()), kResultReadFailure);
    EXPECT_STREQ(GetProjectPath(), (moved + "site.qel").c_str());
}
