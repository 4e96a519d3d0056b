// The legacy editors' property sheet on wxPropertySheetDialog: pages made
// from a kind table (template id, tab text, class name, how to make it),
// each page answering set-active, kill-active, apply, query-cancel and
// cancel as the sheet's buttons and tabs ask; a refusal keeps the page (or
// the sheet) where it is. The sheet runs modal or modeless, remembers its
// page by a tab rule, and takes Esc and the close box as Cancel.
#pragma once

#include "app/editors/legacy/Exchange.h"
#include "app/editors/legacy/TabMemory.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CLegacySheet;
class wxBookCtrlEvent;
class wxRadioButton;

// Control ids the focus-loss checks step aside for: a move to one of these
// (or to no window) is the user leaving, not finishing the entry.
inline constexpr int kLegacyIdOk = 1;
inline constexpr int kLegacyIdCancel = 2;
inline constexpr int kLegacyIdClose = 8;
inline constexpr int kLegacyIdHelp = 9;

class CLegacyPage : public wxPanel, public CExchangeControls {
public:
    CLegacyPage(CLegacySheet& sheet, wxWindow* book);

    CLegacySheet& Sheet() const { return m_sheet; }
    wxWindow* Control(int id) const;

    // The page's fields and controls, both ways.
    virtual void Exchange(CDataExchange& exchange) { (void)exchange; }
    // The page becomes the active one; false keeps the previous one.
    virtual bool OnSetActive();
    // The page is left (another tab, OK, Apply): the controls' values into
    // the fields; a refusal shows its message and keeps the page.
    virtual bool OnKillActive();
    virtual bool OnApply() { return true; }
    // Cancel asked: false keeps the sheet open.
    virtual bool OnQueryCancel() { return true; }
    virtual void OnCancel() {}

    // Moves the fields into the controls (no handler fires).
    void ShowFields();
    // Runs the exchange from the controls; the refusal, shown, when there
    // is one (its control takes the focus).
    bool SaveFields();

    // CExchangeControls over the page's controls.
    CString GetControlText(int id) const override;
    void SetControlText(int id, const char* text) override;
    void LimitControlText(int id, int limit) override;
    int GetCheckState(int id) const override;
    void SetCheckState(int id, int state) override;
    int GetRadioChoice(int firstId, int count) const override;
    void SetRadioChoice(int firstId, int count, int choice) override;
    int GetComboIndex(int id) const override;
    void SetComboIndex(int id, int index) override;
    uint32_t GetComboData(int id) const override;
    void SetComboData(int id, uint32_t data) override;
    int GetSliderPosition(int id) const override;
    void SetSliderPosition(int id, int position) override;

protected:
    template <class Window> Window* Add(int id, Window* window) {
        m_controls[id] = window;
        return window;
    }
    // A radio group of `count` buttons from `firstId`, with the hidden
    // extra button that is ticked while none of them is chosen (GTK keeps
    // one button of a group ticked).
    wxRadioButton* AddRadioGroupEnd(int firstId, int count);
    // Runs `check` once the focus has left `control` for another control
    // that is not Cancel, Close or Help, and not while the sheet cancels.
    void CheckOnFocusLoss(wxWindow* control, std::function<void()> check);
    // True while a fill runs: change handlers ignore what it sets.
    bool IsFilling() const { return m_filling > 0; }
    class FillGuard {
    public:
        explicit FillGuard(CLegacyPage& page) : m_page(page) { ++m_page.m_filling; }
        ~FillGuard() { --m_page.m_filling; }
        FillGuard(const FillGuard&) = delete;
        FillGuard& operator=(const FillGuard&) = delete;

    private:
        CLegacyPage& m_page;
    };

private:
    CLegacySheet& m_sheet;
    std::map<int, wxWindow*> m_controls;
    std::map<int, wxRadioButton*> m_noneButtons; // by the group's first id
    int m_filling = 0;
};

struct LegacyPageKind {
    int templateId;
    const char* tab;
    const char* className;
    std::function<CLegacyPage*(CLegacySheet& sheet, wxWindow* book)> create;
};

class CLegacySheet : public wxPropertySheetDialog {
public:
    struct Options {
        bool withApply = false;
        std::optional<TabMemoryRule> tabRule;
        int startPage = -1;
    };
    CLegacySheet(wxWindow* parent, const char* caption, Options options);

    // Makes the pages of the table, in order.
    void AddPages(const std::vector<LegacyPageKind>& kinds);
    CLegacyPage* Page(int index) const;
    CLegacyPage* PageByClass(const char* className) const;
    int PageCount() const { return int(m_pages.size()); }
    int ActivePage() const;
    void ActivatePage(int index);
    void EnablePage(int index, bool enabled);

    // Apply stays disabled until a page says there is something to apply.
    void SetApplyState(bool enabled);
    bool IsCancelling() const { return m_cancelling; }
    // How the sheet is being closed other than by OK: the Cancel button (and
    // Esc) or the close box.
    SheetClosing CancelledBy() const { return m_cancelledBy; }
    const Options& GetOptions() const { return m_options; }

    // OK, Apply and Cancel as their buttons run them; false when a page
    // refused.
    bool PressOk();
    bool PressApply();
    bool PressCancel(SheetClosing closing = SheetClosing::kCancel);

protected:
    // After the pages accepted OK, before the sheet closes (the modal run
    // commits here where the opener would).
    virtual void OnCommit() {}
    // After the pages accepted Cancel.
    virtual void OnCancelled() {}
    void EndSheet(int result);

private:
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnCloseBox(wxCloseEvent& event);

    Options m_options;
    std::vector<CLegacyPage*> m_pages;
    std::vector<const char*> m_classNames;
    bool m_cancelling = false;
    SheetClosing m_cancelledBy = SheetClosing::kCancel;
};
