// The combo box helpers' view of a wx combo: a wxChoice (drop-down list) or
// a wxComboBox (drop-down with edit field) or an owner-drawn combo box,
// item data kept as client data.
#pragma once

#include "app/ComboFill.h"

#include <wx/window.h>

class wxItemContainer;

class WxComboAccess : public ComboBoxAccess {
public:
    // `window` is a wxChoice or a wxComboBox, or null.
    explicit WxComboAccess(wxWindow* window);

    bool HasWindow() const override;
    int GetCount() const override;
    int AddString(const char* text) override;
    int InsertString(int index, const char* text) override;
    CString GetText(int index) const override;
    void SetItemData(int index, uint32_t data) override;
    uint32_t GetItemData(int index) const override;
    int GetCurSel() const override;
    void SetCurSel(int index) override;
    void ResetContent() override;
    int GetWidth() const override;
    int GetClientWidth() const override;
    void SetWidth(int width) override;
    void Show(bool show) override;
    bool HasUiFont() const override { return true; }
    void ApplyUiFont() override;
    int TextWidth(const char* text) const override;
    // GTK sizes the list itself; the width is kept for the caller only.
    void SetDroppedWidth(int width) override { m_droppedWidth = width; }
    int EdgeWidth() const override { return 2; }

private:
    wxWindow* m_window;
    wxItemContainer* m_items;
    int m_droppedWidth = 0;
};
