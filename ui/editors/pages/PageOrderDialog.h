// The page order dialog of Page List Order: the pages in page order,
// dragged into a new order, renamed in place and marked for deletion; OK
// applies it all to the project.
#pragma once

#include "ui/editors/pages/PageListDialog.h"

class wxButton;

class CPageSorting : public CPageListDialog {
public:
    static constexpr int kIdRename = 2619;
    static constexpr int kIdDelete = 2620;
    static constexpr const char* kInstruction = "Drag pages to change their order.";

    // `placementKey` names the placement setting ("PagesSorting"); the
    // object and `mode` are the caller's and change nothing here.
    CPageSorting(CQELObject* object, const char* placementKey, int mode, wxWindow* parent);

    CPageOrderSession& Order() { return m_order; }
    // Whether OK changed the project.
    bool Changed() const { return m_changed; }
    // The selected items' pages marked for deletion and taken from the list.
    void DeleteSelected();

protected:
    int ItemImage(int) const override { return -1; }
    void SelectionChanged() override;
    bool ListKey(int keyCode) override;

private:
    void OnOK(wxCommandEvent& event);

    CPageOrderSession m_order;
    wxButton* m_rename = nullptr;
    wxButton* m_delete = nullptr;
    bool m_changed = false;
};
