// The file dialogs' previews: an image on the checkerboard or nothing, and a
// project page drawn by the thumbnail library loaded from one folder only.
#include "ui/dialogs/FilePreview.h"

#include "support/TestPaths.h"
#include "thumbnail/QELExtract.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The two colours differ, so a pixel in a composed pane tells whether it came from the window
// fill, from a face-coloured square or from the picture.
const PreviewColours kColours{wxColour(255, 255, 255), wxColour(200, 200, 200)};

// Gives a test a scratch folder and the path of the built library. The folder's name holds the
// process id, so test programs running side by side keep apart; tests in one process reuse the
// name, which works because TearDown removes the folder with its contents.
class FilePreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // wxImage reads and writes PNG only once a handler for it is registered, and the tests do
        // both.
        EnsurePreviewImageHandlers();
        m_folder = fs::temp_directory_path() / ("filepreview-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    static CString LibraryFolder() { return fs::path(QEL_EXTRACT_PATH).parent_path().c_str(); }
    static std::string SampleProject() {
        return std::string(QEL_SOURCE_DIR) + "/samples/site/site.qel";
    }

    fs::path m_folder;
};

wxColour At(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// 40 x 40: the left half fully transparent, the right half opaque red.
wxImage HalfTransparent() {
    wxImage image(40, 40);
    // The transparent half is red as well, so code that ignored the alpha channel would show red
    // where the checkerboard is expected.
    image.SetRGB(wxRect(0, 0, 40, 40), 255, 0, 0);
    // SetAlpha needs an alpha channel, and a new wxImage has none.
    image.InitAlpha();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.SetAlpha(x, y, x < 20 ? 0 : 255);
    return image;
}

// Compares the red, green and blue of a picture with a stored PNG, allowing 2 levels of difference
// per channel. In update mode the picture is stored as the new golden file and nothing is
// compared. A failed ASSERT leaves this helper but not the test that called it.
void ExpectMatchesGolden(const wxImage& actual, const std::string& name) {
    const std::string golden = FixtureFile("gui/" + name);
    // Only the first character counts: "1" switches the update on, "0" or an empty value does not.
    if (const char* update = std::getenv("QEL_UPDATE_GOLDEN"); update && *update == '1') {
        ASSERT_TRUE(actual.SaveFile(golden, wxBITMAP_TYPE_PNG));
        return;
    }
    wxImage expected(golden, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(expected.IsOk()) << golden;
    // The loop runs over the actual picture's size and reads the golden one at the same points, so
    // the sizes must agree first.
    ASSERT_EQ(expected.GetSize(), actual.GetSize());
    int worst = 0;
    for (int y = 0; y < actual.GetHeight(); ++y)
        for (int x = 0; x < actual.GetWidth(); ++x)
            worst = std::max({worst, std::abs(actual.GetRed(x, y) - expected.GetRed(x, y)),
                              std::abs(actual.GetGreen(x, y) - expected.GetGreen(x, y)),
                              std::abs(actual.GetBlue(x, y) - expected.GetBlue(x, y))});
    // A worst difference of 2 passes and writes nothing; 3 saves the picture, and then the check
    // below fails.
    if (worst > 2)
        actual.SaveFile(MismatchOutputFile(golden, ".actual.png"), wxBITMAP_TYPE_PNG);
    EXPECT_LE(worst, 2) << golden;
}

TEST_F(FilePreviewTest, ImageWithAlphaStandsOnTheCheckerboard) {
    // The picture goes through a file, so the test also covers that loading keeps the alpha
    // channel.
    ASSERT_TRUE(HalfTransparent().SaveFile(Path("alpha.png"), wxBITMAP_TYPE_PNG));
    const wxImage picture = LoadPreviewImage(Path("alpha.png").c_str());
    ASSERT_TRUE(picture.IsOk());
    ASSERT_TRUE(picture.HasAlpha());
    const wxImage pane = ComposePreview(picture, wxSize(80, 40), true, kColours);
    // Placed at x 20..59: squares from its corner, first in the window colour.
    struct Case {
        // The squares are 16 pixels wide, counted from the picture's corner at (20, 0). The point
        // (36, 0) lies in column (36 - 20) / 16 = 1, row 0, an odd sum and so the face colour;
        // (36, 16) is column 1, row 1, an even sum and the window colour again.
        int x, y;
        wxColour colour;
    } cases[] = {{0, 0, kColours.window},       {20, 0, kColours.window},
                 {36, 0, kColours.face},        {20, 16, kColours.face},
                 {36, 16, kColours.window},     {20, 39, kColours.window},
                 {50, 10, wxColour(255, 0, 0)}, {79, 39, kColours.window}};
    for (const Case& c : cases)
        EXPECT_EQ(At(pane, c.x, c.y), c.colour) << c.x << "," << c.y;
    ExpectMatchesGolden(pane, "preview-alpha.png");
}

TEST_F(FilePreviewTest, OpaqueImageIsScaledWithoutCheckerboard) {
    wxImage opaque(100, 50);
    opaque.SetRGB(wxRect(0, 0, 100, 50), 0, 0, 255);
    // 100 x 50 shrinks by half to 50 x 25, which leaves 25 rows of the pane to share above and
    // below and none at the sides. Row 13 at x 0 is therefore already picture.
    const wxImage pane = ComposePreview(opaque, wxSize(50, 50), true, kColours);
    EXPECT_EQ(At(pane, 25, 0), kColours.window); // above the 50 x 25 picture
    EXPECT_EQ(At(pane, 25, 25), wxColour(0, 0, 255));
    EXPECT_EQ(At(pane, 0, 13), wxColour(0, 0, 255));
}

TEST_F(FilePreviewTest, DamagedOrMissingImageShowsAnEmptyPane) {
    // The PNG signature is right but no valid chunk follows, so the file passes for a PNG until it
    // is decoded. The unnamed stream closes at the end of this statement, before the file is read.
    std::ofstream(Path("damaged.png"), std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
    for (const std::string& name : {"damaged.png", "missing.png", ""}) {
        const wxImage picture =
            LoadPreviewImage(name.empty() ? CString() : CString(Path(name).c_str()));
        EXPECT_FALSE(picture.IsOk()) << name;
        // An invalid picture is passed on as it is: ComposePreview has to accept it and still
        // return a pane of the window colour.
        const wxImage pane = ComposePreview(picture, wxSize(30, 20), true, kColours);
        EXPECT_EQ(At(pane, 15, 10), kColours.window) << name;
    }
    EXPECT_STREQ(kNoImageText, "No Image");
}

TEST_F(FilePreviewTest, PreviewOffFillsWithTheFaceColourOnly) {
    // A valid picture is given, yet none of it may show: the points lie beside it, on its
    // transparent half and on its red half.
    const wxImage pane = ComposePreview(HalfTransparent(), wxSize(80, 40), false, kColours);
    for (const wxPoint& p : {wxPoint(0, 0), wxPoint(20, 0), wxPoint(50, 10)})
        EXPECT_EQ(At(pane, p.x, p.y), kColours.face);
}

TEST_F(FilePreviewTest, SteppedPageEqualsTheLibrarysRasterOfThatPage) {
    const CString project = SampleProject().c_str();
    const wxSize size(64, 48);
    // The library's own raster of page 2: its first drawing after a load,
    // which every later drawing of the page must give again.
    void* module = dlopen(QEL_EXTRACT_PATH, RTLD_NOW | RTLD_LOCAL);
    // dlopen counts its handles and gives the same copy of a file that is already loaded, so the
    // unload through this handle acts on the copy that the reader below works with.
    ASSERT_NE(module, nullptr);
    // decltype takes the function's type from the header without calling it or linking to the
    // library.
    auto unload = reinterpret_cast<decltype(&UnloadQEL)>(dlsym(module, "UnloadQEL"));
    ASSERT_NE(unload, nullptr);
    unload();
    QELRaster* raster = nullptr;
    int last = 0;
    char name[260];
    CProjectPreviewLibrary reader(LibraryFolder());
    // The result is the number of the page drawn; a failed call gives 0.
    ASSERT_EQ(reader.RenderPage(project, size.x, size.y, 2, &raster, &last, name), 2);
    const wxImage expected = reader.ToImage(raster);
    // The raster goes back through the reader that produced it, after the conversion, since the
    // expected image is still needed further down.
    reader.FreeRaster(raster);
    dlclose(module);
    CProjectPreview preview(LibraryFolder());
    preview.Select(project, size);
    ASSERT_TRUE(preview.Picture().IsOk());
    EXPECT_EQ(preview.CurrentPage(), 1);
    ASSERT_GE(preview.PageCount(), 3) << "the sample has three pages or more";
    preview.NextPage(size);
    ASSERT_EQ(preview.CurrentPage(), 2);
    CString expectedText;
    expectedText.Format("2 of %d", preview.PageCount());
    EXPECT_EQ(preview.PageText(), expectedText);
    EXPECT_EQ(preview.Message(), CString());

    ASSERT_TRUE(expected.IsOk());
    ASSERT_EQ(expected.GetSize(), preview.Picture().GetSize());
    // wxImage keeps three bytes per pixel without row padding, so this compares 64 x 48 x 3 = 9216
    // bytes. Unlike the golden comparison it allows no difference.
    EXPECT_EQ(0,
              memcmp(expected.GetData(), preview.Picture().GetData(), size_t(size.x) * size.y * 3));

    // Back to 1; "<" on page 1 stays; past the last page the last one shows.
    preview.PreviousPage(size);
    preview.PreviousPage(size);
    EXPECT_EQ(preview.CurrentPage(), 1);
    // From page 1 of three, two steps reach the last page and the other three of the five must
    // change nothing.
    for (int i = 0; i < preview.PageCount() + 2; ++i)
        preview.NextPage(size);
    EXPECT_EQ(preview.CurrentPage(), preview.PageCount());
}

TEST_F(FilePreviewTest, LibraryAbsentOrWithoutTheEntryIsNotAvailable) {
    const CString project = SampleProject().c_str();
    // The scratch folder is still empty here, so there is no file to load.
    CProjectPreview absent(m_folder.c_str());
    absent.Select(project, wxSize(32, 32));
    EXPECT_TRUE(absent.Library().HasFailed());
    EXPECT_FALSE(absent.Picture().IsOk());
    EXPECT_EQ(absent.Message(), CString(kViewerNotAvailableText));

    // Another shared library under the name: loaded, but no page entry.
    Dl_info info{};
    // dladdr finds the file of the shared library that holds dlopen, which is sure to be loadable;
    // it returns 0 on failure.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&dlopen), &info), 0);
    fs::copy_file(info.dli_fname, m_folder / kPreviewLibraryName);
    CProjectPreview foreign(m_folder.c_str());
    foreign.Select(project, wxSize(32, 32));
    // Loaded means the file was opened, bound that its page entry was found. The user gets the
    // same message when either is lacking.
    EXPECT_TRUE(foreign.Library().IsLoaded());
    EXPECT_FALSE(foreign.Library().IsBound());
    EXPECT_EQ(foreign.Message(), CString(kViewerNotAvailableText));
}

// The program's project dialogs look for the library in the program's own
// folder: the build puts it there, as an installation does.
TEST_F(FilePreviewTest, TheLibraryLiesBesideTheProgram) {
    EXPECT_EQ(fs::path(QEL_EXTRACT_PATH).parent_path(), fs::path(QELTOBBIN_PATH).parent_path());
    EXPECT_EQ(fs::path(QEL_EXTRACT_PATH).filename(), kPreviewLibraryName);
}

TEST_F(FilePreviewTest, LibraryIsFoundByAbsolutePathOnly) {
    // A relative folder is never handed to the loader's search.
    CProjectPreviewLibrary relative("programs");
    int count = 0;
    QELRaster* raster = nullptr;
    EXPECT_EQ(relative.RenderPage(SampleProject().c_str(), 8, 8, 1, &raster, &count, nullptr), 0);
    EXPECT_TRUE(relative.HasFailed());
    EXPECT_FALSE(relative.IsLoaded());
    EXPECT_EQ(CProjectPreviewLibrary().LibraryPath().Left(1), CString("/"));
}

TEST_F(FilePreviewTest, FileThatIsNoProjectShowsNoSelection) {
    std::ofstream(Path("notes.qel")) << "just some text, no project";
    CProjectPreview preview(LibraryFolder());
    preview.Select(Path("notes.qel").c_str(), wxSize(32, 32));
    // The library itself works here, so the message must differ from the one for a missing
    // library, and the page text counts 0 of 0.
    EXPECT_TRUE(preview.Library().IsBound());
    EXPECT_FALSE(preview.Picture().IsOk());
    EXPECT_EQ(preview.Message(), CString(kNoSelectionText));
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_EQ(preview.PageText(), CString("0 of 0"));
}

TEST_F(FilePreviewTest, PreviewOffLoadsNoLibraryAndOnRendersAnew) {
    const CString project = SampleProject().c_str();
    CProjectPreview preview(LibraryFolder());
    // Switched off before the first selection, the preview must not touch the library; its page
    // text is then empty, not "0 of 0".
    preview.SetPreviewOn(false);
    preview.Select(project, wxSize(32, 32));
    EXPECT_FALSE(preview.Library().IsLoaded());
    EXPECT_EQ(preview.PageText(), CString());
    EXPECT_EQ(preview.Message(), CString());
    preview.SetPreviewOn(true);
    preview.Select(project, wxSize(32, 32));
    EXPECT_TRUE(preview.Library().IsLoaded());
    EXPECT_TRUE(preview.Picture().IsOk());
    preview.SetPreviewOn(false);
    EXPECT_FALSE(preview.Library().IsLoaded());
    EXPECT_FALSE(preview.Picture().IsOk());
}

TEST_F(FilePreviewTest, PrintsTheTimeFromSelectionToPreview) {
    const CString project = FixtureFile("shapes/every-kind.qel").c_str();
    CProjectPreview preview(LibraryFolder());
    // Nothing is loaded before this point, so the time includes loading the library. It is printed
    // without a limit, and a slow machine cannot fail the test.
    const auto start = std::chrono::steady_clock::now();
    preview.Select(project, wxSize(200, 150));
    const auto elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    EXPECT_TRUE(preview.Picture().IsOk());
    std::printf("selection to preview of every-kind.qel (200 x 150, library load included): "
                "%.1f ms\n",
                elapsed.count());
}

} // namespace
