/*
 * Runs the commands that put new things on a page, namely shapes, image files, text, code,
 * imported HTML and media, and the questions asked later about pasted images that have no lasting
 * file. The fixture swaps in a view with a known centre, and the tests queue answers and files in
 * the UI before they send a command. Results are read from the page's object list, the image
 * table, the recorded questions and the files on disk. Pasted images carry marks that
 * AskSaveUnsavedImages reads, and clears once the user has saved or declined.
 */
#include "document/EditTestSupport.h"

#include "document/FilePickers.h"
#include "imaging/Image.h"
#include "imaging/ImageTableTestSupport.h"
#include "model/components/QELAttribute.h"
#include "model/content/text/Text.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/polygon/Polygon.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Profile.h"
#include "support/SystemTestSupport.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using ImageTableTesting::BitmapFile;
using ImageTableTesting::Bytes;

// Objects placed without a point of their own land at this centre, 300, 200, and cascade from it.
// The drawing types are noted in order, so a test can see which tool was started.
class CentredView : public RecordingView {
public:
    POINT GetViewCenter() const override { return centre; }
    void BeginDrawing(int type) override { drawing.push_back(type); }
    POINT centre = {300, 200};
    std::vector<int> drawing;
};

// Editors that accept what they are given.
class AcceptingDialogs : public RecordingDialogs {
public:
    // Hands the given object back as the result, as if the user had pressed OK without a change,
    // and notes the rectangle for the test of the default width.
    int EditText(CQELObject* object, const RECT& rect, BOOL, CQELObject*& result) override {
        rects.push_back(rect);
        result = object;
        return IDOK;
    }
    int EditImport(CQELGeometry*) override {
        ++imports;
        return IDOK;
    }
    // Counts the call and leaves the answer to the base class, so the flag it may set keeps its
    // usual value.
    int ShowNewObjectTips(BOOL& dontShowAgain) override {
        ++newObjectTips;
        return RecordingDialogs::ShowNewObjectTips(dontShowAgain);
    }
    std::vector<RECT> rects;
    int imports = 0;
    int newObjectTips = 0;
};

class InsertCommandsTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        m_document->SetView(&m_centred);
    }
    // Undone in the reverse order of SetUp: the document gets the base fixture's view back before
    // that fixture ends, because m_centred belongs to this class.
    void TearDown() override {
        m_document->SetView(&m_view);
        EditTest::TearDown();
    }
    std::string WriteBytes(const std::string& name, const Bytes& bytes) {
        const std::string path = File(name);
        // Binary mode keeps the bytes as they are. The stream closes on return, so the file is
        // complete when the caller opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::string Bitmap(const std::string& name) {
        // Two pixels of 3 bytes make a row of 6, padded to 8 because rows in a bitmap file fill
        // multiples of 4 bytes.
        return WriteBytes(name, BitmapFile(2, 1, 24, {}, {10, 20, 30, 0, 0, 0, 0, 0}));
    }
    // Slot 0 is taken on every page and counted as used, so the inserted objects are counted, and
    // looked up, from position 1.
    int ObjectCount() const { return m_page->GetUsedCount() - 1; }
    CQELObject* ObjectAt(int position) const { return m_page->GetObjectAt(position); }
    static DoublePoint Position(const CQELObject* object) {
        return {object->GetLayoutTransform().pox, object->GetLayoutTransform().poy};
    }

    CentredView m_centred;
};

TEST_F(InsertCommandsTest, NewShapeTakesTheCurrentStrokeAndItsOwnCopyOfTheShading) {
    CQELObject* shaded = Box("shaded", 50, 50);
    shaded->GetGeometry()->SetStrokeColor(RGB(1, 2, 3));
    shaded->GetGeometry()->SetStrokeWidth(4);
    // Starts as a copy of attribute 0 with one colour changed, so the shaded box has an attribute
    // object of its own to compare with.
    auto* shading = new CQELAttribute(CQELAttribute::GetAt(0));
    shading->SetColor(0, 0x123456);
    shaded->SetAttribute(shading);
    m_document->SelectObject(shaded, 1);
    // Selecting the box is what makes its shading the current one, from which the next shape takes
    // its copy.
    ASSERT_EQ(m_document->GetCurrentShading(), shading);

    ASSERT_TRUE(m_document->OnEditCommand(kCmdRectangle));
    CQELObject* rectangle = Current();
    ASSERT_NE(rectangle, shaded);
    EXPECT_EQ(rectangle->GetGeometry()->GetKind(), CQELGeometry::kKindRect);
    // The command only begins the shape. It is on the page and current, but stays under
    // construction until the drawing is finished.
    EXPECT_TRUE(rectangle->IsUnderConstruction());
    EXPECT_EQ(rectangle->GetGeometry()->GetStrokeColor(), RGB(1, 2, 3));
    EXPECT_EQ(rectangle->GetGeometry()->GetStrokeWidth(), 4);
    ASSERT_NE(rectangle->GetAttribute(), nullptr);
    // The address differs and the colour is equal: the shape has a copy, so changing its shading
    // later leaves the first box as it is.
    EXPECT_NE(rectangle->GetAttribute(), shading);
    EXPECT_EQ(rectangle->GetAttribute()->GetColor(0), DWORD(0x123456));
    EXPECT_EQ(m_centred.drawing, std::vector<int>{15});
    EXPECT_TRUE(Listed(rectangle));

    // A polygon gets no shading and leaves the current one as it was.
    m_document->SelectObject(shaded, 1);
    ASSERT_TRUE(m_document->OnEditCommand(kCmdPolygon));
    CQELObject* polygon = Current();
    EXPECT_EQ(polygon->GetGeometry()->GetKind(), CQELGeometry::kKindPolygon);
    EXPECT_EQ(polygon->GetAttribute(), nullptr);
    EXPECT_EQ(m_document->GetCurrentShading(), shading);
    EXPECT_EQ(polygon->GetGeometry()->GetStrokeWidth(), 4);
}

// Without a current object whose stroke it can continue, a new shape takes
// the settings' shape defaults, so that it shows on the page and in the
// published page.
TEST_F(InsertCommandsTest, NewShapesWithoutAStrokeToContinueTakeTheShapeDefaults) {
    // The defaults outlive a test, so the destructor resets them even when an ASSERT leaves the
    // test early.
    struct StrokeScope {
        StrokeScope() { SetNewShapeStroke({RGB(10, 20, 30), 2}); }
        ~StrokeScope() { SetNewShapeStroke({}); }
    } defaults;
    struct Case {
        UINT command;
        int32_t kind;
    } cases[] = {
        {kCmdRectangle, CQELGeometry::kKindRect},
        {kCmdEllipse, CQELGeometry::kKindEllipse},
        {kCmdPolygon, CQELGeometry::kKindPolygon},
        {kCmdCurve, CQELGeometry::kKindPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The shape of the previous pass is still under construction, and ending the drawing
        // removes it. Clearing the selection afterwards makes sure that there is no stroke to
        // continue.
        m_document->EndDrawing();
        m_document->SelectObject(nullptr, 1);
        ASSERT_TRUE(m_document->OnEditCommand(c.command));
        CQELObject* shape = Current();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetGeometry()->GetKind(), c.kind);
        EXPECT_EQ(shape->GetGeometry()->GetStrokeColor(), RGB(10, 20, 30));
        EXPECT_EQ(shape->GetGeometry()->GetStrokeWidth(), 2);
    }
}

TEST_F(InsertCommandsTest, UnfinishedShapeIsUndoneAndCancelledByTheNextTool) {
    ASSERT_TRUE(m_document->OnEditCommand(kCmdEllipse));
    CQELObject* ellipse = Current();
    ASSERT_TRUE(ellipse);
    // Nothing was selected and no defaults were set, so the stroke width is 0.
    EXPECT_EQ(ellipse->GetGeometry()->GetStrokeWidth(), 0);
    EXPECT_TRUE(m_document->GetCommandState(kCmdUndo).enabled);

    // A new tool abandons the shape still under construction (the new
    // shape may take the freed address: only counts are compared).
    ASSERT_TRUE(m_document->OnEditCommand(kCmdCurve));
    // One object and not two: starting the curve took the unfinished ellipse off the page.
    ASSERT_EQ(ObjectCount(), 1);
    CQELObject* curve = Current();
    ASSERT_TRUE(curve);
    EXPECT_EQ(ObjectAt(1), curve);
    EXPECT_EQ(curve->GetGeometry()->GetKind(), CQELGeometry::kKindPath);
    // Ending a drawing before the shape is finished cancels it, so the curve goes too, nothing is
    // current and the view returns to select mode.
    m_document->EndDrawing();
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(m_centred.modes.back(), kEditModeSelect);
}

TEST_F(InsertCommandsTest, ThreeImageFilesCascadeFromTheViewCentreAndTheLastIsSelected) {
    // All three names answer one dialog, which is why a single file request is expected below.
    m_ui->QueueFiles({Bitmap("a.bmp").c_str(), Bitmap("b.bmp").c_str(), Bitmap("c.bmp").c_str()});
    const int images = CImage::GetCount();
    ASSERT_TRUE(m_document->OnEditCommand(kCmdInsertImage));
    ASSERT_EQ(ObjectCount(), 3);
    EXPECT_EQ(CImage::GetCount(), images + 3);
    for (int i = 0; i < 3; ++i) {
        CQELObject* object = ObjectAt(i + 1);
        EXPECT_EQ(object->GetGeometry()->GetKind(), CQELGeometry::kKindImage);
        // Each file moves one step further: x is 300, 312, 324 and y is 200, 212, 224.
        EXPECT_DOUBLE_EQ(Position(object).x, 300 + 12 * i) << i;
        EXPECT_DOUBLE_EQ(Position(object).y, 200 + 12 * i) << i;
    }
    EXPECT_EQ(Current(), ObjectAt(3));
    ASSERT_EQ(m_ui->FileRequests().size(), 1u);
    EXPECT_TRUE(m_ui->FileRequests()[0].multiSelect);
    EXPECT_TRUE(m_ui->Questions().empty());
    EXPECT_TRUE(m_document->GetCommandState(kCmdUndo).enabled);
}

TEST_F(InsertCommandsTest, FileThatIsNoImageIsReportedAndChangesNothing) {
    const std::string bad = File("notes.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command reads it. The name ends in .png, but the content decides.
    std::ofstream(bad) << "not a picture";
    const int images = CImage::GetCount();

    // The last file: its message alone, nothing placed or recorded.
    m_ui->QueueFiles({bad.c_str()});
    m_ui->QueueAnswer(IDOK);
    m_document->OnEditCommand(kCmdInsertImage);
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text, "Cannot open \"notes.png\" as an image.");
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(CImage::GetCount(), images);
    // A failed insert must not leave an undo step or mark the document as changed.
    EXPECT_FALSE(m_document->GetCommandState(kCmdUndo).enabled);
    EXPECT_FALSE(m_document->IsModified());

    // More files follow: asked whether to go on; Cancel stops there.
    m_ui->QueueFiles({bad.c_str(), Bitmap("a.bmp").c_str()});
    m_ui->QueueAnswer(IDCANCEL);
    m_document->OnEditCommand(kCmdInsertImage);
    // The recorded questions add up over the whole test, so the second run's message is at index
    // 1.
    ASSERT_EQ(m_ui->Questions().size(), 2u);
    EXPECT_EQ(m_ui->Questions()[1].text,
              "Cannot open \"notes.png\" as an image.\n\nWould you like to continue opening the "
              "rest of the files?");
    EXPECT_EQ(ObjectCount(), 0);

    // OK goes on, and the good file is placed at the centre.
    m_ui->QueueFiles({bad.c_str(), Bitmap("a.bmp").c_str()});
    m_ui->QueueAnswer(IDOK);
    m_document->OnEditCommand(kCmdInsertImage);
    ASSERT_EQ(ObjectCount(), 1);
    // At 300 and not 312: a file that could not be opened uses up no cascade step.
    EXPECT_DOUBLE_EQ(Position(ObjectAt(1)).x, 300);
}

TEST_F(InsertCommandsTest, PlainTextBecomesRichTextThatShowsBracesAndBackslashes) {
    CString error;
    const POINT point = {40, 50};
    CQELObject* object =
        m_document->CreatePlainTextObject(m_page, "a{b}\\c\r\nnext", error, 1, &point);
    ASSERT_TRUE(object);
    EXPECT_TRUE(error.IsEmpty());
    auto* text = static_cast<CQELText*>(object->GetGeometry());
    EXPECT_EQ(text->GetTextKind(), CQELText::kKindRichText);
    // Braces and backslashes have a meaning in RTF, so each gets a backslash in front: a{b}\c
    // becomes a\{b\}\\c. The line break becomes \par followed by the same break, and the last line
    // gets its own \par before the closing brace.
    EXPECT_STREQ(text->GetText(),
                 "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}{\\colortbl "
                 ";\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\viewkind4\\pard\\cf1\\f0\\fs20 "
                 "a\\{b\\}\\\\c\\par\r\nnext\\par}");
    EXPECT_DOUBLE_EQ(Position(object).x, 52);
    EXPECT_DOUBLE_EQ(Position(object).y, 62);

    CQELObject* code = m_document->CreateCodeTextObject(m_page, "<b>{x}</b>", error, 0, nullptr);
    // Code is stored exactly as given. Escaping the braces here would change the markup that is
    // published.
    EXPECT_STREQ(static_cast<CQELText*>(code->GetGeometry())->GetText(), "<b>{x}</b>");
    // A null text gives no object, and the reason comes back in the error string.
    EXPECT_EQ(m_document->PlaceTextObject(m_page, nullptr, error, 0, nullptr), nullptr);
    EXPECT_EQ(error, "Could create text object");
}

TEST_F(InsertCommandsTest, TextCommandAsksToEditTheCurrentRichText) {
    CString error;
    // Made through the document and then selected, because the question is asked only when a rich
    // text is current.
    CQELObject* existing = m_document->CreatePlainTextObject(m_page, "old", error, 0, nullptr);
    m_document->SelectObject(existing, 1);
    // No: a new text, which the editor without a window cancels.
    m_ui->QueueAnswer(IDNO);
    m_document->OnEditCommand(kCmdInsertText);
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text,
              "Would you like to edit the selected Text Object?\nSelect NO to edit a new Text "
              "Object");
    EXPECT_EQ(ObjectCount(), 1);

    // With an editor that accepts, No places a new rich text at the centre,
    // recorded for undo; its rectangle is centred on 0.
    AcceptingDialogs editors;
    m_document->SetDialogs(&editors);
    // An odd width shows how the halves are rounded: 301 / 2 = 150, so the left edge is -150 and
    // the right edge -150 + 301 = 151.
    WriteProfileInt("Settings", "TextRtfDefWidth", 301);
    m_document->SelectObject(existing, 1);
    m_ui->QueueAnswer(IDNO);
    m_document->OnEditCommand(kCmdInsertText);
    // The editors are a local of this test, so the document goes back to the fixture's dialogs as
    // soon as the command is done.
    m_document->SetDialogs(&m_dialogs);
    ASSERT_EQ(ObjectCount(), 2);
    // The existing text keeps position 1 and the new one follows it.
    CQELObject* created = ObjectAt(2);
    EXPECT_EQ(static_cast<CQELText*>(created->GetGeometry())->GetTextKind(),
              CQELText::kKindRichText);
    EXPECT_DOUBLE_EQ(Position(created).x, 300);
    ASSERT_EQ(editors.rects.size(), 1u);
    EXPECT_EQ(editors.rects[0].left, -150);
    EXPECT_EQ(editors.rects[0].right, 151);
    EXPECT_TRUE(m_document->GetCommandState(kCmdUndo).enabled);
}

// The tips after a new text, code or imported HTML object are kept in the
// document's `Flags`; the bits of `TipFlags` have other tips.
TEST_F(InsertCommandsTest, NewObjectTipsFollowTheirFlagsBits) {
    // Both tip bits are switched on here. The cases below then clear one at a time, so that each
    // tip is seen to follow its own bit.
    const DWORD allTips = m_document->GetFlags() | kFlagNewObjectTips | kFlagCodePlaceholderTip;
    struct Case {
        const char* name;
        UINT command;
        DWORD flags;
        DWORD tipFlags;
        bool newObjectTips;
        bool placeholderTip;
    } cases[] = {
        {"text, its bit set", kCmdInsertText, allTips, 0, true, false},
        {"text, its bit cleared", kCmdInsertText, allTips & ~kFlagNewObjectTips, 0xFFFFFFFF, false,
         false},
        {"code, its bit set", kCmdInsertCode, allTips, 0, false, true},
        {"code, its bit cleared", kCmdInsertCode, allTips & ~kFlagCodePlaceholderTip, 0xFFFFFFFF,
         false, false},
        {"imported HTML, its bit set", kCmdImportHtml, allTips, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each pass, so that its counts start at zero.
        AcceptingDialogs editors;
        m_document->SetDialogs(&editors);
        // Earlier passes leave text objects on the page. With one of them current the text command
        // would first ask whether to edit it.
        m_document->SelectObject(nullptr, 1);
        m_document->SetFlags(c.flags);
        m_document->SetTipFlags(c.tipFlags);
        m_document->OnEditCommand(c.command);
        m_document->SetDialogs(&m_dialogs);
        EXPECT_EQ(editors.newObjectTips, c.newObjectTips ? 1 : 0);
        EXPECT_EQ(editors.tips.size(), c.placeholderTip ? 1u : 0u);
    }
}

TEST_F(InsertCommandsTest, EmbedPlacesAMediaObjectAndCancelLeavesNothing) {
    // The fixture's own dialogs do not accept the import, which stands for a cancel: the object
    // made for the dialog must not stay on the page.
    m_document->OnEditCommand(kCmdEmbedMedia);
    EXPECT_EQ(ObjectCount(), 0);

    AcceptingDialogs editors;
    m_document->SetDialogs(&editors);
    m_document->OnEditCommand(kCmdEmbedMedia);
    m_document->SetDialogs(&m_dialogs);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Current()->GetGeometry()->GetKind(), CQELGeometry::kKindMedia);
    EXPECT_EQ(editors.imports, 1);
}

// One set of counts with the message it should give. The counts are filled by position:
// transparent BMP, without a file, file gone, file exists. The expected text leaves out the
// closing question, which the test adds itself, and an empty one selects a looser check of that
// question alone.
struct MessageCase {
    UnsavedImageCounts counts;
    BOOL willSave;
    BOOL previewing;
    const char* expected;
};

// Needs no fixture, because the message is worked out from the three arguments alone.
TEST(UnsavedImagesMessageTest, EachCountCombinationHasItsSentences) {
    const char* saveNote =
        "(Your project will be saved after this, unless you choose 'Cancel' now)";
    // Each kind appears with a count of one, and most also with more, since nouns, verbs and
    // pronouns all change with the number. The last row has one of each, which gives a total of 4
    // in the first sentence and fixes the order of the paragraphs: file exists, file gone, without
    // a file, BMP.
    const MessageCase cases[] = {
        {{0, 1, 0, 0}, TRUE, FALSE, ""},
        {{0, 0, 0, 1},
         TRUE,
         FALSE,
         "1 image was dragged or pasted into the project.\n\n1 image file was dragged or pasted "
         "into the project. You should save this file to a new location if the current file is "
         "temporary, for instance if it was dragged from a web page. \n\n"},
        {{0, 0, 0, 2},
         FALSE,
         FALSE,
         "2 images were dragged or pasted into the project.\n\n2 image files were dragged or "
         "pasted into the project. You should save these files to a new location if the current "
         "file is temporary, for instance if it was dragged from a web page. \n\n"},
        {{0, 0, 1, 0},
         FALSE,
         FALSE,
         "1 image was dragged or pasted into the project.\n\n1 image file was dragged or pasted "
         "but you need save it to a new location because the image was temporary and no longer "
         "exists.\n\n"},
        {{0, 0, 3, 0},
         FALSE,
         FALSE,
         "3 images were dragged or pasted into the project.\n\n3 image files were dragged or "
         "pasted but you need save them to a new location because the images were temporary and "
         "no longer exist.\n\n"},
        {{0, 1, 0, 0},
         FALSE,
         FALSE,
         "1 image was dragged or pasted into the project.\n\n1 image, without a file, was pasted "
         "into this project. You need to save this image to a file location so it will be "
         "available the next time you open the project.\n\n"},
        {{0, 2, 0, 0},
         FALSE,
         FALSE,
         "2 images were dragged or pasted into the project.\n\n2 images, without files, were "
         "pasted into this project. You need to save these images to a file location so they "
         "will be available the next time you open the project.\n\n"},
        {{1, 0, 0, 0},
         FALSE,
         TRUE,
         "1 image was dragged or pasted into the project.\n\n1 'BMP' type image with "
         "transparency was pasted into this project. The 'BMP' type of image will not show "
         "transparency in Internet Exlporer (as of IE version 10). You should save it to a file "
         "location as a PNG file  before previewing so it will be correctly rendered.\n\n"},
        {{2, 0, 0, 0},
         FALSE,
         FALSE,
         "2 images were dragged or pasted into the project.\n\n2 'BMP' type images with "
         "transparency were pasted into this project. The 'BMP' type of image will not show "
         "transparency in Internet Exlporer (as of IE version 10). You should save them to a "
         "file location as a PNG file  so they will be correctly rendered.\n\n"},
        {{1, 1, 1, 1},
         FALSE,
         FALSE,
         "4 images were dragged or pasted into the project.\n\n1 image file was dragged or "
         "pasted into the project. You should save this file to a new location if the current "
         "file is temporary, for instance if it was dragged from a web page. \n\n1 image file "
         "was dragged or pasted but you need save it to a new location because the image was "
         "temporary and no longer exists.\n\n1 image, without a file, was pasted into this "
         "project. You need to save this image to a file location so it will be available the "
         "next time you open the project.\n\n1 'BMP' type image with transparency was pasted "
         "into this project. The 'BMP' type of image will not show transparency in Internet "
         "Exlporer (as of IE version 10). You should save it to a file location as a PNG file  "
         "so it will be correctly rendered.\n\n"},
    };
    for (const MessageCase& c : cases) {
        const CString message = UnsavedImagesMessage(c.counts, c.willSave, c.previewing);
        if (!*c.expected) {
            // Counts of one group only change the closing question's noun.
            EXPECT_NE(message.Find("this image?"), -1);
            EXPECT_NE(message.Find(saveNote), -1);
            continue;
        }
        // The closing question goes by the total and not by the single kinds: four kinds with one
        // image each still ask about "these images".
        const int total = c.counts.transparentBmp + c.counts.withoutFile + c.counts.fileGone +
                          c.counts.fileExists;
        CString closing;
        closing.Format("\nWould you like to save %s?\n\nYou will be able to choose a different "
                       "image format, file name or location when you save.\n\n%s",
                       total > 1 ? "these images" : "this image", c.willSave ? saveNote : "");
        EXPECT_EQ(message, CString(c.expected) + closing) << c.expected;
    }
    // With nothing to save there is no message at all, not even the note about saving the project.
    EXPECT_TRUE(UnsavedImagesMessage({}, TRUE, FALSE).IsEmpty());
}

TEST_F(InsertCommandsTest, PastedImageIsAskedAboutOnceAndNoClearsTheMark) {
    CString error;
    // With 1 | 2 the image gets both marks tested below, that of a temporary file and that of a
    // dropped or pasted picture.
    CQELObject* object =
        m_document->InsertImageFile(m_page, Bitmap("clip.bmp").c_str(), error, 1 | 2, 0, nullptr);
    ASSERT_TRUE(object) << error;
    CImage* image = object->GetGeometry()->GetImage();
    EXPECT_TRUE(image->IsTemporaryFile());
    EXPECT_TRUE(image->IsDroppedOrPasted());

    m_ui->QueueAnswer(IDCANCEL);
    // A result of 0 means the user cancelled, so the caller has to stop. The mark stays and the
    // question will come again.
    EXPECT_EQ(m_document->AskSaveUnsavedImages(TRUE, FALSE), 0);
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    // A temporary file counts as no file here, although the picture was read from one on disk.
    EXPECT_NE(m_ui->Questions()[0].text.Find("1 image, without a file, was pasted"), -1);
    EXPECT_TRUE(image->IsDroppedOrPasted());

    m_ui->QueueAnswer(IDNO);
    // No means go on without saving: the result is 1 and the mark is cleared. The next call then
    // returns 1 without a question, which keeps the count at 2.
    EXPECT_EQ(m_document->AskSaveUnsavedImages(TRUE, FALSE), 1);
    EXPECT_FALSE(image->IsDroppedOrPasted());
    EXPECT_EQ(m_document->AskSaveUnsavedImages(TRUE, FALSE), 1);
    EXPECT_EQ(m_ui->Questions().size(), 2u);
}

// Every image dialog starts with "Enable Preview" as the document's flags
// say and leaves the box's last state there, whether a file was chosen or
// not.
TEST_F(InsertCommandsTest, ImageDialogsTakeTheirPreviewSwitchFromTheDocumentAndKeepIt) {
    // The pickers are called without a document, so the flags they read and write must belong to
    // this one.
    ASSERT_EQ(GetQELDocument(), m_document.get());
    enum Dialog { kPick, kInsertSeveral, kSavePasted };
    // An empty userLeaves means that the user does not touch the box, so the dialog ends as it
    // started. A value is the state left in the box, and it is kept even when no file is chosen:
    // ticked and cancelled goes from off to on.
    const struct {
        const char* name;
        Dialog dialog;
        bool startOn;
        std::optional<BOOL> userLeaves;
        bool choose;
        bool endsOn;
    } cases[] = {
        {"pick, left on", kPick, true, std::nullopt, true, true},
        {"pick, unticked and chosen", kPick, true, FALSE, true, false},
        {"pick, ticked and cancelled", kPick, false, TRUE, false, true},
        {"insert several, left off", kInsertSeveral, false, std::nullopt, false, false},
        {"insert several, unticked", kInsertSeveral, true, FALSE, true, false},
        {"save a pasted image, unticked", kSavePasted, true, FALSE, true, false},
        {"save a pasted image, ticked and cancelled", kSavePasted, false, TRUE, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The remaining flag bits are noted first, to show at the end that storing the switch does
        // not disturb them.
        const DWORD others = m_document->GetFlags() & ~kFlagImagePreview;
        m_document->SetImagePreviewOn(c.startOn ? TRUE : FALSE);
        m_ui->SetImagePreviewSwitch(c.userLeaves);
        const size_t asked = m_ui->FileRequests().size();
        const std::string picture = Bitmap(std::string(c.name) + ".bmp");
        switch (c.dialog) {
        case kPick:
            // An empty entry stands for a cancelled dialog, which still counts as a file request.
            m_ui->QueueFile(c.choose ? std::optional<CString>(picture.c_str()) : std::nullopt);
            EXPECT_EQ(PickImageFile(nullptr) != nullptr, c.choose);
            break;
        case kInsertSeveral:
            m_ui->QueueFile(c.choose ? std::optional<CString>(picture.c_str()) : std::nullopt);
            m_document->OnEditCommand(kCmdInsertImage);
            break;
        case kSavePasted: {
            CString error;
            ASSERT_TRUE(
                m_document->InsertImageFile(m_page, picture.c_str(), error, 1 | 2, 0, nullptr));
            // Yes to the question is what opens the save dialog. The file queued next answers that
            // dialog.
            m_ui->QueueAnswer(IDYES);
            m_ui->QueueFile(c.choose ? std::optional<CString>(File("kept.png").c_str())
                                     : std::nullopt);
            m_document->AskSaveUnsavedImages(FALSE, FALSE);
            break;
        }
        }
        // Exactly one dialog per case, so the request read next belongs to this pass.
        ASSERT_EQ(m_ui->FileRequests().size(), asked + 1);
        const FileDialogRequest& request = m_ui->FileRequests().back();
        EXPECT_EQ(request.preview, FilePreview::Image);
        EXPECT_EQ(request.previewOn != FALSE, c.startOn);
        EXPECT_EQ(m_document->IsImagePreviewOn() != FALSE, c.endsOn);
        EXPECT_EQ(m_document->GetFlags() & ~kFlagImagePreview, others);
    }
    // The switch lives in the fixture's UI, so it is released here and does not reach later
    // dialogs.
    m_ui->SetImagePreviewSwitch(std::nullopt);
    // The switch is one of the document's settings.
    m_document->SetImagePreviewOn(FALSE);
    // Changing the switch alters only the document in memory. Saving the settings is what writes
    // the bit to the profile.
    m_document->SaveSettings();
    EXPECT_EQ(DWORD(GetProfileInt("Document", "Flags", 0)) & kFlagImagePreview, 0u);
}

// Saving a pasted image shows that image in a save dialog: its own pixels,
// top row first, opaque without an alpha channel.
TEST_F(InsertCommandsTest, ThePastedImagesSaveDialogShowsTheImage) {
    // Two rows of two: bottom row blue-ish then black, top row white then red.
    const std::string path = WriteBytes(
        "two-rows.bmp",
        BitmapFile(2, 2, 24, {}, {200, 100, 50, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0}));
    CString error;
    CQELObject* object =
        m_document->InsertImageFile(m_page, path.c_str(), error, 1 | 2, 0, nullptr);
    ASSERT_TRUE(object) << error;
    m_ui->QueueAnswer(IDYES);
    // The dialog is cancelled, but its request, with the picture to show, has been recorded by
    // then.
    m_ui->QueueFile(std::nullopt);
    m_document->AskSaveUnsavedImages(FALSE, FALSE);
    ASSERT_EQ(m_ui->FileRequests().size(), 1u);
    const FileDialogRequest& request = m_ui->FileRequests()[0];
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.preview, FilePreview::Image);
    const DialogPicture& picture = request.savePicture;
    ASSERT_TRUE(picture.HasPixels());
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_FALSE(picture.transparent);
    // The file stores its bottom row first and each pixel as blue, green, red, so both orders turn
    // round. The bytes 200, 100, 50 are C8, 64 and 32 in hexadecimal and become 0xFF3264C8, at the
    // start of the second row. The leading FF is full opacity.
    const std::vector<uint32_t> expected = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF3264C8u, 0xFF000000u};
    EXPECT_EQ(picture.pixels, expected);
}

TEST_F(InsertCommandsTest, SavingAPastedImageDeletesOnlyATemporaryFileOfTheProgram) {
    // A clipboard picture whose old copy lies outside the temporary folder:
    // saved, its marks cleared, the outside file kept.
    const std::string outside = Bitmap("mine.bmp");
    CString error;
    CQELObject* object =
        m_document->InsertImageFile(m_page, outside.c_str(), error, 1 | 2, 0, nullptr);
    ASSERT_TRUE(object) << error;
    CImage* image = object->GetGeometry()->GetImage();
    const std::string target = File("saved.png");
    m_ui->QueueAnswer(IDYES);
    m_ui->QueueFile(CString(target.c_str()));
    {
        // The temporary folder is set for this block alone. It is a subfolder of the test's
        // folder, so mine.bmp beside it counts as outside.
        ScopedEnvironment tmp("TMPDIR", File("program-temp").c_str());
        std::filesystem::create_directories(File("program-temp"));
        EXPECT_EQ(m_document->AskSaveUnsavedImages(FALSE, FALSE), 1);
    }
    EXPECT_TRUE(std::filesystem::exists(target));
    // The picture had the mark of a temporary file, but the mark alone is not enough: the file
    // must also lie in the temporary folder before it is deleted.
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_FALSE(image->IsDroppedOrPasted());
    EXPECT_FALSE(image->IsTemporaryFile());

    // Inside the program's temporary folder the old copy goes.
    const std::string temporaryFolder = File("program-temp");
    ScopedEnvironment tmp("TMPDIR", temporaryFolder.c_str());
    // The folder has to exist before the next picture is written into it.
    std::filesystem::create_directories(temporaryFolder);
    const std::string inside = Bitmap("program-temp/paste.bmp");
    CQELObject* second =
        m_document->InsertImageFile(m_page, inside.c_str(), error, 1 | 2, 0, nullptr);
    ASSERT_TRUE(second) << error;
    m_ui->QueueAnswer(IDYES);
    m_ui->QueueFile(CString(File("second.png").c_str()));
    EXPECT_EQ(m_document->AskSaveUnsavedImages(FALSE, FALSE), 1);
    // This old copy lies in the temporary folder, so it is deleted after the image has been saved
    // to its new file.
    EXPECT_FALSE(std::filesystem::exists(inside));
    EXPECT_TRUE(std::filesystem::exists(File("second.png")));

    // The path begins with the temporary folder but leads out of it through the two dots.
    // Comparing the beginnings of the names would delete the user's file, so the call has to
    // refuse and return false.
    EXPECT_FALSE(DeleteOwnTemporaryFile((temporaryFolder + "/../mine.bmp").c_str()));
    EXPECT_TRUE(std::filesystem::exists(outside));
}

} // namespace

namespace {

TEST_F(InsertCommandsTest, SaveAsksAboutAPastedImageAndCancelStopsIt) {
    CString error;
    ASSERT_TRUE(
        m_document->InsertImageFile(m_page, Bitmap("clip.bmp").c_str(), error, 1 | 2, 0, nullptr));
    m_ui->QueueAnswer(IDCANCEL);
    // The question about images comes before the dialog for the project's name. After Cancel no
    // file request has been made.
    m_document->OnFileSaveAs();
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    // This sentence appears only when the project is about to be saved, so it shows which way the
    // question was asked.
    EXPECT_NE(m_ui->Questions()[0].text.Find("(Your project will be saved after this"), -1);
    EXPECT_TRUE(m_ui->FileRequests().empty());
}

// Saving a pasted image over a file that is there asks first; No keeps that
// file as it was and leaves the image to be saved later.
TEST_F(InsertCommandsTest, SavingAPastedImageAsksBeforeReplacingAFile) {
    const std::string picture = Bitmap("pasted.bmp");
    CString error;
    CQELObject* object =
        m_document->InsertImageFile(m_page, picture.c_str(), error, 1 | 2, 0, nullptr);
    ASSERT_TRUE(object) << error;
    CImage* image = object->GetGeometry()->GetImage();
    const std::string existing = File("kept.png");
    // Plain text and not a picture, so one comparison of the content tells whether the file was
    // written over.
    WriteTextFile(existing, "the user's own picture");
    m_ui->QueueAnswer(IDYES);
    m_ui->QueueFile(CString(existing.c_str()));
    // The answers are used in order: Yes to saving the image, then the chosen file, then No to
    // replacing it.
    m_ui->QueueAnswer(IDNO);
    // Declining to replace a file is not a cancel: the result is 1, so the caller goes on, while
    // the mark stays and the image will be asked about again.
    EXPECT_EQ(m_document->AskSaveUnsavedImages(FALSE, FALSE), 1);
    ASSERT_EQ(m_ui->FileRequests().size(), 1u);
    EXPECT_NE(m_ui->FileRequests()[0].flags & OFN_OVERWRITEPROMPT, 0u);
    CString replace;
    // Built from the same format that the program uses, with the full path put in.
    replace.Format(kReplaceFileQuestion, existing.c_str());
    EXPECT_EQ(m_ui->Questions().back().text, replace);
    EXPECT_EQ(ReadTextFile(existing), "the user's own picture");
    EXPECT_TRUE(image->IsDroppedOrPasted());

    // Yes writes the picture over it.
    m_ui->QueueAnswer(IDYES);
    m_ui->QueueFile(CString(existing.c_str()));
    m_ui->QueueAnswer(IDYES);
    EXPECT_EQ(m_document->AskSaveUnsavedImages(FALSE, FALSE), 1);
    EXPECT_NE(ReadTextFile(existing), "the user's own picture");
    // The mark goes only now that the picture has really been written.
    EXPECT_FALSE(image->IsDroppedOrPasted());
}

// Insert Image opens in the image folder setting (IMGPATH, the last image
// opened) and keeps the first file chosen there, so the next dialog and the
// next start open beside it.
TEST_F(InsertCommandsTest, InsertImageOpensInTheImageFolderSettingAndKeepsTheChoice) {
    std::filesystem::create_directories(File("pictures"));
    const std::string first = Bitmap("pictures/first.bmp");
    const std::string second = Bitmap("pictures/second.bmp");
    // The setting names a file, and the dialog is given its two parts: the folder old/ and the
    // name last.png. Neither exists on disk, as the request is only recorded.
    FolderGlobals().imagePath = File("old/last.png").c_str();
    FolderGlobals().imageFileName = "last.png";
    m_ui->QueueFiles({CString(first.c_str()), CString(second.c_str())});
    m_document->OnEditCommand(kCmdInsertImage);
    ASSERT_EQ(m_ui->FileRequests().size(), 1u);
    EXPECT_EQ(m_ui->FileRequests()[0].initialFolder, File("old/").c_str());
    EXPECT_EQ(m_ui->FileRequests()[0].fileName, "last.png");
    // Two files were chosen and the first one is kept. The path, the name and the extension
    // without its dot are separate settings and have to change together.
    EXPECT_EQ(FolderGlobals().imagePath, first.c_str());
    EXPECT_EQ(FolderGlobals().imageFileName, "first.bmp");
    EXPECT_EQ(FolderGlobals().imageExt, "bmp");

    // This dialog is cancelled, but its request already shows the folder and name kept from the
    // first choice.
    m_ui->QueueFile(std::nullopt);
    m_document->OnEditCommand(kCmdInsertImage);
    EXPECT_EQ(m_ui->FileRequests().back().initialFolder, File("pictures/").c_str());
    EXPECT_EQ(m_ui->FileRequests().back().fileName, "first.bmp");
}

} // namespace
