// The page objects' part of the page script: InitO calls of SVG and dynamic
// HTML pages, initOb calls and the obDim list of HTML with effects, and the
// object list around them.
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/OutputFlags.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/ObjectPublishTestSupport.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <locale.h>
#include <string>

namespace {

// Compares the JavaScript that model objects write into a page with expected text, for scripted
// SVG, dynamic HTML and plain HTML with effects. The fixture fills element 0 of the model lists; a
// test then builds objects, runs a writer into an OutputCapture and checks the text, often with
// the return value and running counter. Expected strings contain element numbers, so they depend
// on the order of creation. Model lists, page type word and transform are shared state: tables
// whose cases build their own objects reset the model and call SetUp again for each case.
constexpr DWORD kSvgScript = kPageKindSvgScripted;
constexpr DWORD kDynamicHtml = kPageKindHtmlScripted;
constexpr DWORD kEffectsHtml = kPageKindHtmlPlain;

class ObjectScriptTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Number 0 in the written script means that nothing is set, so these placeholders take it
        // and the first element a test creates gets 1. Without them the numbers in the expected
        // strings would be off by one.
        new CQELObject;    // element 0
        new CQELGeometry;  // element 0
        new CQELAttribute; // element 0
        new CQELSound;     // element 0
        CQELMain::ResetTransform();
    }

    // An object at (100, 50), scale 2 x 0.5, rotated a quarter turn, with
    // the geometry; its output block refreshed as the page writer does.
    static CQELObject* MakeObject(const char* name, CQELGeometry* geometry) {
        auto* object = new CQELObject;
        object->SetName(name);
        object->SetGeometry(geometry);
        object->SetPositionPoint(DoublePoint{100, 50});
        object->SetScale(2, 0.5);
        // Given in radians; the script shows degrees, so this appears as 90.0.
        object->SetRotation(M_PI / 2);
        // Comes after the setters so that the block holds their values. Tests that later change
        // scale, skew or a follower link refresh it again; behaviour flags are set afterwards
        // without a refresh and still reach the text.
        object->RefreshOutputBlock();
        return object;
    }

    // Runs the SVG or the dynamic HTML writer and returns its text. The fixed 4 comes out as
    // InitO's first argument. The counter is the next Molst index, raised by the writer when it
    // adds such a line. The result must be 1 even where the text is empty.
    static std::string InitO(CQELObject* object, bool svg, BOOL listed, int& counter) {
        OutputCapture output;
        const int result =
            svg ? object->WriteInitO(output.File(), "", kSvgScript, counter, 4, listed)
                : object->WriteInitOHTML(output.File(), "", kDynamicHtml, counter, 4, listed);
        EXPECT_EQ(result, 1);
        return output.Text();
    }
};

TEST_F(ObjectScriptTest, InitOOfEveryKind) {
    // Object 1 at (100, 50), scale 2 x 0.5, a quarter turn; the matrix is the
    // identity outside the page writer's pushes.
    const std::string svgRow = "100.0000,50.0000,2.000,0.500,90.0,0.000,0.000,0.0000,0.0000,"
                               "0.0000,40.0000,1.0000,0.0000,0.0000,1.0000,0.0000,0.0000,";
    // The eleven values are position, scale, rotation, skew and the cor and cjt pairs, in the
    // order of the property lines tested further down. The SVG row adds the six matrix values m0
    // to m5.
    const std::string htmlRow = "100.0000,50.0000,2.000,0.500,90.0,0.000,0.000,0.0000,0.0000,"
                                "0.0000,40.0000,";
    struct Case {
        const char* name;
        int32_t kind; // 0: no geometry
        // Runs after MakeObject, so the tested object is element 1 and a second object made here
        // gets number 2.
        std::function<void(CQELObject*)> prepare;
        // InitO's ten indices and the colour; then the initial value; then
        // trigger, flags word and names.
        const char* svgHead;
        // Differs from svgHead only in the colour: 16777215 (0xFFFFFF) in every case, where SVG
        // has 3351057 (0x332211), or 0 without a geometry.
        const char* htmlHead;
        const char* value;
        // The flags word is 480 (0x1E0) for an object without behaviour. The HTML writer puts a
        // space before this part, which the comparison adds while joining the strings.
        const char* tail;
    };
    // An attribute shows in fourth place, a sound in seventh and a followed object in tenth, each
    // as its element number or 0. Names get the prefix O or G; without a geometry the G stands
    // alone.
    const Case cases[] = {
        {"plain, nothing hidden", CQELGeometry::kKindPlain, [](CQELObject*) {},
         "InitO(4,1,1,0,3351057,0,0,0,0,0,", "InitO(4,1,1,0,16777215,0,0,0,0,0,", "0",
         "0,480,\"Oitem\",\"Gshape\");\n"},
        {"path hidden while loading and on mouse over", CQELGeometry::kKindPath,
         [](CQELObject* object) {
             // These bits turn the flags word from 480 (0x1E0) into 832 (0x340): 32 and 128 go
             // out, 512 comes in.
             object->SetBehaviourFlags(0x48);
             object->SetInitialValue(-3);
         },
         "InitO(4,1,1,0,3351057,0,0,0,0,0,", "InitO(4,1,1,0,16777215,0,0,0,0,0,", "-3",
         "0,832,\"Oitem\",\"Gshape\");\n"},
        {"image with a shading", CQELGeometry::kKindImage,
         [](CQELObject* object) { object->SetAttribute(new CQELAttribute); },
         "InitO(4,1,1,1,3351057,0,0,0,0,0,", "InitO(4,1,1,1,16777215,0,0,0,0,0,", "0",
         "0,480,\"Oitem\",\"Gshape\");\n"},
        {"rectangle starting active, with a sound", CQELGeometry::kKindRect,
         [](CQELObject* object) {
             // Adds 16 to the flags word, 480 to 496. In the cases below, 0x2000 adds 65536,
             // giving 66016, and kHiddenOnMouseLeave swaps 256 for 512, giving 736.
             object->SetBehaviourFlags(CQELObject::kStartsActive);
             object->SetSound(new CQELSound);
         },
         "InitO(4,1,1,0,3351057,0,1,0,0,0,", "InitO(4,1,1,0,16777215,0,1,0,0,0,", "0",
         "0,496,\"Oitem\",\"Gshape\");\n"},
        {"ellipse with a trigger setting", CQELGeometry::kKindEllipse,
         [](CQELObject* object) { object->SetBehaviourFlags(0x2000); },
         "InitO(4,1,1,0,3351057,0,0,0,0,0,", "InitO(4,1,1,0,16777215,0,0,0,0,0,", "0",
         "0,66016,\"Oitem\",\"Gshape\");\n"},
        {"polygon hidden on mouse leave", CQELGeometry::kKindPolygon,
         [](CQELObject* object) { object->SetBehaviourFlags(CQELObject::kHiddenOnMouseLeave); },
         "InitO(4,1,1,0,3351057,0,0,0,0,0,", "InitO(4,1,1,0,16777215,0,0,0,0,0,", "0",
         "0,736,\"Oitem\",\"Gshape\");\n"},
        {"media following another object", CQELGeometry::kKindMedia,
         [](CQELObject* object) {
             // Created after the tested object, so it is element 2, the number expected in tenth
             // place.
             auto* leader = new CQELObject;
             leader->SetGeometry(MakePublishShape(CQELGeometry::kKindRect));
             // A failure here returns from the lambda only; the loop would still go on to compare
             // the text.
             ASSERT_TRUE(leader->SetFollower(object));
             // The refresh in MakeObject ran before this link existed.
             object->RefreshOutputBlock();
         },
         "InitO(4,1,1,0,3351057,0,0,0,0,2,", "InitO(4,1,1,0,16777215,0,0,0,0,2,", "0",
         "0,480,\"Oitem\",\"Gshape\");\n"},
        {"no geometry", 0, [](CQELObject*) {}, "InitO(4,1,0,0,0,0,0,0,0,0,",
         "InitO(4,1,0,0,16777215,0,0,0,0,0,", "0", "0,480,\"Oitem\",\"G\");\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the lists so that object and geometry are element 1 again; SetUp must then put
        // the element 0 entries back.
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = MakeObject("item", c.kind ? MakePublishShape(c.kind) : nullptr);
        c.prepare(object);
        int counter = 0;
        EXPECT_TEXT_EQ(InitO(object, true, FALSE, counter),
                       c.svgHead + svgRow + c.value + "," + c.tail);
        EXPECT_TEXT_EQ(InitO(object, false, FALSE, counter),
                       c.htmlHead + htmlRow + c.value + ", " + c.tail);
        // The object is not listed in either call, so neither writer may move the counter.
        EXPECT_EQ(counter, 0);
    }
}

TEST_F(ObjectScriptTest, ListedObjectsWithBehaviourGetAMolstEntry) {
    CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindRect));
    struct Case {
        const char* name;
        DWORD behaviour;
        BOOL listed;
        const char* start;
        int counter;
    };
    // The Molst line needs both the listed argument and a behaviour. Only then is the old counter
    // value 7 used as the index and the counter raised to 8.
    const Case cases[] = {
        {"listed, hidden after loading", CQELObject::kHiddenAfterLoading, TRUE,
         "Molst[7] = 1;\nInitO(", 8},
        {"listed without behaviour", 0, TRUE, "InitO(", 7},
        {"not listed", CQELObject::kHiddenAfterLoading, FALSE, "InitO(", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object->SetBehaviourFlags(c.behaviour);
        int counter = 7;
        const std::string text = InitO(object, true, c.listed, counter);
        // Only the start is compared. A start of "InitO(" also proves that no Molst line came
        // before it.
        EXPECT_EQ(text.substr(0, std::string(c.start).size()), c.start);
        EXPECT_EQ(counter, c.counter);
    }
}

TEST_F(ObjectScriptTest, ObjectsOutsideThePageKindWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(CQELObject*)> prepare;
    };
    // Set bits in the output flags exclude: the second case sets those of the SVG and HTML kinds,
    // the third the desktop bit, which is paired with the desktop-only target.
    const Case cases[] = {
        {"placed in the flow",
         [](CQELObject* object) { object->SetPlacementFlags(CQELObject::kPlaceInFlow); }},
        {"excluded from the page kind",
         [](CQELObject* object) { object->SetOutputFlags(kPageKindSvgMask | kPageKindHtmlAny); }},
        {"hidden in the desktop-only layout",
         [](CQELObject* object) {
             CQELMain::SetTargetDesktopOnly();
             object->SetOutputFlags(CQELObject::kHiddenDesktop);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        // Sets all three kinds at once so that the four writers below can run under one page type
        // word.
        SetPageTypeWord(kSvgScript | kDynamicHtml | kEffectsHtml);
        CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindRect));
        // A behaviour that would otherwise bring output from the writers, so the empty text is due
        // to the setting made by the case.
        object->SetBehaviourFlags(CQELObject::kHiddenWhileLoading);
        c.prepare(object);
        int counter = 0;
        EXPECT_EQ(InitO(object, true, TRUE, counter), "");
        EXPECT_EQ(InitO(object, false, TRUE, counter), "");
        OutputCapture effects;
        // Leaving an object out counts as success, hence 1 with no text. Both effects writers
        // share one capture, so a single check covers them.
        EXPECT_EQ(object->WriteInitOb(effects.File(), "", kEffectsHtml, counter, 0, TRUE), 1);
        EXPECT_EQ(object->WriteObDimEntry(effects.File(), "", kEffectsHtml, 0, 0, TRUE), 1);
        EXPECT_EQ(effects.Text(), "");
        SetPageTypeWord(0);
    }
}

TEST_F(ObjectScriptTest, TransformPropertyLinesWithTheGroupOffset) {
    // A member of a group whose owner's origin lies at (30.7, -12.2).
    CQELGeometry* groupGeometry = nullptr;
    // This constructor creates the group geometry and hands it back through the pointer. The owner
    // takes object number 1, which makes the member ob[2] in the expected lines.
    auto* owner = new CQELObject(&groupGeometry, nullptr);
    // The group offset is cut toward zero before it is added: 30.7 gives 30 and -12.2 gives -12,
    // so the member's (100, 50) becomes (130, 38). Adding first and cutting afterwards would give
    // 37 for y.
    owner->SetPositionPoint(DoublePoint{30.7, -12.2});
    CQELObject* member = MakeObject("item", MakePublishShape(CQELGeometry::kKindEllipse));
    member->SetScale(-1.5, 1);
    member->SetSkew(0.25, 0);
    member->RefreshOutputBlock();
    member->SetEnclosingGroup(groupGeometry);
    ASSERT_EQ(groupGeometry->GetOwnerObject(), owner);
    // The translation must show up in m4 and m5 and leave cpox and cpoy alone. It is popped again
    // before the InitO check at the end.
    CQELMain::PushTransform();
    CQELMain::Translate(5, 6);

    // The property lines give matrix values with two decimals; the comma row of the same writer
    // gives them with four.
    const char* svg = "ob[2].cpox =130.0000;\n"
                      "ob[2].cpoy =38.0000;\n"
                      "ob[2].cscx =-1.500;\n"
                      "ob[2].cscy =1.000;\n"
                      "ob[2].crot =90.0;\n"
                      "ob[2].cskx =0.250;\n"
                      "ob[2].csky =0.000;\n"
                      "ob[2].corx =0.0000;\n"
                      "ob[2].cory =0.0000;\n"
                      "ob[2].cjtx =0.0000;\n"
                      "ob[2].cjty =40.0000;\n"
                      "ob[2].m0 =1.00;\n"
                      "ob[2].m1 =0.00;\n"
                      "ob[2].m2 =0.00;\n"
                      "ob[2].m3 =1.00;\n"
                      "ob[2].m4 =5.00;\n"
                      "ob[2].m5 =6.00;\n";
    OutputCapture lines;
    // The last argument picks the form: 1 gives property lines, 0 the comma row with the initial
    // value at its end. The expected result is 0 here, unlike the 1 of WriteInitO.
    EXPECT_EQ(member->WriteJSTransform(lines.File(), "", kSvgScript, 0, 0, 1), 0);
    EXPECT_TEXT_EQ(lines.Text(), svg);
    OutputCapture htmlLines;
    EXPECT_EQ(member->WriteJSTransformHTML(htmlLines.File(), "", kDynamicHtml, 0, 0, 1), 0);
    // The HTML writer has no matrix, so its lines must equal the SVG text up to the first matrix
    // line.
    EXPECT_TEXT_EQ(htmlLines.Text(), std::string(svg, std::strstr(svg, "ob[2].m0")));
    OutputCapture row;
    member->WriteJSTransform(row.File(), "", kSvgScript, 0, 0, 0);
    EXPECT_TEXT_EQ(row.Text(), "130.0000,38.0000,-1.500,1.000,90.0,0.250,0.000,0.0000,0.0000,"
                               "0.0000,40.0000,1.0000,0.0000,0.0000,1.0000,5.0000,6.0000,0,");
    CQELMain::PopTransform();

    // The flags word marks the mirrored scale.
    int counter = 0;
    // The negative x scale sets the lowest bit, so 480 becomes 481.
    EXPECT_NE(InitO(member, true, FALSE, counter).find(",0,481,\"Oitem\""), std::string::npos);
}

TEST_F(ObjectScriptTest, CentredPagesShiftDynamicHtmlByTheViewOffset) {
    auto* page = new CQELScene;
    // The centring flag is read from the current page, so the new page has to be made current
    // first.
    SetCurrentSceneIndex(page->GetRegistryIndex());
    CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindRect));
    // Goes into x alone: 100 + 150 = 250. It applies when the page is centred and the position
    // mode is 0; mode 0x20 leaves x at 100.
    CQELMain::Thread().viewOffsetX = 150;
    struct Case {
        const char* name;
        DWORD pageFlags;
        int positionMode;
        const char* start;
    };
    const Case cases[] = {
        {"centred page", CQELScene::kPageCentred, 0, "250.0000,50.0000,"},
        {"page not centred", 0, 0, "100.0000,50.0000,"},
        {"position mode keeping the place", CQELScene::kPageCentred, 0x20, "100.0000,50.0000,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->SetPageFlags(c.pageFlags);
        CQELMain::SetPositionMode(c.positionMode);
        OutputCapture row;
        object->WriteJSTransformHTML(row.File(), "", kDynamicHtml, 0, 0, 0);
        EXPECT_EQ(row.Text().substr(0, std::strlen(c.start)), c.start);
        // The SVG script never takes the offset.
        OutputCapture svgRow;
        object->WriteJSTransform(svgRow.File(), "", kSvgScript, 0, 0, 0);
        // The position text is 17 characters long, 9 for x and 8 for y, each with its comma.
        EXPECT_EQ(svgRow.Text().substr(0, 17), "100.0000,50.0000,");
    }
}

// The page with objects 1 .. 4: "a" hidden while loading (scripted),
// "b" without behaviour (not scripted there), "c" scripted but placed in
// the flow, "d" scripted but excluded from every page kind.
class ObjectListTest : public ObjectScriptTest {
protected:
    // The base setup comes first for the element 0 entries. The loop then creates objects 1 to 4,
    // and the GetAt calls below rely on those numbers.
    void SetUp() override {
        ObjectScriptTest::SetUp();
        m_page = AddProjectPage();
        const char* names[4] = {"a", "b", "c", "d"};
        for (const char* name : names) {
            auto* object = new CQELObject;
            object->SetName(name);
            object->SetGeometry(MakePublishShape(CQELGeometry::kKindRect));
            object->GetGeometry()->SetName(name);
            // An odd width, so the split is visible: initOb shows it as 2 and 1.
            object->GetGeometry()->SetStrokeWidth(3);
            object->SetPositionPoint(DoublePoint{10, 20});
            object->RefreshOutputBlock();
            // Each object starts out with a behaviour; the calls after the loop then take it from
            // "b" and keep "c" and "d" out by placement and output flags.
            object->SetBehaviourFlags(CQELObject::kHiddenWhileLoading);
            m_page->AddObject(object);
        }
        CQELObject::GetAt(2)->SetBehaviourFlags(0);
        CQELObject::GetAt(3)->SetPlacementFlags(CQELObject::kPlaceInFlow);
        CQELObject::GetAt(4)->SetOutputFlags(kPageKindSvgMask | kPageKindHtmlAny);
    }

    // Puts the flags into the page type word as well as into the call, and clears the word
    // afterwards so that it does not reach later checks. A null page lists the objects of the
    // whole model.
    std::string List(DWORD flags, CQELScene* page, int expected = 1) {
        SetPageTypeWord(flags);
        OutputCapture output;
        EXPECT_EQ(WriteObjectArrayHeader(output.File(), "", flags, page), expected);
        SetPageTypeWord(0);
        return output.Text();
    }

    CQELScene* m_page = nullptr;
};

// Fixed script text that precedes the obDim line. It sets nZoom to the ratio of the two widths, at
// least 0.01, and leaves it alone if either width is 0.
const char* const kSetDimensionsHead =
    "\nfunction SetDimensions()\n{\n\tif(isIE7){\n"
    "\t\tif(document.body.parentElement){\n"
    "\t\t\tvar nHtml = document.body.parentElement.scrollWidth;\n"
    "\t\t\tvar nBody = document.body.offsetWidth;\n"
    "\t\t\tif(nHtml && nBody){\n"
    "\t\t\t\tnZoom = nHtml/nBody;\n"
    "\t\t\t\tif(nZoom<0.01)nZoom=0.01;\n"
    "\t\t\t}\n\t\t}\n\t}\n\n";

TEST_F(ObjectListTest, ObjectListOfEachPageKind) {
    // Needed for the effects case, since a page without this state gets no effects list.
    m_page->SetWriteState(CQELScene::kWriteMouseEffects);
    struct Case {
        const char* name;
        DWORD flags;
        bool withPage;
        std::string list;
    };
    // InitO's first argument counts rows from 0, its second is the object number. Without a page,
    // "a" and "b" get rows while "c" and "d" drop out, yet pageObj is 4; MoLNo stays 1 because "b"
    // has no behaviour. In the effects list the 0 closes obDim after object 1.
    const Case cases[] = {
        {"SVG with script", kSvgScript, true,
         "Molst[0] = 1;\n"
         "InitO(0,1,1,0,3351057,0,0,0,0,0,10.0000,20.0000,1.000,1.000,0.0,0.000,0.000,0.0000,"
         "0.0000,0.0000,40.0000,1.0000,0.0000,0.0000,1.0000,0.0000,0.0000,0,0,448,\"Oa\","
         "\"Ga\");\n"
         "MoLNo   = 1;\npageObj = 1;\n"},
        {"dynamic HTML without a page: every object, counted as listed", kDynamicHtml, false,
         "Molst[0] = 1;\n"
         "InitO(0,1,1,0,16777215,0,0,0,0,0,10.0000,20.0000,1.000,1.000,0.0,0.000,0.000,0.0000,"
         "0.0000,0.0000,40.0000,0, 0,448,\"Oa\",\"Ga\");\n"
         "InitO(1,2,2,0,16777215,0,0,0,0,0,10.0000,20.0000,1.000,1.000,0.0,0.000,0.000,0.0000,"
         "0.0000,0.0000,40.0000,0, 0,480,\"Ob\",\"Gb\");\n"
         "MoLNo   = 1;\npageObj = 4;\n"},
        {"HTML with effects", kEffectsHtml, true,
         "ob     = new Array();\npObjLst= new Array;\nMolst  = new Array();\n\n"
         "initOb(0,1,null,12,2,1,'Oa');\n"
         "\nMoLNo   = 1;\npageObj = 0;\n" +
             std::string(kSetDimensionsHead) +
             "\tvar obDim = [1,0];\n\tsetCurrentRects(obDim)\n}\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TEXT_EQ(List(c.flags, c.withPage ? m_page : nullptr), c.list);
    }
}

TEST_F(ObjectListTest, AnEffectsPageWithoutItsScriptGetsNoList) {
    m_page->SetWriteState(0);
    EXPECT_EQ(List(kEffectsHtml, m_page), "");
    OutputCapture output;
    // Called directly too, because the function must also stay out when it is not reached through
    // the list header.
    EXPECT_EQ(WriteSetDimensions(output.File(), "", kEffectsHtml, m_page), 1);
    EXPECT_EQ(output.Text(), "");
}

TEST_F(ObjectScriptTest, InitObOfEffectsPages) {
    struct Case {
        const char* name;
        std::function<CQELObject*()> make;
        const char* text;
        int counter;
    };
    // The first initOb argument is the counter, the second the object number. The counter rises by
    // one for each call written, so a group with two members also goes from 6 to 7, and an object
    // left out keeps it at 6.
    const Case cases[] = {
        {"behaviour, stroke split larger half first",
         [] {
             CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindPath));
             // 5 is split into 3 and 2, so the two parts still add up to the full width.
             object->GetGeometry()->SetStrokeWidth(5);
             object->SetBehaviourFlags(CQELObject::kHiddenOnMouseOver);
             return object;
         },
         "initOb(6,1,null,96,3,2,'Oitem');\n", 7},
        {"placed relatively without behaviour",
         [] {
             CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindImage));
             // Relative placement is enough to get a call, even though the behaviour value written
             // is 0.
             object->SetPlacementFlags(CQELObject::kPlaceWidthPercent);
             return object;
         },
         "initOb(6,1,null,0,0,0,'Oitem');\n", 7},
        {"neither behaviour nor relative placement",
         [] { return MakeObject("item", MakePublishShape(CQELGeometry::kKindPolygon)); }, "", 6},
        {"a group lists its members",
         [] {
             CQELGeometry* geometry = nullptr;
             auto* owner = new CQELObject(&geometry, nullptr);
             owner->SetName("grp");
             // Both switches are off so that the group is written as script. In the next case
             // SetReRender(1) makes NeedsHighRender true and the member writes nothing.
             owner->SetReRender(0);
             owner->SetAntiAliasing(0);
             owner->SetBehaviourFlags(CQELObject::kStartsActive);
             auto* group = dynamic_cast<CQELGroup*>(geometry);
             // The members are created after their owner, object 1, so the grp array holds 2 and
             // 3, and gsz is their count.
             group->AddMember(MakeObject("m1", MakePublishShape(CQELGeometry::kKindRect)));
             group->AddMember(MakeObject("m2", MakePublishShape(CQELGeometry::kKindEllipse)));
             return owner;
         },
         "initOb(6,1,null,16777217,0,0,'Ogrp');\n ob[1].gsz=2; ob[1].grp = new Array(2,3);\n", 7},
        {"a member of a group drawn by the renderer",
         [] {
             CQELGeometry* geometry = nullptr;
             auto* owner = new CQELObject(&geometry, nullptr);
             owner->SetReRender(1);
             CQELObject* member = MakeObject("m1", MakePublishShape(CQELGeometry::kKindRect));
             // A behaviour that would normally earn a call, so the empty text is due to the owner
             // being rendered.
             member->SetBehaviourFlags(CQELObject::kStartsActive);
             dynamic_cast<CQELGroup*>(geometry)->AddMember(member);
             EXPECT_TRUE(owner->NeedsHighRender());
             return member;
         },
         "", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::ResetModelForTests();
        SetUp();
        CQELObject* object = c.make();
        int counter = 6;
        OutputCapture output;
        EXPECT_EQ(object->WriteInitOb(output.File(), "", kEffectsHtml, counter, 0, TRUE), 1);
        EXPECT_TEXT_EQ(output.Text(), c.text);
        EXPECT_EQ(counter, c.counter);
    }
}

TEST_F(ObjectScriptTest, ObDimListBreaksItsLineAfterEveryTwentiethEntry) {
    // 21 is the smallest count that passes the break: objects 1 to 20 fill the first line and 21
    // starts the second, ahead of the closing 0.
    for (int i = 0; i < 21; ++i) {
        CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindRect));
        object->SetBehaviourFlags(CQELObject::kHiddenAfterLoading);
    }
    // Without behaviour and relative placement, and excluded from effects
    // pages: both left out.
    MakeObject("plain", MakePublishShape(CQELGeometry::kKindRect));
    MakeObject("excluded", MakePublishShape(CQELGeometry::kKindRect))
        ->SetOutputFlags(kPageKindHtmlPlain);
    OutputCapture output;
    // The null page makes the list cover the whole model, as this test creates no page.
    EXPECT_EQ(WriteObjectDimensions(output.File(), "", kEffectsHtml, nullptr), 1);
    EXPECT_TEXT_EQ(output.Text(), "var obDim = [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,"
                                  "20,\n\t                      21,0];\n");
}

TEST_F(ObjectListTest, AFullDiskEndsTheListWithZero) {
    // Room for the first lines only: the object writer's refused text ends
    // the list.
    for (DWORD flags : {kSvgScript, kEffectsHtml}) {
        SCOPED_TRACE(flags);
        // Without this state the effects run would write nothing and return 1, leaving no text to
        // be refused.
        m_page->SetWriteState(CQELScene::kWriteMouseEffects);
        SetPageTypeWord(flags);
        // In the SVG list the Molst line takes 14 characters, and the InitO row after it is longer
        // than what is left of the 60.
        OutputCapture output(60);
        EXPECT_EQ(WriteObjectArrayHeader(output.File(), "", flags, m_page), 0);
        SetPageTypeWord(0);
    }
}

TEST_F(ObjectScriptTest, NumbersUseAPeriodUnderACommaLocale) {
    CQELObject* object = MakeObject("item", MakePublishShape(CQELGeometry::kKindRect));
    // Only the numeric category is German. If the writer followed it, 100.0000 would become
    // 100,0000 and split into two script arguments.
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t(nullptr));
    // newlocale returns null for a locale that is not installed. Skipping at this point leaves
    // nothing to restore, as the thread's locale is still unchanged.
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    // Switches the calling thread only and returns the locale that was in force, which is needed
    // to switch back.
    locale_t previous = uselocale(german);
    OutputCapture output;
    object->WriteJSTransform(output.File(), "", kSvgScript, 0, 0, 0);
    // Must come before freelocale, since a locale still in use by a thread may not be freed.
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(output.Text(), "100.0000,50.0000,2.000,0.500,90.0,0.000,0.000,0.0000,0.0000,0.0000,"
                             "40.0000,1.0000,0.0000,0.0000,1.0000,0.0000,0.0000,0,");
}

} // namespace
