// The Shading page's rules over the program's document: which entry the
// channels edit, the fill kinds and their colour counts, Flip, new
// shadings offered before any change, image adjustments with the lock, the
// name box, the rename, the current shading and the screen colour pick.
#include "app/editors/quickedit/ShadingPage.h"
#include "app/editors/quickedit/ObjectPage.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/image/Sprite.h"
#include "tests/app/editors/quickedit/QuickEditTestSupport.h"

#include <algorithm>

namespace quick_test {
namespace {

// Red is the low byte and blue the third. In a shading's entry the top byte holds the
// transparency, so 0x40102030 reads as red 0x30, green 0x20, blue 0x10 and transparency 0x40.
constexpr DWORD kRed = 0x000000FF;
constexpr DWORD kBlue = 0x00FF0000;

// Each test starts on a box with a two-entry linear shading whose eight channel bytes all differ,
// so a mixed-up channel or entry shows at once. The shading is attached before Select and Refill,
// since the session takes what it shows from the sheet's current object.
class ShadingPageTest : public QuickEditTest {
protected:
    void SetUp() override {
        QuickEditTest::SetUp();
        m_box = Box("box", 100, 100);
        m_shading = new CQELAttribute();
        m_shading->SetKind(CQELAttribute::kFillLinear);
        m_shading->SetColor(0, 0x40102030);
        m_shading->SetColor(1, 0x80405060);
        m_box->SetAttribute(m_shading);
        Select(m_box);
        m_session.Refill();
    }
    int Channel(ShadingChannel channel) const { return m_session.Values().channels[int(channel)]; }
    // An image object, current, its page shown afresh.
    CQELObject* Picture() {
        // The session does not follow the sheet by itself here: after the picture is made current,
        // Refill is what switches the page to image mode.
        auto* picture = new CQELObject();
        picture->SetGeometry(new CQELSprite());
        m_page->AddObject(picture);
        Select(picture);
        m_session.Refill();
        return picture;
    }

    CQuickShadingSession m_session{m_sheet, m_host};
    CQELObject* m_box = nullptr;
    CQELAttribute* m_shading = nullptr;
};

TEST_F(ShadingPageTest, ShowsTheFirstEntryOfAGradientAndMakesItTheCurrentShading) {
    const ShadingPageValues& values = m_session.Values();
    EXPECT_EQ(values.kindRadio, 1);
    EXPECT_EQ(values.colorIndex, 0);
    EXPECT_EQ(Channel(ShadingChannel::kRed), 0x30);
    EXPECT_EQ(Channel(ShadingChannel::kGreen), 0x20);
    EXPECT_EQ(Channel(ShadingChannel::kBlue), 0x10);
    EXPECT_EQ(Channel(ShadingChannel::kTransparency), 0x40);
    // The captions run against the indices: the first button, which edits entry 0, reads " 2 ",
    // and the second, which edits entry 1, reads " 1 ".
    EXPECT_EQ(values.firstCaption, CString(" 2 "));
    EXPECT_EQ(values.secondCaption, CString(" 1 "));
    EXPECT_EQ(values.pickCaption, CString("Pick"));
    EXPECT_TRUE(values.secondEnabled);
    EXPECT_EQ(m_document->GetCurrentShading(), m_shading);
    // Row 0 of the name box is the entry for no shading, so real shadings start at row 1.
    EXPECT_EQ(m_session.Names()[0].text, CString(kNoShadingEntry));
    EXPECT_EQ(m_session.Names()[size_t(m_session.NameSelection())].shading, m_shading);
}

TEST_F(ShadingPageTest, TheSecondButtonEditsEntryOneAndTheFirstBringsEntryZeroBack) {
    m_session.ChooseSecondColor();
    EXPECT_EQ(m_session.Values().colorIndex, 1);
    EXPECT_EQ(Channel(ShadingChannel::kRed), 0x60);
    // 200 is 0xC8 and replaces only the low byte of the entry being edited: 0x80405060 becomes
    // 0x804050C8. The last argument says whether the drag has ended.
    m_session.OnSlider(ShadingChannel::kRed, 200, false);
    EXPECT_EQ(m_shading->GetColor(1), DWORD(0x804050C8));
    EXPECT_EQ(m_shading->GetColor(0), DWORD(0x40102030)) << "entry 0 untouched";
    m_session.ChooseFirstColor();
    EXPECT_EQ(m_session.Values().colorIndex, 0);
    EXPECT_EQ(Channel(ShadingChannel::kRed), 0x30);
    EXPECT_TRUE(m_document->IsModified());
}

// The rows run on one shading, one after another. Going flat, then linear again at the end shows
// that the flat kind merely disables the second button: the second entry keeps 0x80405060
// throughout and is there again when a gradient returns.
TEST_F(ShadingPageTest, KindsSetTheirFillAndColourCountAndFlatThenLinKeepsEntryOne) {
    const struct {
        int radio;
        int32_t kind;
        int radioShown;
        bool secondEnabled;
    } cases[] = {
        {0, CQELAttribute::kFillFlat, 0, false},    {1, CQELAttribute::kFillLinear, 1, true},
        {2, CQELAttribute::kFillCylinder, 2, true}, {3, CQELAttribute::kFillRadial, 3, true},
        {0, CQELAttribute::kFillFlat, 0, false},    {1, CQELAttribute::kFillLinear, 1, true}};
    for (const auto& c : cases) {
        m_session.ChooseKind(c.radio);
        EXPECT_EQ(m_shading->GetKind(), c.kind) << c.radio;
        EXPECT_EQ(m_shading->GetStopCount(), 2) << "a shading keeps two entries";
        EXPECT_EQ(m_session.Values().kindRadio, c.radioShown);
        EXPECT_EQ(m_session.Values().secondEnabled, c.secondEnabled);
        EXPECT_EQ(m_shading->GetColor(1), DWORD(0x80405060)) << c.radio;
    }
    // " 1 " on a flat shading: the flat kind sends the index back to 0.
    m_session.ChooseKind(0);
    m_session.ChooseSecondColor();
    EXPECT_EQ(m_session.Values().colorIndex, 0);
}

TEST_F(ShadingPageTest, FlipExchangesTheEntriesWholeWithTheirTransparency) {
    // Both entries are written straight to the shading, without a Refill. Flip must therefore
    // exchange what the shading holds and not the values shown earlier, then show entry 0 again:
    // blue 0xFF and transparency 0x22.
    m_shading->SetColor(0, 0x11000000 | kRed);
    m_shading->SetColor(1, 0x22000000 | kBlue);
    m_session.Flip();
    EXPECT_EQ(m_shading->GetColor(0), DWORD(0x22000000 | kBlue));
    EXPECT_EQ(m_shading->GetColor(1), DWORD(0x11000000 | kRed));
    EXPECT_EQ(Channel(ShadingChannel::kBlue), 0xFF);
    EXPECT_EQ(Channel(ShadingChannel::kTransparency), 0x22);
}

// Each row works on what the previous one left. 300 is 0x12C and stores 0x2C while the page goes
// on showing 300; -1 stores 0xFF. An empty text leaves its channel alone, so the third row keeps
// red at 0xFF and changes only the transparency to 0x80. 256 has a low byte of 0 and makes the
// transparency 0x00.
TEST_F(ShadingPageTest, TypedChannelsAreStoredByTheirLowBytesAndRedrawAtOnce) {
    const struct {
        const char* red;
        const char* transparency;
        int shownRed;
        DWORD stored;
    } cases[] = {{"300", "", 300, 0x4010202C},
                 {"-1", "", -1, 0x401020FF},
                 {"", "128", -1, 0x801020FF},
                 {"5", "256", 5, 0x00102005}};
    for (const auto& c : cases) {
        m_host.shadingsRedrawn.clear();
        m_session.OnChannelEdits(c.red, "", "", c.transparency);
        EXPECT_EQ(Channel(ShadingChannel::kRed), c.shownRed) << c.red;
        EXPECT_EQ(m_shading->GetColor(0), c.stored) << c.red << " " << c.transparency;
        EXPECT_EQ(m_host.shadingsRedrawn, std::vector<CQELAttribute*>{m_shading});
    }
}

TEST_F(ShadingPageTest, ASliderRedrawsTheObjectsOnlyAtTheEndOfTheDrag) {
    m_host.shadingsRedrawn.clear();
    for (int position : {10, 20, 30})
        m_session.OnSlider(ShadingChannel::kTransparency, position, false);
    EXPECT_TRUE(m_host.shadingsRedrawn.empty());
    EXPECT_EQ(m_shading->GetColor(0) >> 24, 30u) << "the shading follows every step";
    // The position is the same 30 as in the last step, yet the objects are redrawn: the end of the
    // drag triggers it, not a changed value.
    m_session.OnSlider(ShadingChannel::kTransparency, 30, true);
    EXPECT_EQ(m_host.shadingsRedrawn, std::vector<CQELAttribute*>{m_shading});
}

TEST_F(ShadingPageTest, EveryChangeWithoutAShadingFirstOffersOne) {
    m_box->SetAttribute(nullptr);
    // The attribute was taken away behind the session's back, so the page has to be shown again
    // before Shown() becomes null.
    m_session.ShowShading();
    ASSERT_EQ(m_session.Shown(), nullptr);
    EXPECT_EQ(m_session.Values().kindRadio, 0);
    const int before = CQELAttribute::GetCount();
    // The object has no shading, so the new one comes without a question.
    m_session.OnSlider(ShadingChannel::kRed, 90, true);
    ASSERT_NE(m_session.Shown(), nullptr);
    EXPECT_EQ(m_box->GetAttribute(), m_session.Shown());
    EXPECT_EQ(CQELAttribute::GetCount(), before + 1);
    EXPECT_EQ(m_session.Shown()->GetColor(0) & 0xFF, 90u);
    // The mask leaves out the top byte, so nothing is claimed here about the new entry's
    // transparency.
    EXPECT_EQ(m_session.Shown()->GetColor(1) & 0xFFFFFF, 0u) << "entry 1 black";
    EXPECT_TRUE(m_ui->Questions().empty());

    // With a shading the new-shading button asks first.
    CQELAttribute* made = m_session.Shown();
    // Answers must be queued before the call that asks. A No makes CreateShading return false and
    // leaves the box with the shading it had.
    m_ui->QueueAnswer(IDNO);
    EXPECT_FALSE(m_session.CreateShading());
    EXPECT_EQ(m_box->GetAttribute(), made);
    ASSERT_EQ(m_ui->Questions().size(), 1u);
    EXPECT_EQ(m_ui->Questions()[0].text, CString(kReplaceShadingQuestion));
}

TEST_F(ShadingPageTest, ANewShadingWithoutAnObjectIsListedEverywhere) {
    // With no current object there is nothing to attach a new shading to, so CreateShading asks a
    // different question first. One queued answer serves each call: the No makes nothing, the Yes
    // makes a shading that no object uses.
    m_sheet.SetCurrent(nullptr);
    m_session.ShowShading();
    m_ui->QueueAnswer(IDNO);
    EXPECT_FALSE(m_session.CreateShading());
    m_ui->QueueAnswer(IDYES);
    ASSERT_TRUE(m_session.CreateShading());
    CQELAttribute* unattached = m_session.Shown();
    ASSERT_NE(unattached, nullptr);
    EXPECT_EQ(m_ui->Questions().back().text, CString(kUnattachedShadingQuestion));
    EXPECT_EQ(CountAttributeUsers(unattached), 0);
    // Another page's name box lists it too.
    Select(m_box);
    // A second session on the same sheet has seen none of this, so finding the shading in its list
    // proves that names are gathered from the program's shadings and not from what one session
    // created.
    CQuickShadingSession other(m_sheet, m_host);
    other.Refill();
    EXPECT_TRUE(
        std::any_of(other.Names().begin(), other.Names().end(), [&](const ShadingNameEntry& entry) {
            return entry.shading == unattached && entry.text == unattached->GetName();
        }));
}

TEST_F(ShadingPageTest, ChoosingAShadingAttachesItAndNoShadingTakesItAway) {
    // Constructing the shading is enough for it to be listed at the next Refill; it is attached to
    // no object yet.
    auto* other = new CQELAttribute();
    m_session.Refill();
    // 0 doubles as "not found", because row 0 is the entry for no shading. The assertion below
    // thus stops the test if the new shading is missing from the list.
    int entry = 0;
    for (size_t index = 0; index < m_session.Names().size(); ++index)
        if (m_session.Names()[index].shading == other)
            entry = int(index);
    ASSERT_GT(entry, 0);
    // The box already has a shading, but choosing another by name replaces it without the question
    // that CreateShading asks.
    m_session.ChooseName(entry);
    EXPECT_EQ(m_box->GetAttribute(), other);
    EXPECT_TRUE(m_ui->Questions().empty()) << "no question";
    EXPECT_EQ(m_document->GetCurrentShading(), other);
    m_session.ChooseName(0);
    EXPECT_EQ(m_box->GetAttribute(), nullptr);
    EXPECT_EQ(m_session.Shown(), nullptr);
    EXPECT_EQ(m_document->GetCurrentShading(), nullptr);
    EXPECT_TRUE(m_document->IsModified());
}

// A name is cut to 13 characters: "a-very-long-shading-name" is stored as "a-very-long-s". The
// third row then types exactly that name and is accepted, so a shading does not clash with itself.
// A null `stored` means the old name has to survive.
TEST_F(ShadingPageTest, ARenameIsCutRefusedOnAClashAndMarksNothingModified) {
    auto* other = new CQELAttribute();
    other->SetName("taken");
    const struct {
        const char* typed;
        bool accepted;
        const char* stored;
    } cases[] = {{"taken", false, nullptr},
                 {"a-very-long-shading-name", true, "a-very-long-s"},
                 {"a-very-long-s", true, "a-very-long-s"}};
    for (const auto& c : cases) {
        const CString before = m_shading->GetName();
        m_session.NameTyped();
        EXPECT_EQ(m_session.CommitName(c.typed), c.accepted) << c.typed;
        EXPECT_EQ(CString(m_shading->GetName()), c.stored ? CString(c.stored) : before);
    }
    EXPECT_EQ(m_ui->Questions().front().text, CString(kShadingNameInUse));
    // Two renames were accepted by now, and still the change flag set to FALSE in the fixture must
    // not have been raised.
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(ShadingPageTest, ANewShadingOfAnImageIsAnAdjustmentWithEveryChannelAtZero) {
    CQELObject* picture = Picture();
    EXPECT_TRUE(m_session.Values().imageMode);
    EXPECT_EQ(m_session.Values().firstCaption, CString("Brt"));
    EXPECT_EQ(m_session.Values().secondCaption, CString("Cnt"));
    EXPECT_EQ(m_session.Values().pickCaption, CString("Lock"));
    // No answer is queued, as a picture without a shading gets one without being asked.
    ASSERT_TRUE(m_session.CreateShading());
    EXPECT_EQ(m_session.Values().kindRadio, kKindRadioNone);
    CQELAttribute* adjustment = picture->GetAttribute();
    ASSERT_NE(adjustment, nullptr);
    EXPECT_EQ(adjustment->GetKind(), CQELAttribute::kFillTransparency);
    for (int entry = 0; entry < 2; ++entry) {
        // 0x7F is the neutral point of an adjustment: a channel shows its stored byte less 127, so
        // 0x7F shows as 0.
        EXPECT_EQ(adjustment->GetColor(entry) & 0xFFFFFF, 0x7F7F7Fu);
        // The channels show one entry at a time. Entry 0 is read as it stands, and the session has
        // to move to entry 1 before the second round reads it.
        if (entry == 1)
            m_session.ChooseSecondColor();
        for (ShadingChannel channel :
             {ShadingChannel::kRed, ShadingChannel::kGreen, ShadingChannel::kBlue})
            EXPECT_EQ(Channel(channel), 0) << "entry " << entry;
    }
    EXPECT_EQ(m_session.Values().colorIndex, 1) << "Cnt works on an adjustment";
    EXPECT_TRUE(m_session.Values().secondEnabled);
}

TEST_F(ShadingPageTest, TheLockMovesTheChannelsTogetherUpToTheirLimit) {
    CQELObject* picture = Picture();
    ASSERT_TRUE(m_session.CreateShading());
    // Green is raised before locking so that it starts close to its limit, while red and blue stay
    // at 0.
    m_session.OnSlider(ShadingChannel::kGreen, 120, false);
    EXPECT_EQ(Channel(ShadingChannel::kRed), 0) << "not locked yet";
    // On an image this button toggles the lock; on an ordinary shading the same call opens the
    // colour dialog.
    m_session.PickOrLock();
    EXPECT_TRUE(m_session.Values().locked);
    // The lock passes on the change, not the position. Red goes from 0 to 10, so blue gains 10 and
    // green would reach 130 but stops at 127.
    m_session.OnSlider(ShadingChannel::kRed, 10, false);
    EXPECT_EQ(Channel(ShadingChannel::kRed), 10);
    EXPECT_EQ(Channel(ShadingChannel::kGreen), 127) << "+10 stops at 127";
    EXPECT_EQ(Channel(ShadingChannel::kBlue), 10);
    // Stored bytes are the shown values plus 127: 10 gives 0x89 for red and blue, and 127 gives
    // 0xFE for green.
    EXPECT_EQ(picture->GetAttribute()->GetColor(0) & 0xFFFFFF, 0x89FE89u);
    // The transparency is not tied, and both entries keep one.
    m_session.OnSlider(ShadingChannel::kTransparency, 60, true);
    EXPECT_EQ(Channel(ShadingChannel::kRed), 10);
    EXPECT_EQ(picture->GetAttribute()->GetColor(0) >> 24, 60u);
    EXPECT_EQ(picture->GetAttribute()->GetColor(1) >> 24, 60u);
    m_session.PickOrLock();
    // Red drops by 10 with the lock off; blue staying at 10 shows that the channels are no longer
    // tied.
    m_session.OnSlider(ShadingChannel::kRed, 0, false);
    EXPECT_EQ(Channel(ShadingChannel::kBlue), 10) << "unlocked";
}

TEST_F(ShadingPageTest, TheColourDialogSetsTheEntryAndKeepsItsTransparency) {
    m_host.chosen = RGB(1, 2, 3);
    m_session.PickOrLock();
    ASSERT_EQ(m_host.dialogStarts.size(), 1u);
    // The dialog starts from the entry's colour without its transparency byte. The chosen RGB(1,
    // 2, 3) is 0x030201, and the entry's own 0x40 is kept above it.
    EXPECT_EQ(m_host.dialogStarts[0], RGB(0x30, 0x20, 0x10));
    EXPECT_EQ(m_shading->GetColor(0), DWORD(0x40030201));
    // An empty `chosen` makes the host cancel the dialog, which must leave the entry as the first
    // pick set it.
    m_host.chosen.reset();
    m_session.PickOrLock();
    EXPECT_EQ(m_shading->GetColor(0), DWORD(0x40030201));
}

TEST_F(ShadingPageTest, APickFollowsEveryTickAndTheEditsOnTheTickAfterSixteen) {
    m_session.ChooseSecondColor();
    ASSERT_TRUE(m_session.BeginPick());
    int ticks = 0;
    // PickTick returns true on the ticks that rewrite the edits. The loop runs up to such a tick
    // so that the counting below starts at a known point; the limit of 40 keeps a pick that never
    // reports one from hanging the test.
    while (!m_session.PickTick(RGB(1, 1, 1)) && ticks < 40)
        ++ticks;
    ASSERT_LT(ticks, 40);
    std::vector<bool> rewritten;
    for (int tick = 0; tick < 34; ++tick) {
        // The colour is the tick number in red, so each tick has its own value to look for in
        // entry 1, below the unchanged transparency 0x80.
        rewritten.push_back(m_session.PickTick(RGB(tick, 0, 0)));
        EXPECT_EQ(m_shading->GetColor(1), DWORD(0x80000000 | tick)) << "entry 1 at once";
    }
    std::vector<bool> expected(34, false);
    // Counted from a rewriting tick, sixteen pass without one and the seventeenth rewrites:
    // indices 16 and 33. The last tick is such a one, which is why the red channel shows 33
    // afterwards.
    expected[16] = expected[33] = true;
    EXPECT_EQ(rewritten, expected);
    EXPECT_EQ(Channel(ShadingChannel::kRed), 33);
    // The first cancel is used up by the running pick: it ends the pick, brings back the entry as
    // it was at BeginPick and refuses to close. With no pick left, the second one lets the sheet
    // close.
    EXPECT_FALSE(m_session.QueryCancel());
    EXPECT_EQ(m_shading->GetColor(1), DWORD(0x80405060)) << "the cancel restores";
    EXPECT_EQ(Channel(ShadingChannel::kRed), 0x60);
    EXPECT_TRUE(m_session.QueryCancel());
}

// Needs no document or fixture, because the tip depends only on the control's id, the image mode
// and the lock. The pick button has three tips: one for an ordinary shading and, on an image, one
// for each state of the lock.
TEST(ShadingPageTips, TheTipsFollowTheMode) {
    const struct {
        int id;
        bool imageMode;
        bool locked;
        const char* text;
    } cases[] = {
        {kIdFirstColor, false, false, "Select First Shading Color"},
        {kIdFirstColor, true, false, "Select Brightness Adjustment"},
        {kIdSecondColor, true, false, "Select Contrast Adjustment"},
        {kIdShadingEditRed, false, false, "Adjust Red Component)"},
        {kIdShadingSliderBlue, false, false, "Adjust Blue Component)"},
        {kIdPickOrLock, false, false, "Pick a color with the color selector dialog"},
        {kIdPickOrLock, true, true,
         "Unlock. Allow Red Green or Blue brightness/contrast "
         "adjustments"},
        {kIdPickOrLock, true, false, "Lock the color sliders together"},
        {kIdFlipColors, true, false, ""},
        {kIdFlipColors, false, false, "Exchange Color 1 with Color 2"},
        {kCmdHelp, false, false, "Quick Editor (Shading) Help"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShadingPageTip(c.id, c.imageMode, c.locked), CString(c.text)) << c.id;
}

} // namespace
} // namespace quick_test
