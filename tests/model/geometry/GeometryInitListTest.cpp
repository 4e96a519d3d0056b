/*
 * Checks the list writer that emits the script's initialiser lines for the registered geometries
 * in index order, skipping element 0. Small subclasses steer it: one reports itself as code at a
 * given placement, the other writes an image line and returns a chosen result. A page argument
 * narrows the list to what that page's script uses, and a writer that answers 0 ends the list.
 */
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A code text: generic code at one of the page writers' placements.
class CodeText : public CQELGeometry {
public:
    // The placement is handed out as the sub kind, which together with the kind code decides
    // whether the list skips the shape. Placements 3, 4 and 6 are skipped; 0 and 1 are written.
    explicit CodeText(int placement) : m_placement(placement) { SetKind(kKindText); }
    int GetKindCode() const override { return 3; }
    int GetSubKind() const override { return m_placement; }

private:
    int m_placement;
};

// A picture shape: an image line before its initGeo line; `answer` 0 stands
// for a writer that failed.
class PictureShape : public CQELGeometry {
public:
    explicit PictureShape(int answer = 1) : m_answer(answer) {}
    int WriteImageInitJS(FILE* file, const char* data, int, DWORD) override {
        // The line is written before the answer is given, so even a failing shape leaves its image
        // line in the output.
        std::fprintf(file, "initImg(%d,\"%s\");\n", GetRegistryIndex(), data);
        return m_answer;
    }

private:
    int m_answer;
};

class GeometryInitListTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Exists only to occupy index 0: no expected list contains a line for it.
        new CQELGeometry;                 // element 0
        m_defaultObject = new CQELObject; // element 0
    }

    CQELObject* m_defaultObject = nullptr;
};

} // namespace

TEST_F(GeometryInitListTest, WritesEveryGeometryButCodePlacedOutsideTheScript) {
    new CQELGeometry;              // 1
    new CodeText(3);               // 2 Above All
    new CodeText(4);               // 3 Below All
    new CodeText(0);               // 4 In Body
    new CodeText(6);               // 5 Below Body
    new PictureShape;              // 6
    new CodeText(1);               // 7 Header
    auto* open = new CQELGeometry; // 8
    open->SetOpen(TRUE);
    open->SetStrokeWidth(3);

    OutputCapture stream;
    // A null page means no filter. The path text travels through unchanged to the image writers,
    // as the initImg line shows.
    EXPECT_EQ(WriteGeometryInitList(stream.File(), "pics/", 0, 0, nullptr), 1);
    EXPECT_TEXT_EQ(stream.Text(), "initGeo(1,1,102,102,-50,-50,50,50);\n"
                                  "initGeo(4,1,102,102,-50,-50,50,50);\n"
                                  "initImg(6,\"pics/\");\n"
                                  "initGeo(6,1,102,102,-50,-50,50,50);\n"
                                  "initGeo(7,1,102,102,-50,-50,50,50);\n"
                                  "initGeo(8,9,106,106,-50,-50,50,50);\n");
}

TEST_F(GeometryInitListTest, WithAPageOnlyTheGeometriesItsScriptUses) {
    new CQELScene; // element 0
    auto* page = new CQELScene;
    // Slot 0 is filled by hand and counted as used, so the objects added later come after it.
    page->SetSlot(0, m_defaultObject);
    page->SetUsedCount(1);
    // Index 1, the only geometry expected in the output. Its neighbour "still" is on the page too,
    // but its object has no script flags.
    auto* scripted = new PictureShape;
    auto* still = new CQELGeometry;
    new CQELGeometry; // on no page
    auto* moving = new CQELObject;
    moving->SetGeometry(scripted);
    moving->SetBehaviourFlags(CQELObject::kScriptedFlags);
    page->AddObject(moving);
    auto* plain = new CQELObject;
    plain->SetGeometry(still);
    page->AddObject(plain);

    OutputCapture stream;
    EXPECT_EQ(WriteGeometryInitList(stream.File(), "", 0, 0, page), 1);
    EXPECT_TEXT_EQ(stream.Text(), "initImg(1,\"\");\n"
                                  "initGeo(1,1,102,102,-50,-50,50,50);\n");
}

TEST_F(GeometryInitListTest, AFailingWriterStopsTheList) {
    new CQELGeometry;
    // The answer 0 stops the list after this shape's image line: its own initGeo line is missing,
    // and so is everything for index 3.
    new PictureShape(0);
    new CQELGeometry;

    OutputCapture stream;
    EXPECT_EQ(WriteGeometryInitList(stream.File(), "", 0, 0, nullptr), 0);
    EXPECT_TEXT_EQ(stream.Text(), "initGeo(1,1,102,102,-50,-50,50,50);\n"
                                  "initImg(2,\"\");\n");
}
