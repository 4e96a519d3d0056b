// The page's query index answers every membership question as the walks of
// the object list do, and whole sites publish to the same bytes with it.
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/output/OutputFileSink.h"
#include "model/page/QELScene.h"
#include "model/page/SceneCandidates.h"
#include "model/project/ModelSetup.h"
#include "model/project/PagePublish.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"
#include "support/SystemTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) {
    return FixtureFile(name);
}

CQELAttribute* Flat(COLORREF colour) {
    auto* shading = new CQELAttribute;
    shading->SetKind(CQELAttribute::kFillFlat);
    shading->SetColor(0, colour);
    return shading;
}

CQELObject* Place(CQELGeometry* geometry, int x, int y, CQELAttribute* shading) {
    geometry->RecalcBounds();
    auto* object = new CQELObject;
    object->SetGeometry(geometry);
    object->SetAttribute(shading);
    object->GetLayoutTransform().pox = x;
    object->GetLayoutTransform().poy = y;
    return object;
}

// A group of the given members, owned by a new object at (x, y).
CQELObject* Group(const std::vector<CQELObject*>& members, int x, int y) {
    CQELGeometry* geometry = nullptr;
    auto* owner = new CQELObject(&geometry, nullptr);
    auto* group = static_cast<CQELGroup*>(geometry);
    for (CQELObject* member : members)
        group->AddMember(member);
    group->RecalcBounds();
    owner->GetLayoutTransform().pox = x;
    owner->GetLayoutTransform().poy = y;
    return owner;
}

// Three pages: plain shapes, a group holding a nested group, a geometry and
// a shading shared between pages and objects, and an object on no page.
void BuildProject() {
    auto* defaultObject = new CQELObject;
    new CQELGeometry;
    new CQELAttribute;
    new CQELScene; // the scratch page
    CQELMain::SetViewRect(RECT{0, 0, 600, 400});
    CQELAttribute* shared = Flat(RGB(10, 120, 200));
    auto* sharedRect = new CQELRect(40, 30);
    std::vector<CQELScene*> pages;
    for (int p = 0; p < 3; ++p) {
        auto* page = new CQELScene;
        page->SetPageRect(RECT{0, 0, 600, 400});
        page->ResetClipRect();
        page->SetSlot(0, defaultObject);
        page->SetUsedCount(1);
        pages.push_back(page);
    }
    pages[0]->AddObject(Place(new CQELRect(60, 40), 80, 60, shared));
    pages[0]->AddObject(Place(sharedRect, 200, 60, Flat(RGB(200, 10, 10))));
    auto* ellipse = new CQELEllipse(0, 0);
    ellipse->SetSize(30, 20);
    CQELObject* inner =
        Group({Place(ellipse, -10, 0, shared), Place(sharedRect, 10, 0, nullptr)}, 0, 0);
    pages[1]->AddObject(Group({inner, Place(new CQELRect(20, 20), 30, 10, shared)}, 150, 150));
    pages[1]->AddObject(Place(sharedRect, 300, 200, shared));
    pages[2]->AddObject(Place(new CQELRect(10, 10), 40, 40, nullptr));
    Place(new CQELRect(15, 15), 10, 10, shared); // on no page
}

// Every membership answer of the page for every element of the project.
std::string Answers(CQELScene* page) {
    std::ostringstream text;
    CQELScene::QueryIndexScope scope(page);
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        text << "object " << i;
        for (int mode : {0, 1, 2, 4})
            text << ' ' << page->ContainsObject(object, mode);
        text << ' ' << page->FindObject(object) << ' ' << page->IsObjectScripted(object, 0) << ' '
             << page->IsObjectScripted(object, 0x80) << '\n';
    }
    for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
        CQELGeometry* geometry = CQELGeometry::GetAt(i);
        text << "geometry " << i << ' ' << page->UsesGeometry(geometry) << ' '
             << page->IsGeometryScripted(geometry, 0) << ' '
             << page->IsGeometryScripted(geometry, 0x80) << '\n';
    }
    for (int i = 0; i < CQELAttribute::GetCount(); ++i)
        text << "shading " << i << ' ' << page->UsesAttribute(CQELAttribute::GetAt(i)) << '\n';
    for (int i = 0; i < CQELEvent::GetCount(); ++i)
        text << "behaviour " << i << ' ' << page->UsesEvent(CQELEvent::GetAt(i)) << '\n';
    for (int i = 0; i < CQELAction::GetCount(); ++i)
        text << "action " << i << ' ' << page->UsesAction(CQELAction::GetAt(i)) << '\n';
    for (int i = 0; i < CQELSound::GetCount(); ++i)
        text << "sound " << i << ' ' << page->UsesSound(CQELSound::GetAt(i)) << '\n';
    text << "none " << page->UsesAttribute(nullptr) << page->UsesEvent(nullptr)
         << page->UsesAction(nullptr) << page->UsesSound(nullptr) << '\n';
    return text.str();
}

class SceneQueryIndexTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_savedPageHooks = InstalledPageWriterHooks();
        m_savedContentHooks = GetSceneContentHooks();
        InitializeModel();
        m_sink.Install();
    }
    void TearDown() override {
        CQELScene::EnableQueryIndex(true);
        InstallSceneContentHooks(m_savedContentHooks);
        InstallPageWriterHooks(m_savedPageHooks);
        ModelSettingsTest::TearDown();
    }

    // Each page's answers with the index and with the walks.
    void ExpectSameAnswers() {
        for (int i = 1; i < CQELScene::GetCount(); ++i) {
            CQELScene* page = CQELScene::GetAt(i);
            SCOPED_TRACE(page->GetName());
            CQELScene::EnableQueryIndex(false);
            const std::string walked = Answers(page);
            CQELScene::EnableQueryIndex(true);
            EXPECT_EQ(Answers(page), walked);
        }
    }

    // Every page of the project in each run kind, with and without the index.
    void ExpectSamePublishedFiles() {
        const struct {
            const char* name;
            DWORD flags;
        } runs[] = {
            {"dynamic html", kOutputHtml | kPageKindHtmlScripted | kDocTypeHtmlGroup},
            {"effects html", kOutputHtml | kPageKindHtmlPlain | kDocTypeHtmlGroup},
            {"svg", kOutputSvg | kPageKindSvgScripted | kDocTypeHtmlGroup},
        };
        for (const auto& run : runs) {
            SCOPED_TRACE(run.name);
            std::map<std::string, std::string> sites[2];
            for (int indexed = 0; indexed < 2; ++indexed) {
                CQELScene::EnableQueryIndex(indexed != 0);
                const fs::path site =
                    fs::path(m_folder.Path()) / run.name / std::to_string(indexed);
                fs::create_directories(site);
                int firstPage = 1;
                int lastPage = CQELScene::GetCount() - 1;
                m_sink.BeginRun();
                EXPECT_EQ(CQELMain::PublishPages(&firstPage, &lastPage,
                                                 (site.string() + "/").c_str(), "", "", nullptr, 0,
                                                 run.flags, nullptr),
                          0);
                m_sink.EndRun();
                sites[indexed] = ReadFolderTree(site);
            }
            EXPECT_FALSE(sites[0].empty());
            ASSERT_EQ(sites[0].size(), sites[1].size());
            for (const auto& [name, bytes] : sites[0])
                EXPECT_TRUE(sites[1][name] == bytes) << name << " differs";
        }
    }

    TemporaryFolder m_folder;
    COutputFileSink m_sink;
    PageWriterHooks m_savedPageHooks;
    SceneContentHooks m_savedContentHooks;
};

} // namespace

TEST_F(SceneQueryIndexTest, AnswersAsTheListWalksWithNestedGroupsAndSharedElements) {
    BuildProject();
    ExpectSameAnswers();
}

TEST_F(SceneQueryIndexTest, AnswersAsTheListWalksOnTheEveryKindProject) {
    ASSERT_EQ(LoadProjectFile(Fixture("shapes/every-kind.qel").c_str()), 0);
    ExpectSameAnswers();
}

TEST_F(SceneQueryIndexTest, ListChangesInsideAScopeAreSeen) {
    BuildProject();
    CQELScene* page = CQELScene::GetAt(1);
    CQELObject* stranger = CQELObject::GetAt(CQELObject::GetCount() - 1);
    CQELScene::QueryIndexScope scope(page);
    EXPECT_FALSE(page->ContainsObject(stranger, 0));
    EXPECT_FALSE(page->UsesGeometry(stranger->GetGeometry()));
    page->AddObject(stranger);
    EXPECT_TRUE(page->ContainsObject(stranger, 0));
    EXPECT_TRUE(page->UsesGeometry(stranger->GetGeometry()));
    page->RemoveObject(stranger);
    EXPECT_FALSE(page->ContainsObject(stranger, 2));
    EXPECT_FALSE(page->UsesGeometry(stranger->GetGeometry()));
}

// The shadings a page takes are gathered once while a scope is open, and
// gathered again when the list changes inside it.
TEST_F(SceneQueryIndexTest, TakenShadingsInsideAScopeFollowListChanges) {
    BuildProject();
    // The page whose one object has no shading; the stranger has one.
    CQELScene* page = CQELScene::GetAt(3);
    CQELObject* stranger = CQELObject::GetAt(CQELObject::GetCount() - 1);
    CQELAttribute* own = Flat(RGB(1, 2, 3));
    auto* newcomer = Place(new CQELRect(5, 5), 0, 0, own);
    const auto taken = [page] {
        std::vector<int> indices;
        EXPECT_TRUE(ListTakenShadingIndices(*page, indices));
        return indices;
    };
    const std::vector<int> before = taken();
    page->AddObject(stranger);
    const std::vector<int> withStranger = taken();
    page->RemoveObject(stranger);
    ASSERT_NE(withStranger, before);

    CQELScene::QueryIndexScope scope(page);
    EXPECT_EQ(taken(), before);
    EXPECT_EQ(taken(), before);
    page->AddObject(stranger);
    EXPECT_EQ(taken(), withStranger);
    page->AddObject(newcomer);
    const std::vector<int> both = taken();
    EXPECT_NE(std::find(both.begin(), both.end(), own->GetRegistryIndex()), both.end());
    page->RemoveObject(newcomer);
    page->RemoveObject(stranger);
    EXPECT_EQ(taken(), before);
}

TEST_F(SceneQueryIndexTest, GeneratedSitePublishesTheSameBytes) {
    BuildProject();
    ExpectSamePublishedFiles();
}

TEST_F(SceneQueryIndexTest, EveryKindProjectPublishesTheSameBytes) {
    ASSERT_EQ(LoadProjectFile(Fixture("shapes/every-kind.qel").c_str()), 0);
    ExpectSamePublishedFiles();
}

// A behaviour whose metamorph gives its objects another geometry, itself or
// through the behaviour it chains to: the page's script data holds that
// geometry, and an object showing it is on the script's list, so that the
// script can show the new look; without the behaviour neither is scripted.
TEST_F(SceneQueryIndexTest, MetamorphGeometriesAndTheObjectsShowingThemAreScripted) {
    BuildProject();
    CQELScene* page = CQELScene::GetAt(3);
    auto* starShape = new CQELEllipse(0, 0);
    starShape->SetSize(30, 30);
    CQELObject* star = Place(starShape, 100, 100, nullptr);
    page->AddObject(star);
    CQELObject* morph = Place(new CQELRect(40, 20), 200, 100, nullptr);
    page->AddObject(morph);
    auto* look = new CQELRect(12, 12); // on no object
    constexpr DWORD kMetamorphGeometry = 0x20000 | 0x40000;

    auto scripted = [&](const CQELGeometry* geometry) {
        std::unordered_set<const CQELGeometry*> collected;
        page->CollectScriptedGeometries(0, collected);
        const bool walked = page->IsGeometryScripted(geometry, 0) != FALSE;
        EXPECT_EQ(collected.contains(geometry), walked);
        return walked;
    };
    EXPECT_FALSE(scripted(starShape));
    EXPECT_FALSE(scripted(look));
    EXPECT_FALSE(page->IsObjectScripted(star, 0));

    auto* later = new CQELEvent;
    later->SetTriggeredActions(kMetamorphGeometry);
    later->SetGeometry(look);
    auto* behaviour = new CQELEvent;
    behaviour->SetTriggeredActions(kMetamorphGeometry);
    behaviour->SetGeometry(starShape);
    behaviour->SetChain(later);
    later->SetChain(behaviour); // a loop ends the walk
    morph->SetEvent(behaviour);
    EXPECT_TRUE(scripted(starShape));
    EXPECT_TRUE(scripted(look));
    EXPECT_TRUE(page->IsObjectScripted(star, 0));
    ExpectSameAnswers();
}

// Behaviours and actions that name objects on their own page, on other
// pages, inside groups and on no page, through a chain too: which objects
// the script lists is the same with the index as with the walks.
TEST_F(SceneQueryIndexTest, ObjectsNamedByBehavioursAndActionsAreScriptedAsTheWalksSay) {
    BuildProject();
    ASSERT_EQ(CQELObject::GetCount(), 11);
    CQELObject* const plain = CQELObject::GetAt(1);     // page 1
    CQELObject* const sharing = CQELObject::GetAt(2);   // page 1
    CQELObject* const member = CQELObject::GetAt(3);    // page 2, in the inner group
    CQELObject* const inner = CQELObject::GetAt(5);     // page 2, in the outer group
    CQELObject* const outer = CQELObject::GetAt(7);     // page 2
    CQELObject* const second = CQELObject::GetAt(8);    // page 2
    CQELObject* const alone = CQELObject::GetAt(9);     // page 3
    CQELObject* const stranger = CQELObject::GetAt(10); // on no page

    auto* chained = new CQELEvent;
    chained->SetFurtherObject(1, alone);
    chained->SetGeometry(second->GetGeometry());
    auto* behaviour = new CQELEvent;
    behaviour->SetFurtherObject(0, member);
    behaviour->SetTriggeredObjects(sharing, stranger);
    behaviour->SetChain(chained);
    plain->SetEvent(behaviour);

    auto* toMember = new CQELAction;
    toMember->SetObject(member);
    outer->SetAction(toMember);
    auto* toPlain = new CQELAction;
    toPlain->SetObject(plain);
    alone->SetAction(toPlain);
    auto* naming = new CQELEvent;
    naming->SetTriggeredObjects(inner, second);
    second->SetEvent(naming);
    ExpectSameAnswers();
    ExpectSamePublishedFiles();
}
