// Rectangles and ellipses through whole project files: saved, loaded, saved
// again to the same bytes, copied with their objects, appended to another
// project; and the fixture files that hold each variant.
#include "support/ModelTestSupport.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "support/ProjectFiles.h"
#include "tools/qeltool/ProjectDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = FileBytes;

// What a geometry of either kind holds beyond the base record.
std::string Describe(const CQELGeometry* geometry) {
    // Builds one line that stands for a geometry's fields, so that shapes can be compared across
    // saving, loading and copying. The name is left out on purpose of comparison: a copied shape
    // has a new name but must give the same text.
    std::ostringstream text;
    // 17 significant digits are enough to tell any two different doubles apart, so a small change
    // in an angle or radius shows in the text.
    text.precision(17);
    text << geometry->GetTypeName() << " open " << geometry->IsOpen() << " stroke "
         << geometry->GetStrokeWidth();
    if (const auto* rect = dynamic_cast<const CQELRect*>(geometry)) {
        text << " radii " << rect->GetRadiusX() << "," << rect->GetRadiusY() << " corners";
        for (int i = 0; i < CQELRect::kCornerCount; ++i)
            text << " " << rect->GetCorner(i).x << "," << rect->GetCorner(i).y;
    }
    if (const auto* ellipse = dynamic_cast<const CQELEllipse*>(geometry)) {
        text << " corners " << ellipse->GetFirstCorner().x << "," << ellipse->GetFirstCorner().y
             << " " << ellipse->GetSecondCorner().x << "," << ellipse->GetSecondCorner().y
             << " angles " << ellipse->GetStartAngle() << " " << ellipse->GetEndAngle();
    }
    // Motion frames are listed only when the switch is on, so losing the switch changes the text
    // even if the frames would be the same.
    if (geometry->IsMotionOn()) {
        text << " motion";
        for (int i = 0; i < geometry->GetMotionCount(); ++i)
            text << " " << const_cast<CQELGeometry*>(geometry)->GetMotionFrame(i);
    }
    return text.str();
}

// Keyed by name, so the comparison does not depend on table order. Two geometries of the same name
// would fall together in one entry. Element 0 is left out, as it is not one of the built shapes.
std::map<std::string, std::string> GeometriesByName() {
    std::map<std::string, std::string> geometries;
    for (int i = 1; i < CQELGeometry::GetCount(); ++i)
        geometries[CQELGeometry::GetAt(i)->GetName()] = Describe(CQELGeometry::GetAt(i));
    return geometries;
}

// The values are bits, tested with & in AddShapes; kBoth is 1 | 2.
enum ShapeSet { kRectangles = 1, kEllipses = 2, kBoth = 3 };

// The variants: plain, rounded (with flat arcs), open, a motion path;
// full, open full, arc, pie and a moved corner.
std::vector<CQELGeometry*> AddShapes(const std::string& tag, ShapeSet set) {
    std::vector<CQELGeometry*> shapes;
    // Takes the number of shapes made so far as a seed. The stroke width runs 0, 1, 2 and starts
    // again, and red rises by 20, so the fourth shape gets width 0 and red 60. The seed depends on
    // the set: Arc is the seventh shape of both kinds but the third when only ellipses are built.
    // The same pointer is returned, which makes the casts below valid.
    auto named = [&](CQELGeometry* geometry, const char* name) {
        geometry->SetName((tag + name).c_str());
        geometry->SetStrokeWidth(int(shapes.size()) % 3);
        geometry->SetStrokeColor(RGB(20 * int(shapes.size()), 40, 200));
        shapes.push_back(geometry);
        return geometry;
    };
    if (set & kRectangles) {
        named(new CQELRect(80, 40), "Plain");
        auto* rounded = static_cast<CQELRect*>(named(new CQELRect(120, 60), "Rounded"));
        rounded->SetRadii(12, 8);
        // The bounds are computed again once the radii are set, so that they match the final
        // shape.
        rounded->RecalcBounds();
        auto* flat = static_cast<CQELRect*>(named(new CQELRect(50, 50), "Flat"));
        flat->SetRadii(10, 0);
        flat->SetOpen(TRUE);
        flat->RecalcBounds();
        auto* path = static_cast<CQELRect*>(named(new CQELRect(90, 30), "Path"));
        path->MoveHandle(1, POINT{70, 25}, 0);
        path->InitMotionCtrls(TRUE);
        // The four entries get the frames 0, 12, 24 and 36, which already increase strictly.
        for (int i = 0; i < path->GetMotionCount(); ++i)
            path->GetMotionCtrl(i)->frame = 12 * i;
        path->GetPerimeterLength(nullptr);
    }
    if (set & kEllipses) {
        auto* full = static_cast<CQELEllipse*>(named(new CQELEllipse(0, 0), "Full"));
        full->SetSize(100, 50);
        auto* ring = static_cast<CQELEllipse*>(named(new CQELEllipse(0, 0), "Ring"));
        ring->SetSize(40, 40);
        ring->SetOpen(TRUE);
        auto* arc = static_cast<CQELEllipse*>(named(new CQELEllipse(0, 0), "Arc"));
        arc->SetSize(60, 30);
        // Arc and Pie both have angles set; the open flag is what separates them, as Pie stays
        // closed. Pie also starts at a negative angle.
        arc->SetAngles(0.5, 2.5);
        arc->SetOpen(TRUE);
        auto* pie = static_cast<CQELEllipse*>(named(new CQELEllipse(0, 0), "Pie"));
        pie->SetSize(70, 70);
        pie->SetAngles(-1.0, 3.0);
        auto* moved = static_cast<CQELEllipse*>(named(new CQELEllipse(0, 0), "Moved"));
        moved->SetSize(30, 20);
        moved->MoveHandle(1, POINT{45, 35}, 0);
    }
    return shapes;
}

class RectEllipseProjectTest : public ModelSettingsTest {
protected:
    // Joins the texts without a separator, so the folder's path must end in one. An empty name
    // gives the folder itself.
    std::string Path(const char* name) { return m_folder->Path() + name; }

    // Element 0 of every table, one page, and an object for every shape.
    static void BuildProject(const std::string& tag, ShapeSet set) {
        // Has to come first: element 0 is passed over when geometries and objects are walked, so a
        // shape or object placed there would go unchecked.
        AddFirstElements();
        auto* page = new CQELScene;
        page->SetName((tag + "page").c_str(), -1);
        int position = 0;
        for (CQELGeometry* shape : AddShapes(tag, set)) {
            auto* object = new CQELObject;
            object->SetGeometry(shape);
            // The position is raised before use, so the objects stand at 30, 60, 90 and so on.
            object->SetViewPosition(30.0 * ++position, 20.0);
            page->AddObject(object);
        }
    }
};

} // namespace

TEST_F(RectEllipseProjectTest, ShapesReadBackAsTheyWereAndResaveToTheSameBytes) {
    for (int version : {kCurrentFileVersion, kPreviousFileVersion}) {
        SCOPED_TRACE(version);
        // The model is shared by the whole process, so each round clears what the round before
        // loaded.
        CQELMain::ResetModelForTests();
        BuildProject("", kBoth);
        const auto built = GeometriesByName();
        // Project settings stay out of the dump, which compares just the other contents.
        const ProjectDumpParts contents{.settings = false};
        const std::string builtDump = DumpProjectJson(0, version, contents);

        const std::string first = Path("first.qel");
        ASSERT_EQ(SaveProjectFile(first.c_str(), version), kResultOk);
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(first.c_str()), kResultOk);
        // Checks names and fields through the model; the dump below covers the objects and the
        // page around the shapes as well.
        EXPECT_EQ(GeometriesByName(), built);
        EXPECT_EQ(DumpProjectJson(0, version, contents), builtDump);

        // The first file comes from a built project and serves only for the comparison of
        // contents. The byte comparison starts with the second, as both it and the third are
        // written from a loaded project.
        const std::string second = Path("second.qel");
        ASSERT_EQ(SaveProjectFile(second.c_str(), version), kResultOk);
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(second.c_str()), kResultOk);
        const std::string third = Path("third.qel");
        ASSERT_EQ(SaveProjectFile(third.c_str(), version), kResultOk);
        EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(second));
    }
}

TEST_F(RectEllipseProjectTest, CopiedObjectsOfALoadedProjectGetShapesOfTheirOwn) {
    BuildProject("", kBoth);
    const std::string saved = Path("shapes.qel");
    ASSERT_EQ(SaveProjectFile(saved.c_str()), kResultOk);
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(saved.c_str()), kResultOk);

    // Taken before the loop, so that it walks the loaded objects and not the copies it makes.
    const int objects = CQELObject::GetCount();
    for (int i = 1; i < objects; ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        auto* copy = new CQELObject(*object);
        ASSERT_NE(copy->GetGeometry(), nullptr) << i;
        // Sharing the geometry would let a change to the copy alter the original; the copy needs
        // one of its own with equal fields.
        EXPECT_NE(copy->GetGeometry(), object->GetGeometry()) << i;
        EXPECT_EQ(Describe(copy->GetGeometry()), Describe(object->GetGeometry())) << i;
    }
}

TEST_F(RectEllipseProjectTest, AppendedShapesKeepTheirFieldsAfterTheGeometriesAlreadyThere) {
    // The tags a and b keep the names of the two projects apart, so appending causes no clash and
    // the shapes can be found by their saved names.
    BuildProject("a", kBoth);
    const auto appended = GeometriesByName();
    const std::string file = Path("appended.qel");
    ASSERT_EQ(SaveProjectFile(file.c_str()), kResultOk);

    CQELMain::ResetModelForTests();
    BuildProject("b", kRectangles);
    auto expected = GeometriesByName();
    const int before = CQELGeometry::GetCount();
    ASSERT_EQ(LoadProjectFile(file.c_str(), kDocumentAppend), kResultOk);
    // The saved project's element 0 adds nothing. With five geometries before, element 0 and four
    // rectangles, the nine appended shapes bring the count to 14.
    EXPECT_EQ(CQELGeometry::GetCount(), before + int(appended.size()));
    expected.insert(appended.begin(), appended.end());
    EXPECT_EQ(GeometriesByName(), expected);
}

TEST_F(RectEllipseProjectTest, ACutFileFailsWithTheReadFailureAndLeavesAnEmptyProject) {
    BuildProject("", kBoth);
    const std::string saved = Path("whole.qel");
    ASSERT_EQ(SaveProjectFile(saved.c_str()), kResultOk);
    const Bytes whole = ReadFileBytes(saved);
    // Cut inside the rounded rectangle's and inside the pie's record.
    for (const char* name : {"Rounded", "Pie"}) {
        SCOPED_TRACE(name);
        // Built from the full range of bytes, so zero bytes inside the file do not end the text
        // early.
        const std::string text(whole.begin(), whole.end());
        const size_t at = text.find(name);
        ASSERT_NE(at, std::string::npos);
        const std::string cut = Path("cut.qel");
        // Keeps 60 bytes from the start of the name on, which ends the file within that shape's
        // record. The stream is a temporary and closes at the end of this statement, so the cut
        // file is complete on disk before it is loaded.
        std::ofstream(cut, std::ios::binary).write(text.data(), std::streamsize(at + 60));
        CQELMain::ResetModelForTests();
        EXPECT_EQ(LoadProjectFile(cut.c_str()), kResultReadFailure);
        // At most element 0 may remain; the shapes read before the cut must be gone as well.
        EXPECT_LE(CQELGeometry::GetCount(), 1);
    }
}

// The fixture files under tests/fixtures/shapes are made by this test: with
// QEL_WRITE_FIXTURES=1 it writes them, otherwise it checks that they hold
// what the model builds. A fixture is the file of a loaded project, which
// loads and resaves to the same bytes. (The table capacities a built
// project stores depend on what ran before it, so the contents are
// compared, not the bytes.)
TEST_F(RectEllipseProjectTest, FixtureFilesHoldEveryVariantOfEachKind) {
    const char* fixtures = std::getenv("QEL_TEST_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    const bool update = WritingFixtures();
    const ProjectDumpParts contents{.settings = false};
    struct Fixture {
        const char* file;
        ShapeSet set;
    };
    for (const Fixture& fixture :
         {Fixture{"rectangle.qel", kRectangles}, Fixture{"ellipse.qel", kEllipses}}) {
        SCOPED_TRACE(fixture.file);
        const std::string path = std::string(fixtures) + "/shapes/" + fixture.file;
        CQELMain::ResetModelForTests();
        BuildProject("", fixture.set);
        const auto built = GeometriesByName();
        const std::string builtDump = DumpProjectJson(0, kCurrentFileVersion, contents);
        if (update) {
            // A fatal failure inside the helper would only leave the helper. The wrapper ends this
            // test too, so that a fixture that was not written is not checked.
            ASSERT_NO_FATAL_FAILURE(SaveLoadedCopy(Path(""), path));
        }

        // The checks below run in both modes, so a fixture just written is also read back and
        // compared with what was built.
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(path.c_str()), kResultOk);
        EXPECT_EQ(GeometriesByName(), built) << "rerun with QEL_WRITE_FIXTURES=1";
        EXPECT_EQ(DumpProjectJson(0, kCurrentFileVersion, contents), builtDump);
        const std::string resaved = Path("resaved.qel");
        ASSERT_EQ(SaveProjectFile(resaved.c_str()), kResultOk);
        EXPECT_EQ(ReadFileBytes(resaved), ReadFileBytes(path));
    }
}
