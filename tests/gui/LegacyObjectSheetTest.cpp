// The object editor's editable lists by event injection, in the order GTK
// sends them: a pick from the list comes as a text change and then the
// selection, and must count as a pick only; text typed alone is typing.
#include "ui/editors/legacy/object/ObjectSheetWindow.h"

#include "document/QELDoc.h"
#include "gui/GuiHarness.h"
#include "model/core/QELMain.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>

#include <string>

namespace gui {
namespace {

class LegacyObjectSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CQELMain::ResetModelForTests();
        ASSERT_TRUE(m_document.OnNewDocument());
        for (const char* name : {"a", "b"}) {
            auto* geometry = new CQELRect(40, 30);
            geometry->RecalcBounds();
            auto* object = new CQELObject();
            object->SetGeometry(geometry);
            object->SetName(name);
            GetCurrentScene()->AddObject(object);
        }
        m_document.SetModifiedFlag(FALSE);
    }
    void TearDown() override {
        if (m_sheet)
            m_sheet->Destroy();
        RunFor(50);
        CQELMain::ResetModelForTests();
    }
    void Open(CQELObject* object, int page) {
        m_sheet = new COBJObjectEditorSheet(nullptr, &m_document, object);
        m_sheet->Core().Open(&m_document, m_sheet);
        m_sheet->Show();
        m_sheet->ActivatePage(page);
        RunFor(100);
    }
    wxComboBox* Combo(int page, int id) const {
        return static_cast<wxComboBox*>(m_sheet->Page(page)->Control(id));
    }
    // What the toolkit sends: the text change first, then (for a pick) the
    // selection.
    static void Send(wxComboBox* combo, const wxString& text, int picked) {
        combo->ChangeValue(text);
        wxCommandEvent changed(wxEVT_TEXT, combo->GetId());
        changed.SetEventObject(combo);
        changed.SetString(text);
        combo->GetEventHandler()->ProcessEvent(changed);
        if (picked < 0)
            return;
        combo->SetSelection(picked);
        wxCommandEvent selected(wxEVT_COMBOBOX, combo->GetId());
        selected.SetEventObject(combo);
        selected.SetInt(picked);
        selected.SetString(text);
        combo->GetEventHandler()->ProcessEvent(selected);
    }

    CScriptedUserInterface m_boxes;
    CQELDoc m_document;
    COBJObjectEditorSheet* m_sheet = nullptr;
};

TEST_F(LegacyObjectSheetTest, APickInTheObjectListIsNoTypingAndAsksNothing) {
    struct Case {
        const char* text;
        int picked;
        const char* current;
        const char* name;
        bool modified;
    };
    const Case cases[] = {
        // Entry 2 is "b": a pick makes it the edited object, unchanged.
        {"b", 2, "b", "b", false},
        // Typed alone: the new name of the edited object, for the apply.
        {"renamed", -1, "a", "renamed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Open(CQELObject::GetAt(1), CObjectSheet::kComponentsPage);
        Send(Combo(CObjectSheet::kComponentsPage, kIdComponentsObject), c.text, c.picked);
        RunFor(100);
        EXPECT_STREQ(m_sheet->Core().Current()->GetName(), c.current);
        EXPECT_STREQ(m_sheet->Core().Name(), c.name);
        EXPECT_EQ(m_sheet->Core().IsModified(), c.modified);
        EXPECT_TRUE(m_boxes.Questions().empty());
        m_sheet->Destroy();
        m_sheet = nullptr;
        RunFor(50);
    }
}

TEST_F(LegacyObjectSheetTest, APickInTheLinkListTakesTheEntryNotTheTypedText) {
    CQELObject* a = CQELObject::GetAt(1);
    a->SetLinkKind(2);
    a->SetLink("first.org");
    Open(a, CObjectSheet::kLinkPage);
    wxComboBox* target = Combo(CObjectSheet::kLinkPage, kIdAnchorTarget);
    ASSERT_GE(target->GetCount(), 1u);
    Send(target, "first.org", 0);
    RunFor(100);
    EXPECT_STREQ(m_sheet->Core().WorkingCopy()->GetLink(), "first.org");
    EXPECT_NE(m_sheet->Core().WorkingCopy()->GetLinkFlags() & CQELObject::kLinkOn, 0u);
    // Blanks typed: stored as typed, the link switched off.
    Send(target, "  ", -1);
    RunFor(100);
    EXPECT_STREQ(m_sheet->Core().WorkingCopy()->GetLink(), "  ");
    EXPECT_EQ(m_sheet->Core().WorkingCopy()->GetLinkFlags() & CQELObject::kLinkOn, 0u);
    EXPECT_STREQ(a->GetLink(), "first.org") << "the object waits for the apply";
}

} // namespace
} // namespace gui
