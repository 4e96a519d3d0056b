// The action editor sheet's window: the name box on the sheet, the
// Selection page (current action, Create, Delete, the objects that use it)
// and the Timing page (five vertical sliders with their boxes, Loop, the
// timing pair and the reverse switch), over the windowless sheet; its
// Paths, Transforms and Components pages are in ActionPages.h.
#pragma once

#include "app/editors/legacy/action/ActionSheet.h"
#include "app/editors/legacy/action/ActionTiming.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <memory>

class CQELObject;
class COBJActionSheet;
class wxComboBox;
class wxListBox;

class COBJActionOptionDialog : public CLegacyPage {
public:
    static constexpr int kIdCurrent = 1448;
    static constexpr int kIdCreate = 1533;
    static constexpr int kIdDelete = 1534;
    static constexpr int kIdAssigned = 1535;
    COBJActionOptionDialog(COBJActionSheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    void FillNames();

private:
    COBJActionSheet& m_actionSheet;
    wxComboBox* m_names;
    wxListBox* m_assigned;
};

class COBJActionSpeedDialog : public CLegacyPage {
public:
    static constexpr int kIdLoop = 1575;
    static constexpr int kIdNone = 1577;
    static constexpr int kIdInSeconds = 2131;
    static constexpr int kIdByDistance = 2130;
    static constexpr int kIdReverse = 1974;
    static constexpr int kIdTimedByParent = 2266;
    COBJActionSpeedDialog(COBJActionSheet& sheet, wxWindow* book);
    bool OnSetActive() override;

private:
    // The controls from the page's rules; `typing` is the box being typed
    // into, whose text stays as the user has it.
    void ShowTiming(int typing = 0);
    COBJActionSheet& m_actionSheet;
    std::unique_ptr<CActionTiming> m_timing;
};

// A page whose controls are not built yet.
class CLegacyEmptyPage : public CLegacyPage {
public:
    using CLegacyPage::CLegacyPage;
};

class COBJActionSheet : public CLegacySheet, public CActionSheetWindow {
public:
    COBJActionSheet(wxWindow* parent, CQELDoc* document, int startPage, CQELObject* object);
    ~COBJActionSheet() override;

    CActionSheet& Core() { return *m_core; }
    CQELDoc* Document() const { return m_document; }
    // The modal run: false from the start's Cancel.
    int RunModal();
    wxComboBox* NameBox() const { return m_nameBox; }
    // The sheet's name box and the Selection page's box are kept in step.
    void RefillNameBox();

    void SetSheetTitle(const char* title) override;
    void RefreshActivePage() override;
    void FillNameList() override;
    void CloseSheet(int code) override;

protected:
    void OnCommit() override;
    void OnCancelled() override;

private:
    CQELDoc* m_document;
    std::unique_ptr<CActionSheet> m_core;
    wxComboBox* m_nameBox = nullptr;
    bool m_filling = false;
};
