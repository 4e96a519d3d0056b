// The Outline page's rules over the program's document: typed colours kept
// as typed and stored by their low bytes, sizes never below 0, the shape
// replaced only after the question, the rename refused on a clash, the
// size locked for groups and images, the colour dialog, Edit Vertices and
// the screen colour pick with its restoring cancel.
#include "app/editors/quickedit/OutlinePage.h"
#include "app/editors/quickedit/ObjectPage.h"
#include "app/view/EditModes.h"
#include "model/geometry/group/Group.h"
#include "model/geometry/image/Sprite.h"
#include "tests/app/editors/quickedit/QuickEditTestSupport.h"

#include <algorithm>

namespace quick_test {
namespace {

// Gives each test a selected box of 40 by 30 with a known outline, and an outline session that has
// already been filled from it.
class OutlinePageTest : public QuickEditTest {
protected:
    void SetUp() override {
        QuickEditTest::SetUp();
        m_box = Box("box", 100, 100, 40, 30);
        // Three different channel values, so that a swapped red, green or blue shows up in the
        // checks.
        m_box->GetGeometry()->SetStrokeColor(RGB(10, 20, 30));
        m_box->GetGeometry()->SetStrokeWidth(2);
        Select(m_box);
        // The shape must have its colour and thickness by now, because this call copies them into
        // the session's values.
        m_session.Refill();
    }
    // Asks the box anew at each call, so it follows the object when its shape is replaced or
    // removed.
    CQELGeometry* Shape() const { return m_box->GetGeometry(); }
    // The host notes the shapes it is told to redraw; one note or more is enough here.
    bool Redrawn(const CQELGeometry* geometry) const {
        return std::count(m_host.geometriesRedrawn.begin(), m_host.geometriesRedrawn.end(),
                          geometry) > 0;
    }

    CQuickOutlineSession m_session{m_sheet, m_host};
    CQELObject* m_box = nullptr;
};

TEST_F(OutlinePageTest, ShowsTheShapesColourThicknessSizeAndName) {
    const OutlinePageValues& values = m_session.Values();
    EXPECT_EQ(values.red, 10);
    EXPECT_EQ(values.green, 20);
    EXPECT_EQ(values.blue, 30);
    EXPECT_EQ(values.thickness, 2);
    EXPECT_EQ(values.width, 40);
    EXPECT_EQ(values.height, 30);
    EXPECT_TRUE(values.objectEnabled);
    EXPECT_TRUE(values.sizeEnabled);
    ASSERT_FALSE(m_session.Names().empty());
    EXPECT_EQ(m_session.Names()[0].text, CString(kNoGeometryEntry));
    // An entry carries its shape, so the selection can be checked by pointer instead of by name.
    EXPECT_EQ(m_session.Names()[size_t(m_session.NameSelection())].geometry, Shape());
}

TEST_F(OutlinePageTest, TypedChannelsAreStoredByTheirLowBytesWhileTheNumberStays) {
    // The number shown stays as typed while the shape gets its low byte: 300 - 256 = 44, 256 gives
    // 0 and -1 gives 255. The rows build on each other: the empty text keeps the 77 of the row
    // before it.
    const struct {
        const char* typed;
        int shown;
        int stored;
    } cases[] = {{"300", 300, 44}, {"256", 256, 0}, {"-1", -1, 255},
                 {"77", 77, 77},   {"", 77, 77},    {"12abc", 12, 12}};
    for (const auto& c : cases) {
        // The order is thickness, red, green, blue. An empty text, like a null pointer, leaves its
        // value alone, so green must still be 20.
        m_session.OnChannelEdits("", c.typed, "", "");
        EXPECT_EQ(m_session.Values().red, c.shown) << c.typed;
        EXPECT_EQ(GetRValue(Shape()->GetStrokeColor()), c.stored) << c.typed;
        EXPECT_EQ(GetGValue(Shape()->GetStrokeColor()), 20) << "an empty edit keeps its value";
    }
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_TRUE(Redrawn(Shape()));
}

TEST_F(OutlinePageTest, ThicknessIsStoredAsTyped) {
    // Unlike a channel the thickness is neither cut to a byte nor held to a range here: 40 and 0
    // are stored as they are.
    for (const auto& [typed, stored] : {std::pair{"7", 7}, {"40", 40}, {"0", 0}}) {
        m_session.OnChannelEdits(typed, nullptr, nullptr, nullptr);
        EXPECT_EQ(Shape()->GetStrokeWidth(), stored) << typed;
    }
}

TEST_F(OutlinePageTest, SlidersApplyAllFourAtOnce) {
    // The order differs from the edits: red, green, blue and then the thickness.
    m_session.OnSliders(200, 100, 50, 9);
    EXPECT_EQ(Shape()->GetStrokeColor(), RGB(200, 100, 50));
    EXPECT_EQ(Shape()->GetStrokeWidth(), 9);
    EXPECT_TRUE(Redrawn(Shape()));
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(OutlinePageTest, AChangeToASharedShapeRedrawsEveryObjectUsingIt) {
    CQELObject* twin = Box("twin", 200, 200);
    // Kept before the twin takes over the box's shape, since the pointer would be lost afterwards.
    // The test deletes it because no object uses it any more.
    CQELGeometry* own = twin->GetGeometry();
    twin->SetGeometry(Shape());
    delete own;
    // Clears what the setup may have recorded, so the single entry checked below belongs to the
    // sliders.
    m_host.geometriesRedrawn.clear();
    m_session.OnSliders(1, 2, 3, 4);
    // The redraw is asked for once and by shape, not once for each object, so the host has to find
    // the users of the shape itself.
    ASSERT_EQ(m_host.geometriesRedrawn.size(), 1u);
    EXPECT_EQ(m_host.geometriesRedrawn[0], Shape());
    EXPECT_EQ(twin->GetGeometry()->GetStrokeColor(), RGB(1, 2, 3));
}

TEST_F(OutlinePageTest, TypedSizesNeverGoBelowZeroAndSpinByOne) {
    // The rows run on the same shape, and a null or empty text keeps the other size: the third row
    // still has the width 64 set by the second. "-20" is raised to 0.
    const struct {
        const char* width;
        const char* height;
        int wantWidth;
        int wantHeight;
    } cases[] = {{"-20", nullptr, 0, 30},
                 {"64", nullptr, 64, 30},
                 {nullptr, "18", 64, 18},
                 {"", nullptr, 64, 18}};
    // The rectangle keeps a box of at least one pixel for a size of 0.
    auto stored = [](int size) { return std::max(size, 1); };
    for (const auto& c : cases) {
        m_session.OnSizeTyped(c.width, c.height);
        EXPECT_EQ(m_session.Values().width, c.wantWidth);
        EXPECT_EQ(m_session.Values().height, c.wantHeight);
        EXPECT_EQ(Shape()->GetWidth(), stored(c.wantWidth));
        EXPECT_EQ(Shape()->GetHeight(), stored(c.wantHeight));
    }
    // The first argument picks the size, false for the width and true for the height; the second
    // is the direction.
    EXPECT_TRUE(m_session.OnSizeSpin(false, 1));
    EXPECT_EQ(Shape()->GetWidth(), 65);
    m_session.OnSizeTyped("0", nullptr);
    // At 0 a step down changes nothing but is still accepted.
    EXPECT_TRUE(m_session.OnSizeSpin(false, -1));
    EXPECT_EQ(m_session.Values().width, 0);
    EXPECT_TRUE(m_session.OnSizeSpin(true, -1));
    EXPECT_EQ(Shape()->GetHeight(), 17);
    // An odd count would mean that one of the two repaints is missing, which would leave traces of
    // the old outline on the screen.
    EXPECT_EQ(std::count(m_host.invalidated.begin(), m_host.invalidated.end(), m_box) % 2, 0)
        << "the area before and after each resize";
}

TEST_F(OutlinePageTest, NoGeometryChosenWithYesLeavesTheObjectWithoutOneAndTheSizeOff) {
    m_ui->QueueAnswer(IDNO);
    // Entry 0 stands for no geometry. Choosing it asks first, and with No neither the shape nor
    // the document changes.
    m_session.ChooseName(0);
    EXPECT_NE(m_box->GetGeometry(), nullptr) << "No keeps the shape";
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text, CString(kReplaceGeometryQuestion));
    EXPECT_FALSE(m_document->IsModified());

    m_ui->QueueAnswer(IDYES);
    m_session.ChooseName(0);
    EXPECT_EQ(m_box->GetGeometry(), nullptr);
    EXPECT_EQ(m_session.Shown(), nullptr);
    EXPECT_FALSE(m_session.Values().sizeEnabled);
    // The size falls to 0 and is locked because there is no shape to measure, while the object's
    // own controls stay on.
    EXPECT_EQ(m_session.Values().width, 0);
    EXPECT_TRUE(m_session.Values().objectEnabled);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(OutlinePageTest, ChoosingAnotherShapeGivesItToTheObject) {
    CQELObject* other = Box("other", 300, 300, 80, 60);
    // The second box was made after the setup filled the list, so its shape appears only after
    // another Refill.
    m_session.Refill();
    int entry = 0;
    for (size_t index = 0; index < m_session.Names().size(); ++index)
        if (m_session.Names()[index].geometry == other->GetGeometry())
            entry = int(index);
    // Entry 0 is the one for no geometry, so a 0 left over from the search means the shape was not
    // found.
    ASSERT_GT(entry, 0);
    m_ui->QueueAnswer(IDYES);
    m_session.ChooseName(entry);
    // The object gets the very same shape, not a copy, so from here on both boxes share it.
    EXPECT_EQ(m_box->GetGeometry(), other->GetGeometry());
    EXPECT_EQ(m_session.Values().width, 80);
    EXPECT_EQ(m_session.NameSelection(), entry);
}

TEST_F(OutlinePageTest, ARenameOntoAnotherShapesNameIsRefusedAndItsOwnIsAccepted) {
    CQELObject* other = Box("other", 300, 300);
    other->GetGeometry()->SetName("taken");
    Shape()->SetName("mine");
    // The rows run in order on one shape. Its own name is no clash, so "mine" is accepted although
    // a shape with that name exists.
    const struct {
        const char* typed;
        bool accepted;
        const char* kept;
    } cases[] = {{"taken", false, "mine"}, {"mine", true, "mine"}, {"fresh", true, "fresh"}};
    for (const auto& c : cases) {
        m_session.NameTyped();
        EXPECT_EQ(m_session.CommitName(c.typed), c.accepted) << c.typed;
        EXPECT_EQ(CString(Shape()->GetName()), CString(c.kept)) << c.typed;
        // After a refusal the typed name still counts as uncommitted; an accepted one clears the
        // flag.
        EXPECT_EQ(m_session.NameEdited(), !c.accepted) << "a refusal keeps the flag";
    }
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text, CString(kGeometryNameInUse));
    // Three commits and two refreshes, as many as there were accepted names.
    EXPECT_EQ(m_host.refreshes, 2);
}

TEST_F(OutlinePageTest, GroupsImagesAndTheOneLayoutVariantsLockTheSize) {
    CQELGeometry* group = nullptr;
    auto* grouped = new CQELObject(&group, nullptr);
    m_page->AddObject(grouped);
    auto* picture = new CQELObject();
    picture->SetGeometry(new CQELSprite());
    m_page->AddObject(picture);
    // Two separate reasons lock the size: the kind of shape, even in the layout for both, and a
    // layout restricted to one variant, even for a plain box.
    const struct {
        CQELObject* object;
        int layout;
        bool sizeEnabled;
    } cases[] = {{m_box, kLayoutBoth, true},
                 {grouped, kLayoutBoth, false},
                 {picture, kLayoutBoth, false},
                 {m_box, kLayoutDesktopOnly, false},
                 {m_box, kLayoutMobileOnly, false}};
    for (const auto& c : cases) {
        // Changes the low three bits, which hold the variant, and leaves the rest of the shared
        // word alone.
        CQELMain::SetLayoutWord((CQELMain::GetLayoutWord() & ~DWORD(0x7)) | DWORD(c.layout));
        Select(c.object);
        m_session.ShowGeometry();
        EXPECT_EQ(m_session.Values().sizeEnabled, c.sizeEnabled)
            << c.object->GetName() << " in layout " << c.layout;
        // The page must agree with the object's own answer, or it would offer a size that the
        // object refuses.
        EXPECT_EQ(c.object->CanEditSize() != 0, c.sizeEnabled);
    }
}

TEST_F(OutlinePageTest, WithoutAnObjectEverythingButHelpIsOff) {
    m_sheet.SetCurrent(nullptr);
    m_session.ShowGeometry();
    EXPECT_EQ(m_session.Shown(), nullptr);
    EXPECT_FALSE(m_session.Values().objectEnabled);
    EXPECT_FALSE(m_session.Values().sizeEnabled);
    EXPECT_EQ(m_session.NameSelection(), 0);
    // A pick needs a shape to write to, so it does not start.
    EXPECT_FALSE(m_session.BeginPick()) << "nothing to colour";
}

TEST_F(OutlinePageTest, TheColourDialogStartsFromTheChannelsAndOnlyOkSetsTheColour) {
    // The edit goes on showing 300, but the dialog has to start from a real colour, so it gets the
    // stored low byte 44.
    m_session.OnChannelEdits(nullptr, "300", nullptr, nullptr);
    // No chosen colour means that the dialog was cancelled: the call returns false and the stroke
    // colour stays.
    m_host.chosen.reset();
    EXPECT_FALSE(m_session.ChooseColor());
    ASSERT_EQ(m_host.dialogStarts.size(), 1u);
    EXPECT_EQ(m_host.dialogStarts[0], RGB(44, 20, 30));
    EXPECT_EQ(Shape()->GetStrokeColor(), RGB(44, 20, 30));
    m_host.chosen = RGB(1, 128, 255);
    EXPECT_TRUE(m_session.ChooseColor());
    EXPECT_EQ(Shape()->GetStrokeColor(), RGB(1, 128, 255));
    EXPECT_EQ(m_session.Values().red, 1);
    EXPECT_EQ(m_session.Values().blue, 255);
}

TEST_F(OutlinePageTest, EditVerticesEndsVertexEditingOrStartsIt) {
    m_host.editMode = kModeVertices;
    // Drops modes the view recorded earlier, so the last entry comes from EditVertices.
    m_view.modes.clear();
    m_session.EditVertices();
    ASSERT_FALSE(m_view.modes.empty());
    EXPECT_EQ(m_view.modes.back(), kEditModeSelect);
    // The view merely records the mode it is given, so the host's answer is changed here before
    // the second call.
    m_host.editMode = kEditModeSelect;
    m_session.EditVertices();
    EXPECT_EQ(m_view.modes.back(), kModeVertices);
}

TEST_F(OutlinePageTest, APickColoursTheShapeAtOnceAndTheEditsEveryTwelfthTick) {
    ASSERT_TRUE(m_session.BeginPick());
    // The tick counter is the process's: ticks run until the first refresh.
    int ticks = 0;
    // PickTick returns true on the tick that also refreshes the edits. Stopping there puts the
    // counter at a known point, so the 24 ticks below start a fresh round of twelve. The limit of
    // 20 keeps the loop from running on if no refresh comes.
    while (!m_session.PickTick(RGB(250, 0, 0)) && ticks < 20)
        ++ticks;
    ASSERT_LT(ticks, 20);
    EXPECT_EQ(Shape()->GetStrokeColor(), RGB(250, 0, 0));
    EXPECT_EQ(m_session.Values().red, 250);
    std::vector<bool> refreshed;
    for (int tick = 0; tick < 24; ++tick)
        refreshed.push_back(m_session.PickTick(RGB(0, 0, 250 - tick)));
    EXPECT_EQ(Shape()->GetStrokeColor(), RGB(0, 0, 250 - 23)) << "each tick writes the shape";
    std::vector<bool> expected(24, false);
    // Counted from 0, the twelfth and the twenty-fourth tick are 11 and 23.
    expected[11] = expected[23] = true;
    EXPECT_EQ(refreshed, expected);
    // True accepts the pick: the last colour stays and the edits show it.
    m_session.EndPick(true);
    EXPECT_FALSE(m_session.IsPicking());
    EXPECT_EQ(Shape()->GetStrokeColor(), RGB(0, 0, 227));
    EXPECT_EQ(m_session.Values().blue, 227);
}

TEST_F(OutlinePageTest, CancellingAPickPutsTheColourBackAndKeepsTheSheet) {
    ASSERT_TRUE(m_session.BeginPick());
    m_session.PickTick(RGB(9, 9, 9));
    EXPECT_EQ(Shape()->GetStrokeColor(), RGB(9, 9, 9));
    // The answer is false because Escape was used up by the pick. The colour from before BeginPick
    // returns to both the shape and the edits.
    EXPECT_FALSE(m_session.QueryCancel()) << "the first Escape ends the pick";
    EXPECT_EQ(Shape()->GetStrokeColor(), RGB(10, 20, 30));
    EXPECT_EQ(m_session.Values().red, 10);
    EXPECT_TRUE(m_session.QueryCancel()) << "the second lets the sheet close";
    // A new press while a pick runs ends the old one, restoring.
    ASSERT_TRUE(m_session.BeginPick());
    m_session.PickTick(RGB(9, 9, 9));
    // The running pick is cancelled before the new one starts. Otherwise the new pick would
    // remember 9, 9, 9 as the colour to restore.
    ASSERT_TRUE(m_session.BeginPick());
    EXPECT_EQ(Shape()->GetStrokeColor(), RGB(10, 20, 30));
    // Ends the second pick by restoring, so none is left running when the fixture is taken down.
    m_session.EndPick(false);
}

TEST(OutlinePageTips, TheTipsAreThePagesOwn) {
    const struct {
        int id;
        const char* text;
    } cases[] = {{kIdEditVertices, "Edit Vertces"},
                 {kIdOutlineEditRed, "Outline Color (Red Component)"},
                 {kIdOutlineSliderThick, "Outline Thickness"},
                 {kIdSpinGeometryHeight, "Geometry Width"},
                 {kCmdHelp, "Quick Editor (Geometry) Help"},
                 {kIdOutlineColor, ""}};
    // The id is printed on a failure, since the rows have no names. An id without a tip gives an
    // empty text.
    for (const auto& c : cases)
        EXPECT_EQ(OutlinePageTip(c.id), CString(c.text)) << c.id;
}

} // namespace
} // namespace quick_test
