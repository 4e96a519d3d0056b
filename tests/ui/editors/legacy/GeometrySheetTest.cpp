// The geometry editor's rules over a recording window: the start for a
// given object, the current one and none, the backup that Cancel and a
// refused switch put back, the name clash, Copy and Delete with their
// questions, the switch question, the format buttons both ways, the
// enabling of the rendering controls, the quality as typed, and the undo
// step the closing leaves.
#include "app/editors/legacy/geometry/GeometrySheet.h"
#include "app/editors/legacy/geometry/GeometryEnhance.h"
#include "app/editors/legacy/geometry/GeometryOutline.h"
#include "document/DocUndo.h"
#include "document/QELDoc.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/ellipse/Ellipse.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the geometry sheet and its outline, enhance and render pages without a real dialog, and
// checks what they leave in the geometries, the view values and the document. This window stands
// in for the dialog by keeping the title it is given and counting page refreshes. Questions go to
// a scripted user interface, so a test queues its answers first, then acts on the sheet, then
// reads back the question texts. Geometries live in a list shared through CQELGeometry, so those
// made earlier in a test are still there in its later rounds.
class RecordingGeometryWindow : public CGeometrySheetWindow {
public:
    void SetSheetTitle(const char* text) override { title = text; }
    void RefreshOptionsPage() override { ++refreshes; }
    void RefreshPreview() override {}
    std::string title;
    int refreshes = 0;
};

class GeometrySheetTest : public ModelSettingsTest {
protected:
    // The base set-up runs first, then the scripted interface is in place before the document is
    // created. The modified flag is cleared after OnNewDocument, so a test begins with an
    // unmodified document. If the assertion fails, gtest skips the test body but still runs
    // TearDown.
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_document->SetModifiedFlag(FALSE);
    }
    // Releases in the reverse order of SetUp. The sheet goes first because Open handed it raw
    // pointers to the document and the window, and the base class comes last.
    void TearDown() override {
        m_sheet.reset();
        m_document.reset();
        m_ui.reset();
        ModelSettingsTest::TearDown();
    }
    // Puts a geometry on a new object in the current scene and returns the object as a plain
    // pointer, which the fixture does not delete. The bounds are computed before the geometry is
    // attached. Names need not be unique here: several loops add one object called "a" per round.
    CQELObject* Box(const char* name, CQELGeometry* geometry) {
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        GetCurrentScene()->AddObject(object);
        return object;
    }
    // Makes a named 40 by 30 rectangle. No further call is needed to make it known: tests find
    // such a geometry through CQELGeometry::GetAt, or run into its name, without putting it on an
    // object.
    CQELGeometry* Rect(const char* name) {
        auto* geometry = new CQELRect(40, 30);
        geometry->SetName(name);
        return geometry;
    }
    // Answers are queued before the sheet exists, so they also cover questions asked while
    // opening. On a repeated call the new sheet is constructed before the assignment destroys the
    // old one, and Open runs after that.
    int Open(CQELObject* object, std::vector<int> answers = {}) {
        for (int answer : answers)
            m_ui->QueueAnswer(answer);
        m_sheet = std::make_unique<CGeometrySheet>(object);
        return m_sheet->Open(m_document.get(), &m_window);
    }
    // Queues answers for a sheet that is already open. Call it before the action that asks.
    void Answer(std::vector<int> answers) {
        for (int answer : answers)
            m_ui->QueueAnswer(answer);
    }
    // Returns the texts of the questions recorded since SetUp, oldest first. The list keeps
    // growing within a test, so tests with several rounds compare its size before and after an
    // action. The texts are copied into std::string so that they compare by content.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_ui->Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    // The document holds pointers to this frame and to the view below, yet both are declared after
    // it and would be destroyed before it. The reset in TearDown is what ends the document while
    // they still exist.
    RecordingFrame m_frame;
    RecordingView m_view;
    RecordingGeometryWindow m_window;
    // Declared last, so even without TearDown the sheet would be destroyed before the window and
    // the document it points to.
    std::unique_ptr<CGeometrySheet> m_sheet;
};

// Sends each button through FormatBitsOfChoice, applies the result to a word as a caller would,
// and expects ChoiceOfFormatWord to find the same button again.
TEST(GeometryFormatTest, EachButtonSetsItsBitsAndTheWordShowsItsButtonAgain) {
    struct Case {
        int choice;
        DWORD code;
        // Three states each: true sets the flag, false clears it, and an empty value leaves the
        // flag as the word had it.
        std::optional<bool> png8, png32;
        DWORD before;
        int shown;
    };
    // The three PNG buttons share code 2 and differ just in their flags: neither for plain PNG,
    // the 8-bit flag for PNG 8, the 32-bit flag for PNG 32.
    const Case cases[] = {
        {kChoicePng, 2, false, false, 0, kChoicePng},
        {kChoicePng8, 2, true, false, 0, kChoicePng8},
        {kChoiceJpg, 4, false, false, 0, kChoiceJpg},
        {kChoiceGif, 16, false, false, 0, kChoiceGif},
        {kChoicePng32, 2, false, true, 0, kChoicePng32},
        // BMP keeps the 32-bit PNG bit as it was.
        {kChoiceBmp, 8, false, std::nullopt, CQELGeometry::kFormat32Bit, kChoiceBmp},
    };
    for (const Case& c : cases) {
        const FormatBits bits = FormatBitsOfChoice(c.choice);
        EXPECT_EQ(bits.code, c.code) << c.choice;
        EXPECT_EQ(bits.png8, c.png8) << c.choice;
        EXPECT_EQ(bits.png32, c.png32) << c.choice;
        // The old code has to be cleared before the new one is added, or the two would mix: 2 with
        // 4 gives 6, which is neither format. The flag bits outside the mask survive this step.
        DWORD word = c.before & ~CQELGeometry::kFormatCodeMask;
        word |= bits.code;
        // This tests whether the optional holds a value, not whether that value is true; the value
        // is read with the star in the next step.
        if (bits.png8)
            word =
                *bits.png8 ? word | CQELGeometry::kFormat8Bit : word & ~CQELGeometry::kFormat8Bit;
        if (bits.png32)
            word = *bits.png32 ? word | CQELGeometry::kFormat32Bit
                               : word & ~CQELGeometry::kFormat32Bit;
        // For BMP the word is now code 8 plus the 32-bit flag left from before. The answer must
        // still be BMP, so the flag may select PNG 32 only together with the PNG code.
        EXPECT_EQ(ChoiceOfFormatWord(word, -1), c.shown) << c.choice;
        if (c.choice == kChoiceBmp)
            EXPECT_TRUE(word & CQELGeometry::kFormat32Bit);
    }
    // A code of none of the four leaves the buttons as they were.
    EXPECT_EQ(ChoiceOfFormatWord(0x40, kChoiceGif), kChoiceGif);
    // A word without a code also returns the fallback, here -1 for no button.
    EXPECT_EQ(ChoiceOfFormatWord(0, -1), -1);
    EXPECT_STREQ(ImageFormatSuffix(4), " (jpeg)");
    // 3 is not one of the codes 2, 4, 8 and 16, so the suffix is an empty string and not a null
    // pointer.
    EXPECT_STREQ(ImageFormatSuffix(3), "");
}

TEST_F(GeometrySheetTest, TheStartTakesTheGivenObjectOrTheCurrentOneOrNone) {
    CQELObject* a = Box("a", Rect("ra"));
    CQELObject* b = Box("b", Rect("rb"));
    // The current object is b, so the first case shows that a given object wins over the current
    // one, and the second that the current one is used when null is given.
    CQELDoc::SetCurrentObject(b);
    struct Case {
        CQELObject* given;
        CQELObject* preview;
        const char* title;
    };
    const Case cases[] = {
        {a, a, "Geometry Editor - ra"},
        {nullptr, b, "Geometry Editor - rb"},
    };
    for (const Case& c : cases) {
        Open(c.given);
        EXPECT_EQ(m_sheet->PreviewObject(), c.preview);
        EXPECT_EQ(m_window.title, c.title);
        EXPECT_EQ(m_sheet->Current(), c.preview->GetGeometry());
    }
    // Nothing given and nothing current: element 0, no preview, no crash.
    CQELDoc::SetCurrentObject(nullptr);
    Open(nullptr);
    EXPECT_EQ(m_sheet->PreviewObject(), nullptr);
    EXPECT_EQ(m_sheet->Current(), CQELGeometry::GetAt(0));
    m_sheet->Close(SheetClosing::kCancel, 0);
}

TEST_F(GeometrySheetTest, OpeningAndCancellingKeepsTheObjectsPlaceAndScale) {
    CQELObject* a = Box("a", Rect("ra"));
    // Moves the object away from where it was created, so a restore that put it back at a default
    // position would show up in the comparison.
    a->MoveBy(120, 45);
    const RECT before = a->GetBoundRect();
    Open(a);
    // Gives Cancel a real change to take back; the rectangle must survive the restore as well as
    // the opening.
    m_sheet->ChooseFormat(kChoiceJpg);
    m_sheet->Close(SheetClosing::kCancel, 0);
    const RECT after = a->GetBoundRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(GeometrySheetTest, CancelRestoresTheBaseValuesAndOkKeepsThem) {
    const std::pair<SheetClosing, const char*> closings[] = {{SheetClosing::kCancel, "cancelled"},
                                                             {SheetClosing::kCloseBox, "closed"},
                                                             {SheetClosing::kOk, "kept"}};
    // Each round uses a fresh geometry with its own name, since those of earlier rounds stay in
    // the list and a repeated name would clash. The close box is expected to act like Cancel.
    for (const auto& [closing, name] : closings) {
        CQELGeometry* geometry = Rect(name);
        CQELObject* object = Box("a", geometry);
        // The word and the quality are read before Open, so they are the values the backup should
        // hold.
        const DWORD word = geometry->GetFormatWord(false);
        const int quality = geometry->GetMainQuality();
        Open(object);
        m_sheet->ChooseFormat(kChoiceJpg);
        m_sheet->TypeQuality("40");
        m_sheet->ChangeCode("alt=\"x\"");
        m_sheet->Close(closing, 0);
        if (closing == SheetClosing::kOk) {
            // Only the code bits are compared after OK, which leaves the flag bits of the word
            // open. After Cancel the whole word must match.
            EXPECT_EQ(geometry->GetFormatWord(false) & CQELGeometry::kFormatCodeMask, 4u);
            EXPECT_EQ(geometry->GetMainQuality(), 40);
            EXPECT_STREQ(geometry->GetExtraImageAttributes(), "alt=\"x\"");
            EXPECT_TRUE(m_document->IsModified());
        } else {
            EXPECT_EQ(geometry->GetFormatWord(false), word);
            EXPECT_EQ(geometry->GetMainQuality(), quality);
            EXPECT_STREQ(geometry->GetExtraImageAttributes(), "");
        }
        EXPECT_STREQ(geometry->GetName(), name);
    }
}

TEST_F(GeometrySheetTest, ANameInUseIsRefusedAndTheOwnNameIsStoredAgain) {
    // This geometry sits on no object, yet its name still counts as in use.
    CQELGeometry* taken = Rect("taken");
    (void)taken;
    CQELObject* object = Box("a", Rect("mine"));
    struct Case {
        const char* typed;
        const char* stored;
        bool asked;
    };
    // The cases build on one another because they share one object. "taken" is refused and leaves
    // "mine", typing "mine" again is no clash with itself, and "new" then replaces it.
    const Case cases[] = {{"taken", "mine", true}, {"mine", "mine", false}, {"new", "new", false}};
    for (const Case& c : cases) {
        Open(object);
        // Counted after Open, so only questions caused by the typed name and ApplyChanges make the
        // difference.
        const size_t before = Asked().size();
        m_sheet->TypeName(c.typed, -1);
        m_sheet->ApplyChanges();
        EXPECT_STREQ(object->GetGeometry()->GetName(), c.stored) << c.typed;
        EXPECT_EQ(Asked().size() > before, c.asked) << c.typed;
        m_sheet->Close(SheetClosing::kOk, 0);
    }
}

TEST_F(GeometrySheetTest, CopyAndDeleteAskWithTheTypeNameAndCancelKeepsWhatTheyDid) {
    CQELGeometry* geometry = Rect("r");
    CQELObject* object = Box("a", geometry);
    // Taken after the rectangle was made, so the original is included and a successful copy gives
    // count + 1.
    const int count = CQELGeometry::GetCount();
    Open(object);
    Answer({IDNO});
    m_sheet->DuplicateGeometry();
    EXPECT_EQ(CQELGeometry::GetCount(), count);
    Answer({IDYES});
    m_sheet->DuplicateGeometry();
    ASSERT_EQ(CQELGeometry::GetCount(), count + 1);
    // After a copy the sheet edits the new geometry, and the object already uses it too.
    // DeleteGeometry below therefore removes the copy and not the original.
    CQELGeometry* copy = m_sheet->Current();
    EXPECT_NE(copy, geometry);
    EXPECT_EQ(object->GetGeometry(), copy);
    const std::vector<std::string> asked = Asked();
    // The refused attempt is recorded as well, so IDNO and IDYES together make two questions.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0],
              std::string("Duplicate the current '") + geometry->GetTypeName() + "' Geometry?");
    // Deletion is confirmed with IDOK, whereas duplication took IDYES. An answer of the wrong kind
    // would not match the question.
    Answer({IDOK});
    m_sheet->DeleteGeometry();
    EXPECT_EQ(CQELGeometry::GetCount(), count);
    m_sheet->Close(SheetClosing::kCancel, 0);
    // Cancel keeps both: the copy went again by Delete, the original stays.
    EXPECT_EQ(CQELGeometry::GetCount(), count);
}

TEST_F(GeometrySheetTest, NothingToCopyOrDeleteForAPlainGeometryOrAnEmptyProject) {
    // An object of the base class itself is what these tests call plain: the sheet opens on it but
    // offers nothing to copy or delete.
    auto* plain = new CQELGeometry();
    CQELObject* object = Box("a", plain);
    Open(object);
    m_sheet->DuplicateGeometry();
    m_sheet->DeleteGeometry();
    // The two notices are recorded like questions. Comparing the whole list also shows that
    // opening the sheet asked nothing.
    EXPECT_EQ(Asked(), (std::vector<std::string>{kNoGeometryToCopy, kNoGeometryToDelete}));
    m_sheet->Close(SheetClosing::kCancel, 0);
}

TEST_F(GeometrySheetTest, SwitchingAsksOnlyAfterChangesAndEachAnswerDoesItsPart) {
    struct Case {
        int answer;
        bool switched;
        int formatAfter; // the first geometry's format code after the switch
    };
    // Yes keeps the JPEG code 4 and switches. No puts the PNG code 2 back and switches. Cancel
    // stays on the first geometry with its unsaved JPEG code still in place.
    const Case cases[] = {{IDYES, true, 4}, {IDNO, true, 2}, {IDCANCEL, false, 4}};
    for (const Case& c : cases) {
        CQELGeometry* first = Rect("first");
        CQELGeometry* second = Rect("second");
        // Set before Open so that the backup holds PNG, which makes a restored value (2) differ
        // from an edited one (4).
        first->SetFormatWord(false, CQELGeometry::kFormatCodePNG);
        CQELObject* object = Box("a", first);
        Open(object);
        const size_t before = Asked().size();
        int index = 0;
        // The position is looked up by pointer because the list also holds element 0 and the
        // geometries of earlier rounds, so it changes from round to round.
        for (int i = 0; i < CQELGeometry::GetCount(); ++i)
            if (CQELGeometry::GetAt(i) == second)
                index = i;
        // No change yet: no question.
        m_sheet->ChooseGeometry(index);
        EXPECT_EQ(Asked().size(), before);
        ASSERT_EQ(m_sheet->Current(), second);
        int firstIndex = 0;
        for (int i = 0; i < CQELGeometry::GetCount(); ++i)
            if (CQELGeometry::GetAt(i) == first)
                firstIndex = i;
        // Going back must not ask either. The later check for exactly one new question covers this
        // step too.
        m_sheet->ChooseGeometry(firstIndex);
        m_sheet->ChooseFormat(kChoiceJpg);
        Answer({c.answer});
        m_sheet->ChooseGeometry(index);
        ASSERT_EQ(Asked().size(), before + 1);
        EXPECT_EQ(Asked().back(), kSaveBeforeSwitchQuestion);
        EXPECT_EQ(m_sheet->Current() == second, c.switched) << c.answer;
        // Read before the sheet is closed, since closing with Cancel restores the current geometry
        // and would hide the difference between the answers.
        EXPECT_EQ(first->GetFormatWord(false) & CQELGeometry::kFormatCodeMask, DWORD(c.formatAfter))
            << c.answer;
        m_sheet->Close(SheetClosing::kCancel, 0);
    }
}

TEST_F(GeometrySheetTest, UndoAfterCancelWithASwitchGivesTheObjectItsGeometryBack) {
    CQELGeometry* first = Rect("first");
    CQELGeometry* second = Rect("second");
    CQELObject* object = Box("a", first);
    CQELDoc::SetCurrentObject(object);
    Open(object);
    int index = 0;
    for (int i = 0; i < CQELGeometry::GetCount(); ++i)
        if (CQELGeometry::GetAt(i) == second)
            index = i;
    m_sheet->ChooseGeometry(index);
    m_sheet->Close(SheetClosing::kCancel, 0);
    // Cancel restores values but does not reverse the switch, so the object still uses the second
    // geometry. The undo step left by closing is the way back to the first.
    EXPECT_EQ(object->GetGeometry(), second);
    ASSERT_TRUE(CanUndo());
    CUndoResult result;
    int kind = 0;
    UndoOneStep(result, kind);
    EXPECT_EQ(object->GetGeometry(), first);
}

TEST_F(GeometrySheetTest, TheRenderingControlsAreEnabledByFormatAndKind) {
    struct Case {
        const char* what;
        bool plain;
        int choice;
        bool background;
        bool backgroundEnabled, blendEnabled, qualityEnabled, formatsEnabled, codeEnabled;
    };
    // Quality is on for JPEG alone. Render Background is off for GIF and PNG 32. Blending is off
    // for PNG 32, and also while an available Render Background is checked. GIF keeps blending
    // although its option is set, because there the background does not count.
    const Case cases[] = {
        {"png", false, kChoicePng, false, true, true, false, true, true},
        {"jpg", false, kChoiceJpg, false, true, true, true, true, true},
        {"gif leaves blending", false, kChoiceGif, true, false, true, false, true, true},
        {"png 32 takes both", false, kChoicePng32, true, false, false, false, true, true},
        {"background on blocks blending", false, kChoicePng, true, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        CQELGeometry* geometry = Rect("g");
        geometry->SetMediaOption(false, c.background ? 1 : 0);
        // Adds the export bit and keeps the rest of the word. It is set in each round, so the
        // table says nothing about a word without it.
        geometry->SetFormatWord(false,
                                geometry->GetFormatWord(false) | CQELGeometry::kFormatExportBit);
        Open(Box("a", geometry));
        m_sheet->ChooseFormat(c.choice);
        const GeometryOptionsView view = m_sheet->OptionsView();
        EXPECT_EQ(view.renderBackgroundEnabled, c.backgroundEnabled) << c.what;
        EXPECT_EQ(view.blendEnabled, c.blendEnabled) << c.what;
        EXPECT_EQ(view.qualityEnabled, c.qualityEnabled) << c.what;
        EXPECT_EQ(view.formatsEnabled, c.formatsEnabled) << c.what;
        EXPECT_EQ(view.codeEnabled, c.codeEnabled) << c.what;
        // A control that is off must also show unchecked: GIF and PNG 32 start with the option set
        // to 1 and still have to show 0.
        if (!c.backgroundEnabled)
            EXPECT_EQ(view.renderBackground, 0) << c.what;
        if (c.choice == kChoicePng32)
            EXPECT_EQ(view.blendEdges, 0) << c.what;
        m_sheet->Close(SheetClosing::kCancel, 0);
    }
    // A plain geometry: everything off, Render Background unchecked.
    auto* plain = new CQELGeometry();
    // The option is set on purpose, so the unchecked box below comes from the geometry being plain
    // and not from a default of 0.
    plain->SetMediaOption(false, 1);
    Open(Box("p", plain));
    const GeometryOptionsView view = m_sheet->OptionsView();
    // The flags are joined with "or", so a single enabled control is enough to fail the check.
    EXPECT_FALSE(view.formatsEnabled || view.codeEnabled || view.copyDeleteEnabled ||
                 view.qualityEnabled || view.renderBackgroundEnabled || view.blendEnabled);
    EXPECT_EQ(view.renderBackground, 0);
    m_sheet->Close(SheetClosing::kOk, 0);
}

TEST_F(GeometrySheetTest, TheQualityIsStoredAsTypedAndShownAs75OutsideItsRange) {
    CQELGeometry* geometry = Rect("g");
    Open(Box("a", geometry));
    // Quality can be edited for JPEG only, so the format is chosen before anything is typed.
    m_sheet->ChooseFormat(kChoiceJpg);
    struct Case {
        const char* typed;
        int stored, shown;
        bool valid;
    };
    // Storing and showing are separate. 150 is kept as 150 but shown as 75, text without a number
    // is stored as 0, and 0 itself is out of range while 100 is still valid.
    const Case cases[] = {{"40", 40, 40, true},
                          {"150", 150, 75, false},
                          {"0", 0, 75, false},
                          {"abc", 0, 75, false},
                          {"100", 100, 100, true}};
    for (const Case& c : cases) {
        m_sheet->TypeQuality(c.typed);
        EXPECT_EQ(geometry->GetMainQuality(), c.stored) << c.typed;
        EXPECT_EQ(m_sheet->OptionsView().quality, c.shown) << c.typed;
        EXPECT_EQ(m_sheet->IsQualityValid(), c.valid) << c.typed;
    }
    EXPECT_TRUE(m_sheet->IsModified());
    m_sheet->Close(SheetClosing::kCancel, 0);
}

TEST_F(GeometrySheetTest, TheComboListsEveryGeometryButElementZeroSortedAfterNoGeometry) {
    // Created out of order and with mixed case, so neither creation order nor a case-sensitive
    // sort could be relied on to give the expected list.
    Rect("zeta");
    CQELObject* object = Box("a", Rect("Alpha"));
    Rect("beta");
    Open(object);
    const GeometryOptionsView view = m_sheet->OptionsView();
    ASSERT_GE(view.entries.size(), 4u);
    EXPECT_EQ(std::string(view.entries[0]), kNoGeometryName);
    EXPECT_EQ(view.entryData[0], 0);
    // Starts by comparing entries 1 and 2. Entry 0 is the fixed "no geometry" line and takes no
    // part in the sorting.
    for (size_t i = 2; i < view.entries.size(); ++i)
        EXPECT_LE(view.entries[i - 1].CompareNoCase(view.entries[i]), 0);
    // The chosen entry is a position in the sorted list, not an index for CQELGeometry::GetAt; the
    // entry data carries a separate value for each line.
    EXPECT_EQ(std::string(view.entries[size_t(view.chosenEntry)]), "Alpha");
    m_sheet->Close(SheetClosing::kCancel, 0);
}

TEST_F(GeometrySheetTest, TheOutlineShowsRedFirstAndStoresWhatTheBoxesAndButtonsSay) {
    CQELGeometry* geometry = Rect("g");
    // Three different values, so a swap of red and blue between the COLORREF and the stored bytes
    // would be noticed.
    geometry->SetStrokeColor(RGB(10, 20, 30));
    geometry->SetStrokeWidth(3);
    Open(Box("a", geometry));
    CGeometryOutline outline(*m_sheet);
    outline.Show();
    EXPECT_EQ(outline.Values().red, 10);
    EXPECT_EQ(outline.Values().blue, 30);
    EXPECT_TRUE(outline.Values().enabled);
    // The bytes lie blue, green, red in the geometry.
    EXPECT_EQ(geometry->GetStrokeColorBytes()[0], 30);
    struct Case {
        const char *red, *green, *blue, *width;
        COLORREF colour;
        int strokeWidth;
    };
    // The second case starts from the result of the first: "x" leaves red at 200 and the empty
    // text leaves blue at 30, while green and the width take their new numbers.
    const Case cases[] = {
        {"200", "20", "30", "22", RGB(200, 20, 30), 22}, // past the track bar's 20
        {"x", "21", "", "4", RGB(200, 21, 30), 4},       // no number keeps the value
    };
    for (const Case& c : cases) {
        outline.ApplyEdits(c.red, c.green, c.blue, c.width);
        EXPECT_EQ(geometry->GetStrokeColor(), c.colour) << c.red;
        EXPECT_EQ(geometry->GetStrokeWidth(), c.strokeWidth) << c.red;
    }
    outline.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(geometry->GetStrokeColor(), RGB(1, 2, 3));
    // Having no line is expressed as a stroke width of 0; there is no separate switch to look for.
    outline.NoLine();
    EXPECT_EQ(geometry->GetStrokeWidth(), 0);
    outline.ToggleOpenEnd();
    EXPECT_TRUE(geometry->IsOpen());
    const int width = geometry->GetWidth();
    outline.StepSize(true, 1);
    EXPECT_EQ(geometry->GetWidth(), width + 1);
    EXPECT_TRUE(m_sheet->IsModified());
    // One Cancel takes back the edits, the picked colour, the removed line and the open end
    // together, since the values compared below are those from before Open.
    m_sheet->Close(SheetClosing::kCancel, 1);
    EXPECT_EQ(geometry->GetStrokeColor(), RGB(10, 20, 30));
    EXPECT_EQ(geometry->GetStrokeWidth(), 3);
    EXPECT_FALSE(geometry->IsOpen());
}

TEST_F(GeometrySheetTest, TheOutlineIsOffForAPlainGeometry) {
    Open(Box("p", new CQELGeometry()));
    CGeometryOutline outline(*m_sheet);
    outline.Show();
    EXPECT_FALSE(outline.Values().enabled);
    m_sheet->Close(SheetClosing::kCancel, 1);
}

TEST(GeometryLevelsTest, AWordPacksRedLowAndOverallHighAndUnpacksTheSame) {
    struct Case {
        int levels[4]; // red, green, blue, overall
        DWORD word;
    };
    // Red takes the lowest byte, then green, blue and overall: 1, 2, 3, 4 gives 0x04030201. The
    // last row fills the top byte, where a signed shift on the way back could yield -1 and not
    // 255.
    const Case cases[] = {
        {{127, 127, 127, 127}, 0x7F7F7F7F},
        {{1, 2, 3, 4}, 0x04030201},
        {{255, 0, 0, 0}, 0x000000FF},
        {{0, 0, 0, 255}, 0xFF000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackLevels(c.levels), c.word) << std::hex << c.word;
        int back[4] = {};
        UnpackLevels(c.word, back);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(back[channel], c.levels[channel]) << std::hex << c.word << " " << channel;
    }
}

TEST_F(GeometrySheetTest, TheEnhancePageShowsBrightnessFirstAndWritesOnlyTheChosenSet) {
    auto* sprite = new CQELSprite();
    sprite->SetSize(40, 30);
    // Four different levels, so a channel shown in the wrong place would be seen; the contrast set
    // is 127 throughout.
    sprite->SetBrightnessLevels(0x04030201);
    sprite->SetContrastLevels(0x7F7F7F7F);
    Open(Box("img", sprite));
    CGeometryLevels levels(*m_sheet);
    levels.Activate();
    EXPECT_EQ(levels.Set(), kLevelsBrightness);
    EXPECT_STREQ(levels.Label(), "Bright");
    EXPECT_EQ(levels.Shown()[kLevelRed], 1);
    EXPECT_EQ(levels.Shown()[kLevelOverall], 4);
    // Showing the page only reads the levels. It must not mark the sheet, or closing would count
    // as an edit.
    EXPECT_FALSE(m_sheet->IsModified());

    // Switching sets changes neither word.
    levels.ChooseSet(kLevelsContrast);
    EXPECT_STREQ(levels.Label(), "Contr");
    EXPECT_EQ(levels.Shown()[kLevelRed], 127);
    EXPECT_EQ(sprite->GetBrightnessLevels(), 0x04030201u);
    EXPECT_EQ(sprite->GetContrastLevels(), 0x7F7F7F7Fu);

    // The sliders write the contrast set only, and mark the sheet.
    levels.MoveSliders(10, 20, 30, 200);
    // The arguments run red, green, blue, overall. In hex 10, 20, 30 and 200 are 0A, 14, 1E and
    // C8, and with red lowest that packs to 0xC81E140A.
    EXPECT_EQ(sprite->GetContrastLevels(), 0xC81E140Au);
    EXPECT_EQ(sprite->GetBrightnessLevels(), 0x04030201u);
    EXPECT_TRUE(m_sheet->IsModified());
    levels.ChooseSet(kLevelsBrightness);
    // Green shows the brightness value 2 and not the 20 just given to contrast, so the slider
    // positions do not carry over between the sets.
    EXPECT_EQ(levels.Shown()[kLevelGreen], 2);

    // Reset: 127 in the shown boxes and in the other set too.
    levels.Reset();
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(levels.Shown()[channel], 127) << channel;
        EXPECT_EQ(levels.Level(kLevelsContrast, channel), 127) << channel;
    }
    EXPECT_EQ(sprite->GetBrightnessLevels(), CQELGeometry::kNeutralLevels);
    EXPECT_EQ(sprite->GetContrastLevels(), CQELGeometry::kNeutralLevels);
    m_sheet->Close(SheetClosing::kCancel, 2);
}

TEST_F(GeometrySheetTest, TheEnhancementSwitchIsAnImageGeometrysOnly) {
    struct Case {
        CQELGeometry* geometry;
        bool enabled;
        DWORD flagsAfterTicking;
    };
    auto* sprite = new CQELSprite();
    sprite->SetSize(40, 30);
    // The sprite is the image geometry here. For the rectangle, ticking the switch must leave its
    // flags at 0.
    const Case cases[] = {{sprite, true, CQELGeometry::kEnhancementOn}, {Rect("r"), false, 0}};
    for (const Case& c : cases) {
        Open(Box("o", c.geometry));
        CGeometryLevels levels(*m_sheet);
        levels.Activate();
        EXPECT_EQ(levels.EnhancementsEnabled(), c.enabled);
        EXPECT_FALSE(levels.DrawsPreview()) << "grey until the switch is on";
        levels.SetEnhancementsChecked(true);
        EXPECT_EQ(c.geometry->GetEnhancementFlags(), c.flagsAfterTicking);
        EXPECT_EQ(levels.EnhancementsChecked(), c.enabled);
        // The preview follows the switch: it draws once the sprite's box is ticked and stays grey
        // for the rectangle, whose tick has no effect.
        EXPECT_EQ(levels.DrawsPreview(), c.enabled);
        // Shown again, the page reads the switch back.
        levels.Activate();
        EXPECT_EQ(levels.EnhancementsChecked(), c.enabled);
        m_sheet->Close(SheetClosing::kOk, 2);
    }
}

TEST_F(GeometrySheetTest, CancelPutsTheLevelsAndTheSwitchBackAndOkKeepsThem) {
    for (const SheetClosing closing : {SheetClosing::kCancel, SheetClosing::kOk}) {
        auto* sprite = new CQELSprite();
        sprite->SetSize(40, 30);
        Open(Box("img", sprite));
        CGeometryLevels levels(*m_sheet);
        levels.Activate();
        levels.MoveSliders(200, 127, 127, 127);
        levels.SetEnhancementsChecked(true);
        m_sheet->Close(closing, 2);
        const bool kept = closing == SheetClosing::kOk;
        // Only red moved: 200 is C8 in the lowest byte and the other three stay at 7F, giving
        // 0x7F7F7FC8. A new sprite starts neutral, so that is what Cancel must return to.
        EXPECT_EQ(sprite->GetBrightnessLevels(), kept ? 0x7F7F7FC8u : CQELGeometry::kNeutralLevels);
        EXPECT_EQ(sprite->GetEnhancementFlags(), kept ? CQELGeometry::kEnhancementOn : 0u);
    }
}

TEST(GeometryRenderTest, AButtonWritesABareFormatWordAndOnlyABareWordShowsItsButton) {
    struct Case {
        int choice;
        DWORD word;
    };
    const Case cases[] = {{kRenderPng, 2}, {kRenderJpeg, 4}, {kRenderGif, 16}, {kRenderBmp, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(RenderWordOfChoice(c.choice), c.word) << c.choice;
        EXPECT_EQ(RenderChoiceOfWord(c.word, -1), c.choice) << c.word;
        // Any flag bit leaves the shown button as it was.
        EXPECT_EQ(RenderChoiceOfWord(c.word | CQELGeometry::kFormat8Bit, -1), -1) << c.word;
        // With a flag bit present the fallback comes back unchanged, whatever the code says; here
        // that is the GIF button.
        EXPECT_EQ(RenderChoiceOfWord(c.word | CQELGeometry::kFormatKeep, kRenderGif), kRenderGif);
    }
}

TEST_F(GeometrySheetTest, TheRenderPageReplacesTheWholeWordAndSetsTheSizeUnmarked) {
    CQELGeometry* geometry = Rect("r");
    Open(Box("o", geometry));
    // Set directly on the geometry after Open, so that Show meets a PNG code with flag bits.
    // Because the word is not bare, no button is shown and the choice is -1.
    geometry->SetLayoutFlags(CQELGeometry::kFormatCodePNG | CQELGeometry::kFormat32Bit |
                             CQELGeometry::kFormatExportBit);
    CGeometryRender render(*m_sheet);
    render.Show();
    EXPECT_EQ(render.Values().formatChoice, -1);
    EXPECT_EQ(render.Values().width, 40);
    EXPECT_EQ(render.Values().height, 30);
    render.ChooseFormat(kRenderJpeg);
    // The entire word is compared: the 32-bit and export bits set above must be gone, with nothing
    // but the JPEG code left.
    EXPECT_EQ(geometry->GetLayoutFlags(), CQELGeometry::kFormatCodeJPEG);
    const int background = geometry->GetMediaImageOption();
    render.ToggleRenderBackground();
    EXPECT_NE(geometry->GetMediaImageOption(), background);
    struct SizeCase {
        const char *width, *height;
        int wantWidth, wantHeight;
    };
    // The sizes carry on from row to row. "x" keeps the width of 60 while 45 is taken as the
    // height, and then "-5" and the empty text both leave 60 by 45.
    const SizeCase sizes[] = {{"60", "30", 60, 30}, {"x", "45", 60, 45}, {"-5", "", 60, 45}};
    for (const SizeCase& c : sizes) {
        render.TypeSize(c.width, c.height);
        EXPECT_EQ(geometry->GetWidth(), c.wantWidth) << c.width;
        EXPECT_EQ(geometry->GetHeight(), c.wantHeight) << c.height;
    }
    // The first argument selects the width (true) or the height (false), and the second is added
    // to it: 60 + 1 is 61 and 45 - 1 is 44.
    render.StepSize(true, 1);
    render.StepSize(false, -1);
    EXPECT_EQ(geometry->GetWidth(), 61);
    EXPECT_EQ(geometry->GetHeight(), 44);
    // Edits on this page do not mark the sheet as modified, yet Cancel still returns the width to
    // 40. The restore must therefore not depend on that mark.
    EXPECT_FALSE(m_sheet->IsModified());
    m_sheet->Close(SheetClosing::kCancel, 3);
    EXPECT_EQ(geometry->GetWidth(), 40);
}

TEST_F(GeometrySheetTest, TheSwatchPickGivesTheGeometryEachColourAndTheBoxesEveryTwelfthTick) {
    CQELGeometry* geometry = Rect("r");
    geometry->SetStrokeColor(RGB(0, 0, 0));
    Open(Box("o", geometry));
    CGeometryOutline outline(*m_sheet);
    outline.Show();
    ASSERT_TRUE(outline.BeginPick());
    EXPECT_TRUE(outline.IsPicking());
    // The fake sampler's readings, one a tick, and whether the boxes follow.
    struct Tick {
        COLORREF colour;
        bool boxes;
    };
    // The geometry is expected to take the colour on each tick. The boxes follow on the twelfth,
    // and the 14 ticks after it run past the twenty-fourth, where the unchanged colour must not
    // refresh them again.
    std::vector<Tick> ticks;
    for (int i = 0; i < 11; ++i)
        ticks.push_back({RGB(255, 0, 0), false});
    ticks.push_back({RGB(255, 0, 0), true}); // the twelfth
    for (int i = 0; i < 14; ++i)
        ticks.push_back({RGB(255, 0, 0), false}); // held still: the boxes stay
    for (size_t i = 0; i < ticks.size(); ++i) {
        // The return value says whether the boxes were updated on this tick, not whether the
        // colour was accepted.
        EXPECT_EQ(outline.SampleScreenColor(ticks[i].colour), ticks[i].boxes) << "tick " << i;
        EXPECT_EQ(geometry->GetStrokeColor(), ticks[i].colour) << "tick " << i;
    }
    // A new colour reaches the geometry at once, the boxes at the next turn.
    outline.SampleScreenColor(RGB(0, 0, 255));
    EXPECT_EQ(geometry->GetStrokeColor(), RGB(0, 0, 255));
    // Blue arrived on the twenty-seventh tick, between two turns of the boxes. Ending the pick
    // with true must bring the boxes up to date at once, which is why blue reads 255 below.
    outline.EndPick(true);
    EXPECT_FALSE(outline.IsPicking());
    EXPECT_EQ(geometry->GetStrokeColor(), RGB(0, 0, 255));
    EXPECT_EQ(outline.Values().blue, 255);
    EXPECT_TRUE(m_sheet->IsModified());

    // Not kept (Cancel, a second press): the colour from before comes back.
    ASSERT_TRUE(outline.BeginPick());
    outline.SampleScreenColor(RGB(0, 200, 0));
    EXPECT_EQ(geometry->GetStrokeColor(), RGB(0, 200, 0));
    outline.EndPick(false);
    EXPECT_EQ(geometry->GetStrokeColor(), RGB(0, 0, 255));
    // An end without a pick changes nothing.
    outline.EndPick(true);
    EXPECT_EQ(geometry->GetStrokeColor(), RGB(0, 0, 255));
    m_sheet->Close(SheetClosing::kCancel, 1);
}

TEST_F(GeometrySheetTest, APlainGeometryHasNoSwatchPick) {
    Open(Box("p", new CQELGeometry()));
    CGeometryOutline outline(*m_sheet);
    outline.Show();
    // The refusal is reported by the return value and must leave no pick running, so no EndPick is
    // needed before closing.
    EXPECT_FALSE(outline.BeginPick());
    EXPECT_FALSE(outline.IsPicking());
    m_sheet->Close(SheetClosing::kCancel, 1);
}

} // namespace
