/*
 * Checks how a geometry turns its format word, its names and a publish record into the image
 * format, file name, paths, script line and markup of a published page. The fixture creates
 * element 0 first, so shapes made in a test take later registry indexes, and installs a fake
 * publisher whose running state and sub folders steer the paths and whose recorded calls show what
 * reached the sink. WriteHTML joins these steps: it names the picture, writes to the context's
 * page file and, in an exporting pass during a run, hands the local path to the sink. Target
 * media, project number and registries are global state.
 */
#include "imaging/Image.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/page/QELScene.h"
#include "support/FakePublisher.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/OutputCapture.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// An image control: the keep-format bit applies to it.
class ImageControl : public CQELGeometry {
public:
    BOOL IsImageControl() const override { return TRUE; }
    CImage* GetImage() const override { return m_image; }
    // Stores the pointer without copying the picture, so GetImage returns the very object the test
    // built. The second argument has no effect here.
    void SetImage(CImage* image, int) override { m_image = image; }

private:
    CImage* m_image = nullptr;
};

// A shape whose stroke adds a pixel to the published height.
// The base class's writer as the drawn shape kinds use it (a rectangle
// here); the plain box itself draws nothing and publishes no picture.
CQELGeometry* DrawnShape() {
    auto* shape = new CQELGeometry;
    // Without this the kind stays plain, and WriteHTML would succeed but write no image element.
    shape->SetKind(CQELGeometry::kKindRect);
    return shape;
}

class StrokedShape : public CQELGeometry {
public:
    StrokedShape() { SetKind(kKindRect); }
    // The answer alone does not enlarge the picture; the stroke width must also be positive. With
    // width 3 the script line gives 106 by 107, with width 0 it gives 102 by 102.
    BOOL HasStroke() const override { return TRUE; }
};

class GeometryHtmlTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        m_publisher.Install();
        // Takes registry index 0, so the first geometry a test creates is number 1 in the script
        // lines.
        new CQELGeometry; // element 0
    }

    // The last file handed to the output-file sink.
    std::string SinkPath() const {
        // An empty string stands for "the sink was not called", which lets a test compare one
        // string for both outcomes.
        return m_publisher.calls.empty() ? "" : m_publisher.calls.back().path;
    }

    FakePublisher m_publisher;
};

} // namespace

// ---- Formats and qualities per media ---------------------------------------------

TEST_F(GeometryHtmlTest, FormatQualityAndOptionFollowTheMediaInForce) {
    auto* geometry = new CQELGeometry;
    // The first argument picks the media: false sets the desktop value and true the mobile one.
    // Each pair below gets two different values, so reading the wrong slot would show.
    geometry->SetFormatWord(false, 0x4);
    geometry->SetFormatWord(true, 0x10);
    geometry->SetMainQuality(80);
    geometry->SetMediaOption(false, 1);
    geometry->SetMediaOption(true, 0);
    // Mobile quality comes from this model-wide setting, not from the geometry: after the switch
    // to mobile the answer is 30 although the geometry's own quality is 80.
    CQELMain::SetMobileCompression(30);
    char extension[8];

    CQELMain::SetTargetDesktopOnly();
    EXPECT_EQ(geometry->GetImageQuality(), 80);
    EXPECT_EQ(geometry->GetMediaImageOption(), 1);
    ASSERT_TRUE(geometry->GetImageExtension(extension, sizeof extension));
    EXPECT_STREQ(extension, ".jpg");

    CQELMain::SetTargetMobileOnly();
    EXPECT_EQ(geometry->GetImageQuality(), 30);
    EXPECT_EQ(geometry->GetMediaImageOption(), 0);
    ASSERT_TRUE(geometry->GetImageExtension(extension, sizeof extension));
    EXPECT_STREQ(extension, ".gif");
}

TEST_F(GeometryHtmlTest, OutputFormatAndBitsComeFromTheFormatWord) {
    struct Case {
        DWORD word;
        int code;
        int bits;
        const char* extension;
    };
    auto* geometry = new CQELGeometry;
    // The low part of the word is the format code and the high bits choose the depth. 0x20000002
    // is code 2 with 32 bits, yet the same high bit with GIF, 0x20000010, still gives 8. An
    // unknown code such as 0x55 is returned unchanged, while its extension falls back to .png.
    for (const Case& c : {Case{0x00000004, 4, 24, ".jpg"}, Case{0x00000008, 8, 24, ".bmp"},
                          Case{0x20000010, 16, 8, ".gif"}, Case{0x80000002, 2, 8, ".png"},
                          Case{0x20000002, 2, 32, ".png"}, Case{0x00000055, 0x55, 24, ".png"},
                          // Keep-format asks an image control only: a plain geometry
                          // publishes in the format of its own word.
                          Case{0x40000008, 8, 24, ".bmp"}}) {
        geometry->SetFormatWord(false, c.word);
        int bits = 0;
        EXPECT_EQ(geometry->GetOutputImageFormat(&bits), c.code) << std::hex << c.word;
        EXPECT_EQ(bits, c.bits) << std::hex << c.word;
        // Five characters are the exact need: a dot, three letters and the terminator.
        char extension[5];
        ASSERT_TRUE(geometry->GetImageExtension(extension, 5));
        EXPECT_STREQ(extension, c.extension);
        // A geometry that is no image control has no source picture, which is reported as -1
        // whatever its word says.
        EXPECT_EQ(geometry->GetSourceImageFormat(&bits), -1);
    }
}

TEST_F(GeometryHtmlTest, ImageControlWithoutPictureTakesTheFormatOfItsWord) {
    auto* control = new ImageControl;
    control->SetFormatWord(false, 0xC0000010); // keep format, 8-bit, GIF
    // Starts at a value no call should leave behind, so the 0 below proves that the call wrote to
    // it.
    int bits = -1;
    // With no picture to ask, the code falls back to the word's GIF, 16, but the depth is reported
    // as 0, meaning unknown. The output format then has to fill in the depth itself.
    EXPECT_EQ(control->GetSourceImageFormat(&bits), 16);
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(control->GetOutputImageFormat(&bits), 16);
    EXPECT_EQ(bits, 8) << "no picture bits: the word decides";
}

TEST_F(GeometryHtmlTest, ImageControlThatKeepsItsFormatPublishesInItsPicturesFormat) {
    struct Case {
        int32_t pictureFormat;
        int pictureBits; // 0: the picture is not loaded
        DWORD word;
        int code;
        int bits;
        const char* extension;
    };
    // With bit 30 set, the picture supplies the code, and also the depth if it has pixels. The
    // JPEG case has none, so the word's bit 29 gives 32 bits even though the word names GIF. The
    // XPM case has no output code and yields -1, but a usable .png extension remains.
    for (const Case& c : {Case{CImage::kFormatBMP, 8, 0x40000004, 8, 8, ".bmp"},
                          Case{CImage::kFormatPNG, 24, 0x40000010, 2, 24, ".png"},
                          Case{CImage::kFormatJPEG, 0, 0x60000010, 4, 32, ".jpg"},
                          Case{CImage::kFormatGIF, 0, 0x40000002, 16, 8, ".gif"},
                          Case{CImage::kFormatXPM, 0, 0x40000004, -1, 24, ".png"},
                          // Without bit 30 the word decides.
                          Case{CImage::kFormatBMP, 8, 0x00000004, 4, 24, ".jpg"}}) {
        // Drops the geometries of the previous case. The control then becomes element 0 itself,
        // which does not matter because no index is checked here.
        CQELMain::ResetModelForTests();
        auto* picture = new CImage;
        // A picture that is never created has a format code but no depth, which is the state the
        // zero entries need.
        if (c.pictureBits)
            picture->Create(2, 2, c.pictureBits, 0);
        picture->SetFormatCode(c.pictureFormat);
        auto* control = new ImageControl;
        control->SetImage(picture, 0);
        control->SetFormatWord(false, c.word);
        int bits = -1;
        EXPECT_EQ(control->GetOutputImageFormat(&bits), c.code) << std::hex << c.word;
        EXPECT_EQ(bits, c.bits) << std::hex << c.word;
        char extension[5];
        ASSERT_TRUE(control->GetImageExtension(extension, 5));
        EXPECT_STREQ(extension, c.extension);
    }
}

TEST_F(GeometryHtmlTest, ExtensionNeedsABufferOfFiveCharacters) {
    auto* geometry = new CQELGeometry;
    // The filler makes the terminator visible: a refused call must still leave an empty string,
    // not the old contents. A null buffer is refused whatever size is claimed.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(geometry->GetImageExtension(buffer, 4));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(geometry->GetImageExtension(nullptr, 10));
}

TEST_F(GeometryHtmlTest, SaveOptionsOfAGifHaveEightBitsAndNoMediaOption) {
    auto* geometry = new CQELGeometry;
    geometry->SetFormatWord(false, 0x08000010); // bit 27, GIF
    // Set to 1 on purpose: the GIF below must report 0 all the same, and the JPEG after it must
    // report this value again.
    geometry->SetMediaOption(false, 1);
    geometry->SetMainQuality(64);
    ImageExportOptions options;
    // A leftover value, to show that the call clears the result field instead of only filling in
    // the others.
    options.result1 = 5;
    geometry->GetImageSaveOptions(&options);
    EXPECT_EQ(options.bitsPerPixel, 8);
    EXPECT_EQ(options.mediaOption, 0);
    EXPECT_EQ(options.formatBit27, 1);
    EXPECT_EQ(options.formatWord, 0x08000010u);
    EXPECT_EQ(options.quality, 64);
    EXPECT_EQ(options.result1, 0);

    // The same options object is used again, so a field the call failed to overwrite would keep
    // its GIF value.
    geometry->SetFormatWord(false, 0x00000004);
    geometry->GetImageSaveOptions(&options);
    EXPECT_EQ(options.bitsPerPixel, 24);
    EXPECT_EQ(options.mediaOption, 1);
    EXPECT_EQ(options.formatBit27, 0);
    // A null target has to be tolerated; the check is that the call returns at all.
    geometry->GetImageSaveOptions(nullptr);
}

// ---- File names ---------------------------------------------------------------------

TEST_F(GeometryHtmlTest, FileNameWithoutObjectIsGeometryProjectNumberAndExtension) {
    auto* geometry = new CQELGeometry;
    geometry->SetName("geo12");
    geometry->SetFormatWord(false, 2);
    CQELMain::SetProjectNumber(7);
    char name[CPublishPath::kPathSize];
    // The name is the geometry's name, "p" with the project number, and the extension: geo12, p7,
    // .png. There is no page part without an object.
    EXPECT_EQ(geometry->MakeImageFileName(nullptr, name), 1);
    EXPECT_STREQ(name, "geo12p7.png");
    EXPECT_EQ(geometry->MakeImageFileName(nullptr, nullptr), 0);
}

TEST_F(GeometryHtmlTest, FileNameWithObjectCarriesObjectShadingAndPage) {
    auto* geometry = new CQELGeometry;
    geometry->SetName("geo12");
    geometry->SetFormatWord(false, 2);
    geometry->SetMediaOption(false, 1);
    CQELMain::SetProjectNumber(7);
    // Supplies the "pg3" part of the names below.
    SetCurrentSceneIndex(3);
    new CQELObject; // element 0
    auto* object = new CQELObject;
    ASSERT_EQ(object->SetName("Box1"), 0);

    struct Case {
        DWORD namingFlags;
        int mediaOption;
        const char* name;
    };
    // The full name is object, geometry, page and project. Flag 0x200 leaves out the object's
    // name, and flag 0x100 leaves out the page. A media option of 0 also leaves out the page, with
    // no flag set.
    for (const Case& c : {Case{0, 1, "Box1geo12pg3p7.png"}, Case{0x200, 1, "geo12pg3p7.png"},
                          Case{0x100, 1, "Box1geo12p7.png"}, Case{0, 0, "Box1geo12p7.png"}}) {
        object->SetImageNamingFlags(c.namingFlags);
        geometry->SetMediaOption(false, c.mediaOption);
        char name[CPublishPath::kPathSize];
        ASSERT_EQ(geometry->MakeImageFileName(object, name), 1);
        EXPECT_STREQ(name, c.name);
    }

    // An attribute on the object adds its own name between the geometry's name and the page part.
    // That name is generated, so the expected text is built from GetName and not written out.
    auto* shading = new CQELAttribute;
    object->SetAttribute(shading);
    object->SetImageNamingFlags(0);
    geometry->SetMediaOption(false, 1);
    char name[CPublishPath::kPathSize];
    geometry->MakeImageFileName(object, name);
    EXPECT_EQ(std::string(name), std::string("Box1geo12") + shading->GetName() + "pg3p7.png");
    object->SetAttribute(nullptr);
}

// ---- Paths ---------------------------------------------------------------------------

TEST_F(GeometryHtmlTest, ImagesSubFolderGivesARelativeAddressUnderIt) {
    TemporaryFolder folder;
    m_publisher.defaultSubFolder = "images";
    auto* geometry = new CQELGeometry;
    // The folder path already ends in a separator, which is why the expected paths below append to
    // it directly.
    CPublishPath record(nullptr, 1024, 0, folder.Path().c_str(), nullptr, nullptr);
    std::snprintf(record.m_fileName, sizeof record.m_fileName, "pic.png");
    // Reads the file name set above and fills in both results: the address as the page will refer
    // to it, and the path on disk. It also creates the sub folder, which did not exist before.
    ASSERT_TRUE(geometry->MakeImagePaths(record));
    EXPECT_STREQ(record.m_relativeAddress, "images/pic.png");
    EXPECT_EQ(std::string(record.m_localPath), folder.Path() + "images/pic.png");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "images"));
}

TEST_F(GeometryHtmlTest, WithoutSubFolderTheAddressIsTheFileName) {
    TemporaryFolder folder;
    auto* geometry = new CQELGeometry;
    // The fake's default sub folder is left empty here, so nothing is put in front of the file
    // name.
    CPublishPath record(nullptr, 1024, 0, folder.Path().c_str(), nullptr, nullptr);
    std::snprintf(record.m_fileName, sizeof record.m_fileName, "pic.png");
    ASSERT_TRUE(geometry->MakeImagePaths(record));
    EXPECT_STREQ(record.m_relativeAddress, "pic.png");
    EXPECT_EQ(std::string(record.m_localPath), folder.Path() + "pic.png");
}

TEST_F(GeometryHtmlTest, DuringARunTheRecordsOwnSubFolderWinsOverTheProfiles) {
    TemporaryFolder folder;
    m_publisher.running = true;
    m_publisher.profileSubFolder = "profile";
    auto* geometry = new CQELGeometry;
    // The blanks around the name are trimmed, so the address starts with "media/" and not with
    // spaces.
    CPublishPath record(nullptr, 1024, 0, folder.Path().c_str(), nullptr, "  media ");
    std::snprintf(record.m_fileName, sizeof record.m_fileName, "pic.png");
    ASSERT_TRUE(geometry->MakeImagePaths(record));
    EXPECT_STREQ(record.m_relativeAddress, "media/pic.png");

    // The same run with a record that names no sub folder: now the profile's folder is used.
    CPublishPath plain(nullptr, 1024, 0, folder.Path().c_str(), nullptr, nullptr);
    std::snprintf(plain.m_fileName, sizeof plain.m_fileName, "pic.png");
    ASSERT_TRUE(geometry->MakeImagePaths(plain));
    EXPECT_STREQ(plain.m_relativeAddress, "profile/pic.png");
}

TEST_F(GeometryHtmlTest, PathsNeverLeaveThePublishFolder) {
    TemporaryFolder folder;
    // The publish folder lies one level below the temporary folder, so a path that climbs out of
    // it lands where the test can still look for it.
    const std::string publish = folder.Path() + "site/";
    std::filesystem::create_directory(publish);
    auto* geometry = new CQELGeometry;

    m_publisher.defaultSubFolder = "../outside";
    CPublishPath climbing(nullptr, 1024, 0, publish.c_str(), nullptr, nullptr);
    std::snprintf(climbing.m_fileName, sizeof climbing.m_fileName, "pic.png");
    // A refusal must leave no trace: the local path is empty and the folder outside has not been
    // created.
    EXPECT_FALSE(geometry->MakeImagePaths(climbing));
    EXPECT_STREQ(climbing.m_localPath, "");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "outside"));

    // A file name is one component whatever it holds.
    m_publisher.defaultSubFolder.clear();
    CPublishPath named(nullptr, 1024, 0, publish.c_str(), nullptr, nullptr);
    // The name is repaired, not refused. The leading dot, the slash and the backslash each become
    // an underscore, so "../x\y.png" turns into "_._x_y.png", and the record's own file name is
    // changed to match.
    std::snprintf(named.m_fileName, sizeof named.m_fileName, "../x\\y.png");
    ASSERT_TRUE(geometry->MakeImagePaths(named));
    EXPECT_STREQ(named.m_fileName, "_._x_y.png");
    EXPECT_EQ(std::string(named.m_localPath), publish + "_._x_y.png");
}

TEST_F(GeometryHtmlTest, APictureWhoseNameOrSubFolderClimbsOutIsRefused) {
    TemporaryFolder folder;
    const std::string publish = folder.Path() + "site/";
    std::filesystem::create_directories(publish + "images");
    std::filesystem::create_directories(folder.Path() + "outside");
    // Links left in the publish folder by an earlier run that lead outside it.
    std::filesystem::create_directory_symlink(folder.Path() + "outside", publish + "linked");
    // The link's target does not exist, so a check that follows the link would report no file. The
    // link itself has to be noticed.
    std::filesystem::create_symlink(folder.Path() + "outside/pic.png", publish + "pic.png");
    auto* geometry = new CQELGeometry;
    struct Case {
        const char* subFolder;
        const char* fileName;
        bool made;
        const char* localName; // under the publish folder, when made
    };
    // Sub folders that lead outside are refused, either by their text or through a link, while
    // separators in a file name are only replaced. "images/../../outside" starts inside the
    // publish folder but ends beside it, so looking at the first component is not enough. The name
    // ".." becomes "__" and stays a plain file.
    const Case cases[] = {
        {"../outside", "a.png", false, ""},
        {"images/../../outside", "a.png", false, ""},
        {"linked", "a.png", false, ""},
        {"", "pic.png", false, ""},
        {"", "..", true, "__"},
        {"images", "../../a.png", true, "images/_._.._a.png"},
        {"images", "a.png", true, "images/a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subFolder) + " " + c.fileName);
        m_publisher.defaultSubFolder = c.subFolder;
        CPublishPath record(nullptr, 1024, 0, publish.c_str(), nullptr, nullptr);
        std::snprintf(record.m_fileName, sizeof record.m_fileName, "%s", c.fileName);
        // MakeImagePaths answers with a BOOL, so it is turned into a bool before the comparison.
        EXPECT_EQ(geometry->MakeImagePaths(record) != FALSE, c.made);
        EXPECT_EQ(std::string(record.m_localPath), c.made ? publish + c.localName : "");
        if (!c.made) {
            EXPECT_STREQ(record.m_relativeAddress, "");
        }
    }
    // Covers all the cases together: none of them may have written through a link or created
    // anything beside the publish folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() + "outside"));
}

// ---- Script initialiser ------------------------------------------------------------------

TEST_F(GeometryHtmlTest, InitGeoLineGivesIndexShapeSizesWithMarginAndTheNormalBox) {
    struct Case {
        bool stroked;
        BOOL open;
        int strokeWidth;
        const char* line;
    };
    // The box is 100 wide and the line gives 102 for it; a stroke of 3 raises that to 106. An open
    // shape turns code 1 into 9. A negative width counts as 0. The stroked shape adds one pixel to
    // the height only, 107, and only when its width is positive.
    for (const Case& c : {Case{false, FALSE, 0, "initGeo(1,1,102,102,-50,-50,50,50);\n"},
                          Case{false, TRUE, 3, "initGeo(1,9,106,106,-50,-50,50,50);\n"},
                          Case{false, FALSE, -4, "initGeo(1,1,102,102,-50,-50,50,50);\n"},
                          Case{true, FALSE, 3, "initGeo(1,1,106,107,-50,-50,50,50);\n"},
                          Case{true, FALSE, 0, "initGeo(1,1,102,102,-50,-50,50,50);\n"}}) {
        // The reset removes the fixture's element 0 as well, so it is made again; the geometry
        // under test then has index 1 in each case.
        CQELMain::ResetModelForTests();
        new CQELGeometry;
        CQELGeometry* geometry = c.stroked ? new StrokedShape : new CQELGeometry;
        geometry->SetOpen(c.open);
        geometry->SetStrokeWidth(c.strokeWidth);
        OutputCapture stream;
        EXPECT_EQ(geometry->WriteGeometryInitJS(stream.File(), 0, 0), 1);
        EXPECT_EQ(stream.Text(), c.line);
    }

    auto* flipped = new CQELGeometry;
    // The edges are swapped on both axes. RecalcBounds puts them in order as -20, -10, 20, 30,
    // which makes 40 by 40, or 42 by 42 with the margin. The index is 2 because the last case left
    // two geometries behind.
    flipped->SetBoundRect(RECT{20, 30, -20, -10});
    flipped->RecalcBounds();
    OutputCapture stream;
    flipped->WriteGeometryInitJS(stream.File(), 0, 0);
    EXPECT_EQ(stream.Text(), "initGeo(2,1,42,42,-20,-10,20,30);\n");
}

// ---- HTML ---------------------------------------------------------------------------------

TEST_F(GeometryHtmlTest, StyleRuleOnlyForObjectsOutsideTheFlowWithTallOrRelativeHeight) {
    struct Case {
        int height;
        const char* heightUnit;
        bool geoImg100;
        const char* text;
    };
    const char* rule = "img#Ggeo1 {\n  width: 100%;\n  height: 100%;\n}\n";
    // A pixel height needs at least 10 to get the rule, so 10 passes and 9 does not. A percentage
    // passes even at 9. With the model-wide switch off, a height of 50 gets nothing.
    for (const Case& c : {Case{10, "px", true, rule}, Case{9, "px", true, ""},
                          Case{9, "%", true, rule}, Case{50, "px", false, ""}}) {
        CQELMain::SetGeoImg100(c.geoImg100);
        CQELGeometry* geometry = DrawnShape();
        geometry->SetName("geo1");
        OutputCapture stream;
        {
            // The option word 0x40000 selects the pass for style rules, which is why no image
            // element appears in the output. The capture gives its file up to the context here.
            CPublishContext context(stream.Release(), "/tmp/", "", "", 0x40000, 0, 0);
            CGeometryHTMLArgs args(nullptr, RECT{0, 0, 10, 10}, 10, c.height, "px", c.heightUnit, 0,
                                   "", nullptr);
            EXPECT_EQ(geometry->WriteHTML(&context, args), 1);
            // The page file is buffered, so it must be flushed before the capture reads back what
            // was written.
            std::fflush(context.GetPageFile());
            EXPECT_TEXT_EQ(stream.Text(), c.text) << c.height << c.heightUnit;
        }
        // Removed by hand so that the next case can create its own shape under the name geo1.
        delete geometry;
    }
}

TEST_F(GeometryHtmlTest, ObjectInTheFlowGetsNoStyleRule) {
    new CQELObject;
    auto* object = new CQELObject;
    object->SetPlacementFlags(CQELObject::kPlaceInFlow);
    auto* geometry = new CQELGeometry;
    OutputCapture stream;
    CPublishContext context(stream.Release(), "/tmp/", "", "", 0x40000, 0, 0);
    CGeometryHTMLArgs args(object, RECT{0, 0, 10, 10}, 50, 50, "px", "px", 0, "", nullptr);
    geometry->WriteHTML(&context, args);
    std::fflush(context.GetPageFile());
    EXPECT_EQ(stream.Text(), "");
}

TEST_F(GeometryHtmlTest, BodyPassWritesTheImageElementAndHandsTheFileToTheSink) {
    TemporaryFolder folder;
    m_publisher.running = true;
    new CQELObject;
    auto* object = new CQELObject;
    object->SetName("Box1");
    auto* geometry = new StrokedShape;
    geometry->SetName("geo12");
    geometry->SetFormatWord(false, 2);
    // Keeps the page part out of the file name, so the address is just Box1geo12p0.png.
    geometry->SetMediaOption(false, 0);
    geometry->SetStrokeWidth(2);
    geometry->SetExtraImageAttributes("class=\"x\"");
    // With these two switches on, the element carries its width and height and closes with "/>".
    // The exporting test sets neither and gets the short form.
    CQELMain::Thread().xhtmlSwitch = 1;
    CQELMain::Thread().mobileMarkupSwitch = 1;

    OutputCapture stream;
    // The 0x80000000 here marks a pass that writes markup without exporting. The publisher is
    // running, so only this flag keeps the sink from being called.
    CPublishContext context(stream.Release(), folder.Path().c_str(), "", "", 0, 0x80000000, 0);
    CGeometryHTMLArgs args(object, RECT{0, 0, 10, 10}, 40, 30, "px", "px", 0, "Alt", nullptr);
    EXPECT_EQ(geometry->WriteHTML(&context, args), 1);
    std::fflush(context.GetPageFile());
    // The height is 31 and not 30 because the shape has a stroke of positive width. The published
    // height stored on the geometry stays at the 30 that was passed in.
    EXPECT_EQ(stream.Text(), "<img id=\"Ggeo12\" src=\"Box1geo12p0.png\" alt=\"Alt\" width=\"40\" "
                             "height=\"31\" class=\"x\" />");
    EXPECT_EQ(SinkPath(), "") << "no export and no sink in this pass";
    // The object is its own top group object and re-renders by default.
    EXPECT_EQ(geometry->GetPublishedWidth(), 40);
    EXPECT_EQ(geometry->GetPublishedHeight(), 30);
    EXPECT_EQ(geometry->IsPublishedSizeGiven(), 1);

    // With re-rendering off, the size in the arguments is ignored and the geometry's own width of
    // 100 is published, marked as not given.
    object->SetReRender(0);
    geometry->WriteHTML(&context, args);
    EXPECT_EQ(geometry->GetPublishedWidth(), 100);
    EXPECT_EQ(geometry->IsPublishedSizeGiven(), 0);
}

TEST_F(GeometryHtmlTest, ExportingPassHandsTheLocalPathToTheSinkDuringARun) {
    TemporaryFolder folder;
    new CQELObject;
    auto* object = new CQELObject;
    object->SetName("Box1");
    CQELGeometry* geometry = DrawnShape();
    geometry->SetName("geo3");
    geometry->SetMediaOption(false, 0);

    for (bool publishing : {false, true}) {
        m_publisher.running = publishing;
        // Clears the recorded calls so that SinkPath reports this round only.
        m_publisher.calls.clear();
        OutputCapture stream;
        CPublishContext context(stream.Release(), folder.Path().c_str(), "", "", 0, 0, 0);
        CGeometryHTMLArgs args(object, RECT{0, 0, 10, 10}, 40, 30, "px", "px", 0, "", nullptr);
        EXPECT_EQ(geometry->WriteHTML(&context, args), 1);
        std::fflush(context.GetPageFile());
        // The markup is the same whether or not a run is going on; only the call to the sink
        // differs. An empty alternative text still produces the attribute.
        EXPECT_EQ(stream.Text(), "<img id=\"Ggeo3\" src=\"Box1geo3p0.png\" alt=\"\">");
        EXPECT_EQ(SinkPath(), publishing ? folder.Path() + "Box1geo3p0.png" : "");
    }
}

// The plain box draws nothing: in neither pass does it publish a picture, a
// style rule for one or a file for the sink; its object's container stays
// empty.
TEST_F(GeometryHtmlTest, PlainBoxPublishesNoPicture) {
    TemporaryFolder folder;
    m_publisher.running = true;
    // This switch, the running publisher and the height of 30 would be enough for a drawn shape to
    // get a style rule and a sink call. The plain kind is then the only reason for the empty
    // results.
    CQELMain::SetGeoImg100(true);
    new CQELObject;
    auto* object = new CQELObject;
    object->SetName("Box1");
    auto* geometry = new CQELGeometry;
    ASSERT_EQ(geometry->GetKind(), CQELGeometry::kKindPlain);
    geometry->SetName("geo4");
    // Word 0 is the pass for the image element, 0x40000 the pass for style rules.
    for (DWORD optionWord : {DWORD(0), DWORD(0x40000)}) {
        SCOPED_TRACE(optionWord);
        OutputCapture stream;
        CPublishContext context(stream.Release(), folder.Path().c_str(), "", "", optionWord, 0, 0);
        CGeometryHTMLArgs args(object, RECT{0, 0, 10, 10}, 40, 30, "px", "px", 0, "", nullptr);
        // Having nothing to draw counts as success, so the page goes on being written.
        EXPECT_EQ(geometry->WriteHTML(&context, args), 1);
        std::fflush(context.GetPageFile());
        EXPECT_EQ(stream.Text(), "");
    }
    EXPECT_EQ(SinkPath(), "");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "Box1geo4p0.png"));
}
