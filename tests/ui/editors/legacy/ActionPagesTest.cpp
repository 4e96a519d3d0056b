// The action editor's Paths, Transforms and Components pages over a working
// copy: the direction table, mouse following, the key-frame questions and
// what the view is told, the path object list; the amounts with their High
// ranges, the rates of a motion without path length, the shading lists and
// the nested shading editor; the direction images of one action and of a
// selection.
#include "app/editors/legacy/action/ActionComponents.h"
#include "app/editors/legacy/action/ActionPaths.h"
#include "app/editors/legacy/action/ActionSheet.h"
#include "app/editors/legacy/action/ActionTransforms.h"
#include "app/editors/legacy/shading/ShadingSheet.h"
#include "document/QELDoc.h"
#include "imaging/Image.h"
#include "imaging/QELDib.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the window around the sheet. Each notice does nothing, so the tests drive a page
// through its own methods and read the outcome from Shown() or from the sheet's working copy.
class QuietActionWindow : public CActionSheetWindow {
public:
    void SetSheetTitle(const char*) override {}
    void RefreshActivePage() override {}
    void FillNameList() override {}
    void CloseSheet(int) override {}
};

// The nested shading editor as a user answers it: OK or Cancel, ending on
// the shading given.
class AnsweredShadingEditor : public CNestedShadingEditor {
public:
    AnsweredShadingEditor(bool ok, CQELAttribute* endsOn) : m_ok(ok), m_endsOn(endsOn) {}
    // Notes the object and its shading on entry, then plays the user's answer. A shading with
    // registry index 0 counts as none, so an OK that ends on it gives the object nullptr and not
    // that entry.
    bool Run(CQELObject* object, CQELAttribute*& current) override {
        objects.push_back(object);
        shadingsShown.push_back(object ? object->GetAttribute() : nullptr);
        // Set on Cancel as well as on OK. The calling page therefore has to go by the return
        // value: in the Cancel case of the target shading test the editor ends on blue while the
        // target must stay red.
        current = m_endsOn;
        if (m_ok && object)
            object->SetAttribute(m_endsOn && m_endsOn->GetRegistryIndex() > 0 ? m_endsOn : nullptr);
        return m_ok;
    }
    // One entry for each Run, matched by index with shadingsShown. An empty list proves that the
    // editor was not opened.
    std::vector<CQELObject*> objects;
    std::vector<CQELAttribute*> shadingsShown;

private:
    bool m_ok;
    // Not owned; it may be null or the entry with index 0, and Run treats both as no shading for
    // the object.
    CQELAttribute* m_endsOn;
};

// Holds a new document with one page, scripted answers for message boxes and a recording view. A
// test builds objects with Box and Action, calls Open to put a sheet on one of them, makes a page
// over *m_sheet and calls its Load before clicking. Codes() and Working() then show the working
// copy, while the action given to Box shows what has been applied.
class ActionPagesTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        // Created before the document and dropped after it, so the scripted answers are in place
        // for the document's whole life.
        m_boxes = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        // Read only after OnNewDocument has succeeded, because the page belongs to the new
        // document. Box adds its objects to this page.
        m_page = GetCurrentScene();
        m_document->SetCurrentScene(m_page);
    }
    // Takes things down in the reverse of their use: the sheet was opened on the document, and the
    // document was given pointers to m_frame and m_view. Those two are declared after m_document
    // and so would be destroyed before it; the reset here ends the document while they still
    // exist.
    void TearDown() override {
        m_sheet.reset();
        m_document.reset();
        m_boxes.reset();
        ModelSettingsTest::TearDown();
    }
    // Adds a named object to the page, with a 40 by 30 rectangle unless a geometry is given. The
    // action may stay null. The x positions matter where a test selects several boxes, since
    // Select finds all but the first by their centres.
    CQELObject* Box(const char* name, int x, CQELAction* action = nullptr,
                    CQELGeometry* geometry = nullptr) {
        if (!geometry) {
            geometry = new CQELRect(40, 30);
            geometry->RecalcBounds();
        }
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        object->SetAction(action);
        // Both blocks get the same place, so a test's result does not depend on which of the two
        // is in use.
        for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()}) {
            block->pox = x;
            block->poy = 60;
        }
        m_page->AddObject(object);
        return object;
    }
    // Replaces only the low 16 bits of a new action's motion flags and keeps the default bits
    // above them, such as the start mode. The low byte is the X code and the next one the Y code:
    // 0x0804 is X 4 and Y 8. The argument is not masked, so it must fit in 16 bits.
    CQELAction* Action(DWORD motionCodes = 0) {
        auto* action = new CQELAction();
        action->SetMotionFlags((action->GetMotionFlags() & ~0xFFFFu) | motionCodes);
        return action;
    }
    // Replaces the sheet of an earlier call, so a page made over that one must not be used
    // afterwards. A null object is allowed and gives a sheet without an object.
    void Open(CQELObject* object) {
        m_sheet = std::make_unique<CActionSheet>(object, -1);
        m_sheet->Open(m_document.get(), &m_window, false);
    }
    // Selects the first box directly and adds the others by a toggle at their centres, so the
    // boxes must not overlap there. The list must hold at least one box, as its first entry is
    // read unchecked. Returns the document's temporary group, which Open can take like a single
    // object.
    CQELObject* Select(std::initializer_list<CQELObject*> boxes) {
        auto it = boxes.begin();
        m_document->SelectObject(*it, 1);
        for (++it; it != boxes.end(); ++it)
            m_document->ToggleObjectInSelection((*it)->GetCenter());
        return m_document->GetTemporaryGroup();
    }
    // Reads the working copy, not the object's action, so a change shows here before it is
    // applied.
    DWORD Codes() const { return m_sheet->Working()->GetMotionFlags() & 0xFFFF; }
    // The texts of the questions since SetUp, oldest first. Open does not clear them, so tests
    // with several steps compare the last text or the count.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_boxes->Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }
    // Looks up the id in kPathButtons, whose order shown.buttons shares. The states are 0 for off,
    // 1 for on and 2 for members that differ; an unknown id gives -1, which equals none of them.
    static int Button(const ActionPathsShown& shown, int id) {
        for (int i = 0; i < kPathButtonCount; ++i)
            if (kPathButtons[i].id == id)
                return shown.buttons[i];
        return -1;
    }
    // A small picture of one colour, 8 by 8 at 24 bits. The callers hand it straight to
    // ImageGeometry, which sets it on a sprite.
    static CImage* Picture(COLORREF colour) {
        auto* image = new CImage();
        image->Create(8, 8, 24, -1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image->SetPixelRGB(x, y, GetRValue(colour), GetGValue(colour), GetBValue(colour));
        return image;
    }
    // The sprite is put on no object. Creating it is enough for the Components page to list it.
    CQELSprite* ImageGeometry(const char* name, CImage* picture) {
        auto* sprite = new CQELSprite();
        sprite->SetImage(picture);
        sprite->SetName(name);
        return sprite;
    }

    std::unique_ptr<CScriptedUserInterface> m_boxes;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    QuietActionWindow m_window;
    // Not owned; the document's current page, set again for each test in SetUp.
    CQELScene* m_page = nullptr;
    std::unique_ptr<CActionSheet> m_sheet;
};

// ---- Paths ----------------------------------------------------------------------------

TEST_F(ActionPagesTest, EachDirectionButtonSetsItsCodesARepeatOfOneAndShowsItself) {
    // The nine cases are all the pairs of 0, 4 and 8 for X and Y. For example, 0x0408 is X 8 with
    // Y 4, and 0x0000 is no motion, which has a button of its own.
    const struct {
        int id;
        DWORD codes; // Y in the second byte
    } cases[] = {
        {1375, 0x0404}, {1376, 0x0400}, {1377, 0x0408}, {1382, 0x0004}, {1372, 0x0000},
        {1378, 0x0008}, {1381, 0x0804}, {1380, 0x0800}, {1379, 0x0808},
    };
    for (const auto& c : cases) {
        // Starts from horizontal mouse following and seven repeats, so the click has to replace
        // both the codes and the count for the checks below to hold.
        CQELAction* action = Action(0x10);
        action->SetRepeatCount(7);
        Open(Box("box", 100, action));
        CActionPaths paths(*m_sheet, m_document.get(), &m_view);
        paths.Load();
        paths.Click(c.id);
        EXPECT_EQ(Codes(), c.codes) << c.id;
        EXPECT_EQ(m_sheet->Working()->GetRepeatCount(), 1) << c.id;
        EXPECT_EQ(Button(paths.Shown(), c.id), 1) << c.id;
        // The direction buttons come first in kPathButtons, so the offset of an entry tells
        // whether it is one. The entries behind them are left out, since a start mode button may
        // rightly be on beside a direction.
        for (const PathButton& other : kPathButtons)
            if (other.id != c.id && &other - kPathButtons < kPathDirectionCount) {
                EXPECT_EQ(Button(paths.Shown(), other.id), 0) << c.id << " beside " << other.id;
            }
        m_sheet.reset();
    }
    EXPECT_TRUE(Asked().empty()) << "no key frames, no question";
}

// An object path holds 01 in both bytes, so following the mouse in one direction has to clear the
// other byte too. A second click on the same button turns following off and leaves 0x0000, which
// lights button 1372.
TEST_F(ActionPagesTest, MouseFollowingTurnsOnAndOffAndDropsAnObjectPath) {
    CQELObject* track = Box("track", 300);
    CQELAction* action = Action(0x0101);
    action->SetObject(track);
    Open(Box("box", 100, action));
    CActionPaths paths(*m_sheet, m_document.get(), &m_view);
    paths.Load();
    paths.Click(kPathsFollowMouseX);
    EXPECT_EQ(Codes(), 0x0010u) << "the object path's Y code dropped, X follows";
    EXPECT_EQ(Button(paths.Shown(), kPathsFollowMouseX), 1);
    EXPECT_EQ(m_sheet->Working()->GetRepeatCount(), -1) << "shown following: forever";
    paths.Click(kPathsFollowMouseX);
    EXPECT_EQ(Codes(), 0x0000u);
    EXPECT_EQ(Button(paths.Shown(), 1372), 1);

    // Two following codes do not displace each other: Y sets 0x1000, X adds 0x0010, and the two
    // together are 0x1010.
    paths.Click(kPathsFollowMouseY);
    paths.Click(kPathsFollowMouseX);
    EXPECT_EQ(Codes(), 0x1010u) << "both ways";
    EXPECT_EQ(Button(paths.Shown(), kPathsFollowMouseX), 1);
    EXPECT_EQ(Button(paths.Shown(), kPathsFollowMouseY), 1);
}

TEST_F(ActionPagesTest, ShowingAVerticalMouseFollowingMakesItRepeatForeverAndMarksIt) {
    CQELAction* action = Action(0x1000);
    Open(Box("box", 100, action));
    // Fixes the count at 1 before the page exists, so the -1 below can only come from showing the
    // page; no button is clicked in this test.
    ASSERT_EQ(m_sheet->Working()->GetRepeatCount(), 1);
    CActionPaths paths(*m_sheet, m_document.get(), &m_view);
    paths.Load();
    EXPECT_EQ(m_sheet->Working()->GetRepeatCount(), -1);
    EXPECT_TRUE(m_sheet->Working()->GetFieldMarks() & CQELAction::kMarkRepeatCount);
    EXPECT_EQ(Button(paths.Shown(), kPathsFollowMouseY), 1);
}

// Each case first switches key frames on, which gives 0x2020, and then clicks something that would
// drop them. Cancel must leave codes and switch as they were. Only switching off with OK tells the
// view, with FALSE; taking a direction instead tells it nothing.
TEST_F(ActionPagesTest, KeyFramesAreDroppedOnlyWhenTheQuestionIsAnsweredOk) {
    const struct {
        const char* what;
        int click;
        int answer;
        DWORD codes;
        int motionPath;
        std::vector<BOOL> told;
    } cases[] = {
        {"Cancel keeps the key frames", 1379, IDCANCEL, 0x2020, 1, {}},
        {"OK takes the direction", 1379, IDOK, 0x0808, 0, {}},
        {"switch off, Cancel", kPathsEnableMotionPath, IDCANCEL, 0x2020, 1, {}},
        {"switch off, OK: the view is told", kPathsEnableMotionPath, IDOK, 0x0000, 0, {FALSE}},
        {"mouse following, Cancel", kPathsFollowMouseX, IDCANCEL, 0x2020, 1, {}},
    };
    for (const auto& c : cases) {
        // The view is shared by all the cases, so notices from an earlier one would otherwise
        // count in this one.
        m_view.keyFrameNotices.clear();
        Open(Box("box", 100, Action()));
        CActionPaths paths(*m_sheet, m_document.get(), &m_view);
        paths.Load();
        m_boxes->QueueAnswer(IDCANCEL); // the key-frame editor's question
        paths.Click(kPathsEnableMotionPath);
        // Cancel here only declines to open the key-frame editor. The working copy has key frames
        // all the same, which the second question needs in order to be asked.
        ASSERT_EQ(Codes(), 0x2020u) << c.what;
        m_boxes->QueueAnswer(c.answer);
        paths.Click(c.click);
        EXPECT_EQ(Codes(), c.codes) << c.what;
        EXPECT_EQ(paths.Shown().motionPath, c.motionPath) << c.what;
        EXPECT_EQ(m_view.keyFrameNotices, c.told) << c.what;
        // The list also holds the editor question and those of earlier cases, so only the last
        // text belongs to this click.
        EXPECT_EQ(Asked().back(), kAskDropKeyFrames) << c.what;
        m_sheet.reset();
    }
}

// OK does more than Cancel does: the sheet's changes reach the object's own action, that action
// gets a path object with a polygon, and the view is told TRUE.
TEST_F(ActionPagesTest, SwitchingKeyFramesOnAsksToOpenTheirEditorAndOkAppliesAndTellsTheView) {
    CQELAction* action = Action(0x0008);
    Open(Box("box", 100, action));
    CActionPaths paths(*m_sheet, m_document.get(), &m_view);
    paths.Load();
    m_boxes->QueueAnswer(IDOK);
    paths.Click(kPathsEnableMotionPath);
    EXPECT_EQ(Asked(), std::vector<std::string>{kAskOpenKeyFrameEditor});
    EXPECT_EQ(m_view.keyFrameNotices, std::vector<BOOL>{TRUE});
    EXPECT_EQ(action->GetMotionFlags() & 0xFFFF, 0x2020u) << "applied";
    ASSERT_NE(action->GetObject(), nullptr);
    EXPECT_NE(dynamic_cast<CQELPolygon*>(action->GetObject()->GetGeometry()), nullptr)
        << "the key-frame path's polygon";

    // Without a view nothing is asked, nothing applied.
    CQELAction* other = Action(0x0008);
    Open(Box("other", 200, other));
    CActionPaths alone(*m_sheet, m_document.get(), nullptr);
    alone.Load();
    alone.Click(kPathsEnableMotionPath);
    // Still the one question from the first half. The new codes stand in the working copy only,
    // and the action keeps 0x0008.
    EXPECT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Codes(), 0x2020u);
    EXPECT_EQ(other->GetMotionFlags() & 0xFFFF, 0x0008u);
}

// The start mode lies above the 16 bits of motion codes, so choosing one leaves key frames alone
// and needs no question. Comparing the whole masked group with one value also shows that the mode
// chosen before is cleared.
TEST_F(ActionPagesTest, StartModesAskNothingAndShowTheirButton) {
    const struct {
        int id;
        DWORD mode;
    } cases[] = {{kPathsStartMode1, 0x1000000},
                 {kPathsStartMode2, 0x2000000},
                 {kPathsStartMode4, 0x4000000}};
    Open(Box("box", 100, Action()));
    CActionPaths paths(*m_sheet, m_document.get(), &m_view);
    paths.Load();
    m_boxes->QueueAnswer(IDCANCEL);
    paths.Click(kPathsEnableMotionPath);
    // Counted after switching key frames on, which asks a question of its own, so an equal count
    // at the end means that the start modes asked none.
    const size_t asked = Asked().size();
    for (const auto& c : cases) {
        paths.Click(c.id);
        EXPECT_EQ(m_sheet->Working()->GetMotionFlags() & CQELAction::kMethodGroup, c.mode) << c.id;
        EXPECT_EQ(Button(paths.Shown(), c.id), 1) << c.id;
    }
    EXPECT_EQ(Asked().size(), asked) << "even with key frames";
}

TEST_F(ActionPagesTest, ThePathObjectListIsSortedWithoutTheSelectionAndChoosesTheFirstOfTwins) {
    // Names read from a project are not made unique again.
    CQELObject* twinA = Box("twin", 10);
    CQELObject* twinB = Box("twin", 60);
    // Box has already named this object through SetName. Writing into the name's own storage
    // bypasses that method, so that both objects really have the same name.
    std::strcpy(const_cast<char*>(twinB->GetName()), "twin");
    Box("Apple", 110);
    CQELObject* walker = Box("walker", 200);
    // Two selected objects form a temporary group on the page, which the list has to leave out.
    // The sheet is then opened on walker itself, not on the group, and walker is still listed.
    Select({twinB, walker});
    CQELAction* action = Action();
    walker->SetAction(action);
    Open(walker);
    CActionPaths paths(*m_sheet, m_document.get(), &m_view);
    paths.Load();
    const std::vector<CString> expected{"Apple", "twin", "twin", "walker"};
    EXPECT_EQ(paths.Shown().entries, expected) << "no temporary group";
    EXPECT_EQ(paths.EntryObject(1), twinA) << "page order among equal names";

    // Entry 2 is the second twin, and that very object is stored. The list, however, finds its
    // chosen entry by name and so shows entry 1, the first twin.
    paths.ChoosePathObject(2);
    EXPECT_EQ(m_sheet->Working()->GetObject(), twinB);
    EXPECT_EQ(Codes(), 0x0101u);
    EXPECT_EQ(paths.Shown().chosen, 1) << "the first entry of that name";
}

// Key frames use the action's path object too, so dropping them and choosing an object touch the
// same field. The chosen track must be what remains there, with the object path codes 0x0101 in
// place of 0x2020.
TEST_F(ActionPagesTest, AnObjectChosenOverKeyFramesIsTheOneFollowed) {
    CQELObject* track = Box("track", 300);
    Open(Box("box", 100, Action()));
    CActionPaths paths(*m_sheet, m_document.get(), &m_view);
    paths.Load();
    m_boxes->QueueAnswer(IDCANCEL);
    paths.Click(kPathsEnableMotionPath);
    m_boxes->QueueAnswer(IDOK);
    // Entry 1 is track, as box sorts before it. The OK queued above answers the question about
    // dropping the key frames.
    paths.ChoosePathObject(1);
    EXPECT_EQ(paths.EntryObject(1), track);
    EXPECT_EQ(m_sheet->Working()->GetObject(), track);
    EXPECT_EQ(Codes(), 0x0101u);
}

// The two actions differ in both bytes, X 8 against 4 and Y 8 against 4, so no direction can be
// shown as on or off. The key-frame switch is undecided as well, although neither action has key
// frames.
TEST_F(ActionPagesTest, TheSelectionShowsOnlyWhatItsMembersShare) {
    CQELObject* a = Box("a", 10, Action(0x0808));
    CQELObject* b = Box("b", 200, Action(0x0404));
    Open(Select({a, b}));
    CActionPaths paths(*m_sheet, m_document.get(), &m_view);
    paths.Load();
    for (const PathButton& button : kPathButtons)
        EXPECT_EQ(Button(paths.Shown(), button.id), button.id == kPathsStartMode1 ? 1 : 2)
            << "only the shared start mode: " << button.id;
    EXPECT_EQ(paths.Shown().motionPath, 2);
}

// The action has a path object in every case, so only the codes decide. Both 01 and 02 count as an
// object path, as 0x0102 shows; a direction or mouse following leaves the page colour in the
// middle.
TEST_F(ActionPagesTest, ThePreviewShowsThePathObjectOnlyForAnObjectPath) {
    auto* red = new CQELAttribute();
    red->SetKind(CQELAttribute::kFillFlat);
    red->SetColor(0, RGB(220, 20, 20));
    // The second colour equals the first, so the middle pixel has this exact value whichever of
    // the two the drawing takes.
    red->SetColor(1, RGB(220, 20, 20));
    CQELObject* track = Box("track", 300);
    track->SetAttribute(red);
    const struct {
        DWORD codes;
        bool drawn;
    } cases[] = {{0x0101, true}, {0x0102, true}, {0x0808, false}, {0x0010, false}};
    for (const auto& c : cases) {
        CQELAction* action = Action(c.codes);
        action->SetObject(track);
        Open(Box("box", 100, action));
        CActionPaths paths(*m_sheet, m_document.get(), &m_view);
        paths.Load();
        CQELDib raster;
        ASSERT_TRUE(paths.DrawPreview(raster, 80, 60)) << c.codes;
        const BYTE* pixel = raster.PixelAt(40, 30);
        ASSERT_NE(pixel, nullptr);
        // The pixel's bytes lie in the order blue, green, red, so they are turned round for RGB.
        // The point 40, 30 is the middle of the 80 by 60 preview.
        const COLORREF centre = RGB(pixel[2], pixel[1], pixel[0]);
        EXPECT_EQ(centre, c.drawn ? RGB(220, 20, 20) : m_document->GetDefaultPageColor())
            << c.codes;
        m_sheet.reset();
    }
}

// ---- Transforms -----------------------------------------------------------------------

TEST_F(ActionPagesTest, AmountsFollowTheirHighRangeAndLabels) {
    Open(Box("box", 100, Action(0x0808)));
    CActionTransforms page(*m_sheet, m_document.get(), 22);
    page.Load();
    // The amount is above 1, so typing it switches the group to the range of 10. The slider counts
    // hundredths of the range: 2.5 of 10 is 25.
    page.TypeValue(kRotationValue, "2.5");
    const TransformGroupShown& rotation = page.Shown().groups[0];
    EXPECT_TRUE(rotation.high10);
    EXPECT_EQ(rotation.labels[0], "-10");
    EXPECT_EQ(rotation.labels[1], " 0.0");
    EXPECT_EQ(rotation.labels[2], "+10");
    EXPECT_EQ(rotation.position, 25);
    EXPECT_FLOAT_EQ(m_sheet->Working()->GetRotation(), 2.5f);
    // In the range of 1 the same amount would be 250, so the slider stops at 100. Only the slider
    // is limited; the working copy keeps 2.5.
    page.ClickHigh(kRotationHigh);
    EXPECT_FALSE(page.Shown().groups[0].high10);
    EXPECT_EQ(page.Shown().groups[0].position, 100) << "the right end";
    EXPECT_EQ(page.Shown().groups[0].labels[2], " 1.0");
    EXPECT_FLOAT_EQ(m_sheet->Working()->GetRotation(), 2.5f) << "the value stays";

    const struct {
        bool high;
        float amount;
    } shading[] = {{false, 0.5f}, {true, 5.0f}};
    for (const auto& c : shading) {
        // ClickHigh switches to the other range, so it is clicked only when the page is not yet in
        // the wanted one. Position 50 then means 0.5 in the range of 1 and 5.0 in the range of 10.
        if (c.high != page.Shown().groups[2].high10)
            page.ClickHigh(kShadingHigh);
        page.MoveSlider(kShadingSlider, 50);
        EXPECT_FLOAT_EQ(m_sheet->Working()->GetShadingAmount(), c.amount) << c.high;
        EXPECT_EQ(page.Shown().groups[2].labels[1], c.high ? " 5.0" : " 0.5");
    }
}

// A rate per path needs a path with a length. No motion and mouse following have none, so loading
// the page alone sets the per-second option of all three groups, marks it and disables the
// per-path choice. A straight motion is left unmarked.
TEST_F(ActionPagesTest, AMotionWithoutPathLengthRunsEveryChangePerSecond) {
    const struct {
        const char* what;
        DWORD codes;
        bool perSecond;
    } cases[] = {
        {"no motion", 0x0000, true},
        {"mouse following", 0x0010, true},
        {"straight right", 0x0008, false},
    };
    for (const auto& c : cases) {
        Open(Box("box", 100, Action(c.codes)));
        CActionTransforms page(*m_sheet, m_document.get(), 22);
        page.Load();
        for (int group = 0; group < kTransformGroups; ++group) {
            EXPECT_EQ(page.Shown().groups[group].rate, c.perSecond ? 1 : 0) << c.what;
            EXPECT_EQ(page.Shown().groups[group].perPathEnabled, !c.perSecond) << c.what;
        }
        const DWORD all = CQELAction::kRotationPerSecond | CQELAction::kScalingPerSecond |
                          CQELAction::kShadingPerSecond;
        EXPECT_EQ(m_sheet->Working()->GetTimingFlags() & all, c.perSecond ? all : 0) << c.what;
        EXPECT_EQ(m_sheet->Working()->GetTimingFlagMarks() & all, c.perSecond ? all : 0) << c.what;
        m_sheet.reset();
    }
}

// The motion 0x0808 has a path length, so both rates can be chosen. The rate buttons work as a
// pair, where per path clears the per-second option, while a second click on the reverse button
// takes it back.
TEST_F(ActionPagesTest, RatesAndReversesSetTheirOptions) {
    Open(Box("box", 100, Action(0x0808)));
    CActionTransforms page(*m_sheet, m_document.get(), 22);
    page.Load();
    page.ClickRate(kScalingPerSecond);
    page.ClickReverse(kShadingReverse);
    EXPECT_TRUE(m_sheet->Working()->HasOption(CQELAction::kScalingPerSecond));
    EXPECT_TRUE(m_sheet->Working()->HasOption(0x200000));
    EXPECT_EQ(page.Shown().groups[1].rate, 1);
    EXPECT_EQ(page.Shown().groups[2].reverse, 1);
    page.ClickRate(kScalingPerPath);
    page.ClickReverse(kShadingReverse);
    EXPECT_FALSE(m_sheet->Working()->HasOption(CQELAction::kScalingPerSecond));
    EXPECT_FALSE(m_sheet->Working()->HasOption(0x200000));
}

// The entries follow the registry, with index 0 for no shading, so red is 1 and blue is 2. The
// object's shading changes at once, but the target's goes to the working copy and reaches the
// action only when applied.
TEST_F(ActionPagesTest, TheShadingListsNameEveryShadingAndChooseAtOnceOrThroughTheWorkingCopy) {
    auto* red = new CQELAttribute();
    red->SetName("red");
    auto* blue = new CQELAttribute();
    blue->SetName("blue");
    CQELObject* box = Box("box", 100, Action(0x0808));
    box->SetAttribute(blue);
    Open(box);
    CActionTransforms page(*m_sheet, m_document.get(), 22);
    page.Load();
    const std::vector<CString> own{kNoShadingLabel, "red", "blue"};
    EXPECT_EQ(page.Shown().objectShading.entries, own);
    EXPECT_EQ(page.Shown().objectShading.chosen, 2);
    EXPECT_EQ(page.Shown().targetShading.chosen, 0);

    page.ChooseObjectShading(1);
    EXPECT_EQ(box->GetAttribute(), red) << "at once";
    page.ChooseTargetShading(2);
    EXPECT_EQ(m_sheet->Working()->GetAttribute(), blue);
    EXPECT_TRUE(m_sheet->Working()->GetFieldMarks() & CQELAction::kMarkShading);
    // Separates the two kinds of change: the box keeps red, while the action's target is still
    // none because blue stood only in the working copy.
    m_sheet->Cancel();
    EXPECT_EQ(box->GetAttribute(), red) << "the sheet's Cancel keeps it";
    EXPECT_EQ(box->GetAction()->GetAttribute(), nullptr);

    // A sheet without an object: its action's target still, no own shading.
    m_sheet = std::make_unique<CActionSheet>(nullptr, -1);
    m_sheet->Open(nullptr, &m_window, false);
    CActionTransforms alone(*m_sheet, nullptr, 22);
    alone.Load();
    ASSERT_TRUE(alone.Shown().enabled);
    EXPECT_EQ(alone.Shown().objectShading.entries, std::vector<CString>{kNoObjectEntry});
    EXPECT_FALSE(alone.Shown().objectShading.enabled);
    alone.ChooseObjectShading(1);
    EXPECT_EQ(box->GetAttribute(), red) << "no object, nothing changes";
}

// The page lends the nested editor the preview object and must sort out its answer: OK takes the
// shading it ends on, Cancel puts back the red from before, and OK on entry 0 becomes a null
// target.
TEST_F(ActionPagesTest, TheTargetShadingEditorSetsTheShadingItEndsOnOrPutsTheOldOneBack) {
    auto* red = new CQELAttribute();
    red->SetName("red");
    auto* blue = new CQELAttribute();
    blue->SetName("blue");
    CQELAction* action = Action(0x0808);
    action->SetAttribute(red);
    const struct {
        const char* what;
        bool ok;
        CQELAttribute* endsOn;
        CQELAttribute* target;
    } cases[] = {
        {"OK on another", true, blue, blue},
        {"Cancel", false, blue, red},
        {"OK on [no shading]: none, not the editor's working copy", true, CQELAttribute::GetAt(0),
         nullptr},
    };
    for (const auto& c : cases) {
        // The same action serves each case. The sheets are dropped without being applied, so it
        // still has red each time, which the check on shadingsShown confirms.
        Open(Box("box", 100, action));
        CActionTransforms page(*m_sheet, m_document.get(), 22);
        page.Load();
        AnsweredShadingEditor editor(c.ok, c.endsOn);
        page.EditTargetShading(editor);
        ASSERT_EQ(editor.objects.size(), 1u) << c.what;
        EXPECT_EQ(editor.objects[0], CQELObject::GetAt(0)) << "the preview object: " << c.what;
        EXPECT_EQ(editor.shadingsShown[0], red) << c.what;
        EXPECT_EQ(m_sheet->Working()->GetAttribute(), c.target) << c.what;
        EXPECT_EQ(page.IsCacheStale(), false) << "rebuilt: " << c.what;
        EXPECT_EQ(page.Shown().targetShading.chosen, c.target ? c.target->GetRegistryIndex() : 0)
            << c.what;
        m_sheet.reset();
    }
}

// This editor gets the sheet's own object, unlike the one for the target shading, which gets the
// preview object. A sheet without an object must not open it at all.
TEST_F(ActionPagesTest, TheObjectShadingEditorRunsOnTheSheetsObjectOnly) {
    auto* red = new CQELAttribute();
    red->SetName("red");
    CQELObject* box = Box("box", 100, Action(0x0808));
    Open(box);
    CActionTransforms page(*m_sheet, m_document.get(), 22);
    page.Load();
    AnsweredShadingEditor editor(true, red);
    page.EditObjectShading(editor);
    EXPECT_EQ(editor.objects, std::vector<CQELObject*>{box});
    EXPECT_EQ(page.Shown().objectShading.chosen, 1);

    m_sheet.reset();
    Open(nullptr);
    CActionTransforms alone(*m_sheet, m_document.get(), 22);
    alone.Load();
    AnsweredShadingEditor unused(true, red);
    alone.EditObjectShading(unused);
    EXPECT_TRUE(unused.objects.empty());
}

TEST_F(ActionPagesTest, SamplesShowPicturesForImageShadingsAndACheckerboardBehindTransparency) {
    // Both colours are the same in every shading, so a difference between two samples has to come
    // from the kind or the flags.
    auto make = [](const char* name, int32_t kind, DWORD flags) {
        auto* shading = new CQELAttribute();
        shading->SetName(name);
        shading->SetKind(kind);
        shading->SetFlags(flags);
        shading->SetColor(0, RGB(200, 40, 40));
        shading->SetColor(1, RGB(200, 40, 40));
        return shading;
    };
    CQELAttribute* flat = make("flat", CQELAttribute::kFillFlat, 0);
    CQELAttribute* image = make("image", CQELAttribute::kFillTransparency, 0);
    CQELAttribute* seeThrough = make("see", CQELAttribute::kFillFlat, 0x1);
    (void)image;
    (void)seeThrough;
    Open(Box("box", 100, Action(0x0808)));
    CQELObject* sampleObject = CQELObject::GetAt(0);
    // Unusual values, different for X and Y, so that a scale merely reset to 1 or swapped between
    // the axes would be noticed. Drawing the samples borrows this object.
    sampleObject->SetScale(1.5, 2.5);
    CQELGeometry* ownGeometry = sampleObject->GetGeometry();
    CActionTransforms page(*m_sheet, m_document.get(), 22);
    page.Load();
    double scaleX = 0, scaleY = 0;
    sampleObject->GetScale(scaleX, scaleY);
    EXPECT_DOUBLE_EQ(scaleX, 1.5) << "the template object's scale given back";
    EXPECT_DOUBLE_EQ(scaleY, 2.5);
    EXPECT_EQ(sampleObject->GetGeometry(), ownGeometry);
    const CQELDib* samples[] = {page.Sample(flat->GetRegistryIndex()),
                                page.Sample(image->GetRegistryIndex()),
                                page.Sample(seeThrough->GetRegistryIndex())};
    for (const CQELDib* sample : samples) {
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->GetWidth(), 88);
        EXPECT_EQ(sample->GetHeight(), 22);
    }
    // Compares three colour bytes for each pixel and stops at the first difference. It takes the
    // size from the first image only, so the two must be equally large, which the loop above has
    // checked.
    auto same = [](const CQELDib& a, const CQELDib& b) {
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (std::memcmp(const_cast<CQELDib&>(a).PixelAt(x, y),
                                const_cast<CQELDib&>(b).PixelAt(x, y), 3) != 0)
                    return false;
        return true;
    };
    EXPECT_FALSE(same(*samples[0], *samples[1])) << "the picture, not the rectangle";
    EXPECT_FALSE(same(*samples[0], *samples[2])) << "the checkerboard shows through";
    EXPECT_EQ(CQELObject::GetAt(0)->GetAttribute(), CQELAttribute::GetAt(0))
        << "the template object's shading set back";
}

// ---- Components -----------------------------------------------------------------------

TEST_F(ActionPagesTest, TheDirectionImagesAndTheirEdgeCases) {
    // Without image geometries only "[No Change]".
    Open(Box("box", 100, Action(0x0808)));
    {
        // The inner block ends this page before its sheet is reset.
        CActionComponents page(*m_sheet, m_document.get());
        page.Load();
        ASSERT_EQ(page.Shown().entries.size(), 1u);
        EXPECT_EQ(page.Shown().entries[0].name, kNoChangeEntry);
    }
    m_sheet.reset();

    CQELSprite* walkA = ImageGeometry("walk", Picture(RGB(10, 200, 10)));
    CQELSprite* walkB = ImageGeometry("walk", Picture(RGB(10, 10, 200)));
    // Names read from a project are not made unique again.
    std::strcpy(const_cast<char*>(walkB->GetName()), "walk");
    CQELSprite* bundled = ImageGeometry("bundled", Picture(RGB(1, 2, 3)));
    // This mark alone keeps the picture out of the list. The pasted one has it too but is listed,
    // because it is also marked as dropped or pasted.
    bundled->GetImage()->SetTemporaryFile(1);
    CQELSprite* pasted = ImageGeometry("pasted", Picture(RGB(3, 2, 1)));
    pasted->GetImage()->SetTemporaryFile(1);
    pasted->GetImage()->SetDroppedOrPasted(1);
    CQELAction* action = Action(0x0808);
    Open(Box("box", 100, action));
    CActionComponents page(*m_sheet, m_document.get());
    page.Load();
    std::vector<CString> names;
    for (const ImageEntry& entry : page.Shown().entries)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<CString>{kNoChangeEntry, "pasted", "walk", "walk"}))
        << "a program picture only when pasted; twins both";

    page.ClickCheck(0);
    EXPECT_EQ(page.Shown().directions[0].state, 1);
    EXPECT_EQ(page.Shown().directions[0].chosen, 0) << "[No Change]";
    EXPECT_TRUE(page.Shown().directions[0].listEnabled);

    // Entry 3 is the second twin, after [No Change], pasted and the first walk. The choice sets
    // the slot's geometry and also what the preview shows.
    page.ChooseImage(0, 3);
    EXPECT_EQ(m_sheet->Working()->GetGeometry(0), walkB);
    EXPECT_EQ(page.Previewed(), walkB);
    m_sheet->Working()->SetGeometry(0, walkA);
    page.Load();
    EXPECT_EQ(page.Shown().directions[0].chosen, 2) << "the first entry of the twins' data";

    // Switching a direction off clears its use but not its image, so after applying, the action
    // holds walkA in slot 0 without the slot being in use.
    page.ClickCheck(0);
    EXPECT_EQ(page.Shown().directions[0].state, 0);
    EXPECT_FALSE(page.Shown().directions[0].listEnabled);
    EXPECT_EQ(page.Shown().directions[0].chosen, 0);
    EXPECT_EQ(m_sheet->Working()->GetGeometry(0), walkA) << "the reference stays";

    page.ClickCheck(1);
    page.ChooseImage(1, 2);
    // The marks cleared, as a selection's shared copy starts.
    m_sheet->Working()->CopyAndClearMarks(*m_sheet->Working());
    ASSERT_FALSE(m_sheet->Working()->GetFieldMarks() & CQELAction::kMarkSlot[1]);
    // Choosing [No Change] stores a null geometry, which looks like a slot never touched. The mark
    // is what tells the two apart, and the slot stays in use.
    page.ChooseImage(1, 0);
    EXPECT_EQ(m_sheet->Working()->GetGeometry(1), nullptr) << "[No Change] sets none";
    EXPECT_TRUE(m_sheet->Working()->GetFieldMarks() & CQELAction::kMarkSlot[1]) << "marked";
    m_sheet->ApplyChanges();
    EXPECT_EQ(action->GetGeometry(0), walkA);
    EXPECT_FALSE(action->GetMotionFlags() & CQELAction::kSlotInUse[0]);
    EXPECT_TRUE(action->GetMotionFlags() & CQELAction::kSlotInUse[1]);
}

// Slot 0 differs in two ways: only the first action uses it, which gives the third state, and the
// images differ, which leaves the text empty. The list stays enabled so that one image can be
// chosen for both.
TEST_F(ActionPagesTest, ASelectionWithDifferentLeftImagesShowsTheThirdStateAndNoText) {
    CQELSprite* walkA = ImageGeometry("walkA", Picture(RGB(10, 200, 10)));
    CQELSprite* walkB = ImageGeometry("walkB", Picture(RGB(10, 10, 200)));
    CQELAction* first = Action(0x0808);
    first->SetSlotInUse(0, true);
    first->SetGeometry(0, walkA);
    CQELAction* second = Action(0x0808);
    second->SetGeometry(0, walkB);
    CQELObject* a = Box("a", 10, first);
    CQELObject* b = Box("b", 200, second);
    Open(Select({a, b}));
    CActionComponents page(*m_sheet, m_document.get());
    page.Load();
    EXPECT_EQ(page.Shown().directions[0].state, 2);
    EXPECT_TRUE(page.Shown().directions[0].textEmpty);
    EXPECT_TRUE(page.Shown().directions[0].listEnabled);
    EXPECT_EQ(page.Shown().directions[1].state, 0) << "shared: no right image";
}

TEST_F(ActionPagesTest, ThePreviewLendsTheImageAndTheScratchShadingAndGivesThemBack) {
    CQELSprite* walk = ImageGeometry("walk", Picture(RGB(10, 200, 10)));
    Open(Box("box", 100, Action(0x0808)));
    CActionComponents page(*m_sheet, m_document.get());
    page.Load();
    CQELDib raster;
    // With no image chosen there is nothing to draw, and the call reports this by returning false.
    EXPECT_FALSE(page.DrawPreview(raster, 60, 40)) << "nothing previewed";
    page.ClickCheck(0);
    page.ChooseImage(0, 1);
    CQELObject* preview = CQELObject::GetAt(0);
    // Taken after the choice but before the drawing, so the check below shows that drawing put
    // back the geometry it replaced by the sprite.
    CQELGeometry* own = preview->GetGeometry();
    ASSERT_TRUE(page.DrawPreview(raster, 60, 40));
    EXPECT_EQ(preview->GetGeometry(), own);
    CQELAttribute* scratch = CQELAttribute::GetAt(0);
    EXPECT_EQ(scratch->GetKind(), CQELAttribute::kFillImageOther);
    // The mask drops the top byte of the colour value, so only the three colour bytes are
    // compared.
    EXPECT_EQ(scratch->GetColor(0) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(page.Shown().previewName, "walk");
    (void)walk;
}

} // namespace
