// The Project Options sheet by event injection: the background lock that
// follows the format, a refused entry that keeps the focus and stores
// nothing, Cancel, and OK storing the values.
#include "ui/dialogs/ProjectOptionsSheet.h"

#include "document/QELDoc.h"
#include "gui/GuiHarness.h"
#include "model/core/QELMain.h"
#include "platform/system/Profile.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace gui {
namespace {

// Drives a real sheet built on a new document and checks control states, recorded questions and
// stored values. The helpers set a control and, where wxWidgets sends no event for a value set in
// code, deliver that event themselves, so the sheet's handlers run as for a click. Results are
// read from CQELMain's static values, the profile and the document. The static values don't belong
// to the fixture, so tests that check them set or read a starting value first.
class ProjectOptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_document.OnNewDocument()); }

    // SetValue on a radio button sends no event, so without the one built here the sheet would not
    // react to the choice. The cast is unchecked: the id must belong to a radio button.
    static void Choose(CQELProjectOptionsSheet& sheet, int id) {
        auto* radio = static_cast<wxRadioButton*>(sheet.Control(id));
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    static void Tick(CQELProjectOptionsSheet& sheet, int id, bool value) {
        auto* box = static_cast<wxCheckBox*>(sheet.Control(id));
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        // A handler asking the event whether the box is checked reads this int, so it must agree
        // with the value set above.
        event.SetInt(value);
        box->GetEventHandler()->ProcessEvent(event);
    }
    static void Type(CQELProjectOptionsSheet& sheet, int id, const char* text) {
        // Unlike the two setters above, a text control's SetValue sends its own wxEVT_TEXT, so
        // none is built here.
        static_cast<wxTextCtrl*>(sheet.Control(id))->SetValue(text);
    }
    static void Press(wxDialog& dialog, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.GetEventHandler()->ProcessEvent(event);
    }
    static wxCheckBox* Box(CQELProjectOptionsSheet& sheet, int id) {
        return static_cast<wxCheckBox*>(sheet.Control(id));
    }

    CQELDoc m_document;
    CScriptedUserInterface m_ui;
};

TEST_F(ProjectOptionsSheetTest, GifAfterJpgClearsAndDisablesIncludeBackgroundAndJpgRestoresIt) {
    CQELProjectOptionsSheet sheet(nullptr, m_document);
    Choose(sheet, 1400); // JPG
    Tick(sheet, 1975, true);
    EXPECT_TRUE(sheet.Control(2524)->IsEnabled());
    EXPECT_TRUE(Box(sheet, 1975)->IsEnabled());
    EXPECT_FALSE(sheet.Control(2635)->IsEnabled()) << "Blend Edges needs the background off";
    Choose(sheet, 1402); // GIF
    EXPECT_FALSE(Box(sheet, 1975)->GetValue());
    EXPECT_FALSE(Box(sheet, 1975)->IsEnabled());
    EXPECT_FALSE(sheet.Control(2524)->IsEnabled());
    EXPECT_TRUE(sheet.Control(2635)->IsEnabled());
    // No Tick follows this choice: the tick expected next must come from what the sheet remembered
    // before GIF cleared it.
    Choose(sheet, 1400);
    EXPECT_TRUE(Box(sheet, 1975)->GetValue());
    EXPECT_TRUE(Box(sheet, 1975)->IsEnabled());
}

TEST_F(ProjectOptionsSheetTest, AnEntryOutOfRangeIsRefusedKeepsTheFocusAndStoresNothing) {
    CQELMain::SetProjectNumber(9);
    const DWORD format = CQELMain::GetImageFormat();
    // 134217728 is one past the largest accepted number, and "many" is no number at all.
    for (auto [id, text] :
         {std::pair{2312, "134217728"}, std::pair{2317, "20"}, std::pair{2312, "many"}}) {
        SCOPED_TRACE(text);
        CQELProjectOptionsSheet fresh(nullptr, m_document);
        fresh.Show();
        Choose(fresh, 1397);
        Choose(fresh, 1400);
        Type(fresh, id, text);
        const size_t questions = m_ui.Questions().size();
        EXPECT_FALSE(fresh.ApplyNow());
        // Lets pending events run before the focus is checked.
        RunFor(50);
        EXPECT_EQ(m_ui.Questions().size(), questions + 1);
        EXPECT_EQ(wxWindow::FindFocus(), fresh.Control(id));
        EXPECT_EQ(CQELMain::GetProjectNumber(), 9);
        EXPECT_EQ(CQELMain::GetImageFormat(), format);
    }
    EXPECT_NE(m_ui.Questions()[0].text.Find("between 0 and 134217727"), -1);
}

TEST_F(ProjectOptionsSheetTest, CancelStoresOnlyTheTabAndOkStoresTheValues) {
    CQELMain::SetProjectNumber(9);
    // Starts from a tab other than the expected 0, so the check after Cancel proves that the sheet
    // wrote the entry.
    WriteProfileInt("Settings", "ProjOptionsDlgTab", 5);
    const DWORD format = CQELMain::GetImageFormat();
    {
        CQELProjectOptionsSheet sheet(nullptr, m_document);
        // ShowModal blocks, so the answerer has to exist before it is called.
        ModalAnswerer answer([&](wxDialog& dialog) {
            Choose(sheet, 1402);
            Type(sheet, 2312, "77");
            Press(dialog, wxID_CANCEL);
        });
        EXPECT_EQ(sheet.ShowModal(), wxID_CANCEL);
    }
    EXPECT_EQ(CQELMain::GetProjectNumber(), 9);
    EXPECT_EQ(CQELMain::GetImageFormat(), format);
    EXPECT_EQ(GetProfileInt("Settings", "ProjOptionsDlgTab", -1), 0u);
    {
        CQELProjectOptionsSheet sheet(nullptr, m_document);
        ModalAnswerer answer([&](wxDialog& dialog) {
            Choose(sheet, 1402);
            Choose(sheet, 2037);
            Type(sheet, 2312, "77");
            Press(dialog, wxID_OK);
        });
        EXPECT_EQ(sheet.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(CQELMain::GetProjectNumber(), 77);
    // Only the low 16 bits are compared; higher bits of the format are ignored.
    EXPECT_EQ(CQELMain::GetImageFormat() & 0xFFFF, 16u);
    EXPECT_NE(m_document.GetExportFlg() & 0x800000, 0u);
}

} // namespace
} // namespace gui
