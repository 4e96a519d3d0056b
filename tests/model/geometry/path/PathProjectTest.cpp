// Whole projects holding paths through the real project-file functions, and
// the shape fixture file that seeds the fuzzer and the test tool's resave.
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/path/PathTestSupport.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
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

// The first point of the path whose count the damage test finds in the file.
constexpr int32_t kMarkedX = 12345;
// No other path in BuildProject has this pair of coordinates, so together with the counts in front
// of them they lead the search to the intended record.
constexpr int32_t kMarkedY = -777;

// The tests share the model's global tables: BuildProject fills them, and saving and dumping read
// them. ResetModelForTests has to come before a plain load, so that nothing of the built project
// can stand in for something the file failed to bring back.
class PathProjectTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }

    // The result is a raw pointer that is not deleted here; BuildProject passes it on to an object
    // through SetGeometry. The box is measured because the points are given directly instead of
    // being drawn.
    static CQELPath* NamedPath(const std::string& name,
                               const std::vector<FlaggedPathPoint>& points) {
        auto* path = new TestPath(points);
        path->SetName(name.c_str());
        path->RecalcBounds();
        return path;
    }

    // Paths of every sort on one page, each shown by an object.
    void BuildProject(const std::string& tag) {
        AddFirstElements();
        auto* page = new CQELScene;
        page->SetName((tag + "shapes").c_str(), -1);

        std::vector<CQELGeometry*> shapes;
        // Two closed figures, the second a curve.
        shapes.push_back(NamedPath(tag + "Outline", {{-40, -30, 0},
                                                     {40, -30, 1},
                                                     {40, 30, 1},
                                                     {-20, 0, 0},
                                                     {-20, 20, 16},
                                                     {0, 20, 16},
                                                     {0, 0, 6},
                                                     {10, -10, 16},
                                                     {20, -10, 16},
                                                     {20, 0, 1}}));
        // Open, with an ellipse and a rectangle figure and a motion list.
        CQELPath* figures = NamedPath(tag + "Figures", {{kMarkedX, kMarkedY, 0},
                                                        {12400, -700, 1},
                                                        {12300, -650, 3},
                                                        {12360, -600, 13},
                                                        {12380, -640, 5},
                                                        {12420, -610, 15}});
        figures->SetOpen(TRUE);
        figures->SetStrokeWidth(3);
        figures->SetStrokeColor(RGB(200, 10, 60));
        figures->InitMotionCtrls(1);
        shapes.push_back(figures);
        // Drawn in spline mode, then closed: the closing curve's placeholders.
        auto* drawn = new CQELPath;
        drawn->SetName((tag + "Drawn").c_str());
        drawn->SetNextSegmentMode(CQELPath::kFlagCurveJoint);
        // Seven clicks make two joined curves: a start, then two control points and an end for
        // each.
        for (const POINT& click : std::vector<POINT>{
                 {10, 0}, {20, 10}, {30, 10}, {40, 0}, {50, -10}, {60, -10}, {70, 0}})
            drawn->AppendVertex(click);
        drawn->FinishDrawing();
        drawn->SetNextSegmentMode(CQELPath::kFlagLine);
        drawn->ClosePath();
        shapes.push_back(drawn);
        // A text outline brought in as a device path.
        auto* letters = new CQELPath;
        letters->SetName((tag + "Letters").c_str());
        const std::vector<POINT> outline = {{0, 0}, {8, 0}, {9, 4}, {9, 8}, {4, 9}, {0, 0}};
        // These are the point types of a Windows device path: 6 moves, 2 draws a line, 4 belongs
        // to a Bezier curve and comes in threes, and 3 is a line that also closes the figure. One
        // length is passed for both arrays, so they must have the same number of entries.
        const std::vector<BYTE> types = {6, 2, 4, 4, 4, 3};
        letters->AppendGdiPath(outline.data(), types.data(), int(outline.size()));
        letters->RecalcBounds();
        shapes.push_back(letters);
        // No points at all: the copy of a plain box.
        auto* box = new CQELGeometry;
        auto* empty = new CQELPath(box);
        empty->SetName((tag + "Empty").c_str());
        // The box served only as the source of the copy. Left in the geometry table, it could be
        // saved too and upset the append test's count of five new geometries.
        delete box;
        shapes.push_back(empty);

        // Names count from 1 in the order of shapes, so Shape1, which the copy test looks up,
        // shows the Outline path and Shape5 the one without points. The objects stand 50 apart,
        // from x = 100 to 300.
        for (size_t i = 0; i < shapes.size(); ++i) {
            auto* object = new CQELObject;
            ASSERT_EQ(object->SetName((tag + "Shape" + std::to_string(i + 1)).c_str()), 0);
            object->SetGeometry(shapes[i]);
            object->SetViewPosition(100.0 + 50 * double(i), 80.0);
            page->AddObject(object);
        }
    }

    // The points are copied out in table order, so the result outlives a model reset and a
    // comparison also notices paths that changed places. Plain geometries fail the cast and are
    // skipped.
    static std::vector<std::vector<FlaggedPathPoint>> PathsInTable() {
        std::vector<std::vector<FlaggedPathPoint>> paths;
        for (int i = 0; i < CQELGeometry::GetCount(); ++i) {
            if (const auto* path = dynamic_cast<const CQELPath*>(CQELGeometry::GetAt(i)))
                paths.push_back(PointsOf(*path));
        }
        return paths;
    }

    // Built, saved, loaded and saved again: the bytes a loaded project keeps.
    Bytes LoadedProjectBytes(int version) {
        BuildProject("");
        const std::string built = Path("built.qel");
        EXPECT_EQ(SaveProjectFile(built.c_str(), version), kResultOk);
        CQELMain::ResetModelForTests();
        EXPECT_EQ(LoadProjectFile(built.c_str()), kResultOk);
        const std::string loaded = Path("loaded.qel");
        // The model stays loaded after this save, and the copy test goes on to use its objects.
        EXPECT_EQ(SaveProjectFile(loaded.c_str(), version), kResultOk);
        return ReadFileBytes(loaded);
    }
};

std::string FixturePath(const char* name) {
    return FixtureFile(std::string("shapes/") + name);
}

} // namespace

TEST_F(PathProjectTest, ProjectWithPathsReadsBackAsItWasAndResavesToTheSameBytes) {
    for (int version : {kCurrentFileVersion, kPreviousFileVersion}) {
        SCOPED_TRACE(version);
        CQELMain::ResetModelForTests();
        BuildProject("");
        const ProjectDumpParts contents{.settings = false};
        const std::string built = DumpProjectJson(0, version, contents);
        // The dump and the points have to be taken before the reset below, which discards the
        // model they describe.
        const auto builtPaths = PathsInTable();
        ASSERT_EQ(builtPaths.size(), 5u);

        const std::string first = Path("first.qel");
        ASSERT_EQ(SaveProjectFile(first.c_str(), version), kResultOk);
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(first.c_str()), kResultOk);
        EXPECT_EQ(DumpProjectJson(0, version, contents), built);
        EXPECT_EQ(PathsInTable(), builtPaths);

        const std::string second = Path("second.qel");
        ASSERT_EQ(SaveProjectFile(second.c_str(), version), kResultOk);
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(second.c_str()), kResultOk);
        const std::string third = Path("third.qel");
        ASSERT_EQ(SaveProjectFile(third.c_str(), version), kResultOk);
        // The second file is the reference because it was written from a loaded model, as the
        // third was; the first came from a model built in memory.
        EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(second));
    }
}

TEST_F(PathProjectTest, CopiedObjectOfALoadedProjectHasItsOwnPath) {
    const Bytes bytes = LoadedProjectBytes(kCurrentFileVersion);
    ASSERT_FALSE(bytes.empty());
    CQELObject* original = CQELObject::FindByName("Shape1");
    ASSERT_NE(original, nullptr);
    auto* copy = new CQELObject(*original);
    auto* copied = dynamic_cast<CQELPath*>(copy->GetGeometry());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, original->GetGeometry());
    // The original's path already holds the name Outline, so the copy's path takes the same name
    // with a number added.
    EXPECT_STREQ(copied->GetName(), "Outline1");
    EXPECT_EQ(PointsOf(*copied), PointsOf(*dynamic_cast<CQELPath*>(original->GetGeometry())));
}

TEST_F(PathProjectTest, AppendedPathsKeepTheirPointsAndTakeNewNamesWhereTaken) {
    BuildProject("");
    const auto appendedPaths = PathsInTable();
    const std::string appended = Path("appended.qel");
    ASSERT_EQ(SaveProjectFile(appended.c_str()), kResultOk);

    CQELMain::ResetModelForTests();
    BuildProject("");
    // Appended geometries go to the end of the table, so this count is also the index of the first
    // one the file brings in.
    const int before = CQELGeometry::GetCount();
    ASSERT_EQ(LoadProjectFile(appended.c_str(), kDocumentAppend), kResultOk);
    EXPECT_EQ(CQELGeometry::GetCount(), before + 5);
    auto paths = PathsInTable();
    ASSERT_EQ(paths.size(), 10u);
    EXPECT_EQ(std::vector(paths.begin() + 5, paths.end()), appendedPaths);
    EXPECT_STREQ(CQELGeometry::GetAt(before)->GetName(), "Outline1");
    EXPECT_EQ(CQELGeometry::GetAt(before)->GetKind(), CQELGeometry::kKindPath);
}

TEST_F(PathProjectTest, DamagedPointCountIsAReadFailure) {
    BuildProject("");
    const std::string good = Path("good.qel");
    ASSERT_EQ(SaveProjectFile(good.c_str()), kResultOk);
    Bytes bytes = ReadFileBytes(good);
    // The marked path's format word, its two counts and its first point.
    const int32_t pattern[] = {1, 6, 6, kMarkedX, kMarkedY, 0};
    const auto* begin = reinterpret_cast<const BYTE*>(pattern);
    // The search runs over raw bytes, so it does not depend on where the record lies or how it is
    // aligned. A match is required, since the writes below go through this iterator.
    const auto found = std::search(bytes.begin(), bytes.end(), begin, begin + sizeof pattern);
    ASSERT_NE(found, bytes.end());
    // One value is the largest an int32_t can hold, the other is negative. Each replaces both
    // counts, 4 and 8 bytes after the start of the format word, so the two still agree and a
    // mismatch between them cannot be what makes the load fail. The second round overwrites the
    // damage of the first.
    for (int32_t counts : {0x7FFFFFFF, -6}) {
        SCOPED_TRACE(counts);
        std::memcpy(&*found + 4, &counts, 4);
        std::memcpy(&*found + 8, &counts, 4);
        const std::string damaged = Path("damaged.qel");
        WriteFileBytes(damaged, bytes);
        CQELMain::ResetModelForTests();
        EXPECT_EQ(LoadProjectFile(damaged.c_str()), kResultReadFailure);
    }
}

// The committed fixture is this project as a load leaves it; setting
// QEL_WRITE_FIXTURES writes it anew.
TEST_F(PathProjectTest, ShapeFixtureIsTheBuiltProjectAndResavesToItsOwnBytes) {
    const Bytes expected = LoadedProjectBytes(kCurrentFileVersion);
    const std::string fixture = FixturePath("path.qel");
    // When writing is on, the file is replaced first and then compared with the same bytes, so
    // such a run says nothing about the fixture that was there before.
    if (WritingFixtures())
        WriteFileBytes(fixture, expected);
    EXPECT_EQ(ReadFileBytes(fixture), expected);

    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(fixture.c_str()), kResultOk);
    const std::string resaved = Path("resaved.qel");
    // No version is passed, so the default has to be the version the fixture was saved in for the
    // bytes to match.
    ASSERT_EQ(SaveProjectFile(resaved.c_str()), kResultOk);
    EXPECT_EQ(ReadFileBytes(resaved), ReadFileBytes(fixture));
}
