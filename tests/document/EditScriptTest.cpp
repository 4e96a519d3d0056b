/*
 * Runs the command-line tool's edit command on a saved project and a text script, then checks the
 * exit status, the printed output and the project written. Each test builds its input in its own
 * document, saves it and passes the paths of input, script and output. To check a result, it opens
 * the written file in that same document and looks the objects up again by name or position.
 */
#include "document/EditTestSupport.h"

#include "imaging/ImageTableTestSupport.h"
#include "model/geometry/polygon/Polygon.h"
#include "support/ToolRun.h"

#include <fstream>

namespace {

struct EditScriptTest : EditTest {
    // The path is the same on each call, so a script must be run before the next is written. The
    // temporary stream closes at the end of its statement, which puts the whole text on disk
    // before the tool reads it.
    std::string Script(const std::string& text) {
        const std::string path = File("script.txt");
        std::ofstream(path) << text;
        return path;
    }
    ToolRun Edit(const std::string& in, const std::string& script, const std::string& out) {
        return RunTool(QELTOOL_PATH, "edit '" + in + "' '" + script + "' '" + out + "'");
    }
    // Adds the boxes to what the page already holds, so a test that wants another object in the
    // file places it first.
    std::string SaveFixture() {
        Box("a", 100, 100);
        Box("b", 200, 100);
        Box("c", 300, 100);
        const std::string path = File("fixture.qel");
        EXPECT_EQ(m_document->SaveToFile(path.c_str()), 0);
        return path;
    }
};

} // namespace

TEST_F(EditScriptTest, ScriptSelectsGroupsDeletesUndoesAndSaves) {
    const std::string in = SaveFixture();
    const std::string out = File("edited.qel");
    // The toggle hits b at its centre and joins it to a, ready for group. The answer stands before
    // delete because the question comes while that command runs. Undo brings c back and redo
    // removes it again, so the saved file must lack c.
    const ToolRun run = Edit(in,
                             Script("layout both\n"
                                    "select a\n"
                                    "toggle 200 100\n"
                                    "print\n"
                                    "group\n"
                                    "state ungroup\n"
                                    "select c\n"
                                    "answer ok\n"
                                    "delete\n"
                                    "print\n"
                                    "undo\n"
                                    "redo\n"
                                    "print\n"),
                             out);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("current obj"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("state ungroup 1 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("question This operation will  DELETE"), std::string::npos);
    EXPECT_NE(run.output.find("current none temporary 0 page index undo 1 redo 0"),
              std::string::npos)
        << run.output;

    ASSERT_TRUE(m_document->OpenProject(out.c_str(), kOpenProject));
    CQELObject* a = FindObjectByName("a");
    ASSERT_NE(a, nullptr);
    // Without this check two ungrouped objects, both with a null group, would pass the comparison
    // below.
    ASSERT_NE(a->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(a->GetEnclosingGroup(), FindObjectByName("b")->GetEnclosingGroup());
    EXPECT_EQ(FindObjectByName("c"), nullptr);
}

TEST_F(EditScriptTest, BadLinesAndMissingObjectsStopBeforeAnythingIsSaved) {
    const std::string in = SaveFixture();
    const char* scripts[] = {"select nobody\n", "frobnicate\n", "select a 9\n", "page 7\n",
                             "click 1\n"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        const std::string out = File("never.qel");
        const ToolRun run = Edit(in, Script(script), out);
        EXPECT_EQ(run.status, 64);
        // The runs share this output name, so a file saved by one would fail the later ones too.
        EXPECT_FALSE(std::ifstream(out).good());
    }
    const ToolRun missing = Edit(File("absent.qel"), Script("print\n"), File("never.qel"));
    EXPECT_NE(missing.status, 0);
}

TEST_F(EditScriptTest, ImagesFromFilesReplaceAnUnfinishedShapeAndAreSaved) {
    const std::string in = SaveFixture();
    const std::string picture = File("picture.bmp");
    {
        // Two 24-bit pixels take 6 bytes, and a bitmap row is padded to a multiple of four, hence
        // 8 bytes.
        const ImageTableTesting::Bytes bytes =
            ImageTableTesting::BitmapFile(2, 1, 24, {}, {1, 2, 3, 0, 0, 0, 0, 0});
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::string out = File("edited.qel");
    // The files line supplies in advance what image then takes; one picture named twice must give
    // two images.
    const ToolRun run = Edit(in,
                             Script("layout both\n"
                                    "state rectangle\n"
                                    "rectangle\n"
                                    "files " +
                                    picture + " " + picture +
                                    "\n"
                                    "image\n"
                                    "print\n"),
                             out);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("state rectangle 1 0"), std::string::npos) << run.output;

    ASSERT_TRUE(m_document->OpenProject(out.c_str(), kOpenProject));
    CQELScene* page = GetCurrentScene();
    int images = 0;
    int rectangles = 0;
    // Objects are counted from position 1, and the used count is one past the last.
    for (int position = 1; position < page->GetUsedCount(); ++position) {
        const CQELGeometry* geometry = page->GetObjectAt(position)->GetGeometry();
        images += geometry->GetKind() == CQELGeometry::kKindImage;
        rectangles += geometry->GetKind() == CQELGeometry::kKindRect;
    }
    EXPECT_EQ(images, 2);
    EXPECT_EQ(rectangles, 3); // the fixture's boxes, not the abandoned shape
}

TEST_F(EditScriptTest, TransformsVerticesAndTheVertexEditorRunFromAScript) {
    auto* geometry = new CQELPolygon();
    // Offsets from the object's position: with the object at 200,200, {0, 20} lies at 200,220 on
    // the page.
    const POINT points[] = {{20, 0}, {0, 20}, {-20, 0}, {0, -20}};
    geometry->SetPoints(points, 4);
    geometry->RecalcBounds();
    auto* shape = new CQELObject();
    shape->SetGeometry(geometry);
    shape->SetName("diamond");
    for (CTransformBlock* block : {&shape->GetDesktopBlock(), &shape->GetMobileBlock()}) {
        block->pox = 200;
        block->poy = 200;
    }
    m_page->AddObject(shape);
    const std::string in = SaveFixture();
    const std::string out = File("edited.qel");
    // Vertices count from 0, so vertex 1 is the {0, 20} corner, pulled out to 200,230. The closing
    // yes is for the question about unsaved editor changes, asked after the script's last line.
    const ToolRun run = Edit(in,
                             Script("layout both\n"
                                    "select diamond\n"
                                    "scale 2 2\n"
                                    "undo\n"
                                    "object\n"
                                    "vertex 1 200 230\n"
                                    "vertex-editor open\n"
                                    "vertex-editor mode move\n"
                                    "vertex-editor first 50\n"
                                    "vertex-editor second 0\n"
                                    "vertex-editor copies 2\n"
                                    "vertex-editor print\n"
                                    "vertex-pick 200 230\n"
                                    "object\n"
                                    "answer yes\n"),
                             out);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("scale 1.0000 1.0000"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("mode 0 values 50 0 copies 2 linear 0 changed 1 saved 0"),
              std::string::npos)
        << run.output;
    // Four corners and four more for each of two copies make 12, already in the shape while the
    // editor's changes are unsaved.
    EXPECT_NE(run.output.find("vertices 12 current 1 mode 1: 220,200 200,230"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("question Would you like to save your Vertex Editor changes?"),
              std::string::npos)
        << run.output;

    ASSERT_TRUE(m_document->OpenProject(out.c_str(), kOpenProject));
    CQELObject* diamond = FindObjectByName("diamond");
    ASSERT_NE(diamond, nullptr);
    ASSERT_EQ(diamond->GetGeometry()->GetOutlinePointCount(), 12);
    // Corners 0 to 3 are the original, 4 to 7 the first copy and 8 to 11 the second. Corner 8
    // repeats corner 0, so its x is 20 + 50 = 70.
    EXPECT_EQ(diamond->GetGeometry()->GetCornerPoint(8).x, 70); // the second copy, 2 x 25 on

    // Editor commands need an open editor, and opening one on the rectangle a is refused.
    const ToolRun closed = Edit(in, Script("vertex-editor point 1\n"), File("never.qel"));
    EXPECT_EQ(closed.status, 64);
    const ToolRun box = Edit(in, Script("select a\nvertex-editor open\n"), File("never.qel"));
    EXPECT_EQ(box.status, 64);
}
