// The geometry editor reached as its user reaches it: no command of the
// program opens it, so `qel-legacy` starts the program's core on a project
// built here, opens the sheet over the hidden main window and clicks and
// types what each case's script says; the saved project is then read back
// through `qeltool dump`. Also the pages and the Change Image Directory
// dialog against golden pictures.
#include "gui/GuiAppTest.h"
#include "gui/LegacyJourneySupport.h"
#include "imaging/Image.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/image/Sprite.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "support/ProcessRun.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace gui {
namespace {

// Drives the sheet in a child process and judges it by what it leaves on disk and on the screen. A
// test builds a project with one of the two fixtures, passes script steps to Harness, and then
// reads the run's output and the project at m_saved. Harness sets that path, so a saved result can
// be read only after it has run. Edits are checked by cutting the named geometry out of the dump
// text, and cancelled edits by comparing with the dump of the starting project. The picture tests
// compare shots taken by script steps with golden images instead.
class LegacyGeometryJourneyTest : public GuiAppTest {
protected:
    // A page with one box (object 1) moved and scaled, its geometry
    // published as PNG at quality 75; object 2 is a plain box.
    std::string Fixture() {
        // The starting values differ from what the tests enter, so an edit that was never saved
        // cannot pass: PNG and 75 against 4 and 40, and a width of 220 - 100 = 120 against 150.
        // The name "boxshape" is the key by which Geometry() finds this entry again in the dump.
        return SaveOnePageProject("geometry.qel", RECT{0, 0, 400, 300}, [](CQELScene* page) {
            CQELObject* box = AddBoxObject(page, RECT{100, 80, 220, 160}, RGB(40, 120, 200));
            box->GetGeometry()->SetName("boxshape");
            box->GetGeometry()->SetFormatWord(false, CQELGeometry::kFormatCodePNG);
            box->GetGeometry()->SetMainQuality(75);
            box->MoveBy(30, 20);
        });
    }
    // A 1 x 1 24-bit BMP.
    static void WritePixel(const std::string& path) {
        // The array's length and the count passed to write below are both 58 and must change
        // together.
        const unsigned char bytes[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0,   54, 0, 0, 0,  40,
                                         0,   0,   0,  1, 0, 0, 0, 1, 0, 0,   0,  1, 0, 24, 0,
                                         0,   0,   0,  0, 4, 0, 0, 0, 0, 0,   0,  0, 0, 0,  0,
                                         0,   0,   0,  0, 0, 0, 0, 0, 0, 255, 0,  0, 0};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be loaded straight afterwards. Binary mode keeps the bytes from being
        // translated as text. The folder must already exist, because an ofstream creates none.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), 58);
    }
    // Object 1 shows pics/a.bmp (geometry pic1), object 2 other/b.bmp
    // (pic2); moved/a.bmp waits.
    std::string PictureFixture() {
        // The folders come first because WritePixel can only create files inside existing ones.
        for (const char* folder : {"pics", "other", "moved"})
            std::filesystem::create_directories(m_world->Path(folder));
        WritePixel(m_world->Path("pics/a.bmp"));
        WritePixel(m_world->Path("other/b.bmp"));
        // It has the same file name as the picture in pics, so swapping only the folder part of
        // that path leads to a file that exists.
        WritePixel(m_world->Path("moved/a.bmp"));
        const std::string first = m_world->Path("pics/a.bmp");
        const std::string second = m_world->Path("other/b.bmp");
        return SaveOnePageProject(
            "pictures.qel", RECT{0, 0, 400, 300}, [first, second](CQELScene* page) {
                int named = 0;
                // The order of this list fixes the numbering: the first path becomes pic1 on
                // object 1, which Harness selects by default, and the second becomes pic2 on
                // object 2.
                for (const std::string& path : {first, second}) {
                    auto* sprite = new CQELSprite();
                    sprite->SetName(++named == 1 ? "pic1" : "pic2");
                    sprite->SetImage(new CImage(path.c_str(), -1, FALSE, FALSE));
                    sprite->SetSize(40, 40);
                    sprite->RecalcBounds();
                    auto* object = new CQELObject();
                    object->SetGeometry(sprite);
                    page->AddObject(object);
                }
            });
    }
    // Writes the steps and answers to files, runs the geometry harness on the project and returns
    // its status and output. A caller's extra words replace the default rather than add to it, so
    // a test that passes "--with" must repeat "--object 1", and an empty list selects no object.
    // The files have fixed names in the test's world, so a second call in one test overwrites
    // those of the first.
    ProcessRun Harness(const std::string& project, const std::vector<std::string>& script,
                       const std::vector<std::string>& extra = {"--object", "1"},
                       const std::vector<std::string>& answers = {}) {
        const std::string scriptPath = m_world->Path("steps.txt");
        const std::string answersPath = m_world->Path("answers.txt");
        // Both streams are temporaries that close at the end of their statements, so the child
        // process finds complete files. The answers file is written even when there are no
        // answers, since its path is always passed.
        std::ofstream(scriptPath) << ScriptLines(script);
        std::ofstream(answersPath) << ScriptLines(answers);
        m_saved = m_world->Path("saved.qel");
        std::vector<std::string> words{QEL_LEGACY_PATH, "geometry", project};
        words.insert(words.end(), extra.begin(), extra.end());
        words.insert(words.end(),
                     {"--script", scriptPath, "--answers", answersPath, "--save", m_saved});
        return RunProcess(words);
    }
    // The named geometry's entry of the dump.
    static std::string Geometry(const std::string& dump, const std::string& name) {
        // The match needs "name" to be the first key of the entry, and the closing quote stops
        // "pic1" from matching a longer name such as "pic10". The cut ends at the first closing
        // brace, so it covers a flat entry without nested objects. An unknown name gives an empty
        // string.
        const size_t at = dump.find("{\"name\":\"" + name + "\"");
        return at == std::string::npos ? "" : dump.substr(at, dump.find('}', at) - at + 1);
    }

    // A number of the named geometry's entry of the dump; -1 without it.
    static long Field(const std::string& geometry, const std::string& name) {
        // The quotes around the key make it match whole, so "right" is not found inside a longer
        // key. From "quality":40 the group captures 40. The name goes into the pattern unescaped
        // and must hold no regex characters.
        const std::regex field("\"" + name + "\":(-?[0-9]+)");
        std::smatch match;
        return std::regex_search(geometry, match, field) ? std::stol(match[1]) : -1;
    }
    // A failed ASSERT returns only from this helper, so the calling test goes on to its next
    // picture.
    static void ExpectLooksLike(const std::string& shot, const char* golden) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
        EXPECT_TRUE(MatchesScreenshot(picture, golden));
    }

    // Where the latest Harness run was told to save the project; empty until Harness is called.
    std::string m_saved;
};

TEST_F(LegacyGeometryJourneyTest, JpgWithATypedQualityOf40IsSavedWithOk) {
    const std::string project = Fixture();
    const ProcessRun run =
        Harness(project, {"wait 200", "click 2138", "type 2514 40", "wait 200", "ok"});
    // A failed run stops the test here and prints the child's output, before anything tries to
    // dump a save file that may not be there.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string geometry = Geometry(DumpOfProject(m_saved), "boxshape");
    // The comma belongs to the searched text: without it, 4 would also match 40 or 41.
    EXPECT_NE(geometry.find("\"formatWord\":4,"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("\"quality\":40,"), std::string::npos) << geometry;
}

TEST_F(LegacyGeometryJourneyTest, AnOutlineWidthOf22AndATypedRedAreSavedWithOk) {
    const std::string project = Fixture();
    // The page is switched before typing, as these boxes are on the outline page and not on the
    // one the sheet opens with.
    const ProcessRun run = Harness(project, {"page 1", "wait 200", "type 1113 22", "type 1436 200",
                                             "type 1437 10", "type 1438 5", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string geometry = Geometry(DumpOfProject(m_saved), "boxshape");
    EXPECT_NE(geometry.find("\"strokeWidth\":22,"), std::string::npos) << geometry;
    // The dump holds the colour as one decimal number with red in the lowest byte: 200 + 10 * 256
    // + 5 * 65536 = 330440.
    EXPECT_NE(geometry.find("\"strokeColor\":" + std::to_string(RGB(200, 10, 5)) + ","),
              std::string::npos)
        << geometry;
}

TEST_F(LegacyGeometryJourneyTest, CancelAfterEditsLeavesTheProjectAsItWasAndTheObjectInPlace) {
    const std::string project = Fixture();
    // Both pages are edited before the cancel, so it has to drop the changes of each.
    const ProcessRun run =
        Harness(project, {"wait 200", "click 2139", "type 2514 40", "type 1608 alt=\"box\"",
                          "page 1", "wait 200", "type 1113 9", "wait 200", "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    const std::string saved = DumpOfProject(m_saved), fixture = DumpOfProject(project);
    // The narrow comparison comes first because its failure prints the two short entries. The
    // whole dumps are compared inside EXPECT_TRUE, which keeps them out of the failure message.
    EXPECT_EQ(Geometry(saved, "boxshape"), Geometry(fixture, "boxshape"));
    // The objects' places and scales too: the whole project is as it was.
    EXPECT_TRUE(saved == fixture);
}

TEST_F(LegacyGeometryJourneyTest, NewDirMovesOnlyTheImagesOfTheOldFolder) {
    const std::string project = PictureFixture();
    // The first "ok" closes the folder dialog and the second the sheet. The answers "yes" and "ok"
    // go, in that order, to the warning and to the message that reports the count.
    const ProcessRun run = Harness(project,
                                   {"wait 200", "click 1457", "wait 300",
                                    "type 1608 " + m_world->Path("moved"), "ok", "wait 300", "ok"},
                                   {"--object", "1"}, {"yes", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("asked: Warning. This operation"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("asked: 1 image directory was replaced."), std::string::npos)
        << run.output;
    const std::string dump = DumpOfProject(m_saved);
    // Three checks together pin the result: the first picture has its new folder, the second keeps
    // its own, and the old path is gone from the whole project.
    EXPECT_NE(dump.find(m_world->Path("moved/a.bmp")), std::string::npos) << dump;
    EXPECT_NE(dump.find(m_world->Path("other/b.bmp")), std::string::npos) << dump;
    EXPECT_EQ(dump.find(m_world->Path("pics/a.bmp")), std::string::npos) << dump;
}

TEST_F(LegacyGeometryJourneyTest, AnEmptySelectionOpensOnElementZeroWithoutACrash) {
    const std::string project = Fixture();
    // The empty list replaces the default "--object 1", so nothing is selected. OK without an edit
    // must then leave the box's entry as it was.
    const ProcessRun run = Harness(project, {"wait 200", "ok"}, {});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    EXPECT_EQ(Geometry(DumpOfProject(m_saved), "boxshape"),
              Geometry(DumpOfProject(project), "boxshape"));
}

TEST_F(LegacyGeometryJourneyTest, BothPagesLookAsTheyShould) {
    const std::string project = Fixture();
    const std::string options = m_world->Path("options.png");
    const std::string outline = m_world->Path("outline.png");
    const ProcessRun run = Harness(project, {"page 0", "wait 300", "shot " + options, "page 1",
                                             "wait 300", "shot " + outline, "cancel"});
    ASSERT_EQ(run.status, 0) << run.output;
    // A picture that differs lets the loop go on to the other page, while a shot that cannot be
    // loaded ends the test.
    for (const auto& [shot, golden] : {std::pair{options, "legacy-geometry-options.png"},
                                       {outline, "legacy-geometry-outline.png"}}) {
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(shot, wxBITMAP_TYPE_PNG)) << shot;
        EXPECT_TRUE(MatchesScreenshot(picture, golden));
    }
}

// Passed after "--with" to add one more page to the sheet. The tests reach it as page 2, behind
// the two pages numbered 0 and 1.
constexpr const char* kWithEnhance = "COBJGeometryLevelsDialog";
constexpr const char* kWithRender = "COBJGeometryRenderDialog";

TEST_F(LegacyGeometryJourneyTest, ARedBrightnessDraggedUpAndTheSwitchOnAreSavedWithOk) {
    const std::string project = PictureFixture();
    // The red track bar dragged right from its neutral middle; the other
    // channels and the contrast set stay neutral.
    const ProcessRun run = Harness(
        project,
        {"page 2", "wait 300", "drag 2332 60 0", "wait 200", "click 1974", "wait 200", "ok"},
        {"--object", "1", "--with", kWithEnhance});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string geometry = Geometry(DumpOfProject(m_saved), "pic1");
    const long brightness = Field(geometry, "brightnessLevels");
    // Field gives -1 for a missing entry. Neutral levels have 0x7F in the top byte, so a real
    // value here is not negative.
    ASSERT_GE(brightness, 0) << DumpOfProject(m_saved);
    // Red is the lowest byte and 127 (0x7F) is neutral. A result of 0x7F7F7F95, for example, has
    // red at 149 and passes, and the mask on the next line leaves 0x7F7F7F00. The exact level is
    // left open because it depends on how far the drag carries the track bar.
    EXPECT_GT(brightness & 0xFF, 127) << std::hex << brightness;
    EXPECT_EQ(brightness & 0xFFFFFF00, 0x7F7F7F00) << std::hex << brightness;
    EXPECT_EQ(Field(geometry, "contrastLevels"), 0x7F7F7F7F);
    EXPECT_EQ(Field(geometry, "enhancementFlags"), 1);
}

TEST_F(LegacyGeometryJourneyTest, AContrastEditThenCancelLeavesTheLevelsAsTheyWere) {
    const std::string project = PictureFixture();
    const ProcessRun run = Harness(
        project,
        {"page 2", "wait 300", "click 2339", "drag 2333 -50 0", "click 1974", "wait 200", "cancel"},
        {"--object", "1", "--with", kWithEnhance});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: cancel"), std::string::npos) << run.output;
    // Comparing whole dumps covers the levels, the switch and everything else in the project at
    // once.
    EXPECT_TRUE(DumpOfProject(m_saved) == DumpOfProject(project));
}

TEST_F(LegacyGeometryJourneyTest, ABoxHasNoEnhancementSwitchToTurnOn) {
    const std::string project = Fixture();
    const ProcessRun run = Harness(project, {"page 2", "wait 300", "click 1974", "wait 200", "ok"},
                                   {"--object", "1", "--with", kWithEnhance});
    ASSERT_EQ(run.status, 0) << run.output;
    // The same click sets the flag to 1 for a picture. Expecting 0 also proves that the entry was
    // found, since a missing one would give -1.
    EXPECT_EQ(Field(Geometry(DumpOfProject(m_saved), "boxshape"), "enhancementFlags"), 0);
}

TEST_F(LegacyGeometryJourneyTest, TheRenderPagesJpegAndTypedWidthAreSavedWithOk) {
    const std::string project = Fixture();
    const ProcessRun run =
        Harness(project, {"page 2", "wait 300", "click 2138", "type 1116 150", "wait 200", "ok"},
                {"--object", "1", "--with", kWithRender});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    const std::string geometry = Geometry(DumpOfProject(m_saved), "boxshape");
    // The whole word: no flag bit of the Options page is left.
    EXPECT_EQ(Field(geometry, "formatWord"), 4) << geometry;
    // The dump is checked through the box's edges. The fixture's box is 120 wide, so 150 can only
    // come from the typed value.
    EXPECT_EQ(Field(geometry, "right") - Field(geometry, "left"), 150) << geometry;
}

TEST_F(LegacyGeometryJourneyTest, TheSwatchPicksTheColourUnderThePointerAndOkKeepsIt) {
    const std::string project = Fixture();
    // Read as left, top, width and height, the red box spans 1000 to 1200 across and 800 to 950
    // down, so both pointer positions lie inside it. The button stays pressed through the moves,
    // and the release ends the pick before OK.
    const ProcessRun run = Harness(
        project, {"page 1", "redbox 1000 800 200 150", "wait 300", "press 2548", "moveto 1050 850",
                  "wait 300", "moveto 1100 870", "wait 400", "release", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    // The cast gives both sides the same signed type, as Field returns a long. Pure red is 255 in
    // this layout.
    EXPECT_EQ(Field(Geometry(DumpOfProject(m_saved), "boxshape"), "strokeColor"),
              long(RGB(255, 0, 0)));
}

TEST_F(LegacyGeometryJourneyTest, CancelDuringASwatchPickPutsTheColourBackAndStays) {
    const std::string project = Fixture();
    // The escape comes while the button is still down and the pointer is over red. The later
    // release must not bring the picked colour back, which the comparison with the fixture's
    // outline would show.
    const ProcessRun run = Harness(project, {"page 1", "redbox 1000 800 200 150", "wait 300",
                                             "press 2548", "moveto 1050 850", "wait 400", "escape",
                                             "wait 200", "release", "wait 200", "ok"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The first Cancel only ended the pick: OK still closed the sheet.
    EXPECT_NE(run.output.find("result: ok"), std::string::npos) << run.output;
    EXPECT_EQ(Geometry(DumpOfProject(m_saved), "boxshape"),
              Geometry(DumpOfProject(project), "boxshape"));
}

TEST_F(LegacyGeometryJourneyTest, TheEnhancePageAndTheFolderDialogLookAsTheyShould) {
    const std::string project = PictureFixture();
    const std::string enhance = m_world->Path("enhance.png");
    const std::string folders = m_world->Path("folders.png");
    // The dialog's boxes get fixed texts: the world's folder differs each run.
    const ProcessRun run =
        Harness(project,
                {"page 2", "wait 300", "shot " + enhance, "page 0", "wait 200", "click 1457",
                 "wait 400", "type 2342 /old/pictures/", "type 1608 /new/pictures/", "wait 200",
                 "shot " + folders, "cancel", "wait 200", "cancel"},
                {"--object", "1", "--with", kWithEnhance});
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectLooksLike(enhance, "legacy-geometry-enhance.png");
    ExpectLooksLike(folders, "legacy-geometry-folders.png");
}

TEST_F(LegacyGeometryJourneyTest, TheRenderPageLooksAsItShould) {
    const std::string project = Fixture();
    const std::string render = m_world->Path("render.png");
    // Cancel is enough to end the run, since only the shot is examined and no saved value is read.
    const ProcessRun run = Harness(project, {"page 2", "wait 300", "shot " + render, "cancel"},
                                   {"--object", "1", "--with", kWithRender});
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectLooksLike(render, "legacy-geometry-render.png");
}

} // namespace
} // namespace gui
