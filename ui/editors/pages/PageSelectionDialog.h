// The "Page Selection" dialog of Include on Selected Pages: the pages in
// page order with a picture that says whether the object is to be on each,
// marked by a click on the picture, by All Pages and No Pages or by
// Current Includes; renamed and reordered in the list as well. OK commits
// names and order and stores the choice; the caller then reads the pages.
#pragma once

#include "ui/editors/pages/PageListDialog.h"

class wxButton;
class wxCheckBox;
class wxImageList;
class wxToggleButton;

class CPageIncludeSelection : public CPageListDialog {
public:
    static constexpr int kIdRemove = 1974;
    static constexpr int kIdAllPages = 2142;
    static constexpr int kIdNoPages = 2143;
    static constexpr int kIdCurrentIncludes = 2457;
    static constexpr const char* kInstruction =
        "Press OK to Include the Object on the selected  pages.";

    // `mode` is the caller's and changes nothing here.
    CPageIncludeSelection(CQELObject* object, bool temporaryGroup, const char* settingsKey,
                          int mode, wxWindow* parent);
    ~CPageIncludeSelection() override;

    CPageSelectionSession& Selection() { return m_selection; }
    wxToggleButton* CurrentIncludes() const { return m_currentIncludes; }
    // A click on the item's picture: its record flips, every selected item
    // follows.
    void ClickPicture(long item);

protected:
    int ItemImage(int record) const override;

private:
    void ApplyCurrentIncludes();
    // The records of the items take the mark, the selected ones too.
    void SetMarks(long item, int mark);
    void MarkAll(int mark);
    void RefreshAllItems();
    void OnListMouseDown(wxMouseEvent& event);
    void OnOK(wxCommandEvent& event);

    CPageSelectionSession m_selection;
    wxImageList* m_images = nullptr;
    wxCheckBox* m_remove = nullptr;
    wxToggleButton* m_currentIncludes = nullptr;
    bool m_reloading = false;
};
