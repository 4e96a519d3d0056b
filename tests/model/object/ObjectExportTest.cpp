/*
 * Exports drawn boxes as pictures and checks what comes out: the file, the size reported in the
 * options, the pixels, and the bytes that go to a background writer, a memory capture or the
 * clipboard. The fixture makes a white page and a temporary folder, AddBox puts plain filled boxes
 * on that page, and the pictures are read back with CTempImage or as raw bytes. Many pixel checks
 * use two spots: one inside the fill, and one in the extra bottom row that a box without a line
 * leaves undrawn, because key colour, backdrop and transparency show there.
 */
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "imaging/PictureWrites.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/GeometryTestSupport.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Gdi.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"
#include "support/RecordBytes.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBoxColour = RGB(30, 90, 200);

class ObjectExportTest : public ModelTest {
protected:
    // The page has to exist before its colour is set, since SetPageColour works through m_page.
    // The folder is made anew for every test, so tests can use the same file names without meeting
    // each other's files.
    void SetUp() override {
        ModelTest::SetUp();
        m_page = AddDrawingPage(RECT{0, 0, 200, 200});
        SetPageColour(kWhite);
        m_folder = std::make_unique<TemporaryFolder>();
    }
    // Undoes SetUp in reverse: the folder is let go first, then the base class takes down the
    // model.
    void TearDown() override {
        m_folder.reset();
        ModelTest::TearDown();
    }

    // May be called again in the middle of a test; the key colour test changes the page for every
    // case this way.
    void SetPageColour(COLORREF colour) {
        CQELAttribute shading;
        shading.SetColor(0, colour);
        m_page->SetBackgroundFromShading(&shading);
    }

    // A filled box of width x height whose top-left corner lies at (x, y).
    CQELObject* AddBox(int x, int y, int width, int height, COLORREF colour) {
        auto* geometry = new CQELGeometry();
        geometry->SetKind(CQELGeometry::kKindRect);
        // The box is centred on the object's position.
        geometry->SetBoundRect(
            RECT{-width / 2, -height / 2, width - width / 2, height - height / 2});
        auto* shading = new CQELAttribute();
        shading->SetColor(0, colour);
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetAttribute(shading);
        // With smoothing and re-rendering both off the box is drawn plainly with hard edges, so
        // tests can compare exact colours right up to its border.
        object->SetAntiAliasing(0);
        object->SetReRender(0);
        // Adds back the half that the box takes off on its left, so the corner lands on x for odd
        // sizes too. A width of 33 gives a box from -16 to 17, and a centre at x + 16 puts its
        // left edge on x.
        object->GetLayoutTransform().pox = x + width / 2;
        object->GetLayoutTransform().poy = y + height / 2;
        m_page->AddObject(object);
        return object;
    }

    // Joins the two parts as they are, so the folder's path has to end with a separator. The name
    // may itself hold folders, which are not created here.
    std::string PathOf(const char* name) const { return m_folder->Path() + name; }

    CQELScene* m_page = nullptr;
    std::unique_ptr<TemporaryFolder> m_folder;
};

// ExportImage also writes the picture's size into result1 and result2 of the same options, which
// is why tests that check the size keep them in a variable.
ImageExportOptions Options(int bitsPerPixel, int mediaOption, int bit27) {
    ImageExportOptions options;
    options.bitsPerPixel = bitsPerPixel;
    options.mediaOption = mediaOption;
    options.formatBit27 = bit27;
    options.quality = 90;
    return options;
}

// The image counts its rows from the bottom, while the tests think from the top. In a picture 21
// rows high, yFromTop 20 is the bottom line and reads row 0.
COLORREF PixelAt(CImage& image, int x, int yFromTop) {
    BYTE red = 0, green = 0, blue = 0;
    image.GetPixelRGB(x, image.GetHeight() - 1 - yFromTop, &red, &green, &blue);
    return RGB(red, green, blue);
}

} // namespace

TEST_F(ObjectExportTest, EachFormatIsWrittenAtTheRenderedSize) {
    CQELObject* box = AddBox(20, 30, 40, 20, kBoxColour);
    POINT origin;
    int width = 0;
    int height = 0;
    // The expected size is asked from the object instead of being written down, so the test holds
    // the export to the object's own render box.
    box->GetRenderStrokeBox(origin, width, height);
    const struct {
        const char* name;
        int bitsPerPixel;
        int32_t format;
    } cases[] = {
        {"box.png", 24, CImage::kFormatPNG},
        {"alpha.png", 32, CImage::kFormatPNG},
        {"box.gif", 8, CImage::kFormatGIF},
        {"box.jpg", 24, CImage::kFormatJPEG},
    };
    // The cases differ in file name and bit depth alone, so the format found in the file has to
    // follow from them; the two PNG cases show that the depth does not change it.
    for (const auto& c : cases) {
        ImageExportOptions options = Options(c.bitsPerPixel, 0, 0);
        ASSERT_TRUE(box->ExportImage(PathOf(c.name).c_str(), options)) << c.name;
        EXPECT_EQ(options.result1, width) << c.name;
        // One more row: the box has no line width.
        EXPECT_EQ(options.result2, height + 1) << c.name;
        // Reading the file back checks the size on disk separately from the size the export
        // reported.
        CTempImage written(PathOf(c.name).c_str(), -1, FALSE);
        ASSERT_TRUE(written.IsLoaded()) << c.name;
        EXPECT_EQ(written.GetFormatCode(), c.format) << c.name;
        EXPECT_EQ(written.GetWidth(), width) << c.name;
        EXPECT_EQ(written.GetHeight(), height + 1) << c.name;
        // JPEG may move a colour a little.
        const COLORREF inside = PixelAt(written, width / 2, (height + 1) / 2);
        // Red is 30 and blue is 200, so swapped channels would fail in spite of the tolerance of
        // 6.
        EXPECT_NEAR(GetRValue(inside), GetRValue(kBoxColour), 6) << c.name;
        EXPECT_NEAR(GetBValue(inside), GetBValue(kBoxColour), 6) << c.name;
    }
}

// The picture of a shape is its box grown by the stroke width on each side.
// A damaged file's stroke of 2050 on a 10 x 10 box once made a raster of
// 4110 x 4110; it loads as the widest stroke, and so does its picture's size.
TEST_F(ObjectExportTest, APictureGrowsByNoMoreThanTheWidestStroke) {
    // The stroke width as the record holds it, and the side expected for the square picture.
    struct Case {
        int32_t stored;
        int side;
    };
    // 25 is kept and gives 10 + 50 = 60. 256 is the widest stroke that is kept and gives 10 + 512
    // = 522. 2050 is brought down to 256, so it must give 522 as well.
    for (const Case& c :
         {Case{25, 10 + 2 * 25}, Case{256, 10 + 2 * 256}, Case{2050, 10 + 2 * 256}}) {
        SCOPED_TRACE(c.stored);
        CQELObject* box = AddBox(20, 30, 10, 10, kBoxColour);
        // Describes the same 10 x 10 box that AddBox made. The line's colour is not set here, so
        // the colour looked for at the end comes from what BaseFields holds by default.
        BaseFields fields;
        fields.left = -5;
        fields.right = 5;
        fields.top = -5;
        fields.bottom = 5;
        fields.strokeWidth = c.stored;
        fields.motionOn = 0;
        // The width arrives through a record and Read, as it would from a file, because the limit
        // under test belongs to loading. The record is built and read with the same number, 225.
        LoadArchive archive(BaseRecord(225, fields));
        CQELGeometry* geometry = box->GetGeometry();
        ASSERT_EQ(geometry->Read(archive.Get(), 225), 0);
        // Read fills this same geometry from the record, so the kind is set again afterwards to be
        // sure a rectangle is drawn.
        geometry->SetKind(CQELGeometry::kKindRect);
        ImageExportOptions options = Options(24, 0, 0);
        ASSERT_TRUE(box->ExportImage(PathOf("wide.png").c_str(), options));
        EXPECT_EQ(options.result1, c.side);
        // With a line there is no extra row, so the height equals the side exactly, unlike for the
        // boxes without a line width.
        EXPECT_EQ(options.result2, c.side);
        CTempImage written(PathOf("wide.png").c_str(), -1, FALSE);
        ASSERT_TRUE(written.IsLoaded());
        EXPECT_EQ(written.GetWidth(), c.side);
        // The stroke's ink reaches the picture's middle row.
        EXPECT_EQ(PixelAt(written, c.side / 2, c.side / 2), RGB(0x11, 0x22, 0x33));
    }
}

TEST_F(ObjectExportTest, AlphaExportMarksUncoveredPixelsTransparent) {
    // A box with a line: the extra row below its fill is left undrawn.
    CQELObject* box = AddBox(10, 10, 30, 12, kBoxColour);
    ImageExportOptions options = Options(32, 1, 1); // both ignored at 32 bits
    ASSERT_TRUE(box->ExportImage(PathOf("alpha.png").c_str(), options));
    CTempImage written(PathOf("alpha.png").c_str(), -1, FALSE);
    ASSERT_TRUE(written.IsLoaded());
    // The lookup below steps four bytes per pixel, so another depth has to stop the test here.
    ASSERT_EQ(written.GetBitCount(), 32);
    const BYTE* bits = written.GetBits();
    const int stride = written.GetBytesPerLine();
    // Rows lie bottom-up and the alpha is the fourth byte of a pixel. For (5, 5) the offset is
    // (height - 6) * stride + 5 * 4 + 3.
    auto alphaAt = [&](int x, int yFromTop) {
        return bits[size_t(written.GetHeight() - 1 - yFromTop) * size_t(stride) + size_t(x) * 4 +
                    3];
    };
    EXPECT_EQ(alphaAt(5, 5), 255) << "drawn pixels are opaque";
    EXPECT_EQ(alphaAt(5, written.GetHeight() - 1), 0) << "the extra row stays transparent";
    // If the flag stayed on after the export, later drawing of this object would copy transparency
    // bytes into the canvas instead of blending with them.
    EXPECT_EQ(box->IsExportRendering(), 0);
}

TEST_F(ObjectExportTest, KeyColourIsThePageColourMovedAwayFromTheShading) {
    // When the shading differs from the page, the key is the page colour itself. When they are
    // equal, a key of that colour would make the fill transparent too, so blue changes by two: 0
    // becomes 2, 1 becomes 3, 2 becomes 0 and 255 becomes 0xFD, as flipping the second lowest bit
    // does.
    const struct {
        COLORREF page;
        COLORREF shading;
        COLORREF key;
    } cases[] = {
        {kWhite, kBoxColour, kWhite},
        {kWhite, kWhite, RGB(255, 255, 0xFD)},
        {RGB(10, 20, 0), RGB(10, 20, 0), RGB(10, 20, 2)},
        {RGB(10, 20, 1), RGB(10, 20, 1), RGB(10, 20, 3)},
        {RGB(10, 20, 2), RGB(10, 20, 2), RGB(10, 20, 0)},
    };
    for (const auto& c : cases) {
        SetPageColour(c.page);
        // Give the box a line so that the key shows in its extra row.
        CQELObject* box = AddBox(10, 10, 30, 12, c.shading);
        ImageExportOptions gif = Options(8, 0, 0);
        ASSERT_TRUE(box->ExportImage(PathOf("key.gif").c_str(), gif));
        CTempImage written(PathOf("key.gif").c_str(), -1, FALSE);
        ASSERT_TRUE(written.IsLoaded());
        // The GIF is checked by palette index: the pixel in the bottom row must have the very
        // index that the file declares transparent. Row 0 is the bottom one here, since
        // GetPixelIndex is called without the turn that PixelAt makes.
        const int transparent = written.GetCodec()->GetTransparentIndex();
        ASSERT_GE(transparent, 0);
        EXPECT_EQ(written.GetPixelIndex(1, 0), transparent) << "the extra row is keyed";

        // The 24-bit PNG shows the key as an ordinary colour, so its exact value can be read from
        // the bottom row.
        ImageExportOptions png = Options(24, 0, 0);
        ASSERT_TRUE(box->ExportImage(PathOf("key.png").c_str(), png));
        CTempImage keyed(PathOf("key.png").c_str(), -1, FALSE);
        ASSERT_TRUE(keyed.IsLoaded());
        EXPECT_EQ(PixelAt(keyed, 1, keyed.GetHeight() - 1), c.key) << std::hex << c.shading;
        // Every case puts its box at the same place, so the old one is taken off before the next
        // is added.
        m_page->RemoveObject(box);
    }
}

TEST_F(ObjectExportTest, BackdropShowsTheObjectsBelow) {
    constexpr COLORREF kBelow = RGB(200, 20, 20);
    // Added first so that it lies below, and large enough to reach under the whole second box and
    // its extra row. Any backdrop that is drawn therefore shows as kBelow there.
    AddBox(0, 0, 100, 100, kBelow);
    CQELObject* box = AddBox(10, 10, 30, 12, kBoxColour);
    const struct {
        int mediaOption;
        int bit27;
        COLORREF extraRow;
    } cases[] = {
        {1, 0, kBelow}, // backdrop only
        // Key and backdrop: what the object leaves uncovered still takes the
        // key; the backdrop only shows through where the object blends.
        {0, 1, kWhite},
        {0, 0, kWhite}, // key only
    };
    for (const auto& c : cases) {
        ImageExportOptions options = Options(24, c.mediaOption, c.bit27);
        ASSERT_TRUE(box->ExportImage(PathOf("backdrop.png").c_str(), options));
        CTempImage written(PathOf("backdrop.png").c_str(), -1, FALSE);
        ASSERT_TRUE(written.IsLoaded());
        EXPECT_EQ(PixelAt(written, 1, written.GetHeight() - 1), c.extraRow)
            << c.mediaOption << "/" << c.bit27;
        // The opaque fill must look the same whatever was laid beneath it.
        EXPECT_EQ(PixelAt(written, 5, 5), kBoxColour);
    }
}

TEST_F(ObjectExportTest, GroupMemberTakesTheOutermostGroupsMediaOption) {
    constexpr COLORREF kBelow = RGB(200, 20, 20);
    AddBox(0, 0, 100, 100, kBelow);
    CQELObject* box = AddBox(10, 10, 30, 12, kBoxColour);
    auto* group = new CQELGeometry();
    group->SetKind(CQELGeometry::kKindGroup);
    // This object is not put on the page. It is there to carry the group's geometry, and the
    // member finds the group through SetEnclosingGroup.
    auto* groupObject = new CQELObject();
    groupObject->SetGeometry(group);
    groupObject->SetReRender(0); // the member draws plainly
    box->SetEnclosingGroup(group);
    // Group and member disagree in both cases, so the result tells whose option was used: with
    // group 1 and member 0 the box below must show, with group 0 and member 1 the white key.
    const struct {
        int groupOption;
        COLORREF extraRow;
    } cases[] = {{1, kBelow}, {0, kWhite}};
    for (const auto& c : cases) {
        group->SetMediaOption(false, c.groupOption);
        // The member's own option says the opposite.
        ImageExportOptions options = Options(24, 1 - c.groupOption, 0);
        ASSERT_TRUE(box->ExportImage(PathOf("member.png").c_str(), options));
        CTempImage written(PathOf("member.png").c_str(), -1, FALSE);
        ASSERT_TRUE(written.IsLoaded());
        EXPECT_EQ(PixelAt(written, 1, written.GetHeight() - 1), c.extraRow) << c.groupOption;
    }
}

TEST_F(ObjectExportTest, AnimatedShadingIsDrawnOpaqueAndKeepsItsTransparency) {
    CQELObject* box = AddBox(10, 10, 30, 12, kBoxColour);
    CQELAttribute* shading = box->GetAttribute();
    // The top byte is the transparency, here 128 of 255; the lower three bytes stay the box
    // colour.
    const DWORD halfTransparent = kBoxColour | 0x80000000;
    shading->SetColor(0, halfTransparent);
    // An action that has an attribute of its own is what makes the shading count as animated in
    // this test.
    auto* action = new CQELAction();
    action->SetAttribute(new CQELAttribute());
    box->SetAction(action);
    ImageExportOptions options = Options(24, 0, 0);
    ASSERT_TRUE(box->ExportImage(PathOf("animated.png").c_str(), options));
    // The export draws colour 0 as opaque but must leave the attribute as it was, top byte
    // included, because the object on the page goes on using it. Blended over white, the pixel
    // checked below would be near (143, 173, 228) instead of the pure box colour.
    EXPECT_EQ(shading->GetColor(0), halfTransparent);
    CTempImage written(PathOf("animated.png").c_str(), -1, FALSE);
    ASSERT_TRUE(written.IsLoaded());
    EXPECT_EQ(PixelAt(written, 5, 5), kBoxColour) << "drawn with colour 0 opaque";
}

TEST_F(ObjectExportTest, FailuresReturnFalseAndWriteNothing) {
    CQELObject* box = AddBox(10, 10, 30, 12, kBoxColour);
    // A width of 0 gives a box with equal left and right edges, so there is no picture to make
    // although the object has geometry and shading.
    CQELObject* flat = AddBox(10, 10, 0, 12, kBoxColour);
    CQELObject* bare = new CQELObject();
    ImageExportOptions options = Options(24, 0, 0);
    EXPECT_FALSE(flat->ExportImage(PathOf("flat.png").c_str(), options)) << "zero width";
    EXPECT_FALSE(std::filesystem::exists(PathOf("flat.png")));
    EXPECT_FALSE(bare->ExportImage(PathOf("bare.png").c_str(), options)) << "no geometry";
    ::testing::internal::CaptureStderr();
    // The folders in this path do not exist, so drawing succeeds and the saving is what fails.
    const std::string unwritable = PathOf("missing/folder/box.png");
    EXPECT_FALSE(box->ExportImage(unwritable.c_str(), options))
        << "a picture that cannot be saved is a failure";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(unwritable), std::string::npos)
        << "and the failure is logged";
}

namespace {

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, so two missing files would compare equal; callers assert that one side's export
// succeeded.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// Inside a publish run the pictures are encoded and written in the
// background: once the run's scope ends every file holds exactly what a
// direct export writes, a later export to the same file wins, and a write
// that fails is still logged.
TEST_F(ObjectExportTest, PublishRunWritesThePicturesInTheBackground) {
    CQELObject* box = AddBox(20, 30, 40, 20, kBoxColour);
    // Same place and size as the first box, so the colour alone tells whose picture a file holds.
    CQELObject* other = AddBox(20, 30, 40, 20, RGB(200, 20, 20));
    const struct {
        const char* name;
        int bitsPerPixel;
    } cases[] = {{"box.png", 24}, {"alpha.png", 32}, {"box.gif", 8}, {"box.jpg", 24}};
    for (const auto& c : cases) {
        // These exports run before the scope opens and are written directly, which makes them the
        // reference for the background ones.
        ImageExportOptions options = Options(c.bitsPerPixel, 0, 0);
        ASSERT_TRUE(
            box->ExportImage(PathOf((std::string("direct-") + c.name).c_str()).c_str(), options));
    }
    const std::string unwritable = PathOf("missing/folder/box.png");
    ::testing::internal::CaptureStderr();
    {
        PictureWriteScope run;
        // Twenty rounds over the same four names queue many writes to one file, so writes that
        // overtook or mixed with each other would have a chance to show.
        for (int round = 0; round < 20; ++round)
            for (const auto& c : cases) {
                ImageExportOptions options = Options(c.bitsPerPixel, 0, 0);
                ASSERT_TRUE(box->ExportImage(PathOf(c.name).c_str(), options)) << c.name;
            }
        ImageExportOptions options = Options(24, 0, 0);
        box->ExportImage(PathOf("twice.png").c_str(), options);
        other->ExportImage(PathOf("twice.png").c_str(), options);
        ImageExportOptions failing = Options(24, 0, 0);
        // The result is not checked: the write may fail after the call has returned. The log is
        // what must tell of it.
        box->ExportImage(unwritable.c_str(), failing);
    }
    // Taken after the block, because the end of the scope is what guarantees that the background
    // writes, and their log lines, are done.
    const std::string log = ::testing::internal::GetCapturedStderr();
    for (const auto& c : cases)
        EXPECT_EQ(FileBytes(PathOf(c.name)),
                  FileBytes(PathOf((std::string("direct-") + c.name).c_str())))
            << c.name;
    ImageExportOptions options = Options(24, 0, 0);
    ASSERT_TRUE(other->ExportImage(PathOf("other.png").c_str(), options));
    EXPECT_EQ(FileBytes(PathOf("twice.png")), FileBytes(PathOf("other.png")))
        << "the later export to one file is the one that stays";
    EXPECT_NE(log.find(unwritable), std::string::npos) << "a failed background write is logged";
}

// A picture that cannot be written, in the background or at once, is
// answered by the run's scope with its path and cause, and no part of it
// stays on disk as a file of its own.
TEST_F(ObjectExportTest, FailedPictureWritesReachTheScopeAndLeaveNothingBehind) {
    CQELObject* box = AddBox(20, 30, 40, 20, kBoxColour);
    // Opening /dev/full works but writing to it fails with "no space left", which imitates a full
    // disk. Where the device does not exist, the missing folder is the one case left.
    const bool full = std::filesystem::exists("/dev/full");
    struct Case {
        std::string name;
        int bitsPerPixel;
        int error;
    };
    std::vector<Case> cases = {{"missing/box.png", 24, ENOENT}};
    if (full)
        for (const char* name : {"full.png", "full.jpg", "full.gif", "full.bmp"}) {
            // The link gives the device a name with the right ending, so each format's writer runs
            // into the full disk.
            std::filesystem::create_symlink("/dev/full", PathOf(name));
            cases.push_back({name, std::string(name).ends_with(".gif") ? 8 : 24, ENOSPC});
        }
    ::testing::internal::CaptureStderr();
    std::vector<PictureWriteFailure> failures;
    {
        PictureWriteScope run;
        ImageExportOptions written = Options(24, 0, 0);
        // A picture that succeeds among the failing ones shows that the list of failures holds
        // nothing else.
        ASSERT_TRUE(box->ExportImage(PathOf("fine.png").c_str(), written));
        for (const Case& c : cases) {
            ImageExportOptions options = Options(c.bitsPerPixel, 0, 0);
            box->ExportImage(PathOf(c.name.c_str()).c_str(), options);
        }
        // Finish waits for the queued writes and hands over their failures, so the list is
        // complete before the scope closes.
        failures = run.Finish();
    }
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(failures.size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up by path, so the test does not depend on the order in which the writes failed.
        const auto found = std::find_if(failures.begin(), failures.end(), [&](const auto& f) {
            return f.path == PathOf(c.name.c_str());
        });
        ASSERT_NE(found, failures.end());
        EXPECT_EQ(found->error, c.error);
        // Nothing half written; a link standing there stays a link.
        EXPECT_FALSE(std::filesystem::is_regular_file(
            std::filesystem::symlink_status(PathOf(c.name.c_str()))));
    }
    EXPECT_TRUE(std::filesystem::exists(PathOf("fine.png")));
}

// Inside a capture the picture is encoded into memory, byte for byte what
// its file would hold, and nothing reaches the disk.
TEST_F(ObjectExportTest, CapturedPicturesStayInMemory) {
    CQELObject* box = AddBox(20, 30, 40, 20, kBoxColour);
    PictureWriteScope run; // the background writers must not take them either
    for (const auto& [name, bits, mimeType] :
         {std::tuple{"box.png", 24, "image/png"}, std::tuple{"box.jpg", 24, "image/jpeg"},
          std::tuple{"box.gif", 8, "image/gif"}, std::tuple{"box.bmp", 24, "image/bmp"}}) {
        SCOPED_TRACE(name);
        const std::string direct = PathOf((std::string("direct-") + name).c_str());
        ImageExportOptions options = Options(bits, 0, 0);
        ASSERT_TRUE(box->ExportImage(direct.c_str(), options));
        // The direct export goes through the background writers as well, so its file must be
        // finished before its bytes are compared. The scope is used again for the next format.
        run.Finish();
        // Opened after the direct export and anew for each format, so it holds exactly one picture
        // when counted.
        PictureCaptureScope capture;
        const std::string captured = PathOf(name);
        ASSERT_TRUE(box->ExportImage(captured.c_str(), options));
        EXPECT_TRUE(IsPictureCaptured(captured.c_str()));
        EXPECT_FALSE(std::filesystem::exists(captured));
        ASSERT_EQ(capture.Pictures().size(), 1u);
        EXPECT_EQ(capture.Pictures()[0].mimeType, mimeType);
        const std::vector<unsigned char>& bytes = capture.Pictures()[0].bytes;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), FileBytes(direct));
    }
    // The last capture has ended, so its path no longer counts as captured.
    EXPECT_FALSE(IsPictureCaptured(PathOf("box.png").c_str()));
}

TEST_F(ObjectExportTest, ClipboardPictureHoldsHeaderAndRowsOnly) {
    // An odd width makes the padding of rows count: at 24 bits, 33 pixels take 99 bytes and are
    // rounded up to 100.
    CQELObject* box = AddBox(10, 10, 33, 12, kBoxColour);
    const RECT bounds = box->GetFullStrokeBoundRect();
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const std::vector<BYTE> block = box->MakeClipboardDIB();
    ASSERT_FALSE(block.empty());
    BITMAPINFOHEADER header{};
    // Copied out of the byte block instead of being read through a cast pointer, which would
    // depend on the block's alignment.
    std::memcpy(&header, block.data(), sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, width);
    EXPECT_EQ(header.biHeight, height);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biCompression, DWORD(BI_RGB));
    // The header's 40 bytes and the rows account for the whole block, which leaves no room for a
    // file header in front or a colour table between.
    EXPECT_EQ(block.size(), 40 + size_t(BytesPerRow(width, header.biBitCount)) * size_t(height));

    CQELObject* flat = AddBox(10, 10, 0, 0, kBoxColour);
    EXPECT_TRUE(flat->MakeClipboardDIB().empty());
}
