// Whole projects holding image geometries and embedded media: saved with the
// project-file functions at both versions, loaded, saved again to the same
// bytes, copied and appended; and the shape fixture files, which this test
// writes when QEL_WRITE_FIXTURES is set and otherwise reads back.
#include "support/ModelTestSupport.h"

#include "imaging/Image.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/media/Import.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectCodec.h"
#include "model/project/ProjectFile.h"
#include "support/ProjectFiles.h"
#include "tools/qeltool/ProjectDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = FileBytes;

// The name is joined to the shapes/ folder, so image.qel is looked up through FixtureFile as
// shapes/image.qel.
std::string FixturePath(const char* name) {
    return FixtureFile(std::string("shapes/") + name);
}

// Element 0 of each table and the scratch page when the project has none
// yet, and one page for the objects.
CQELScene* StartPage(const std::string& name) {
    // The builders can run one after another in the same model, as the tests that load both shape
    // families do, so this step has to tolerate a project that already has its first elements.
    AddFirstElements();
    auto* page = new CQELScene;
    page->SetName(name.c_str(), -1);
    return page;
}

// The object and its geometry carry different names, such as PhotoItem around Photo. The tests
// look shapes up by the geometry's name, and only then search the object table for the owner.
void Place(CQELScene* page, CQELGeometry* geometry, const char* name) {
    auto* object = new CQELObject;
    object->SetName(name);
    object->SetGeometry(geometry);
    page->AddObject(object);
}

// Image geometries: with a BMP picture (whose format words change), with a
// JPEG picture sharing nothing, a second one sharing that picture, and one
// without a picture.
void BuildImages(const std::string& tag) {
    // The tag goes in front of the page, picture and shape names, so two builds can share one
    // model. With tag "a" the bitmap path becomes C:\site\images\alogo.bmp, which the append test
    // expects word for word.
    CQELScene* page = StartPage(tag + "Pictures");
    // These are the two pictures a build adds, whatever the number of sprites. The append test
    // counts on that number.
    auto* bmp = new CImage(("C:\\site\\images\\" + tag + "logo.bmp").c_str(), -1, TRUE, FALSE);
    auto* jpeg = new CImage(("C:\\site\\images\\" + tag + "photo.jpg").c_str(), -1, TRUE, FALSE);
    auto* logo = new CQELSprite;
    logo->SetName((tag + "Logo").c_str());
    logo->SetImage(bmp, 0);
    logo->SetBoundRect(RECT{-64, -32, 64, 32});
    logo->SetAltText("Company logo");
    Place(page, logo, (tag + "LogoItem").c_str());
    auto* photo = new CQELSprite;
    photo->SetName((tag + "Photo").c_str());
    photo->SetImage(jpeg, 0);
    photo->SetBoundRect(RECT{-320, -240, 320, 240});
    photo->SetStrokeWidth(2);
    photo->SetEnhancementFlags(CQELGeometry::kEnhancementOn);
    // The two numbers differ so that a swap would show: after a load and a copy, 3 is read back as
    // the frame count and 12 as the frame value.
    photo->SetFrames(3, 12);
    // Every spare word gets its own value, starting at -3, 4, 11, so a word that is dropped,
    // shifted or stored without its sign changes the dump.
    for (int i = 0; i < CQELSprite::kSpareWordCount; ++i)
        photo->SetSpareWord(i, i * 7 - 3);
    Place(page, photo, (tag + "PhotoItem").c_str());
    auto* thumbnail = new CQELSprite;
    thumbnail->SetName((tag + "Thumb").c_str());
    // The same CImage pointer as the photo, not a second picture with an equal path. After
    // loading, both sprites must again point to one object.
    thumbnail->SetImage(jpeg, 0);
    thumbnail->SetAltText("");
    Place(page, thumbnail, (tag + "ThumbItem").c_str());
    // SetImage is left out on purpose: this sprite covers the null picture, which has to come back
    // as null and not as some element of the picture table.
    auto* empty = new CQELSprite;
    empty->SetName((tag + "Empty").c_str());
    Place(page, empty, (tag + "EmptyItem").c_str());
}

// One embedded medium of every kind of source: a local movie copied into a
// sub-folder, a web video, an IFrame linked to a page, a Flash movie with
// parameters, and a file that is only published.
void BuildMedia(const std::string& tag) {
    // Here the tag reaches only the page and shape names. The media paths are the same for every
    // tag.
    CQELScene* page = StartPage(tag + "Media");
    auto* movie = new CQELImport;
    movie->SetName((tag + "Movie").c_str());
    movie->SetMediaType(CQELImport::kMediaQuicktime);
    movie->SetPath("C:\\site\\media\\intro.mov");
    movie->SetClassId("movies");
    movie->SetPlayFlags(CQELImport::kPlayAutoStart | CQELImport::kPlayControl);
    Place(page, movie, (tag + "MovieItem").c_str());
    auto* video = new CQELImport;
    video->SetName((tag + "Video").c_str());
    video->SetMediaType(CQELImport::kMediaVideo);
    video->SetPath("https://example.com/clip.mpg");
    // The parameter goes in at index 2 while this builder sets nothing at 0 and 1, so the file has
    // to keep the position and not just the list of used entries.
    video->SetParam(2, "volume", "0.5");
    Place(page, video, (tag + "VideoItem").c_str());
    auto* frame = new CQELImport;
    frame->SetName((tag + "Frame").c_str());
    // The frame points at the page that contains it, so the link is to a page of the same project.
    // The target is set before the link text is read for the path.
    frame->SetTargetPage(page);
    frame->SetPath(frame->GetLinkText());
    frame->SetBoundRect(RECT{-200, -150, 200, 150});
    Place(page, frame, (tag + "FrameItem").c_str());
    auto* flash = new CQELImport;
    flash->SetName((tag + "Flash").c_str());
    flash->SetMediaType(CQELImport::kMediaFlash);
    flash->SetPath("forceurl:movies/banner.swf");
    flash->SetClassId("clsid:D27CDB6E-AE6D-11cf-96B8-444553540000");
    flash->SetCodebase("http://example.com/swflash.cab#version=6,0,0,0");
    flash->SetParam(1, "bgcolor", "#ffffff");
    // Index 2 is skipped between the two parameters. The load test reads "transparent" back at
    // index 3, which would fail if the gap were closed up.
    flash->SetParam(3, "wmode", "transparent");
    flash->SetPlayFlags(CQELImport::kPlayLoop);
    Place(page, flash, (tag + "FlashItem").c_str());
    auto* file = new CQELImport;
    file->SetName((tag + "Report").c_str());
    file->SetMediaType(CQELImport::kMediaPublishFile);
    file->SetPath("C:\\site\\docs\\report.pdf");
    Place(page, file, (tag + "ReportItem").c_str());
}

// Path joins folder and name without a separator, so the folder's path must already end in one. An
// empty name gives the folder itself, which the fixture test relies on.
class ImageMediaProjectTest : public ModelSettingsTest {
protected:
    std::string Path(const char* name) { return m_folder->Path() + name; }
};

// A builder fills the current model under the given tag, and the fixture name labels the failure
// trace as well as the file.
struct Project {
    const char* fixture;
    std::function<void(const std::string&)> build;
};

const Project kProjects[] = {{"image.qel", BuildImages}, {"media.qel", BuildMedia}};

} // namespace

// The model is dumped before the first save and after the first load, which shows that no dumped
// value is lost. Bytes are compared only between the second and third files, both written from
// loaded projects; the first file, written from freshly built objects, is held to equal content,
// not equal bytes.
TEST_F(ImageMediaProjectTest, ProjectsSaveLoadAndSaveAgainToTheSameBytesAtBothVersions) {
    for (const Project& project : kProjects) {
        for (int version : {kCurrentFileVersion, kPreviousFileVersion}) {
            SCOPED_TRACE(std::string(project.fixture) + " " + std::to_string(version));
            // The model is global, so without this reset the shapes of the previous project or
            // version would be saved along with the new ones.
            CQELMain::ResetModelForTests();
            project.build("");
            // Settings are left out of the dump, so the comparison covers the rest of the project.
            const ProjectDumpParts contents{.settings = false};
            const std::string built = DumpProjectJson(0, version, contents);
            const std::string first = Path("first.qel");
            ASSERT_EQ(SaveProjectFile(first.c_str(), version), kResultOk);

            CQELMain::ResetModelForTests();
            ASSERT_EQ(LoadProjectFile(first.c_str()), kResultOk);
            EXPECT_EQ(DumpProjectJson(0, version, contents), built);
            const std::string second = Path("second.qel");
            ASSERT_EQ(SaveProjectFile(second.c_str(), version), kResultOk);
            CQELMain::ResetModelForTests();
            ASSERT_EQ(LoadProjectFile(second.c_str()), kResultOk);
            const std::string third = Path("third.qel");
            ASSERT_EQ(SaveProjectFile(third.c_str(), version), kResultOk);
            EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(second));
        }
    }
}

// Both builders fill one project, so sprites and imports have to be told apart by their kind when
// they are read back.
TEST_F(ImageMediaProjectTest, LoadedShapesKeepTheirValuesAndCopiedObjectsCopyThem) {
    BuildImages("");
    BuildMedia("");
    const std::string file = Path("both.qel");
    ASSERT_EQ(SaveProjectFile(file.c_str()), kResultOk);
    CQELMain::ResetModelForTests();
    ASSERT_EQ(LoadProjectFile(file.c_str()), kResultOk);

    auto* empty = dynamic_cast<CQELSprite*>(CQELGeometry::FindByName("Empty"));
    auto* photo = dynamic_cast<CQELSprite*>(CQELGeometry::FindByName("Photo"));
    auto* thumb = dynamic_cast<CQELSprite*>(CQELGeometry::FindByName("Thumb"));
    auto* flash = dynamic_cast<CQELImport*>(CQELGeometry::FindByName("Flash"));
    // A null here means that the name was not found or that the shape came back as another class.
    // The assertion stops the test before any of the pointers is used.
    ASSERT_TRUE(empty && photo && thumb && flash);
    EXPECT_EQ(empty->GetImage(), nullptr) << "no picture stays no picture";
    EXPECT_STREQ(photo->GetImagePath(), "C:\\site\\images\\photo.jpg");
    EXPECT_EQ(thumb->GetImage(), photo->GetImage());
    EXPECT_EQ(photo->GetFrameValue(), 12);
    EXPECT_STREQ(flash->GetParamValue(3), "transparent");

    // The photo comes before the flash movie, and the lookup of the copied photo below depends on
    // that order.
    for (CQELGeometry* geometry :
         {static_cast<CQELGeometry*>(photo), static_cast<CQELGeometry*>(flash)}) {
        CQELObject* owner = nullptr;
        // Index 0 holds the table's first element, not a placed object, so the search starts at 1.
        for (int i = 1; i < CQELObject::GetCount(); ++i)
            if (CQELObject::GetAt(i)->GetGeometry() == geometry)
                owner = CQELObject::GetAt(i);
        ASSERT_NE(owner, nullptr);
        // The copy must have a geometry of its own and of the same kind, otherwise a change to one
        // object would reach the other.
        auto* copy = new CQELObject(*owner);
        ASSERT_NE(copy->GetGeometry(), nullptr);
        EXPECT_NE(copy->GetGeometry(), geometry);
        EXPECT_EQ(copy->GetGeometry()->GetKind(), geometry->GetKind());
    }
    // Each copy is expected at the end of the object table. With N objects before the loop, the
    // photo's copy is at N and the flash copy at N + 1, so the count is N + 2 and count - 2 gives
    // N.
    auto* copiedPhoto =
        dynamic_cast<CQELSprite*>(CQELObject::GetAt(CQELObject::GetCount() - 2)->GetGeometry());
    ASSERT_NE(copiedPhoto, nullptr);
    // The geometry is duplicated but the picture is not: both sprites point to the same CImage.
    EXPECT_EQ(copiedPhoto->GetImage(), photo->GetImage());
    EXPECT_EQ(copiedPhoto->GetFrameCount(), 3);
}

TEST_F(ImageMediaProjectTest, AppendedShapesFindTheirOwnPicturesAfterThoseAlreadyThere) {
    BuildImages("a");
    BuildMedia("a");
    const std::string appended = Path("appended.qel");
    ASSERT_EQ(SaveProjectFile(appended.c_str()), kResultOk);
    CQELMain::ResetModelForTests();
    BuildImages("b");
    // Taken after the "b" build and before the append. The appended file brings two more,
    // alogo.bmp and aphoto.jpg; the thumbnail reuses the photo's picture and the empty sprite has
    // none.
    const int picturesBefore = CImage::GetCount();
    ASSERT_EQ(LoadProjectFile(appended.c_str(), kDocumentAppend), kResultOk);
    EXPECT_EQ(CImage::GetCount(), picturesBefore + 2);

    struct Case {
        const char* geometry;
        const char* path; // null: no picture
    };
    // The "a" cases show that appended sprites reach their own pictures and not those at the same
    // places in the "b" project. The "b" cases show that the append leaves the existing sprites
    // alone.
    for (const Case& c : {Case{"aLogo", "C:\\site\\images\\alogo.bmp"},
                          Case{"aPhoto", "C:\\site\\images\\aphoto.jpg"}, Case{"aEmpty", nullptr},
                          Case{"bLogo", "C:\\site\\images\\blogo.bmp"}, Case{"bEmpty", nullptr}}) {
        auto* sprite = dynamic_cast<CQELSprite*>(CQELGeometry::FindByName(c.geometry));
        ASSERT_NE(sprite, nullptr) << c.geometry;
        if (c.path)
            EXPECT_STREQ(sprite->GetImagePath(), c.path) << c.geometry;
        else
            EXPECT_EQ(sprite->GetImage(), nullptr) << c.geometry;
    }
    auto* movie = dynamic_cast<CQELImport*>(CQELGeometry::FindByName("aMovie"));
    ASSERT_NE(movie, nullptr);
    EXPECT_STREQ(movie->GetClassId(), "movies");
}

// In writing mode the files are made first and then go through the same checks as in a normal run,
// so a new fixture is tested at once.
TEST_F(ImageMediaProjectTest, FixtureFilesHoldEachShapeAndResaveUnchanged) {
    const bool writing = WritingFixtures();
    for (const Project& project : kProjects) {
        SCOPED_TRACE(project.fixture);
        const std::string fixture = FixturePath(project.fixture);
        if (writing) {
            CQELMain::ResetModelForTests();
            project.build("");
            // A fatal assertion inside the helper only leaves the helper. This wrapper ends the
            // test as well, so a fixture that failed to write is not loaded.
            ASSERT_NO_FATAL_FAILURE(SaveLoadedCopy(Path(""), fixture));
        }
        CQELMain::ResetModelForTests();
        ASSERT_EQ(LoadProjectFile(fixture.c_str()), kResultOk);
        int shapes = 0;
        for (int i = 1; i < CQELGeometry::GetCount(); ++i) {
            const CQELGeometry* geometry = CQELGeometry::GetAt(i);
            // The condition adds 1 for a sprite or an import and 0 for anything else.
            shapes += dynamic_cast<const CQELSprite*>(geometry) ||
                      dynamic_cast<const CQELImport*>(geometry);
        }
        // The image project places four sprites and the media project five imports, so four is the
        // bound that fits both.
        EXPECT_GE(shapes, 4);
        const std::string resaved = Path("resaved.qel");
        ASSERT_EQ(SaveProjectFile(resaved.c_str()), kResultOk);
        EXPECT_EQ(ReadFileBytes(resaved), ReadFileBytes(fixture));
    }
}
