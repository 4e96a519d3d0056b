// The Title Editor's session over a title text and its object: the stored
// size shown in points (pixel titles at the screen's resolution), new titles
// from the settings' defaults, the size box's typed and chosen sizes with
// their messages, the style and format boxes, the contrast rule of the edit
// field, the shading's colour edited instead of the text's, the colour pick
// with Cancel, and OK storing the formats, the defaults and the corner.
#include "app/editors/title/TitleSession.h"

#include "model/content/text/Text.h"
#include "model/object/QELObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kResolution = 96;
constexpr int kUnset = -12345;

// A font box that lists Arial and Verdana (character set 0, its pitch 34).
class ListingHost : public CTitleEditorHost {
public:
    // Matches the face case-sensitively against the two listed names and fills the record only on
    // a match. A null or unlisted face returns false and leaves the record as the caller made it.
    bool SelectFontBoxFace(const char* face, BYTE, CHARFORMAT2& record) override {
        for (const char* listed : {"Arial", "Verdana"}) {
            if (face && std::strcmp(face, listed) == 0) {
                std::snprintf(record.szFaceName, sizeof record.szFaceName, "%s", listed);
                record.bCharSet = 0;
                record.bPitchAndFamily = 34;
                return true;
            }
        }
        return false;
    }
};

class TitleSessionTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
    }
    // The session was given the engine, the text and the object, so it goes first, then the
    // engine, then the object. Deleting null does nothing, so this also works before Open has run,
    // as in the first row of the looping tests.
    void TearDown() override {
        m_session.reset();
        m_engine.reset();
        delete m_object;
        m_object = nullptr;
        m_ui.reset();
        ModelSettingsTest::TearDown();
    }
    // A title of `content` (empty: a new one) with its size, flags and
    // colour, on an object at (300, 200), opened in a session.
    CQELText* Open(const char* content, int size = 12, DWORD flags = 0, COLORREF colour = 0,
                   COLORREF colourOverride = CLR_INVALID,
                   COLORREF background = RGB(255, 255, 255)) {
        auto* text = new CQELText(CQELText::kKindTitle);
        text->SetText(content);
        text->SetFontSize(size);
        text->SetFontFace("Verdana");
        text->SetFlags(flags);
        text->SetTextColor(colour);
        text->SetAlignWord(PFA_CENTER);
        m_object = new CQELObject();
        m_object->SetGeometry(text);
        m_object->GetLayoutTransform().pox = 300;
        m_object->GetLayoutTransform().poy = 200;
        m_engine = std::make_unique<CRichEditCore>();
        m_engine->SetClientSize(400, 100);
        m_session = std::make_unique<CTitleSession>(*m_engine, m_host, text, m_object,
                                                    colourOverride, kResolution);
        // Setup loads the title into the engine and fills the controls, so the text, the object
        // and any settings a test relies on have to be in place before this call.
        m_session->Setup(background);
        return text;
    }
    const CTitleSession::Controls& Shown() const { return m_session->GetControls(); }
    // A non-negative entry is an index into kSizes, and a negative one means that the number
    // stands typed in the box. Entry 4 gives 12; a size of 13 has no entry and comes from
    // typedSize.
    int ShownSize() const {
        return Shown().sizeEntry >= 0 ? CTitleSession::kSizes[Shown().sizeEntry]
                                      : Shown().typedSize;
    }
    // Selects the whole text before reading, so a selection made earlier by the test is lost. In
    // the result yHeight counts twips, 20 to the point, and a dwMask bit is set only if that
    // attribute is the same throughout the selection.
    CHARFORMAT2 Whole() {
        m_engine->SetSel(0, m_engine->GetTextLength());
        return m_engine->GetCharFormat(SCF_SELECTION);
    }
    static std::string Setting(const char* key) {
        return std::string(GetProfileString("Settings", key, "<none>").GetString());
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    ListingHost m_host;
    CQELObject* m_object = nullptr;
    std::unique_ptr<CRichEditCore> m_engine;
    std::unique_ptr<CTitleSession> m_session;
};

TEST(TitleRulesTest, DefaultsPixelsAndTheContrastRule) {
    // The stored default is a decimal size followed by a hexadecimal colour. A minus sign is
    // dropped, so -24 gives 24; 0 and 101 fall back to 32 while 100 is kept; a missing colour is
    // 0. The colour survives a refused size, as "101 ff00" shows. A null or empty face becomes
    // Arial.
    const struct {
        const char* stored;
        const char* face;
        int size;
        COLORREF colour;
        const char* shownFace;
    } defaults[] = {
        {"20 ff", "Verdana", 20, 0xFF, "Verdana"}, {"-24 10203", "", 24, 0x10203, "Arial"},
        {"0 0", "Arial", 32, 0, "Arial"},          {"101 ff00", nullptr, 32, 0xFF00, "Arial"},
        {"", "Tahoma", 32, 0, "Tahoma"},           {"100", "Tahoma", 100, 0, "Tahoma"},
    };
    for (const auto& c : defaults) {
        SCOPED_TRACE(c.stored);
        const TitleDefaults parsed = ParseTitleDefaults(c.stored, c.face);
        EXPECT_EQ(parsed.size, c.size);
        EXPECT_EQ(parsed.colour, c.colour);
        EXPECT_EQ(parsed.face, c.shownFace);
    }
    // A COLORREF holds red in its lowest byte, so red 1, green 2 and blue 255 make 0xff0201 and
    // blue is written first.
    EXPECT_EQ(FormatTitleDefault(36, RGB(1, 2, 255)), "36 ff0201");

    // Every pair converts exactly at 96 per inch, for example 20 * 72 / 96 = 15 and back 15 * 96 /
    // 72 = 20, so one table serves both directions without rounding.
    const struct {
        int stored;
        bool pixels;
        int points;
    } sizes[] = {{16, true, 12}, {12, false, 12}, {48, true, 36}, {20, true, 15}};
    for (const auto& c : sizes) {
        EXPECT_EQ(TitlePointsFromStored(c.stored, c.pixels, 96), c.points) << c.stored;
        EXPECT_EQ(TitleStoredFromPoints(c.points, c.pixels, 96), c.stored) << c.points;
    }

    // The field keeps the page's background unless the differences of the three components add up
    // to less than 30; then it becomes the text colour less 20 in each component. For text 250 on
    // 255 the sum is 15 and the field is 230. With text (0, 0, 10), 0 - 20 wraps to 236 and 10 -
    // 20 to 246.
    const struct {
        COLORREF text;
        COLORREF background;
        COLORREF field;
    } contrast[] = {
        {RGB(255, 255, 255), RGB(255, 255, 255), RGB(235, 235, 235)},
        {RGB(250, 250, 250), RGB(255, 255, 255), RGB(230, 230, 230)},
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255)},
        // Below 20 a component wraps round.
        {RGB(0, 0, 10), RGB(5, 5, 5), RGB(236, 236, 246)},
        // 30 apart in all is enough.
        {RGB(100, 100, 100), RGB(110, 110, 110), RGB(110, 110, 110)},
    };
    for (const auto& c : contrast)
        EXPECT_EQ(TitleEditBackground(c.text, c.background), c.field) << std::hex << c.text;
}

TEST_F(TitleSessionTest, TheStoredTitleOpensInPointsWithItsFormat) {
    const struct {
        const char* what;
        int size;
        DWORD flags;
        int shown;
        int formatEntry;
    } cases[] = {
        {"points", 12, 0, 12, CTitleSession::kFormatPoint},
        {"pixels at 96 per inch", 16, CQELText::kFlagSizeInPixels, 12, CTitleSession::kFormatPixel},
        {"a size off the list", 13, 0, 13, CTitleSession::kFormatPoint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Open("Welcome", c.size, c.flags, RGB(10, 20, 30));
        EXPECT_EQ(ShownSize(), c.shown);
        EXPECT_EQ(Shown().sizeEntry >= 0, c.shown != 13);
        EXPECT_EQ(Shown().formatEntry, c.formatEntry);
        EXPECT_EQ(Shown().face, "Verdana");
        EXPECT_EQ(Shown().alignment, PFA_CENTER);
        EXPECT_EQ(Shown().colour, RGB(10, 20, 30));
        EXPECT_EQ(Whole().yHeight, c.shown * 20);
        EXPECT_EQ(m_engine->GetTextRange(0, m_engine->GetTextLength()), "Welcome");
        EXPECT_FALSE(m_engine->GetModify());
        EXPECT_FALSE(m_session->IsSettingUp());
    }
}

TEST_F(TitleSessionTest, ANewTitleTakesTheDefaultsAndOkMakesItsChoicesTheNextDefaults) {
    WriteProfileString("Settings", "TitleDefault", "20 ff");
    WriteProfileString("Settings", "TitleDefFont", "Arial");
    // An empty text marks a new title, so the size 12, colour 0 and Verdana that Open puts on the
    // text give way to the settings written above.
    CQELText* text = Open("");
    EXPECT_EQ(ShownSize(), 20);
    EXPECT_EQ(Shown().colour, COLORREF(0xFF));
    EXPECT_EQ(Shown().face, "Arial");

    m_engine->TypeText("Hello");
    m_session->OnSizeChosen(9); // 22
    CHARFORMAT2 verdana;
    std::snprintf(verdana.szFaceName, sizeof verdana.szFaceName, "Verdana");
    verdana.bPitchAndFamily = 34;
    m_session->OnFontChosen(verdana);
    const COLORREF green = RGB(0, 128, 0);
    m_session->OnColourChosen(&green);
    ASSERT_TRUE(m_session->Store(nullptr));
    EXPECT_STREQ(text->GetText(), "Hello");
    EXPECT_EQ(text->GetFontSize(), 22);
    EXPECT_STREQ(text->GetFontFace(), "Verdana");
    EXPECT_EQ(text->GetTextColor(), green);
    EXPECT_EQ(text->GetPitchAndFamily(), 34);
    // 128 is 0x80 in the green byte, so the colour is written as 8000, without leading zeros.
    EXPECT_EQ(Setting("TitleDefault"), "22 8000");
    EXPECT_EQ(Setting("TitleDefFont"), "Verdana");
}

TEST_F(TitleSessionTest, TheSizeBoxShowsTypedSizesAndWarnsAboutLargeOnes) {
    // Typed 13 is applied although the list has no such entry, typed 12 moves to entry 4, and "0"
    // and "" both end at 12. 300 is applied in spite of its warning, so the message is a caution
    // and not a refusal.
    const struct {
        const char* typed;
        int shownEntry; // -1: the number in the edit field
        int shown;
        int applied; // the text's size afterwards
        bool warned;
    } cases[] = {
        {"13", -1, 13, 13, false},   {"12", 4, 12, 12, false},
        {"0", 4, 12, 12, false}, // the default size, which the last size set
        {"300", -1, 300, 300, true}, {"", 4, 12, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        TearDown();
        SetUp();
        WriteProfileString("Settings", "TitleDefault", "12 0");
        Open("Title", 12);
        m_session->OnSizeTyped(c.typed);
        m_session->OnSizeFocusLost(c.typed);
        EXPECT_EQ(Shown().sizeEntry, c.shownEntry);
        EXPECT_EQ(ShownSize(), c.shown);
        EXPECT_EQ(Whole().yHeight, c.applied * 20);
        // The warning may come once only, although 300 passes through both calls above. This is an
        // assertion because the lines below index the first question.
        ASSERT_EQ(m_ui->Questions().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(m_ui->Questions()[0].text,
                      CString("That is a very large font size.\n It may be slow to display in "
                              "the work window if you do not have enough RAM."));
            EXPECT_EQ(m_ui->Questions()[0].type & 0xF0, MB_ICONEXCLAMATION);
        }
    }
    // A changed selection without an entry: the message, the size stays.
    m_session->OnSizeChosen(-1);
    EXPECT_EQ(m_ui->Questions().back().text, CString("Invalid font size."));
    EXPECT_EQ(m_ui->Questions().back().type & 0xF0, MB_ICONHAND);
    EXPECT_EQ(Whole().yHeight, 12 * 20);
}

TEST_F(TitleSessionTest, StylesFormatAndAlignmentWorkOnTheWholeText) {
    // Opened with the pixel flag, so the stored 12 shows as 12 * 72 / 96 = 9 and the flags word is
    // not zero, which lets the format box work later on.
    CQELText* text = Open("Two words", 12, CQELText::kFlagSizeInPixels);
    // Uniform: inverted, twice.
    m_session->ToggleEffect(CFE_BOLD);
    EXPECT_TRUE(Shown().bold);
    m_session->ToggleEffect(CFE_BOLD);
    EXPECT_FALSE(Shown().bold);
    // Mixed: set on all.
    CHARFORMAT2 italic;
    italic.dwMask = CFM_ITALIC;
    italic.dwEffects = CFE_ITALIC;
    m_engine->SetSel(0, 3);
    m_engine->SetCharFormat(SCF_SELECTION, italic);
    // Only "Two" is italic at this point. Inverting by the first character would clear the style;
    // a mixed text has to gain it throughout, which the mask bit below confirms.
    m_session->ToggleEffect(CFE_ITALIC);
    EXPECT_TRUE(Shown().italic);
    EXPECT_EQ(Whole().dwMask & CFM_ITALIC, CFM_ITALIC);
    m_session->SetAlignment(PFA_RIGHT);
    EXPECT_EQ(Shown().alignment, PFA_RIGHT);
    // 12 pixels at 96 per inch show as 9 points; Point keeps the number.
    EXPECT_EQ(ShownSize(), 9);
    m_session->OnFormatChosen(CTitleSession::kFormatPoint);
    EXPECT_EQ(Shown().formatEntry, CTitleSession::kFormatPoint);
    EXPECT_EQ(ShownSize(), 9);
    EXPECT_TRUE(Shown().antiAlias);
    m_session->ToggleAntiAlias();
    EXPECT_FALSE(Shown().antiAlias);
    ASSERT_TRUE(m_session->Store(nullptr));
    EXPECT_EQ(text->GetFontSize(), 9);
    EXPECT_EQ(text->GetFlags(), 0u);
    EXPECT_EQ(text->GetEffects() & (CFE_BOLD | CFE_ITALIC), DWORD(CFE_ITALIC));
    EXPECT_EQ(text->GetAlignWord() & 0xFFFF, DWORD(PFA_RIGHT));
    EXPECT_EQ(m_object->GetAntiAliasing(), 0u);
}

TEST_F(TitleSessionTest, APixelTitleStoresItsPointsAsPixels) {
    // The second flag keeps the flags word nonzero after Point clears the pixel flag, and that is
    // why Pixel can be chosen again afterwards.
    CQELText* text = Open("Pixels", 16, CQELText::kFlagSizeInPixels | CQELText::kFlagQuoteEntities);
    m_session->OnSizeChosen(13); // 36 points
    // With other flags in the word the box switches both ways.
    m_session->OnFormatChosen(CTitleSession::kFormatPoint);
    m_session->OnFormatChosen(CTitleSession::kFormatPixel);
    EXPECT_EQ(Shown().formatEntry, CTitleSession::kFormatPixel);
    ASSERT_TRUE(m_session->Store(nullptr));
    // 36 points are 36 * 96 / 72 = 48 pixels.
    EXPECT_EQ(text->GetFontSize(), 48);
    EXPECT_EQ(text->GetFlags(), CQELText::kFlagSizeInPixels | CQELText::kFlagQuoteEntities);
}

TEST_F(TitleSessionTest, TheFormatBoxIsIgnoredWhileTheFlagsWordIsZero) {
    // A point title whose word holds no other flag stays in points.
    CQELText* text = Open("Title", 12, 0);
    m_session->OnFormatChosen(CTitleSession::kFormatPixel);
    EXPECT_EQ(Shown().formatEntry, CTitleSession::kFormatPoint);
    ASSERT_TRUE(m_session->Store(nullptr));
    EXPECT_EQ(text->GetFlags(), 0u);
    EXPECT_EQ(text->GetFontSize(), 12);
}

TEST_F(TitleSessionTest, WhiteTextOnAWhitePageGetsAGreyField) {
    Open("White", 12, 0, RGB(255, 255, 255));
    // Text and page do not differ at all, so the field becomes 255 - 20 = 235 in each component.
    EXPECT_EQ(Shown().editBackground, RGB(235, 235, 235));
    EXPECT_EQ(m_engine->BackgroundColor(), RGB(235, 235, 235));
}

TEST_F(TitleSessionTest, AShadedTitleEditsTheShadingsColourAndKeepsItsOwn) {
    // The last argument is a valid override, so the session edits that colour in place of the
    // text's RGB(1, 2, 3).
    CQELText* text = Open("Shaded", 12, 0, RGB(1, 2, 3), RGB(200, 10, 10));
    EXPECT_EQ(Shown().colour, RGB(200, 10, 10));
    EXPECT_EQ(Whole().crTextColor, RGB(200, 10, 10));
    EXPECT_EQ(m_session->ChooserStart(), RGB(200, 10, 10));
    const COLORREF blue = RGB(0, 0, 200);
    m_session->OnColourChosen(&blue);
    ASSERT_TRUE(m_session->Store(nullptr));
    EXPECT_EQ(m_session->ColourOverride(), blue);
    EXPECT_EQ(text->GetTextColor(), RGB(1, 2, 3));
}

TEST_F(TitleSessionTest, ThePickTakesEachNewPixelAndCancelGivesTheColourBack) {
    Open("Pick", 12, 0, RGB(10, 10, 10));
    m_session->StartPick();
    EXPECT_TRUE(m_session->IsPicking());
    int repaints = 0;
    // The pixel is red up to tick 19 and green from tick 20, so the 17th tick meets red and the
    // 34th green, and each is a new colour to paint.
    for (int tick = 1; tick <= 34; ++tick)
        repaints += m_session->PickTick(tick < 20 ? RGB(200, 0, 0) : RGB(0, 200, 0)) ? 1 : 0;
    EXPECT_EQ(repaints, 2); // the 17th and the 34th tick
    EXPECT_EQ(Shown().colour, RGB(0, 200, 0));
    EXPECT_EQ(Whole().crTextColor, RGB(0, 200, 0));
    m_session->EndPick(false);
    EXPECT_FALSE(m_session->IsPicking());
    EXPECT_EQ(Shown().colour, RGB(10, 10, 10));
    EXPECT_EQ(Whole().crTextColor, RGB(10, 10, 10));
    // A pick that ends with the button kept.
    m_session->StartPick();
    // One tick is enough for a kept pick, although a repaint comes only at the 17th: EndPick(true)
    // leaves the colour of the last pixel seen.
    m_session->PickTick(RGB(1, 2, 3));
    m_session->EndPick(true);
    EXPECT_EQ(Shown().colour, RGB(1, 2, 3));
}

TEST_F(TitleSessionTest, OkKeepsTheTopLeftCornerAndTheLock) {
    const struct {
        const char* what;
        DWORD lock;
    } cases[] = {{"unlocked", 0}, {"locked", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        CQELText* text = Open("Short", 12);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        text->UpdateFontMetrics(&dc, 0);
        m_object->SetLock(c.lock);
        const RECT before = m_object->GetSelectionRect(false);
        // Puts the caret after "Short", so the typed words are added and do not replace a
        // selection.
        m_engine->SetSel(m_engine->GetTextLength(), m_engine->GetTextLength());
        m_engine->TypeText(" and much longer");
        m_session->OnSizeChosen(15); // 72
        ASSERT_TRUE(m_session->Store(&dc));
        const RECT after = m_object->GetSelectionRect(false);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        // The text goes from 5 to 21 characters and from 12 to 72 points, so three times the width
        // is a loose bound that does not depend on exact font metrics.
        EXPECT_GT(after.right - after.left, 3 * (before.right - before.left));
        EXPECT_EQ(m_object->GetLock(), c.lock);
    }
}

} // namespace
