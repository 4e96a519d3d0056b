// The shading editor's rules over a recording window: the start for an
// object with and without a shading, loading, applying with the name
// check, creating, deleting, cancelling, the preview and thumbnails, the
// page it opens on, and the Selection page's list and choices.
#include "app/editors/legacy/shading/ShadingSheet.h"
#include "app/editors/legacy/shading/ShadingSelection.h"
#include "document/QELDoc.h"
#include "imaging/QELDib.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/SystemColors.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the window and keeps what the sheet last told it. The fill flag starts as true, so
// a test that finds it false knows that the sheet switched it off.
class RecordingShadingWindow : public CShadingSheetWindow {
public:
    void SetSheetTitle(const char* text) override { title = text; }
    void EnableFillPage(bool enabled) override { fillEnabled = enabled; }
    void RefillSelectionPage() override { ++refills; }
    std::string title;
    bool fillEnabled = true;
    int refills = 0;
};

// Passed to Open and found again as the height of a thumbnail. With a width of 88, the point (44,
// 11) is the middle of one.
constexpr int kItemHeight = 22;
constexpr SIZE kSheetSize = {400, 300};

// Gives each test a new document with one current page, and helpers that put shadings and boxes
// into the model. Tests that go through several rows reset the sheet, and some the whole model,
// between them.
class ShadingSheetTest : public ModelSettingsTest {
protected:
    // The scripted interface comes first so that it is in place for whatever the document or a
    // sheet asks. The frame and view are attached before the new document is made.
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_boxes = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_page = GetCurrentScene();
        ASSERT_NE(m_page, nullptr);
        // Clears the flag after the setup, so a document found modified later was changed by the
        // test.
        m_document->SetModifiedFlag(FALSE);
    }
    // The sheet goes first: it works on the document, and when it is destroyed it puts the
    // template object's geometry back, which needs the model to be there still.
    void TearDown() override {
        m_sheet.reset();
        m_document.reset();
        m_boxes.reset();
        ModelSettingsTest::TearDown();
    }
    // Makes a 40 by 30 rectangle on the current page. A null shading is allowed and gives the
    // object that the sheet has to supply with a new one.
    CQELObject* Box(CQELAttribute* shading) {
        auto* geometry = new CQELRect(40, 30);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetAttribute(shading);
        m_page->AddObject(object);
        return object;
    }
    // Constructing a shading also registers it, so the order of these calls decides the registry
    // indexes. The caller gets a pointer to use, not to delete.
    CQELAttribute* Shading(const char* name, COLORREF colour = RGB(10, 20, 30)) {
        auto* shading = new CQELAttribute();
        shading->SetName(name);
        shading->SetColor(0, colour);
        return shading;
    }
    // Returns the page the sheet opens on; a start page of -1 gives none. The new sheet is
    // constructed before the assignment destroys the old one, so a test that opens several in turn
    // resets m_sheet in between.
    int Open(CQELObject* object, int startPage = -1) {
        m_sheet = std::make_unique<CShadingSheet>(object, startPage);
        return m_sheet->Open(m_document.get(), &m_window, kItemHeight, kSheetSize);
    }
    // Copies the texts in the order they were shown, so comparing the whole list also checks that
    // nothing else was asked.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_boxes->Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }

    std::unique_ptr<CScriptedUserInterface> m_boxes;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    RecordingShadingWindow m_window;
    // Not owned. A test that makes another document has to fetch it again, or Box would add
    // objects to a page of the old one.
    CQELScene* m_page = nullptr;
    std::unique_ptr<CShadingSheet> m_sheet;
};

// Opening on an object without a shading changes the model at once, before any Apply. Cancel
// therefore has to detach and delete the new shading to restore the earlier state.
TEST_F(ShadingSheetTest, AnObjectWithoutShadingGetsANewOneOnTheFillPageThatCancelTakesBack) {
    CQELObject* box = Box(nullptr);
    // Set before Open, which reads it. An unusual colour shows that the fill came from the page
    // and not from a default.
    m_page->SetBackgroundColorValue(RGB(1, 2, 3));
    const int before = CQELAttribute::GetCount();
    EXPECT_EQ(Open(box, 0), CShadingSheet::kFillPage) << "whatever page was asked for";
    ASSERT_EQ(CQELAttribute::GetCount(), before + 1);
    CQELAttribute* created = m_sheet->Created();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(box->GetAttribute(), created) << "attached at once";
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix and leaves the rest of the name open.
    EXPECT_EQ(std::string(created->GetName()).rfind("shd", 0), 0u) << created->GetName();
    EXPECT_EQ(created->GetKind(), CQELAttribute::kFillFlat);
    EXPECT_EQ(created->GetColor(0) & 0xFFFFFF, RGB(1, 2, 3)) << "the page's first colour";
    EXPECT_EQ(m_window.title, std::string("Shading Editor - ") + created->GetName());
    EXPECT_TRUE(m_window.fillEnabled);
    m_sheet->CancelEdits();
    EXPECT_EQ(CQELAttribute::GetCount(), before);
    EXPECT_EQ(box->GetAttribute(), nullptr);
    EXPECT_TRUE(Asked().empty()) << "deleted silently";
}

// An object with a sprite gets the transparency fill in grey, whatever the page colour. Others get
// a flat fill in the page's colour, or in white when no page is current. Both stops start out the
// same.
TEST_F(ShadingSheetTest, TheNewShadingsFillFollowsTheObjectAndThePage) {
    struct Case {
        const char* what;
        bool image;
        bool page;
        int32_t kind;
        COLORREF colour;
    } cases[] = {
        {"image object", true, true, CQELAttribute::kFillTransparency, 0x7F7F7F},
        {"a page", false, true, CQELAttribute::kFillFlat, RGB(9, 8, 7)},
        {"no page: the document's page colour", false, false, CQELAttribute::kFillFlat, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        CQELObject* object = Box(nullptr);
        // Puts a sprite in place of the rectangle, which is what makes this an image object for
        // the sheet.
        if (c.image)
            object->SetGeometry(new CQELSprite());
        // Set in every row, so the white expected without a current page cannot have come from
        // this page.
        m_page->SetBackgroundColorValue(RGB(9, 8, 7));
        const int current = GetCurrentSceneIndex();
        // -1 leaves no page current while the page itself stays in the document. The saved index
        // is put back at the end of the row, before the next one opens.
        if (!c.page)
            SetCurrentSceneIndex(-1);
        Open(object);
        CQELAttribute* created = m_sheet->Created();
        ASSERT_NE(created, nullptr) << c.what;
        EXPECT_EQ(created->GetKind(), c.kind) << c.what;
        EXPECT_EQ(created->GetColor(0) & 0xFFFFFF, c.colour) << c.what;
        EXPECT_EQ(created->GetColor(1) & 0xFFFFFF, c.colour) << c.what;
        EXPECT_EQ(created->GetStopCount(), 2) << c.what;
        m_sheet->CancelEdits();
        m_sheet.reset();
        SetCurrentSceneIndex(current);
    }
}

TEST_F(ShadingSheetTest, WithoutAnObjectNoShadingIsChosenAndTheFillPageIsOff) {
    // A registered shading that the sheet must not fall back on when no object is given.
    Shading("first");
    EXPECT_EQ(Open(nullptr, 1), CShadingSheet::kSelectionPage);
    EXPECT_TRUE(m_sheet->IsReadOnly());
    EXPECT_STREQ(m_sheet->Name().Text(), kNoShadingLabel);
    EXPECT_EQ(m_window.title, "Shading Editor - [no shading]");
    EXPECT_FALSE(m_window.fillEnabled);
    EXPECT_EQ(m_sheet->Working()->GetColor(0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(m_sheet->Working()->GetColorArraySize(), 3);
    // With no shading chosen there is nothing to delete: the sheet shows a message, and the count
    // stays at 2, the working copy at index 0 and "first".
    m_sheet->DeleteShading(false);
    EXPECT_EQ(Asked(), std::vector<std::string>{kNoShadingDeleteMessage});
    EXPECT_EQ(CQELAttribute::GetCount(), 2);
}

// A given page wins over the stored one, as in {0, 1, 0}. Without one the stored page is used if
// it exists, and 5 or -2 opens page 0.
TEST_F(ShadingSheetTest, AnObjectsShadingOpensOnTheGivenOrStoredPage) {
    struct Case {
        int startPage;
        int stored;
        int opened;
    } cases[] = {{0, 1, 0}, {-1, 1, 1}, {-1, 5, 0}, {-1, -2, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        CQELObject* box = Box(Shading("own"));
        WriteProfileInt("Settings", "ShadeDlgTab", c.stored);
        EXPECT_EQ(Open(box, c.startPage), c.opened) << c.startPage << " " << c.stored;
        // The object came with a shading, so the sheet made none that Cancel would have to take
        // back.
        EXPECT_EQ(m_sheet->Created(), nullptr);
        m_sheet.reset();
    }
    // Start page 0 with 1 stored: ending on page 1 writes 1, on page 0 nothing.
    CQELObject* box = Box(Shading("tabbed"));
    // 7 is no page of the sheet, so reading it back after the first close shows that nothing was
    // written.
    WriteProfileInt("Settings", "ShadeDlgTab", 7);
    Open(box, 0);
    m_sheet->RememberTab(0, SheetClosing::kCancel);
    EXPECT_EQ(int(GetProfileInt("Settings", "ShadeDlgTab", 0)), 7);
    m_sheet->RememberTab(1, SheetClosing::kOk);
    EXPECT_EQ(int(GetProfileInt("Settings", "ShadeDlgTab", 0)), 1);
}

// Edits and the typed name stay in the sheet until ApplyChanges. The name and the fill are applied
// independently, so a refused name does not hold back the colours.
TEST_F(ShadingSheetTest, ApplyNamesTheShadingCopiesTheEditsAndAttachesIt) {
    CQELAttribute* own = Shading("own");
    Shading("taken");
    CQELObject* box = Box(own);
    Open(box);
    // Goes to the working copy. The shading itself keeps its colour until ApplyChanges.
    m_sheet->Working()->SetColor(0, RGB(200, 0, 0));
    m_sheet->Working()->SetFlags(CQELAttribute::kFlagNonZeroFill);
    m_sheet->Name().Hold("a name far too long");
    m_sheet->ApplyChanges();
    EXPECT_STREQ(own->GetName(), "a name far to") << "cut to 13";
    EXPECT_EQ(own->GetColor(0) & 0xFFFFFF, RGB(200, 0, 0));
    EXPECT_EQ(own->GetStopCount(), 2) << "no transparency mapping: two colours";
    EXPECT_EQ(own->GetFlags(), CQELAttribute::kFlagNonZeroFill);
    EXPECT_TRUE(m_document->IsModified());

    // A clash: the message, the old name back, the fill applied all the same.
    m_sheet->LoadShading();
    m_sheet->Working()->SetFlags(CQELAttribute::kFlagTransparencyMapped);
    // Changed together with a name that is already taken, to show that the fill still gets
    // through.
    m_sheet->Working()->SetColor(1, RGB(0, 0, 99));
    m_sheet->Name().Hold("taken");
    m_sheet->ApplyChanges();
    EXPECT_STREQ(own->GetName(), "a name far to");
    EXPECT_STREQ(m_sheet->Name().Text(), "a name far to");
    // The list holds this one message, so cutting the longer name to 13 characters earlier asked
    // nothing.
    EXPECT_EQ(Asked(), std::vector<std::string>{kNameInUseMessage});
    EXPECT_EQ(own->GetColor(1) & 0xFFFFFF, RGB(0, 0, 99));
    EXPECT_EQ(own->GetStopCount(), 3) << "the transparent colour stays with mapping";

    // "[no shading]" chosen: the object's shading goes.
    m_sheet->Choose(nullptr);
    // Choose only switches the current shading. LoadShading then brings the working copy and the
    // name into line with it, before Apply acts on them.
    m_sheet->LoadShading();
    m_sheet->ApplyChanges();
    EXPECT_EQ(box->GetAttribute(), nullptr);
}

// CreateShading registers a shading and makes it current but leaves the object alone. This differs
// from opening on an object without one, where the new shading is attached immediately.
TEST_F(ShadingSheetTest, CreateAddsAShadingThatOnlyApplyAttaches) {
    CQELAttribute* own = Shading("own");
    CQELObject* box = Box(own);
    Open(box);
    const int before = CQELAttribute::GetCount();
    m_sheet->CreateShading();
    ASSERT_EQ(CQELAttribute::GetCount(), before + 1);
    // New shadings go to the end of the registry, so the count from before is the index of the new
    // one.
    CQELAttribute* created = CQELAttribute::GetAt(before);
    EXPECT_EQ(m_sheet->Current(), created);
    EXPECT_EQ(box->GetAttribute(), own);
    EXPECT_EQ(m_sheet->ThumbnailCount(), before + 1) << "every thumbnail drawn again";
    m_sheet->ApplyChanges();
    EXPECT_EQ(box->GetAttribute(), created);
    // Cancel after choosing another shading keeps what the sheet created.
    m_sheet->CancelEdits();
    // The object had its own shading when the sheet opened, so Cancel has nothing of its own to
    // delete and the count stays one higher.
    EXPECT_EQ(CQELAttribute::GetCount(), before + 1);
}

// Deleting the second of three moves the third to index 2, which becomes current. Deleting the
// third leaves 2 as the last index, and deleting the only one leaves "[no shading]" and a
// read-only sheet.
TEST_F(ShadingSheetTest, DeleteMakesTheSameIndexOrTheLastCurrent) {
    struct Case {
        int shadings;
        int deleted;
        int currentAfter; // 0: "[no shading]"
    } cases[] = {{3, 2, 2}, {3, 3, 2}, {1, 1, 0}};
    for (const Case& c : cases) {
        // Empties the registries for each row, so that the shadings made below start at index 1
        // again.
        CQELMain::ResetModelForTests();
        m_document = std::make_unique<CQELDoc>();
        ASSERT_TRUE(m_document->OnNewDocument());
        m_page = GetCurrentScene();
        std::vector<CQELAttribute*> shadings;
        for (int i = 0; i < c.shadings; ++i)
            shadings.push_back(Shading(("s" + std::to_string(i + 1)).c_str()));
        // The rows count shadings from 1, as the registry does, while the vector starts at 0.
        Open(Box(shadings[size_t(c.deleted - 1)]));
        m_sheet->DeleteShading(false);
        // Equals the number created, because the working copy at index 0 makes up for the one
        // deleted.
        EXPECT_EQ(CQELAttribute::GetCount(), c.shadings) << c.deleted;
        EXPECT_EQ(m_sheet->Current()->GetRegistryIndex(), c.currentAfter) << c.deleted;
        EXPECT_EQ(m_sheet->IsReadOnly(), c.currentAfter == 0);
        EXPECT_TRUE(m_document->IsModified());
        m_sheet.reset();
    }
}

// The preview is sampled outside the shape for the background and in its middle for the fill. The
// thumbnails are sampled in the middle only.
TEST_F(ShadingSheetTest, MappedShadingsDrawOnTheCheckerboardInPreviewAndThumbnail) {
    CQELAttribute* mapped = Shading("mapped", RGB(255, 0, 0));
    mapped->SetFlags(CQELAttribute::kFlagTransparencyMapped);
    CQELAttribute* plain = Shading("plain", RGB(0, 0, 255));
    Open(Box(mapped));
    // Masked to the three colour channels and converted to the raster's own pixel layout, so it
    // can be compared directly with what pixel returns.
    const uint32_t window = CQELDib::ColorToPixel(GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
    const uint32_t face = CQELDib::ColorToPixel(GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
    auto pixel = [](const CQELDib& raster, int x, int y) {
        return *reinterpret_cast<const uint32_t*>(raster.PixelAt(x, y)) & 0xFFFFFF;
    };
    // The fill as drawn, one level either way per channel.
    auto near = [](uint32_t drawn, COLORREF colour) {
        // Both sides are compared in pixel layout, one channel at a time. A wanted 255 accepts a
        // drawn 254 but not 253, so rounding while drawing does not fail the test.
        const uint32_t wanted = CQELDib::ColorToPixel(colour);
        for (int shift : {0, 8, 16}) {
            const int a = int((drawn >> shift) & 0xFF), b = int((wanted >> shift) & 0xFF);
            if (a - b > 1 || b - a > 1)
                return false;
        }
        return true;
    };
    CQELDib preview;
    ASSERT_TRUE(m_sheet->DrawPreview(preview, 200, 120));
    // The corners lie outside the fitted square: the background shows.
    EXPECT_EQ(pixel(preview, 0, 0), window);
    // A step of 16 pixels along one axis changes to the other colour, and a step along both comes
    // back to the first. That pattern is what tells a checkerboard from a plain background.
    EXPECT_EQ(pixel(preview, 16, 0), face);
    EXPECT_EQ(pixel(preview, 0, 16), face);
    EXPECT_EQ(pixel(preview, 16, 16), window);
    EXPECT_TRUE(near(pixel(preview, 100, 60), RGB(255, 0, 0))) << pixel(preview, 100, 60);
    CQELDib plainPreview;
    m_sheet->Choose(plain);
    m_sheet->LoadShading();
    ASSERT_TRUE(m_sheet->DrawPreview(plainPreview, 200, 120));
    EXPECT_EQ(pixel(plainPreview, 16, 0), CQELDib::ColorToPixel(0xFFFFFF)) << "the page colour";
    // The thumbnails take the whole entry with the shape, each in its own fill.
    const CQELDib* mappedThumbnail = m_sheet->Thumbnail(mapped->GetRegistryIndex());
    const CQELDib* plainThumbnail = m_sheet->Thumbnail(plain->GetRegistryIndex());
    ASSERT_NE(mappedThumbnail, nullptr);
    ASSERT_NE(plainThumbnail, nullptr);
    EXPECT_EQ(m_sheet->Thumbnail(0), nullptr) << "[no shading] has none";
    EXPECT_EQ(mappedThumbnail->GetWidth(), 88);
    EXPECT_EQ(mappedThumbnail->GetHeight(), kItemHeight);
    EXPECT_TRUE(near(pixel(*mappedThumbnail, 44, 11), RGB(255, 0, 0)));
    EXPECT_TRUE(near(pixel(*plainThumbnail, 44, 11), RGB(0, 0, 255)));
    // Makes the mapped shading the one in the working copy again, because the rebuild below draws
    // from the working copy.
    m_sheet->Choose(mapped);
    m_sheet->LoadShading();

    // A one-index rebuild draws the working copy's unapplied edit.
    m_sheet->Working()->SetColor(0, RGB(0, 255, 0));
    m_sheet->Working()->SetFlags(0);
    // Rebuilds a single thumbnail. The mapped one is fetched again afterwards, while the pointer
    // to the plain one is still used, as its entry is not touched.
    m_sheet->BuildThumbnails(mapped->GetRegistryIndex());
    EXPECT_TRUE(
        near(pixel(*m_sheet->Thumbnail(mapped->GetRegistryIndex()), 44, 11), RGB(0, 255, 0)));
    EXPECT_TRUE(near(pixel(*plainThumbnail, 44, 11), RGB(0, 0, 255))) << "the others stay";
    EXPECT_EQ(mapped->GetColor(0) & 0xFFFFFF, RGB(255, 0, 0)) << "nothing applied";
}

// The sheet lends the object at index 0 a preview geometry while it is open, so destroying the
// sheet has to restore the old pointer and remove the previews it made.
TEST_F(ShadingSheetTest, TheSheetGivesTheTemplateObjectItsGeometryBackWhenItGoes) {
    CQELObject* templateObject = CQELObject::GetAt(0);
    CQELGeometry* own = templateObject->GetGeometry();
    // Counted before Box adds its rectangle, which accounts for the one extra geometry expected at
    // the end.
    const int geometries = CQELGeometry::GetCount();
    Open(Box(Shading("own")));
    EXPECT_NE(templateObject->GetGeometry(), own) << "drawing with a preview geometry";
    m_sheet.reset();
    EXPECT_EQ(templateObject->GetGeometry(), own);
    EXPECT_EQ(CQELGeometry::GetCount(), geometries + 1) << "the box's own, the previews gone";
}

// ---- The Selection page ---------------------------------------------------------------

TEST_F(ShadingSheetTest, TheListShowsNoShadingThenTheNamesInRegistryOrder) {
    // Registered against alphabetical order, so a sorted list would fail the checks below.
    Shading("zeta");
    Shading("alpha");
    const std::vector<ShadingListEntry> entries = CShadingSelection::ListEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0].text, "[no shading]");
    EXPECT_STREQ(entries[1].text, "zeta");
    EXPECT_STREQ(entries[2].text, "alpha");
    // The data is the shading's registry index, which here equals its place in the list.
    EXPECT_EQ(entries[2].data, 2u);
}

TEST_F(ShadingSheetTest, TheNameSelectsItsExactEntryCaseIncluded) {
    const std::vector<ShadingListEntry> entries = {
        {"[no shading]", 0}, {"Red", 1}, {"red", 2}, {"redder", 3}};
    // "red" finds entry 2 although "Red" stands before it. Without an exact match, case is ignored
    // and a beginning is enough: "RED" gives 1 and "redd" gives 3. A name that fits nothing gives
    // -1.
    struct Case {
        const char* name;
        int entry;
    } cases[] = {{"red", 2}, {"Red", 1}, {"RED", 1}, {"redd", 3}, {"blue", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CShadingSelection::EntryForName(entries, c.name), c.entry) << c.name;
}

// The question depends on the sheet's modified flag. Yes applies the edit to the shading being
// left and attaches it to the object, No drops the edit, and the new choice becomes current either
// way.
TEST_F(ShadingSheetTest, ChoosingAnotherShadingAsksOnlyAfterAnEdit) {
    struct Case {
        const char* what;
        int edit; // 0 none, 1 colour, 2 winding alone, 3 typed name
        int answer;
        bool asked;
        bool applied;
    } cases[] = {
        {"no edit", 0, IDYES, false, false},
        {"colour, No", 1, IDNO, true, false},
        {"colour, Yes", 1, IDYES, true, true},
        {"winding alone", 2, IDYES, true, true},
    };
    for (const Case& c : cases) {
        CQELAttribute* first = Shading("first", RGB(1, 1, 1));
        CQELAttribute* second = Shading("second");
        // Starts without a shading, so the sheet attaches a new one. Finding "first" on the box
        // later therefore means that the answer Yes applied it.
        CQELObject* box = Box(nullptr);
        Open(box);
        m_sheet->Choose(first);
        m_sheet->LoadShading();
        CShadingSelection page(*m_sheet);
        if (c.edit == 1) {
            m_sheet->Working()->SetColor(0, RGB(50, 60, 70));
            // Writing to the working copy does not mark the sheet as edited, so the test does it
            // here. SetFillRule in the other branch marks it by itself.
            m_sheet->SetModified();
        } else if (c.edit == 2) {
            page.SetFillRule(kFillRuleWinding);
        }
        // Queued before the choice is made, because page.Choose asks and acts on the answer within
        // the same call.
        m_boxes->QueueAnswer(c.answer);
        const size_t asked = m_boxes->Questions().size();
        const std::vector<ShadingListEntry> entries = CShadingSelection::ListEntries();
        page.Choose(second->GetRegistryIndex(), entries);
        EXPECT_EQ(m_boxes->Questions().size() > asked, c.asked) << c.what;
        if (c.asked)
            EXPECT_STREQ(m_boxes->Questions().back().text, kSaveShadingQuestion) << c.what;
        // Looks for either edit on the shading that was left, so one check serves the colour rows
        // and the winding row.
        const bool changed = (first->GetColor(0) & 0xFFFFFF) == RGB(50, 60, 70) ||
                             (first->GetFlags() & CQELAttribute::kFlagNonZeroFill);
        EXPECT_EQ(changed, c.applied) << c.what;
        EXPECT_EQ(box->GetAttribute() == first, c.applied) << c.what << ": attached on Yes";
        EXPECT_EQ(m_sheet->Current(), second) << c.what;
        // No entry chosen changes nothing.
        page.Choose(-1, entries);
        EXPECT_EQ(m_sheet->Current(), second) << c.what;
        if (!c.asked)
            m_boxes->QueueAnswer(IDNO); // the unused answer is not left for the next case
        // Destroyed before the model is reset, because the sheet still refers to the model's
        // components and restores the template's geometry on its way out.
        m_sheet.reset();
        CQELMain::ResetModelForTests();
        m_document = std::make_unique<CQELDoc>();
        ASSERT_TRUE(m_document->OnNewDocument());
        m_page = GetCurrentScene();
        // The old interface goes first: it puts back the one before it.
        m_boxes.reset();
        m_boxes = std::make_unique<CScriptedUserInterface>();
    }
}

// Without an object the sheet is read-only: typed text is replaced by the label and the fill rule
// cannot be set. Once a real shading is chosen, typing is accepted and held.
TEST_F(ShadingSheetTest, TypingIsHeldAndPutBackWhileNothingCanBeRenamed) {
    CQELAttribute* own = Shading("own");
    Open(nullptr);
    CShadingSelection page(*m_sheet);
    EXPECT_FALSE(page.ControlsEnabled());
    EXPECT_STREQ(page.Type("typed"), "[no shading]");
    // The attempt to type sets the modified flag even though the text was put back. Choosing a
    // shading below must still ask nothing, and it clears the flag.
    EXPECT_TRUE(m_sheet->IsModified());
    page.SetFillRule(kFillRuleWinding);
    EXPECT_EQ(m_sheet->Working()->GetFlags() & CQELAttribute::kFlagNonZeroFill, 0u);
    page.Choose(own->GetRegistryIndex(), CShadingSelection::ListEntries());
    EXPECT_TRUE(Asked().empty()) << "read-only edits are no edits";
    EXPECT_TRUE(page.ControlsEnabled());
    EXPECT_FALSE(m_sheet->IsModified());
    EXPECT_STREQ(page.Type("renamed"), "renamed");
    EXPECT_STREQ(own->GetName(), "own") << "the name waits for Apply";
    // The winding rule tried while read-only left no trace: the chosen shading loads with its own
    // rule.
    EXPECT_EQ(page.FillRule(), kFillRuleAlternate);
    EXPECT_STREQ(page.TexturePath(), "");
}

} // namespace
