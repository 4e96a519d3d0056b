// Drops into the running program's view: the target's data object filled as
// a drag would fill it, the drop handed to the target, and what the drop
// placed, linked or wrote, row by row.
#include "ui/frame/ViewDrop.h"
#include "app/DocumentBridge.h"
#include "app/frame/DropData.h"
#include "app/frame/DropEffects.h"
#include "gui/GuiAppTest.h"
#include "gui/ProgramWindows.h"
#include "model/content/text/Text.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/NativePath.h"
#include "support/ProjectPages.h"
#include "ui/frame/View.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include <fstream>
#include <functional>
#include <iterator>

namespace gui {
namespace {

// A path that cannot be opened gives an empty vector rather than an error, so the checks below
// assert the size before they read words from the result.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes, lowest first, whatever the host's byte order: 46 00 00 00 in hex gives 70.
// There is no bounds check, so `at + 3` must lie inside the vector.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// The counterpart of WordAt, with the same need for four bytes at `at`. A negative number cast to
// uint32_t keeps its two's complement bits, so a height of -2 is stored as FE FF FF FF.
void SetWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A packed bitmap: info header, `colours` table entries, then `pixelBytes`.
std::vector<uint8_t> PackedBitmap(int width, int height, int depth, uint32_t colourCount,
                                  size_t tableEntries, size_t pixelBytes) {
    // The table and the pixels keep the 0x5A filler, while the header is cleared next so that each
    // field not set below reads as zero. `colourCount` goes into the header and `tableEntries`
    // sizes the real table; keeping them apart lets a row build a header that disagrees with its
    // data.
    std::vector<uint8_t> dib(40 + tableEntries * 4 + pixelBytes, 0x5A);
    std::fill(dib.begin(), dib.begin() + 40, 0);
    SetWord(dib, 0, 40);
    SetWord(dib, 4, uint32_t(width));
    SetWord(dib, 8, uint32_t(height));
    // The plane count, which the format fixes at 1. Like the depth at 14 it is a 16-bit field, and
    // its high byte stays zero from the fill.
    dib[12] = 1;
    dib[14] = uint8_t(depth);
    // The header's colours-used field. Zero stands for the full table of the depth, which is two
    // entries for a 1-bit bitmap.
    SetWord(dib, 32, colourCount);
    return dib;
}

// Widens each char to two bytes, low byte first, so "a" becomes 61 00. This gives correct UTF-16
// for ASCII only, as a multi-byte UTF-8 character would be split into several units. No terminator
// is added.
std::string Utf16Url(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// The assertion returns from this helper only. A failed save marks the test as failed, but the
// caller runs on.
void WriteImage(const std::string& path, wxBitmapType type, unsigned char red) {
    wxImage image(8, 6);
    image.SetRGB(wxRect(0, 0, 8, 6), red, 20, 30);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), type));
}

// Both modifier keys held through the X server while it lives.
class HeldCtrlShift {
public:
    // Opens a connection of its own, apart from the toolkit's. If that fails the member stays
    // null, and both the constructor and the destructor do nothing.
    HeldCtrlShift() : m_display(XOpenDisplay(nullptr)) {
        if (!m_display)
            return;
        for (KeySym key : {XK_Control_L, XK_Shift_L})
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), True, 0);
        // Waits until the server has processed both presses, so the keys are down by the time the
        // constructor returns.
        XSync(m_display, False);
    }
    // The key state belongs to the server, not to this connection, so without the release the keys
    // would stay down for the rows and tests that follow.
    ~HeldCtrlShift() {
        if (!m_display)
            return;
        for (KeySym key : {XK_Shift_L, XK_Control_L})
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), False, 0);
        XSync(m_display, False);
        XCloseDisplay(m_display);
    }

private:
    Display* m_display;
};

// Asks for the current scene at each call, so the list is also right after a project was reopened
// and the earlier scene replaced.
std::vector<CQELObject*> PageObjects() {
    return ListedObjects(GetCurrentScene());
}

// Returns -1 for a null object and for geometry that is not text, so that a comparison with an
// expected kind fails instead of reading through a null pointer.
int TextKindOf(const CQELObject* object) {
    const auto* text = object ? dynamic_cast<const CQELText*>(object->GetGeometry()) : nullptr;
    return text ? text->GetTextKind() : -1;
}

bool IsImage(const CQELObject* object) {
    return object && object->GetGeometry() &&
           object->GetGeometry()->GetKind() == CQELGeometry::kKindImage;
}

// Each test gets its own started program with one saved page, on which a single box lies. The page
// points used in the tests depend on the place of that box.
class ViewDropTest : public GuiAppTest {
protected:
    void SetUp() override {
        GuiAppTest::SetUp();
        // The page is 800 by 600 and the box covers 300 to 400 across and 200 to 300 down, so the
        // point (350, 250) hits its middle.
        m_project = SaveOnePageProject("drops.qel", RECT{0, 0, 800, 600}, [](CQELScene* page) {
            AddBoxObject(page, RECT{300, 200, 400, 300}, RGB(200, 40, 40));
        });
        // A fatal failure inside a helper leaves only that helper. This check keeps the program
        // from being started on a project that was not written.
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Start({m_project}));
        Frame()->SetSize(900, 700);
        // Lets the event loop handle the new size before page points are turned into client
        // points.
        RunFor(300);
        ASSERT_NE(View(), nullptr);
        // The window owns its drop target, so the pointer is borrowed and must not be deleted
        // here. The cast also proves that the view carries the target under test and not another
        // kind.
        m_target = dynamic_cast<CViewDropTarget*>(View()->GetDropTarget());
        ASSERT_NE(m_target, nullptr);
    }
    CQELView* View() { return Frame() ? Frame()->GetView() : nullptr; }
    // The client point of a page point.
    POINT Client(POINT page) { return View()->Core().LogicalToDevice(page); }

    std::string m_project;
    CViewDropTarget* m_target = nullptr;
};

// One drop, from the announced formats to the expected result. The loop uses the fields in this
// order: `types` on entering, `fill` once the drag is inside, then the drop, then `step` and
// `check`.
struct DropRow {
    const char* name;
    std::set<std::string> types;
    std::function<void(CMimeDataObject&, const std::string& folder)> fill;
    // In page coordinates; the loop converts it through Client() just before the drop.
    POINT pagePoint;
    bool ctrlShift;
    // Expected twice, from entering and from the drop itself, so what the pointer promised must
    // agree with what was done.
    wxDragResult effect;
    DropOutcome::Step step;
    // What the drop left: the objects it added, the outcome.
    std::function<void(const std::vector<CQELObject*>& added, const DropOutcome&)> check;
};

const wxDataFormat kText(wxDF_UNICODETEXT);

void PutMime(CMimeDataObject& data, const char* mime, const std::string& bytes) {
    data.PutText(wxDataFormat(mime), bytes);
}

// Requires the written file to lie directly in the drop folder. The search for a slash starts one
// character past the folder's name to skip the separator: with "/tmp/d" and "/tmp/d/x.png" it
// starts at "x", and a further slash would mean a subfolder.
void ExpectInDropFolder(const DropOutcome& outcome, const char* extension) {
    const std::string folder = GetDropFolder().Path();
    ASSERT_FALSE(outcome.file.empty());
    EXPECT_EQ(outcome.file.compare(0, folder.size(), folder), 0) << outcome.file;
    EXPECT_EQ(outcome.file.find('/', folder.size() + 1), std::string::npos) << outcome.file;
    EXPECT_EQ(outcome.file.substr(outcome.file.size() - std::strlen(extension)), extension);
}

// All rows run in one program on one page, so the objects pile up from row to row. Each row is
// therefore judged by what it added, not by the page's total, and a new row must allow for what
// earlier ones left at its point.
TEST_F(ViewDropTest, EachKindOfDataBecomesWhatTheViewMakesOfIt) {
    const std::string folder = m_world->Path("");
    WriteImage(folder + "red.png", wxBITMAP_TYPE_PNG, 250);
    WriteImage(folder + "one.jpg", wxBITMAP_TYPE_JPEG, 100);
    WriteImage(folder + "two.jpg", wxBITMAP_TYPE_JPEG, 120);
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"9\"/></svg>";
    const std::string svgUri =
        "data:image/svg+xml;base64," +
        Base64Encode(reinterpret_cast<const uint8_t*>(svg.data()), svg.size());
    // A 1 x 1 GIF, as Base64 without a data-URI prefix.
    const std::string gif = "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";
    wxImage tiny(4, 3);
    tiny.SetRGB(wxRect(0, 0, 4, 3), 10, 200, 10);
    wxMemoryOutputStream pngStream;
    // The handler is added only if none is registered yet. wxImage takes over the new object and
    // deletes it itself.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(tiny.SaveFile(pngStream, wxBITMAP_TYPE_PNG));
    std::vector<uint8_t> png(pngStream.GetSize());
    pngStream.CopyTo(png.data(), png.size());
    const std::string pngUri = "data:image/png;base64," + Base64Encode(png.data(), png.size());
    const std::string rtf = "{\\rtf1\\ansi {\\b Bold} words}";

    const POINT onBox = {350, 250};
    // Clear of the box, but most rows drop here, so it is empty only for the first of them. A row
    // that needs a point without any object must use `bare`.
    const POINT empty = {100, 500};
    // Away from what the other rows place.
    const POINT bare = {760, 40};
    const std::set<std::string> files = {kMimeUriList};
    const std::set<std::string> text = {"UTF8_STRING", "text/plain"};
    const std::set<std::string> url = {kMimeMozUrl};
    const std::set<std::string> rich = {"UTF8_STRING", kMimeRtf};
    const std::set<std::string> bitmap = {kMimeBmp};

    // Several lambdas capture the strings above by reference, which holds because the rows are
    // used only within this function.
    const DropRow rows[] = {
        {"PNG file", files,
         [](CMimeDataObject& data, const std::string& at) {
             PutMime(data, kMimeUriList, "file://" + at + "red.png\r\n");
         },
         empty, false, wxDragLink, DropOutcome::kFileList,
         [](const std::vector<CQELObject*>& added, const DropOutcome&) {
             ASSERT_EQ(added.size(), 1u);
             EXPECT_TRUE(IsImage(added[0]));
             // Placing an image also makes it the current object.
             EXPECT_EQ(CQELDoc::CurrentObject(), added[0]);
         }},
        {"JPEG file list with an escaped name and a stranger", files,
         [](CMimeDataObject& data, const std::string& at) {
             // %6F is the letter "o", so the last entry names two.jpg, which is found only if the
             // escape is decoded. Nothing in this test writes notes.txt. Of three entries, two are
             // to become images, and the odd one in the middle must not stop the list.
             PutMime(data, kMimeUriList,
                     "file://" + at + "one.jpg\r\nfile://" + at + "notes.txt\r\nfile://" + at +
                         "tw%6F.jpg\r\n");
         },
         empty, false, wxDragLink, DropOutcome::kFileList,
         [](const std::vector<CQELObject*>& added, const DropOutcome&) {
             ASSERT_EQ(added.size(), 2u);
             EXPECT_TRUE(IsImage(added[0]) && IsImage(added[1]));
         }},
        {"data URI of a PNG", text,
         [&](CMimeDataObject& data, const std::string&) { data.PutText(kText, pngUri); }, empty,
         false, wxDragCopy, DropOutcome::kImageData,
         [](const std::vector<CQELObject*>& added, const DropOutcome& outcome) {
             ASSERT_EQ(added.size(), 1u);
             EXPECT_TRUE(IsImage(added[0]));
             ExpectInDropFolder(outcome, ".png");
         }},
        {"data URI of a bad length", text,
         [](CMimeDataObject& data, const std::string&) {
             // The Base64 part has 11 characters, which is not a multiple of four, so it does not
             // count as image data. The drop falls through to plain text and still places an
             // object.
             data.PutText(kText, "data:image/png;base64,iVBORw0KGgo");
         },
         empty, false, wxDragCopy, DropOutcome::kPlainText,
         [](const std::vector<CQELObject*>& added, const DropOutcome&) {
             ASSERT_EQ(added.size(), 1u);
             EXPECT_EQ(TextKindOf(added[0]), CQELText::kKindRichText);
         }},
        {"Base64 GIF89 without prefix", text,
         [&](CMimeDataObject& data, const std::string&) { data.PutText(kText, gif); }, empty, false,
         wxDragCopy, DropOutcome::kImageData,
         [](const std::vector<CQELObject*>& added, const DropOutcome& outcome) {
             ASSERT_EQ(added.size(), 1u);
             // No media type comes with this text, so the extension has to follow from the data
             // itself.
             ExpectInDropFolder(outcome, ".gif");
         }},
        {"SVG data URI", text,
         [&](CMimeDataObject& data, const std::string&) { data.PutText(kText, svgUri); }, empty,
         false, wxDragCopy, DropOutcome::kCodeText,
         [&](const std::vector<CQELObject*>& added, const DropOutcome&) {
             ASSERT_EQ(added.size(), 1u);
             EXPECT_EQ(TextKindOf(added[0]), CQELText::kKindGenericCode);
             const auto* code = dynamic_cast<const CQELText*>(added[0]->GetGeometry());
             // The object holds the decoded SVG source, neither the data URI nor its Base64 form.
             EXPECT_STREQ(code->GetText(), svg.c_str());
         }},
        {"URL onto an object", url,
         [](CMimeDataObject& data, const std::string&) {
             // The address and the title are separated by a line feed, and only the part before it
             // may end up as the link.
             PutMime(data, kMimeMozUrl, Utf16Url("https://example.org/a\nA page"));
         },
         onBox, false, wxDragLink, DropOutcome::kUrlLink,
         [](const std::vector<CQELObject*>& added, const DropOutcome& outcome) {
             // A link changes the object under the pointer and creates none, so the outcome's
             // object is the one to look at.
             EXPECT_TRUE(added.empty());
             ASSERT_NE(outcome.object, nullptr);
             EXPECT_STREQ(outcome.object->GetLink(), "https://example.org/a");
             EXPECT_NE(outcome.object->GetLinkFlags() & CQELObject::kLinkOn, 0u);
         }},
        {"URL onto empty page space", url,
         [](CMimeDataObject& data, const std::string&) {
             PutMime(data, kMimeMozUrl, Utf16Url("https://example.org/b\nB"));
         },
         bare, false, wxDragNone, DropOutcome::kNothing,
         [](const std::vector<CQELObject*>& added, const DropOutcome&) {
             EXPECT_TRUE(added.empty());
         }},
        {"RTF without Ctrl+Shift", rich,
         [&](CMimeDataObject& data, const std::string&) {
             // Both forms are offered here and in the next row with the same content. Only the
             // held keys differ, so they alone decide which form is taken.
             data.PutText(kText, "Bold words");
             PutMime(data, kMimeRtf, rtf);
         },
         empty, false, wxDragCopy, DropOutcome::kPlainText,
         [&](const std::vector<CQELObject*>& added, const DropOutcome&) {
             ASSERT_EQ(added.size(), 1u);
             const auto* made = dynamic_cast<const CQELText*>(added[0]->GetGeometry());
             EXPECT_EQ(std::string(made->GetText()).find("{\\b Bold}"), std::string::npos);
         }},
        {"RTF with Ctrl+Shift", rich,
         [&](CMimeDataObject& data, const std::string&) {
             data.PutText(kText, "Bold words");
             PutMime(data, kMimeRtf, rtf);
         },
         empty, true, wxDragCopy, DropOutcome::kRichText,
         [&](const std::vector<CQELObject*>& added, const DropOutcome&) {
             ASSERT_EQ(added.size(), 1u);
             const auto* made = dynamic_cast<const CQELText*>(added[0]->GetGeometry());
             // The RTF must arrive byte for byte, which shows that it was not rebuilt from the
             // plain form offered beside it.
             EXPECT_STREQ(made->GetText(), rtf.c_str());
         }},
        {"plain text with typographic quotes", text,
         [](CMimeDataObject& data, const std::string&) {
             // The three bytes are the UTF-8 form of U+2019, the curly apostrophe. The check
             // expects the plain ASCII one in its place.
             data.PutText(kText, "it\xE2\x80\x99s here");
         },
         empty, false, wxDragCopy, DropOutcome::kPlainText,
         [](const std::vector<CQELObject*>& added, const DropOutcome&) {
             ASSERT_EQ(added.size(), 1u);
             const auto* made = dynamic_cast<const CQELText*>(added[0]->GetGeometry());
             EXPECT_NE(std::string(made->GetText()).find("it's here"), std::string::npos);
         }},
        {"1-bit bitmap 3 pixels wide", bitmap,
         [](CMimeDataObject& data, const std::string&) {
             // Three pixels of one bit fit in a byte, but rows are padded to 4 bytes, so two rows
             // take 8. The colour count of 0 stands for two entries, another 8 bytes, and the
             // block has 40 + 8 + 8 = 56 bytes.
             const std::vector<uint8_t> dib = PackedBitmap(3, 2, 1, 0, 2, 8);
             data.Put(wxDataFormat(kMimeBmp), dib.data(), dib.size());
         },
         empty, false, wxDragNone, DropOutcome::kBitmap,
         [](const std::vector<CQELObject*>& added, const DropOutcome& outcome) {
             // The object is placed and the file written, although the effect expected for bitmap
             // rows is wxDragNone.
             ASSERT_EQ(added.size(), 1u);
             ExpectInDropFolder(outcome, ".bmp");
             const std::vector<uint8_t> file = FileBytes(outcome.file);
             ASSERT_GE(file.size(), 54u);
             // 54 + two colours + two rows of 4 bytes.
             EXPECT_EQ(WordAt(file, 2), 54u + 8u + 8u);
             // Offset 2 of a BMP file holds the file's size, here 70, and offset 10 the start of
             // the pixels, here 62: the 14-byte file header, the 40-byte info header and the
             // table.
             EXPECT_EQ(WordAt(file, 10), 54u + 8u);
         }},
        {"top-down bitmap", bitmap,
         [](CMimeDataObject& data, const std::string&) {
             // BMP file form, as the desktop sends image/bmp.
             std::vector<uint8_t> dib = PackedBitmap(2, -2, 24, 0, 0, 16);
             std::vector<uint8_t> file = {'B', 'M'};
             // Only the signature is set; the size and pixel offset stay zero. The correct size in
             // the written file therefore has to be worked out from the info header.
             file.resize(14, 0);
             file.insert(file.end(), dib.begin(), dib.end());
             data.Put(wxDataFormat(kMimeBmp), file.data(), file.size());
         },
         empty, false, wxDragNone, DropOutcome::kBitmap,
         [](const std::vector<CQELObject*>&, const DropOutcome& outcome) {
             const std::vector<uint8_t> file = FileBytes(outcome.file);
             ASSERT_GE(file.size(), 54u);
             // Two pixels of 24 bits take 6 bytes, padded to 8, and two rows make 16, so the file
             // has 70 bytes. The height is stored as -2, and the sum comes out right only if its
             // sign is dropped.
             EXPECT_EQ(WordAt(file, 2), 54u + 16u);
         }},
        {"bitmap whose colour count lies", bitmap,
         [](CMimeDataObject& data, const std::string&) {
             // The header claims 100000 colours, while the block carries the 256 that 8 bits can
             // address, 1024 bytes in all, and one row of 4 bytes.
             const std::vector<uint8_t> dib = PackedBitmap(4, 1, 8, 100000, 256, 4);
             data.Put(wxDataFormat(kMimeBmp), dib.data(), dib.size());
         },
         empty, false, wxDragNone, DropOutcome::kBitmap,
         [](const std::vector<CQELObject*>&, const DropOutcome& outcome) {
             const std::vector<uint8_t> file = FileBytes(outcome.file);
             ASSERT_GE(file.size(), 54u);
             EXPECT_EQ(WordAt(file, 10), 54u + 1024u);
             // The count must also be corrected in the written header, at 14 + 32, so that it
             // agrees with the pixel offset of 1078.
             EXPECT_EQ(WordAt(file, 14 + 32), 256u);
         }},
    };
    for (const DropRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken before the target is touched, as the added objects are found by comparing against
        // this list.
        const std::vector<CQELObject*> before = PageObjects();
        const POINT client = Client(row.pagePoint);
        const wxDragResult entered = m_target->EnterWith(row.types, client.x, client.y);
        EXPECT_EQ(entered, row.effect);
        // The data is filled in only after entering, so the first answer rests on the announced
        // types alone.
        row.fill(m_target->Data(), folder);
        wxDragResult result;
        {
            // Stays empty for rows without modifiers. The scope ends right after the drop, so the
            // keys are released before any check runs.
            std::unique_ptr<HeldCtrlShift> keys;
            if (row.ctrlShift)
                keys = std::make_unique<HeldCtrlShift>();
            // The suggested effect is copy in every row. The rows that expect link or none show
            // that the target returns its own choice.
            result = m_target->OnData(client.x, client.y, wxDragCopy);
        }
        EXPECT_EQ(result, row.effect);
        const DropOutcome outcome = m_target->LastOutcome();
        EXPECT_EQ(outcome.step, row.step);
        std::vector<CQELObject*> added;
        for (CQELObject* object : PageObjects())
            if (std::find(before.begin(), before.end(), object) == before.end())
                added.push_back(object);
        // A fatal assertion inside a check leaves only that lambda, so the remaining rows still
        // run.
        row.check(added, outcome);
    }
}

// Dropped files come by the names the desktop gives them: those the
// program's 8-bit names hold are taken, the others are refused by name.
TEST_F(ViewDropTest, DroppedFilesAreTakenByNamesTheProgramHoldsAndTheOthersRefused) {
    // Builds the data object directly and never passes it to the target, so only the reading of
    // the offer is tested and nothing is dropped.
    CMimeDataObject data(ViewDropFormats());
    const std::string folder = m_world->Path("");
    PutMime(data, kMimeUriList,
            "file://" + folder + "caf%C3%A9.png\r\nfile://" + folder + "%E6%97%A5.png\r\n");
    const DropOffer offer = MakeDropOffer(data);
    // %C3%A9 is the UTF-8 form of é, which the program holds as the single byte E9.
    EXPECT_EQ(offer.files, std::vector<std::string>{FromNativePath(folder).GetString() +
                                                    std::string("caf\xe9.png")});
    // %E6%97%A5 is a Chinese character with no 8-bit form. The refused name keeps its UTF-8 bytes,
    // as a lossy conversion could no longer tell which file was meant.
    EXPECT_EQ(offer.refusedFiles, std::vector<std::string>{folder + "\xe6\x97\xa5.png"});
    EXPECT_TRUE(offer.hasFiles);
    EXPECT_FALSE(offer.hasUrl);
}

TEST_F(ViewDropTest, AProjectDroppedWithAnImageReopensAndThenTakesTheImage) {
    const std::string folder = m_world->Path("");
    WriteImage(folder + "blue.png", wxBITMAP_TYPE_PNG, 10);
    // The project is the one already open: the reload question, answered OK.
    ModalAnswerer answer([](wxDialog& dialog) { dialog.EndModal(wxID_OK); });
    const POINT client = Client(POINT{100, 100});
    EXPECT_EQ(m_target->EnterWith({kMimeUriList}, client.x, client.y), wxDragLink);
    // The project comes first in the list and the image second, so the image has to land on the
    // page as it is after the reload.
    PutMime(m_target->Data(), kMimeUriList,
            "file://" + m_project + "\r\nfile://" + folder + "blue.png\r\n");
    EXPECT_EQ(m_target->OnData(client.x, client.y, wxDragCopy), wxDragLink);
    // Shows that the program really asked; without this a reload done silently would pass as well.
    EXPECT_GE(answer.Answered(), 1);
    EXPECT_EQ(m_target->LastOutcome().step, DropOutcome::kFileList);
    // The reopened project holds its box and, after it, the image.
    const std::vector<CQELObject*> objects = PageObjects();
    // The list is read after the drop because object pointers from before the reload may no longer
    // be valid.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(IsImage(objects[1]));
    EXPECT_EQ(CQELDoc::CurrentObject(), objects[1]);
}

// The pointer moved through the X server: pressed at `from`, carried to
// `to` in steps and released there, the program's loop running between the
// steps so that both sides of the drag answer each other's messages.
void DragThroughServer(const wxPoint& from, const wxPoint& to) {
    // A failure here returns to the caller, which goes on and then reports that the source never
    // finished.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Coordinates are those of the root window, and -1 means the screen the pointer is on. The
    // sync makes the server process each move before the loop runs again.
    auto moveTo = [&](int x, int y) {
        XTestFakeMotionEvent(display, -1, x, y, 0);
        XSync(display, False);
    };
    moveTo(from.x, from.y);
    RunFor(150);
    XTestFakeButtonEvent(display, 1, True, 0);
    XSync(display, False);
    RunFor(150);
    // The first steps are short: the source starts its drag once the
    // pointer passed its threshold, before it leaves the source's window.
    constexpr int kSteps = 30;
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplying before dividing keeps the rounding from adding up: over a distance of 100
        // the first step moves 3 and the thirtieth exactly 100, so the pointer ends on `to`.
        moveTo(from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps);
        RunFor(40);
    }
    // Gives the target time to answer for the final position before the button is released.
    RunFor(300);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    XCloseDisplay(display);
}

// A file, a text and a link dragged from a second program under the same X
// server: the toolkit's drag protocol carries the offer to the view's
// target, which places or links what it received and tells the source, or
// shows no drop where a link finds no object.
TEST_F(ViewDropTest, ADragFromAnotherProgramPlacesWhatItOffers) {
    const std::string folder = m_world->Path("");
    WriteImage(folder + "dragged.png", wxBITMAP_TYPE_PNG, 240);
    // The source's window sits left of the frame, none covering the other.
    Frame()->Move(260, 0);
    RunFor(300);
    // `kind` and `content` go to the source program as arguments. `taken` is checked against its
    // exit status, where zero means that the drop was accepted.
    struct Case {
        const char* name;
        const char* kind;
        std::string content;
        POINT pagePoint;
        bool taken;
        DropOutcome::Step step; // of a taken drop
        std::function<void(const std::vector<CQELObject*>& added, const DropOutcome&)> check;
    } cases[] = {
        {"PNG file", "uri", "file://" + folder + "dragged.png", POINT{100, 500}, true,
         DropOutcome::kFileList,
         [](const std::vector<CQELObject*>& added, const DropOutcome&) {
             ASSERT_EQ(added.size(), 1u);
             EXPECT_TRUE(IsImage(added[0]));
         }},
        {"plain text", "text", "Carried across", POINT{600, 450}, true, DropOutcome::kPlainText,
         [](const std::vector<CQELObject*>& added, const DropOutcome&) {
             ASSERT_EQ(added.size(), 1u);
             const auto* text = dynamic_cast<const CQELText*>(added[0]->GetGeometry());
             ASSERT_NE(text, nullptr);
             EXPECT_NE(std::string(text->GetText()).find("Carried across"), std::string::npos);
         }},
        {"link onto the box", "url", "https://example.org/dragged\nA page", POINT{350, 250}, true,
         DropOutcome::kUrlLink,
         [](const std::vector<CQELObject*>& added, const DropOutcome& outcome) {
             EXPECT_TRUE(added.empty());
             ASSERT_NE(outcome.object, nullptr);
             EXPECT_STREQ(outcome.object->GetLink(), "https://example.org/dragged");
         }},
        {"link onto empty page space", "url", "https://example.org/none\nNone", POINT{700, 100},
         false, DropOutcome::kNothing,
         [](const std::vector<CQELObject*>& added, const DropOutcome&) {
             EXPECT_TRUE(added.empty());
         }},
    };
    Screen screen;
    ASSERT_TRUE(screen.Open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh source, since the program is expected to end after its one
        // drag.
        ChildProgram source({QEL_DRAG_SOURCE_PATH, "20", "300", c.kind, c.content});
        Window window = 0;
        // Also stops waiting when the source has ended, so an early exit does not use up the whole
        // timeout. The assertion after it tells the two cases apart.
        ASSERT_TRUE(RunUntil(
            [&] {
                const std::vector<Window> shown = screen.WindowsOf(source.Pid());
                window = shown.empty() ? 0 : shown.front();
                return window != 0 || !source.Running();
            },
            8000));
        ASSERT_NE(window, 0u) << "the drag source showed no window";
        RunFor(200);
        const wxRect from = screen.ScreenRect(window);
        const POINT client = Client(c.pagePoint);
        // The injected pointer works in screen coordinates, so the page point goes through the
        // client area to the screen.
        const wxPoint to = View()->ClientToScreen(wxPoint(client.x, client.y));
        // A point scrolled or moved out of the view would release the button over something else,
        // and the case would then test nothing.
        ASSERT_TRUE(View()->GetScreenRect().Contains(to));

        const std::vector<CQELObject*> before = PageObjects();
        DragThroughServer(wxPoint(from.x + from.width / 2, from.y + from.height / 2), to);
        // The loop has to keep running here, as the view's side of the drag is served by this same
        // process while the source waits for its answer.
        EXPECT_TRUE(RunUntil([&] { return !source.Running(); }, 5000));
        EXPECT_EQ(source.ExitStatus() == 0, c.taken)
            << "the source's status " << source.ExitStatus();
        // A refused drag never drops: the outcome is the last drop's.
        if (c.taken)
            EXPECT_EQ(m_target->LastOutcome().step, c.step);
        std::vector<CQELObject*> added;
        for (CQELObject* object : PageObjects())
            if (std::find(before.begin(), before.end(), object) == before.end())
                added.push_back(object);
        // For the refused case the outcome passed in is still that of the previous drop, so its
        // check looks at the added objects alone.
        c.check(added, m_target->LastOutcome());
    }
}

} // namespace
} // namespace gui
