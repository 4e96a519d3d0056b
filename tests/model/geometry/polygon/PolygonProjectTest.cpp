// Polygons in whole projects: saved, loaded, saved again, copied with their
// objects and appended to another project; and the committed fixture project
// that holds each kind of polygon.
#include "model/geometry/polygon/Polygon.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/PathHelpers.h"
#include "model/core/ProjectFormat.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"
#include "tools/qeltool/ProjectDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = FileBytes;
using Points = std::vector<POINT>;

std::string FixturePath() {
    return FixtureFile("shapes/polygon.qel");
}

// Returns copies, so the result can still be compared after the model has been reset and the
// polygon is gone.
Points PointsOf(const CQELPolygon& polygon) {
    Points points;
    for (int i = 0; i < polygon.GetPointCount(); ++i)
        points.push_back(polygon.GetPoint(i));
    return points;
}

// Compares in order: the same vertices starting from another corner count as different.
bool SamePoints(const Points& a, const Points& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

class PolygonProjectTest : public ModelSettingsTest {
protected:
    // Joins without a separator, so the folder's path has to end in one. An empty name gives the
    // folder itself.
    std::string Path(const char* name) { return m_folder->Path() + name; }

    static CQELObject* NewObjectWith(CQELPolygon* polygon, CQELScene* page) {
        auto* object = new CQELObject;
        object->SetGeometry(polygon);
        page->AddObject(object);
        return object;
    }

    // A page with a closed triangle, an open polyline, a closed polygon of
    // two vertices, and an object moving along a motion path that its
    // animation path made; names carry the tag.
    void BuildProject(const std::string& tag) {
        // Settings and element 0 of each table as a loaded project has them.
        CQELMain::ResetMediaStrings();
        // Has to come before anything else is created, so that the elements below start at index
        // 1; the load test looks up the action there.
        AddFirstElements();
        auto* page = new CQELScene;
        page->SetName((tag + "page").c_str(), -1);

        auto* triangle = new CQELPolygon;
        triangle->SetName((tag + "Triangle").c_str());
        const Points trianglePoints = {{-20, -10}, {25, -10}, {0, 30}};
        triangle->SetPoints(trianglePoints.data(), 3);
        triangle->SetOpen(FALSE);
        triangle->SetStrokeWidth(2);
        NewObjectWith(triangle, page);

        auto* zigzag = new CQELPolygon;
        zigzag->SetName((tag + "Zigzag").c_str());
        // No call to SetOpen follows: the polyline relies on a new polygon being open.
        const Points zigzagPoints = {{0, 0}, {10, 8}, {20, 0}, {30, 8}, {40, 0}, {50, 8}};
        zigzag->SetPoints(zigzagPoints.data(), 6);
        zigzag->SetStrokeColor(RGB(200, 10, 20));
        NewObjectWith(zigzag, page);

        auto* stub = new CQELPolygon;
        stub->SetName((tag + "Stub").c_str());
        // The damage test searches the saved file for these numbers, so a change here has to be
        // repeated in its pattern.
        const Points stubPoints = {{5, -40}, {5, 40}};
        stub->SetPoints(stubPoints.data(), 2);
        stub->SetOpen(FALSE);
        NewObjectWith(stub, page);

        auto* action = new CQELAction;
        action->SetName((tag + "Glide").c_str());
        // Choosing to follow a path makes the action create the path object that is fetched next.
        // A failed assertion here returns from this builder only, and the calling test carries on
        // with what was built so far.
        ASSERT_EQ(action->SetMotionX(CQELAction::kFollowPathX), 1);
        CQELObject* pathObject = action->GetObject();
        ASSERT_NE(pathObject, nullptr);
        auto* path = dynamic_cast<CQELPolygon*>(pathObject->GetGeometry());
        ASSERT_NE(path, nullptr);
        path->SetName((tag + "Track").c_str());
        const Points track = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
        // Only the first vertex is set directly. The others are appended one at a time so that the
        // motion controls grow along with them, giving four in the end. AppendVertex expects
        // screen points, hence the conversion.
        path->SetPoints(track.data(), 1);
        for (size_t i = 1; i < track.size(); ++i)
            path->AppendVertex(CQELMain::TransformPointToScreen(track[i]));
        for (int i = 0; i < path->GetMotionCount(); ++i) {
            // Frames run 0, 12, 24, 36 and scales 1 to 1.75, so that no two controls are alike and
            // a mix-up in a saved file would show.
            path->GetMotionCtrl(i)->frame = 12 * i;
            path->GetMotionCtrl(i)->scaleX = 1.0 + 0.25 * i;
        }
        // The object made by the action is not placed on the page by this code until here.
        page->AddObject(pathObject);
        auto* arrow = new CQELPolygon;
        arrow->SetName((tag + "Arrow").c_str());
        const Points arrowPoints = {{0, -5}, {12, 0}, {0, 5}};
        arrow->SetPoints(arrowPoints.data(), 3);
        CQELObject* mover = NewObjectWith(arrow, page);
        mover->SetAction(action);
    }

    // Gives null both for an unknown name and for a geometry that is not a polygon.
    static CQELPolygon* PolygonNamed(const std::string& name) {
        return dynamic_cast<CQELPolygon*>(CQELGeometry::FindByName(name.c_str()));
    }
};

} // namespace

TEST_F(PolygonProjectTest, ProjectWithPolygonsLoadsAsItWasAndSavesToTheSameBytes) {
    for (int version : {kCurrentFileVersion, kPreviousFileVersion}) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        BuildProject("");
        // Settings are left out of the dumps, so the comparisons cover the project's contents
        // only.
        const ProjectDumpParts contents{.settings = false};
        const std::string built = DumpProjectJson(0, version, contents);

        const std::string first = Path("first.qel");
        ASSERT_EQ(SaveProjectFile(first.c_str(), version), kResultOk);
        // Emptying the model before the load makes sure that what is found afterwards came from
        // the file.
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(first.c_str()), kResultOk);
        EXPECT_EQ(DumpProjectJson(0, version, contents), built);
        CQELPolygon* track = PolygonNamed("Track");
        ASSERT_NE(track, nullptr);
        EXPECT_TRUE(track->IsMotionOn());
        EXPECT_EQ(track->GetMotionCount(), 4);
        EXPECT_EQ(track->GetMotionFrame(3), 36);
        ASSERT_NE(CQELAction::GetAt(1)->GetObject(), nullptr);
        // The action must lead to the very polygon found by name, not to a second one with equal
        // points.
        EXPECT_EQ(CQELAction::GetAt(1)->GetObject()->GetGeometry(), track);

        // A loaded project saves to bytes that load and save again unchanged
        // (the first file can differ from them in list capacity words, which
        // a load sets).
        const std::string second = Path("second.qel");
        ASSERT_EQ(SaveProjectFile(second.c_str(), version), kResultOk);
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(second.c_str()), kResultOk);
        EXPECT_EQ(DumpProjectJson(0, version, contents), built);
        const std::string third = Path("third.qel");
        ASSERT_EQ(SaveProjectFile(third.c_str(), version), kResultOk);
        EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(second));
        // Capacity words can differ in value but not in width, so the first file must at least
        // have the same size.
        EXPECT_EQ(ReadFileBytes(third).size(), ReadFileBytes(first).size());
    }
}

TEST_F(PolygonProjectTest, CopiedObjectGetsAPolygonOfItsOwnWithTheSamePoints) {
    BuildProject("");
    CQELPolygon* triangle = PolygonNamed("Triangle");
    CQELObject* source = nullptr;
    // Objects are searched by geometry pointer, since the builder does not hand out the ones it
    // makes.
    for (int i = 0; i < CQELObject::GetCount(); ++i)
        if (CQELObject::GetAt(i)->GetGeometry() == triangle)
            source = CQELObject::GetAt(i);
    ASSERT_NE(source, nullptr);

    auto* copy = new CQELObject(*source);
    auto* copied = dynamic_cast<CQELPolygon*>(copy->GetGeometry());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, triangle);
    // Polygons are looked up by name, so the copy needs one of its own.
    EXPECT_STRNE(copied->GetName(), triangle->GetName());
    EXPECT_TRUE(SamePoints(PointsOf(*copied), PointsOf(*triangle)));
    // Closed with a width of 2 is what the builder set on the triangle; a copy made from the
    // points alone would not be sure to have it.
    EXPECT_FALSE(copied->IsOpen());
    EXPECT_EQ(copied->GetStrokeWidth(), 2);
}

TEST_F(PolygonProjectTest, AppendedPolygonsKeepTheirPointsAndTheMotionPathItsObject) {
    BuildProject("a");
    // Taken as values before the reset below removes the polygon itself.
    const Points track = PointsOf(*PolygonNamed("aTrack"));
    const std::string appended = Path("appended.qel");
    ASSERT_EQ(SaveProjectFile(appended.c_str(), kCurrentFileVersion), kResultOk);

    CQELMain::ResetModelForTests();
    // The other tag keeps the names of the two projects apart, so a lookup after the append can
    // only mean one of them.
    BuildProject("b");
    const int actionsBefore = CQELAction::GetCount();
    ASSERT_EQ(LoadProjectFile(appended.c_str(), kDocumentAppend), kResultOk);

    CQELPolygon* loaded = PolygonNamed("aTrack");
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePoints(PointsOf(*loaded), track));
    EXPECT_EQ(loaded->GetMotionCount(), 4);
    // The old count is the index of the first appended action. It is expected to be the gliding
    // one, so the first element of the appended file must not bring an action of its own.
    CQELAction* action = CQELAction::GetAt(actionsBefore);
    ASSERT_NE(action, nullptr);
    ASSERT_NE(action->GetObject(), nullptr);
    // References inside the appended project have to move with it: the action must reach its own
    // track and not the one already in the model.
    EXPECT_EQ(action->GetObject()->GetGeometry(), loaded);
    EXPECT_NE(PolygonNamed("bTrack"), nullptr);
    EXPECT_TRUE(
        SamePoints(PointsOf(*PolygonNamed("aTriangle")), Points{{-20, -10}, {25, -10}, {0, 30}}));
}

// The committed fixture is what the builder above gives once saved and loaded
// (a load sets the lists' capacity words), written by this test when
// QEL_WRITE_FIXTURES=1; it loads and saves again to its own bytes.
TEST_F(PolygonProjectTest, FixtureProjectHoldsEachKindOfPolygonAndResavesToItsOwnBytes) {
    BuildProject("");
    SettledProject settled;
    // The helpers assert inside themselves, which would end only the helper; the wrapper ends this
    // test as well, before an incomplete fixture is used.
    ASSERT_NO_FATAL_FAILURE(SettleBuiltProject(Path(""), FixturePath(), &settled));
    const FileBytes& fixture = settled.fixture;

    ASSERT_NO_FATAL_FAILURE(LoadIntoEmptyModel(FixturePath()));
    for (const char* name : {"Triangle", "Zigzag", "Stub", "Track", "Arrow"})
        EXPECT_NE(PolygonNamed(name), nullptr) << name;
    ExpectResavesTo(Path("resaved.qel"), fixture);
}

// A vertex count beyond the bytes of the file is a read failure; the project
// path stays that of the file that loaded.
TEST_F(PolygonProjectTest, DamagedVertexCountFailsTheLoadCleanly) {
    BuildProject("");
    const std::string saved = Path("saved.qel");
    ASSERT_EQ(SaveProjectFile(saved.c_str(), kCurrentFileVersion), kResultOk);
    Bytes bytes = ReadFileBytes(saved);
    // The stub's counts and first vertex: 2, 2, (5, -40).
    const int32_t stub[] = {2, 2, 5, -40};
    const auto* pattern = reinterpret_cast<const BYTE*>(stub);
    // The pattern is 16 bytes of four integers as they lie in memory. The coordinates are part of
    // it because the two counts alone could match elsewhere.
    const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + sizeof stub);
    ASSERT_NE(found, bytes.end());
    const int32_t damaged = 0x7FFFFFFF;
    // Skips the first count and overwrites the second, so the file keeps its length while claiming
    // 2147483647 vertices.
    std::memcpy(&*found + sizeof(int32_t), &damaged, sizeof damaged);
    const std::string broken = Path("broken.qel");
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // loaded.
    std::ofstream(broken, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    // The intact file is loaded first to give the model a project path, which the failed load must
    // then leave alone.
    ASSERT_EQ(LoadProjectFile(saved.c_str()), kResultOk);
    EXPECT_EQ(LoadProjectFile(broken.c_str()), kResultReadFailure);
    EXPECT_STREQ(GetProjectPath(), saved.c_str());
}
