// The behaviour editor sheet's window: Selection, Triggers, Resets, Links,
// Actions, Formula and Metamorph over the windowless sheet and its page
// editors. Every handler writes the working copy at once; the modal run
// commits it when OK closes the sheet.
#pragma once

#include "app/editors/legacy/behaviour/BehaviourPages.h"
#include "app/editors/legacy/behaviour/BehaviourSheet.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <memory>

class COBJEventSheet;
class CLegacyPreviewPanel;
class wxChoice;
class wxComboBox;
class wxListBox;

class COBJEventOptionsDialog : public CLegacyPage {
public:
    static constexpr int kIdCurrent = 1449;
    static constexpr int kIdCreate = 1273;
    static constexpr int kIdDelete = 1495;
    static constexpr int kIdAssigned = 1523;
    COBJEventOptionsDialog(COBJEventSheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    void FillLists();

private:
    COBJEventSheet& m_eventSheet;
    wxComboBox* m_names;
    wxListBox* m_assigned;
};

// Triggers (reset false) and Resets (reset true).
class COBJEventConditionPage : public CLegacyPage {
public:
    static constexpr int kIdMouseButton = 1242;
    static constexpr int kIdMouseOver = 1244;
    static constexpr int kIdKey = 1246;
    static constexpr int kIdAtTime = 1228;
    static constexpr int kIdTime = 1229;
    static constexpr int kIdTimeSpin = 1204;
    static constexpr int kIdEnters = 1230;
    static constexpr int kIdEnterList = 1231;
    static constexpr int kIdLeaves = 1232;
    static constexpr int kIdLeaveList = 1233;
    static constexpr int kIdLess = 1235;
    static constexpr int kIdEqual = 1236;
    static constexpr int kIdGreater = 1237;
    static constexpr int kIdValue = 1234;
    static constexpr int kIdValueSpin = 1239;
    static constexpr int kIdPathEnd = 1238;
    static constexpr int kIdAll = 1588;
    COBJEventConditionPage(COBJEventSheet& sheet, wxWindow* book, bool reset);
    bool OnSetActive() override;

private:
    // The members into the controls; `typing` is the box being typed in.
    void Refresh(int typing = 0);
    COBJEventSheet& m_eventSheet;
    bool m_reset;
    std::unique_ptr<CConditionEditor> m_editor;
    std::vector<CQELObject*> m_objects;
};

class COBJEventLinkDialog : public CLegacyPage {
public:
    static constexpr int kIdUrlLink = 1518;
    static constexpr int kIdUrl = 1272;
    static constexpr int kIdPageLink = 1519;
    static constexpr int kIdPages = 1522;
    static constexpr int kIdNoLink = 1520;
    COBJEventLinkDialog(COBJEventSheet& sheet, wxWindow* book);
    // The controls go first: the URL box's focus loss, which a closing
    // sheet may still send, reads the editor.
    ~COBJEventLinkDialog() override { DestroyChildren(); }
    bool OnSetActive() override;

private:
    void ShowEnabling();
    COBJEventSheet& m_eventSheet;
    std::unique_ptr<CLinksEditor> m_editor;
    std::vector<CLinksEditor::PageEntry> m_pages;
};

class COBJEventActionDialog : public CLegacyPage {
public:
    COBJEventActionDialog(COBJEventSheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    // F1's joke, then the program's help.
    void AskForHelp();

private:
    COBJEventSheet& m_eventSheet;
    std::unique_ptr<CActionsEditor> m_editor;
    std::vector<CQELObject*> m_objects;
};

class COBJEventAdvancedDialog : public CLegacyPage {
public:
    static constexpr int kIdApply = 1253;
    static constexpr int kIdGet = 1254;
    static constexpr int kIdSend = 1571;
    static constexpr int kIdOperand = 1256;
    static constexpr int kIdApplyOperator = 1531;
    static constexpr int kIdGetOperator = 1529;
    static constexpr int kIdSendOperator = 1530;
    static constexpr int kIdGetObject = 1260;
    static constexpr int kIdSendObject = 1261;
    static constexpr int kIdCurrentValue = 2566;
    COBJEventAdvancedDialog(COBJEventSheet& sheet, wxWindow* book);
    bool OnSetActive() override;

private:
    void Refresh(bool typing = false);
    COBJEventSheet& m_eventSheet;
    std::unique_ptr<CFormulaEditor> m_editor;
    std::vector<CQELObject*> m_objects;
};

class COBJEventPropertyDialog : public CLegacyPage {
public:
    static constexpr int kIdThisObject = 1569;
    static constexpr int kIdGeometry = 1530;
    static constexpr int kIdAction = 1532;
    static constexpr int kIdBehaviour = 1534;
    static constexpr int kIdGeometryList = 1537;
    static constexpr int kIdActionList = 1536;
    static constexpr int kIdBehaviourList = 1531;
    static constexpr int kIdInclude = 1225;
    static constexpr int kIdRemove = 1226;
    static constexpr int kIdObjects = 1539;
    static constexpr int kIdTargets = 1523;
    static constexpr int kIdPreview = 1570;
    COBJEventPropertyDialog(COBJEventSheet& sheet, wxWindow* book);
    bool OnSetActive() override;

private:
    void Refresh();
    void FillTargets();
    COBJEventSheet& m_eventSheet;
    std::unique_ptr<CMetamorphEditor> m_editor;
    std::vector<CQELObject*> m_objects;
    CLegacyPreviewPanel* m_preview = nullptr;
};

class COBJEventSheet : public CLegacySheet, public CBehaviourSheetWindow {
public:
    COBJEventSheet(wxWindow* parent, CQELDoc* document, int startPage, CQELObject* object);
    ~COBJEventSheet() override;

    CBehaviourSheet& Core() { return *m_core; }
    CQELDoc* Document() const { return m_document; }
    // The window that opened the sheet (a hidden one is not the dialog's
    // parent to the toolkit).
    wxWindow* Owner() const { return m_owner; }
    // The modal run: wxID_CANCEL from the start's Cancel.
    int RunModal();

    void SetSheetTitle(const char* title) override;
    void FillLists() override;
    void RefreshActivePage() override;
    void CloseSheet(int code) override;

protected:
    void OnCommit() override;

private:
    CQELDoc* m_document;
    wxWindow* m_owner;
    std::unique_ptr<CBehaviourSheet> m_core;
    bool m_opening = false;
    int m_closedAtOpen = 0;
};
