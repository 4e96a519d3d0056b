// The thumbnail library as its clients load it: QELExtract.so opened by path,
// its page export and its thumbnail handler, and the thumbnailer command a
// file manager runs.
#include "support/ProcessRun.h"
#include "support/RenderGolden.h"
#include "support/SystemTestSupport.h"
#include "support/TestPaths.h"
#include "thumbnail/ShellExtract.h"

#include "model/content/table/Table.h"
#include "model/content/text/Text.h"
#include "model/core/QELMain.h"
#include "model/core/TransformBlock.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"
#include "platform/base/CodePage.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The library's exports, bound by name as the program's open dialog binds them.
struct ExtractLibrary {
    HMODULE module = LoadLibrary(QEL_EXTRACT_PATH);
    decltype(&GetPageView) getPageView =
        reinterpret_cast<decltype(&GetPageView)>(GetProcAddress(module, "GetPageView"));
    decltype(&UnloadQEL) unload =
        reinterpret_cast<decltype(&UnloadQEL)>(GetProcAddress(module, "UnloadQEL"));
    decltype(&QELRasterWidth) width =
        reinterpret_cast<decltype(&QELRasterWidth)>(GetProcAddress(module, "QELRasterWidth"));
    decltype(&QELRasterHeight) height =
        reinterpret_cast<decltype(&QELRasterHeight)>(GetProcAddress(module, "QELRasterHeight"));
    decltype(&QELRasterPixels) pixels =
        reinterpret_cast<decltype(&QELRasterPixels)>(GetProcAddress(module, "QELRasterPixels"));
    decltype(&QELRasterSavePng) savePng =
        reinterpret_cast<decltype(&QELRasterSavePng)>(GetProcAddress(module, "QELRasterSavePng"));
    decltype(&QELFreeRaster) freeRaster =
        reinterpret_cast<decltype(&QELFreeRaster)>(GetProcAddress(module, "QELFreeRaster"));
    decltype(&DllGetClassObject) getClassObject =
        reinterpret_cast<decltype(&DllGetClassObject)>(GetProcAddress(module, "DllGetClassObject"));
    decltype(&DllCanUnloadNow) canUnloadNow =
        reinterpret_cast<decltype(&DllCanUnloadNow)>(GetProcAddress(module, "DllCanUnloadNow"));
    decltype(&DllRegisterServer) registerServer =
        reinterpret_cast<decltype(&DllRegisterServer)>(GetProcAddress(module, "DllRegisterServer"));
    decltype(&DllUnregisterServer) unregisterServer =
        reinterpret_cast<decltype(&DllUnregisterServer)>(
            GetProcAddress(module, "DllUnregisterServer"));
};

ExtractLibrary& Library() {
    static ExtractLibrary library;
    return library;
}

// A raster the library made, freed with the library's own function.
class Raster {
public:
    explicit Raster(QELRaster* raster = nullptr) : m_raster(raster) {}
    ~Raster() { Library().freeRaster(m_raster); }
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    QELRaster** Out() { return &m_raster; }
    QELRaster* Get() const { return m_raster; }
    int Width() const { return Library().width(m_raster); }
    int Height() const { return Library().height(m_raster); }
    // 0x00RRGGBB of the pixel at (x, y) from the top.
    uint32_t Pixel(int x, int y) const {
        const uint8_t* row = Library().pixels(m_raster) + size_t(y) * size_t(Width()) * 4;
        return uint32_t(row[x * 4 + 2]) << 16 | uint32_t(row[x * 4 + 1]) << 8 | row[x * 4];
    }
    // A copy in a render target, to hold against a golden picture.
    void CopyInto(render_golden::RenderTarget& target) const {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{
            sizeof(BITMAPINFOHEADER), Width(), -Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        ::SetDIBitsToDevice(target.dc()->GetSafeHdc(), 0, 0, DWORD(Width()), DWORD(Height()), 0, 0,
                            0, UINT(Height()), Library().pixels(m_raster), &info, DIB_RGB_COLORS);
    }

    bool SamePixels(const Raster& other) const {
        if (Width() != other.Width() || Height() != other.Height())
            return false;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                if (Pixel(x, y) != other.Pixel(x, y))
                    return false;
        return true;
    }

private:
    QELRaster* m_raster;
};

::testing::AssertionResult RasterMatchesGolden(const Raster& raster, const std::string& name) {
    render_golden::RenderTarget target(raster.Width(), raster.Height());
    raster.CopyInto(target);
    return render_golden::MatchesGolden(target, name, 24);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sets the file's modification time, so that a rewrite can pass for the
// file the library already read.
void SetModified(const std::string& path, const timespec& time) {
    const timespec times[2] = {time, time};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

timespec ModifiedOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

std::string SampleProject() {
    return std::string(QEL_SOURCE_DIR) + "/samples/site/site.qel";
}

// A copy of the sample project in the test's folder, with its pictures.
std::string CopySample(const TemporaryFolder& folder, const std::string& name = "site.qel") {
    const fs::path source = fs::path(SampleProject()).parent_path();
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.path().extension() != ".qel")
            fs::copy_file(entry.path(), folder.Path(entry.path().filename().string()),
                          fs::copy_options::overwrite_existing);
    fs::copy_file(SampleProject(), folder.Path(name), fs::copy_options::overwrite_existing);
    return folder.Path(name);
}

// The part of the page the library draws into a square picture: the
// target's width, and as much of its height.
RECT ThumbnailPageRect() {
    const int width = CQELMain::GetTargetWidth(kTargetCurrent);
    return RECT{0, 0, width, width};
}

// The device rectangles that the texts in `object` are drawn in, members
// included, under the view mapping in force: a text's own box, and for the
// texts in a table the cells that the table places them in while it draws.
void CollectTextRects(CQELObject* object, std::vector<RECT>& rects) {
    CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    if (!geometry)
        return;
    CQELMain::PushObjectTransform(object->GetLayoutTransform(),
                                  geometry->GetTransformFlags() & ~kTransformFromIdentity);
    if (geometry->GetKind() == CQELGeometry::kKindText)
        rects.push_back(geometry->GetDeviceBoundRect());
    if (const auto* table = dynamic_cast<const CQELTable*>(geometry)) {
        for (const CQELTable::CellRect& cell : table->GetCellRects())
            rects.push_back(CQELMain::TransformRectToScreen(cell.rect));
    } else {
        geometry->ForEachMember([&](CQELObject* member) { CollectTextRects(member, rects); });
    }
    CQELMain::PopTransform();
}

// The sample read into the test's own model (the library holds another):
// where its texts lie in the library's picture of a page, and a copy of the
// project whose texts are empty, for the pixels that only the texts draw.
class SampleModel {
public:
    explicit SampleModel(const std::string& project) {
        m_loaded = LoadProjectFile(project.c_str()) == 0;
        CQELMain::SetTargetDesktopOnly();
    }
    bool Loaded() const { return m_loaded; }

    std::vector<RECT> TextRects(int pageNumber, int size) {
        std::vector<RECT> rects;
        CQELScene* page = GetScene(pageNumber);
        if (!page)
            return rects;
        // A drawing at the picture's scale places the tables' cells.
        render_golden::RenderTarget target(size, size);
        const RECT pageRect = ThumbnailPageRect();
        page->DrawOffscreen(target.dc(), pageRect, RECT{0, 0, size, size}, TRUE);
        CQELMain::PushTransformLevel();
        const RECT savedView = CQELMain::SetViewRect(RECT{0, 0, size, size});
        const RECT savedPage = page->GetPageRect();
        page->SetPageRect(pageRect);
        for (int position = 1; position < page->GetUsedCount(); ++position) {
            int at = position;
            CQELObject* object = page->GetObjectAt(at);
            if (object && !object->GetEnclosingGroup())
                CollectTextRects(object, rects);
        }
        CQELMain::SetViewRect(savedView);
        page->SetPageRect(savedPage);
        CQELMain::PopTransformLevel();
        return rects;
    }

    // Saves the project with every text emptied.
    bool SaveWithoutText(const std::string& path) {
        if (!m_loaded)
            return false;
        for (int i = 1; i < CQELGeometry::GetCount(); ++i)
            if (auto* text = dynamic_cast<CQELText*>(CQELGeometry::GetAt(i)))
                text->SetText("");
        return SaveProjectFile(path.c_str()) == 0;
    }

private:
    bool m_loaded = false;
};

class ThumbnailLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Library().module, nullptr) << QEL_EXTRACT_PATH;
        Library().unload();
    }
    void TearDown() override { Library().unload(); }
    TemporaryFolder m_folder;
};

} // namespace

// ---- GetPageView -------------------------------------------------------------

TEST_F(ThumbnailLibraryTest, PagesAreClampedIntoTheProjectAndNamed) {
    const std::string project = CopySample(m_folder);
    int32_t last = 0;
    {
        Raster probe;
        ASSERT_EQ(Library().getPageView(project.c_str(), 64, 64, 1, probe.Out(), &last, nullptr),
                  1);
    }
    ASSERT_GE(last, 2) << "the sample has several pages";
    struct Case {
        int32_t asked;
        int32_t drawn;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {last, last}, {last + 1, last}, {1000, last}};
    for (const Case& c : cases) {
        Raster raster;
        int32_t lastPage = -7;
        char name[260];
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(
            Library().getPageView(project.c_str(), 40, 30, c.asked, raster.Out(), &lastPage, name),
            c.drawn)
            << "asked " << c.asked;
        EXPECT_EQ(lastPage, last);
        ASSERT_NE(raster.Get(), nullptr);
        EXPECT_EQ(raster.Width(), 40);
        EXPECT_EQ(raster.Height(), 30);
        EXPECT_LT(std::strlen(name), 50u) << "a page name holds at most 49 characters";
        EXPECT_GT(std::strlen(name), 0u);
    }
    // The outputs that may be null.
    Raster raster;
    EXPECT_EQ(Library().getPageView(project.c_str(), 16, 16, 2, raster.Out(), nullptr, nullptr), 2);
    EXPECT_NE(raster.Get(), nullptr);
}

TEST_F(ThumbnailLibraryTest, ProjectsThatCannotBeReadGiveNoPicture) {
    WriteBytes(m_folder.Path("magic.qel"), std::string("NOTQEL") + std::string(200, '\0'));
    std::string newer = ReadBytes(SampleProject());
    newer.replace(6, 8, "     999");
    WriteBytes(m_folder.Path("newer.qel"), newer);
    WriteBytes(m_folder.Path("truncated.qel"), ReadBytes(SampleProject()).substr(0, 230));
    const std::string cases[] = {m_folder.Path("missing.qel"), m_folder.Path("magic.qel"),
                                 m_folder.Path("newer.qel"), m_folder.Path("truncated.qel")};
    for (const std::string& path : cases) {
        // Twice: a failed read is not remembered as a loaded project.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Raster raster;
            int32_t lastPage = 5;
            EXPECT_EQ(
                Library().getPageView(path.c_str(), 32, 32, 1, raster.Out(), &lastPage, nullptr), 0)
                << path << " attempt " << attempt;
            EXPECT_EQ(raster.Get(), nullptr) << path;
            EXPECT_EQ(lastPage, -1) << path;
        }
    }
    Raster raster;
    int32_t lastPage = 5;
    EXPECT_EQ(Library().getPageView(nullptr, 32, 32, 1, raster.Out(), &lastPage, nullptr), 0);
    EXPECT_EQ(lastPage, -1);
}

// The model is the cache: the same unchanged file is served without reading
// it, while UnloadQEL, a change of the file or another spelling of its path
// read it again.
TEST_F(ThumbnailLibraryTest, TheSameUnchangedFileIsReadOnce) {
    const std::string project = CopySample(m_folder);
    const std::string original = ReadBytes(project);
    const std::string garbage(original.size(), 'G');
    auto draw = [&](const std::string& path) {
        Raster raster;
        return Library().getPageView(path.c_str(), 32, 32, 1, raster.Out(), nullptr, nullptr);
    };
    ASSERT_EQ(draw(project), 1);

    // Same size and time, other bytes: still the loaded project.
    const timespec modified = ModifiedOf(project);
    WriteBytes(project, garbage);
    SetModified(project, modified);
    EXPECT_EQ(draw(project), 1) << "served from the model without reading";

    Library().unload();
    EXPECT_EQ(draw(project), 0) << "read again after UnloadQEL";

    WriteBytes(project, original);
    EXPECT_EQ(draw(project), 1);
    WriteBytes(project, garbage);
    SetModified(project, timespec{modified.tv_sec + 10, 0});
    EXPECT_EQ(draw(project), 0) << "a changed file is read again";

    WriteBytes(project, original);
    ASSERT_EQ(draw(project), 1);
    const std::string otherCase = CopySample(m_folder, "SITE.qel");
    WriteBytes(otherCase, garbage);
    EXPECT_EQ(draw(otherCase), 0) << "another path is another file";
}

// The sample's pages at the sizes a file manager asks for: the whole page
// shrunk, its text drawn at the picture's scale, so that every pixel a text
// draws lies in its object's rectangle.
TEST_F(ThumbnailLibraryTest, PagesDrawAtTheBitmapsProportions) {
    const std::string project = CopySample(m_folder);
    const std::string textless = m_folder.Path("textless.qel");
    ASSERT_TRUE(SampleModel(project).SaveWithoutText(textless));
    SampleModel model(project);
    ASSERT_TRUE(model.Loaded());
    for (int size : {128, 256}) {
        for (int page : {1, 2, 3}) {
            const std::string name =
                "page" + std::to_string(page) + "-" + std::to_string(size) + ".png";
            SCOPED_TRACE(name);
            Raster raster;
            ASSERT_EQ(Library().getPageView(project.c_str(), size, size, page, raster.Out(),
                                            nullptr, nullptr),
                      page);
            EXPECT_TRUE(RasterMatchesGolden(raster, "thumbnail/" + name));

            Raster withoutText;
            ASSERT_EQ(Library().getPageView(textless.c_str(), size, size, page, withoutText.Out(),
                                            nullptr, nullptr),
                      page);
            const std::vector<RECT> boxes = model.TextRects(page, size);
            ASSERT_FALSE(boxes.empty());
            long ink = 0;
            long strayed = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    if (raster.Pixel(x, y) == withoutText.Pixel(x, y))
                        continue;
                    ++ink;
                    // A pixel of a box's edge may take a little of its text.
                    const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](RECT box) {
                        return x >= box.left - 1 && x <= box.right && y >= box.top - 1 &&
                               y <= box.bottom;
                    });
                    if (!inside && ++strayed <= 5)
                        ADD_FAILURE() << "text at (" << x << ", " << y << ") outside every box";
                }
            }
            EXPECT_GT(ink, long(size) * size / 200) << "the page's text is missing";
            EXPECT_EQ(strayed, 0) << "of " << ink << " pixels of text";
        }
        Library().unload();
    }
    // A zero width draws the page at the target's full height; there is
    // nothing to show, but the call still answers with the page.
    Raster empty;
    EXPECT_EQ(Library().getPageView(project.c_str(), 0, 40, 1, empty.Out(), nullptr, nullptr), 1);
}

// Nothing the drawing sets up on its first run may change what it draws: the
// first picture of a page after a load is the one every later drawing gives,
// whichever pages were drawn before it.
TEST_F(ThumbnailLibraryTest, EveryDrawingAfterALoadIsTheFirstOne) {
    const std::string project = CopySample(m_folder);
    auto draw = [&](int size, int page, Raster& raster) {
        ASSERT_EQ(Library().getPageView(project.c_str(), size, size, page, raster.Out(), nullptr,
                                        nullptr),
                  page);
    };
    for (int size : {64, 128, 256}) {
        for (int page : {1, 2, 3}) {
            SCOPED_TRACE("page " + std::to_string(page) + " at " + std::to_string(size));
            Library().unload();
            Raster first;
            Raster second;
            draw(size, page, first);
            draw(size, page, second);
            EXPECT_TRUE(first.SamePixels(second)) << "the second drawing after one load";
            // Every page once, then this one again: still the first picture.
            for (int other : {1, 2, 3}) {
                Raster passing;
                draw(size, other, passing);
            }
            Raster later;
            draw(size, page, later);
            EXPECT_TRUE(first.SamePixels(later)) << "after the other pages";
        }
    }
}

// ---- Thumbnail handler -------------------------------------------------------

namespace {

// One handler object made through the class factory, as a file manager makes it.
class Handler {
public:
    Handler() {
        IClassFactory* factory = nullptr;
        Library().getClassObject(&CLSID_QELExtractExtractor, &IID_IClassFactory,
                                 reinterpret_cast<void**>(&factory));
        if (factory)
            factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void**>(&m_file));
        if (m_file)
            m_file->QueryInterface(IID_IExtractImage2, reinterpret_cast<void**>(&m_extract));
    }
    ~Handler() {
        if (m_extract)
            m_extract->Release();
        if (m_file)
            m_file->Release();
    }
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    IPersistFile* File() { return m_file; }
    IExtractImage2* Extract() { return m_extract; }
    HRESULT Load(const std::string& path) {
        const std::u16string wide = AnsiToWide(path, CP_UTF8);
        return m_file->Load(wide.c_str(), 0);
    }
    // The picture at the given size.
    void Picture(int width, int height, Raster& raster) {
        const SIZE size{width, height};
        DWORD flags = 0;
        m_extract->GetLocation(nullptr, 0, nullptr, &size, 32, &flags);
        ASSERT_EQ(m_extract->Extract(raster.Out()), S_OK);
        ASSERT_NE(raster.Get(), nullptr);
    }

private:
    IPersistFile* m_file = nullptr;
    IExtractImage2* m_extract = nullptr;
};

} // namespace

TEST_F(ThumbnailLibraryTest, HandlerAnswersWithThePageOrItsMessage) {
    const std::string project = CopySample(m_folder);
    WriteBytes(m_folder.Path("magic.qel"), std::string("NOTQEL") + std::string(200, '\0'));
    WriteBytes(m_folder.Path("truncated.qel"), ReadBytes(SampleProject()).substr(0, 230));
    struct Case {
        const char* label;
        std::string path; // empty: no Load at all
        const char* golden;
    } cases[] = {
        {"before any Load", "", "thumbnail/no-project.png"},
        {"missing file", m_folder.Path("missing.qel"), "thumbnail/no-project.png"},
        {"wrong magic", m_folder.Path("magic.qel"), "thumbnail/error.png"},
        {"damaged file", m_folder.Path("truncated.qel"), "thumbnail/unreadable.png"},
    };
    for (const Case& c : cases) {
        Library().unload();
        Handler handler;
        ASSERT_NE(handler.Extract(), nullptr);
        if (!c.path.empty()) {
            ASSERT_EQ(handler.Load(c.path), S_OK) << c.label;
        }
        Raster raster;
        handler.Picture(128, 96, raster);
        EXPECT_TRUE(RasterMatchesGolden(raster, c.golden)) << c.label;
    }
    // The handler draws the page that the page export selected last.
    Raster selected;
    ASSERT_EQ(Library().getPageView(project.c_str(), 128, 128, 2, selected.Out(), nullptr, nullptr),
              2);
    Handler handler;
    ASSERT_EQ(handler.Load(project), S_OK);
    Raster page;
    handler.Picture(128, 128, page);
    EXPECT_TRUE(RasterMatchesGolden(page, "thumbnail/page2-128.png"));
}

// The library writes its PNG files with an encoder of its own, not the
// drawing library's general writer that the program's pictures take: read
// back, both files of a raster hold exactly its pixels, opaque 8-bit RGB.
// Pages of every shape and size and the message pictures' smoothed text.
TEST_F(ThumbnailLibraryTest, SavedPicturesHoldTheRastersPixels) {
    const std::string project = CopySample(m_folder);
    const std::string damaged = m_folder.Path("truncated.qel");
    WriteBytes(damaged, ReadBytes(SampleProject()).substr(0, 230));
    struct Case {
        const char* label;
        const std::string& path;
        int page; // 0: the handler's picture
        int width;
        int height;
    } cases[] = {
        {"page 1 in the thumbnailer's shape", project, 1, 256, 192},
        {"page 2 square", project, 2, 128, 128},
        {"page 3 taller than wide", project, 3, 61, 97},
        {"an odd width", project, 2, 5, 4},
        {"one pixel", project, 1, 1, 1},
        {"the message of a damaged file", damaged, 0, 128, 96},
    };
    auto decoded = [](const std::string& path, const Raster& raster) {
        CTempImage image(path.c_str(), -1, FALSE);
        if (!image.IsLoaded())
            return ::testing::AssertionFailure() << "cannot read " << path;
        if (image.GetWidth() != raster.Width() || image.GetHeight() != raster.Height())
            return ::testing::AssertionFailure()
                   << path << " is " << image.GetWidth() << "x" << image.GetHeight();
        for (int y = 0; y < raster.Height(); ++y) {
            for (int x = 0; x < raster.Width(); ++x) {
                BYTE red = 0, green = 0, blue = 0;
                image.GetPixelRGB(x, image.GetHeight() - 1 - y, &red, &green, &blue);
                const uint32_t read = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
                if (read != raster.Pixel(x, y)) {
                    char colours[40];
                    std::snprintf(colours, sizeof colours, "%06X, the raster %06X", read,
                                  raster.Pixel(x, y));
                    return ::testing::AssertionFailure()
                           << path << " at (" << x << ", " << y << ") holds " << colours;
                }
            }
        }
        return ::testing::AssertionSuccess();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Library().unload();
        Raster raster;
        if (c.page > 0) {
            ASSERT_EQ(Library().getPageView(c.path.c_str(), c.width, c.height, c.page, raster.Out(),
                                            nullptr, nullptr),
                      c.page);
        } else {
            Handler handler;
            ASSERT_EQ(handler.Load(c.path), S_OK);
            handler.Picture(c.width, c.height, raster);
        }
        const std::string own = m_folder.Path("own.png");
        const std::string general = m_folder.Path("general.png");
        ASSERT_EQ(Library().savePng(raster.Get(), own.c_str()), 1);
        render_golden::RenderTarget copy(raster.Width(), raster.Height());
        raster.CopyInto(copy);
        ASSERT_TRUE(copy.Save(general));
        EXPECT_TRUE(decoded(own, raster));
        EXPECT_TRUE(decoded(general, raster));
        const std::string header = ReadBytes(own).substr(0, 26);
        ASSERT_EQ(header.size(), 26u);
        EXPECT_EQ(header.substr(12, 4), "IHDR");
        EXPECT_EQ(int(uint8_t(header[24])), 8) << "bits per channel";
        EXPECT_EQ(int(uint8_t(header[25])), 2) << "colour type: RGB without alpha";
    }
    EXPECT_EQ(Library().savePng(nullptr, m_folder.Path("none.png").c_str()), 0);
    EXPECT_FALSE(fs::exists(m_folder.Path("none.png")));
}

TEST_F(ThumbnailLibraryTest, HandlerInterfaceRules) {
    Handler handler;
    ASSERT_NE(handler.File(), nullptr);
    ASSERT_NE(handler.Extract(), nullptr);

    // GetLocation: the cache flag is added; an asynchronous request is pending.
    const SIZE size{10, 10};
    struct FlagCase {
        DWORD in;
        HRESULT result;
        DWORD out;
    } flagCases[] = {{0, S_OK, IEIFLAG_CACHE},
                     {IEIFLAG_ASYNC, E_PENDING, IEIFLAG_ASYNC | IEIFLAG_CACHE},
                     {0x40, S_OK, 0x40 | IEIFLAG_CACHE}};
    for (const FlagCase& c : flagCases) {
        DWORD flags = c.in;
        EXPECT_EQ(handler.Extract()->GetLocation(nullptr, 0, nullptr, &size, 32, &flags), c.result);
        EXPECT_EQ(flags, c.out);
    }

    // The interfaces it answers, and those it does not.
    struct InterfaceCase {
        const IID* iid;
        bool answered;
    } interfaceCases[] = {{&IID_IUnknown, true},
                          {&IID_IPersistFile, true},
                          {&IID_IExtractImage, true},
                          {&IID_IExtractImage2, true},
                          {&IID_IPersist, false},
                          {&IID_IDispatch, false},
                          {&IID_IQELExtractExtractor, false}};
    for (const InterfaceCase& c : interfaceCases) {
        void* object = nullptr;
        const HRESULT result = handler.File()->QueryInterface(*c.iid, &object);
        EXPECT_EQ(result, c.answered ? S_OK : E_NOINTERFACE);
        if (object)
            static_cast<IUnknown*>(object)->Release();
    }

    // Paths: 499 characters are stored, 500 refused, null refused, and a
    // refused name leaves the one before.
    const std::string fits(499, 'a');
    EXPECT_EQ(handler.Load(fits), S_OK);
    EXPECT_EQ(handler.Load(std::string(500, 'b')), E_INVALIDARG);
    EXPECT_EQ(handler.File()->Load(nullptr, 0), E_INVALIDARG);
    const std::u16string outsideCodePage = u"/tmp/\u4E2D.qel";
    EXPECT_EQ(handler.File()->Load(outsideCodePage.c_str(), 0), E_INVALIDARG);

    // The time stamp: a missing file fails; an existing one gives its time.
    FILETIME stamp{1, 1};
    ASSERT_EQ(handler.Load(m_folder.Path("missing.qel")), S_OK);
    EXPECT_EQ(handler.Extract()->GetDateStamp(&stamp), E_FAIL);
    EXPECT_EQ(stamp.dwLowDateTime, 1u);
    const std::string project = CopySample(m_folder);
    SetModified(project, timespec{1700000000, 0});
    ASSERT_EQ(handler.Load(project), S_OK);
    ASSERT_EQ(handler.Extract()->GetDateStamp(&stamp), S_OK);
    const unsigned long long ticks =
        (unsigned long long)stamp.dwHighDateTime << 32 | stamp.dwLowDateTime;
    EXPECT_EQ(ticks, (1700000000ULL + 11644473600ULL) * 10000000ULL);

    // The methods it does not implement.
    EXPECT_EQ(handler.File()->IsDirty(), E_NOTIMPL);
    EXPECT_EQ(handler.File()->Save(nullptr, FALSE), E_NOTIMPL);
    EXPECT_EQ(handler.File()->GetClassID(nullptr), E_NOTIMPL);
}

TEST_F(ThumbnailLibraryTest, ModuleExportsKeepTheirRules) {
    void* object = nullptr;
    EXPECT_EQ(Library().getClassObject(&CLSID_QELExtractExtractor, &IID_IClassFactory, nullptr),
              E_POINTER);
    EXPECT_EQ(Library().getClassObject(&IID_IDispatch, &IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);

    EXPECT_EQ(Library().canUnloadNow(), S_OK);
    {
        Handler handler;
        EXPECT_EQ(Library().canUnloadNow(), S_FALSE) << "a live object locks the module";
    }
    EXPECT_EQ(Library().canUnloadNow(), S_OK);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(Library().getClassObject(&CLSID_QELExtractExtractor, &IID_IClassFactory,
                                       reinterpret_cast<void**>(&factory)),
              S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(Library().canUnloadNow(), S_FALSE);
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(Library().canUnloadNow(), S_OK);
    // Aggregation is refused: no caller here holds an outer object.
    EXPECT_EQ(
        factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IPersistFile, &object),
        CLASS_E_NOAGGREGATION);
}
