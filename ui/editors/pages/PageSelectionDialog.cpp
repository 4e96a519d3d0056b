/*
 * Shows the pages with an included or not included picture each, and keeps the marks as flags on
 * the session's records. Picture clicks, All Pages, No Pages and Current Includes all change the
 * flags through the session and then redraw the pictures from them. The Current Includes toggle
 * stays down only until a manual change makes a flag differ. OK hands the remove option to the
 * session, commits it and ends the dialog.
 */
#include "ui/editors/pages/PageSelectionDialog.h"

#include "ui/WxText.h"
#include "ui/editors/pages/PageListArtwork.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace {

// The template's size in dialog units, and the smallest window.
const wxSize kTemplateSize(194, 161);
const wxSize kMinimumSize(295, 230);
constexpr const char* kRemoveText = "Remove included object from un-checked pages.";

} // namespace

// The base receives a reference to m_selection before that member is constructed, so the base
// constructor may keep the reference but must not call through it.
CPageIncludeSelection::CPageIncludeSelection(CQELObject* object, bool temporaryGroup,
                                             const char* settingsKey, int, wxWindow* parent)
    : CPageListDialog(parent, m_selection, kMinimumSize, settingsKey ? settingsKey : ""),
      m_selection(object, temporaryGroup, settingsKey) {
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(kTemplateSize.x, kTemplateSize.y));
    new wxStaticText(this, kIdPageListText, kInstruction, at(7, 5), size(180, 10));
    m_list->SetPosition(at(7, 17));
    m_list->SetSize(size(180, 90));
    m_remove = new wxCheckBox(this, kIdRemove, kRemoveText, at(7, 111), size(180, 10));
    auto* all = new wxButton(this, kIdAllPages, "All Pages", at(7, 124), size(50, 14));
    auto* none = new wxButton(this, kIdNoPages, "No Pages", at(61, 124), size(50, 14));
    m_currentIncludes = new wxToggleButton(this, kIdCurrentIncludes, "Current Includes",
                                           at(115, 124), size(72, 14));
    auto* ok = new wxButton(this, wxID_OK, "OK", at(83, 142), size(50, 14));
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel", at(137, 142), size(50, 14));
    ok->SetDefault();
    FollowCorner(m_list);
    for (wxWindow* control :
         {static_cast<wxWindow*>(m_remove), static_cast<wxWindow*>(all),
          static_cast<wxWindow*>(none), static_cast<wxWindow*>(m_currentIncludes),
          static_cast<wxWindow*>(ok), static_cast<wxWindow*>(cancel)})
        FollowCorner(control);

    SetTitle(ToWx(m_selection.Title()));
    m_images = MakePageIncludeImages();
    // SetImageList leaves ownership with the caller, which is why the destructor deletes the
    // images. The list gets them before FillList adds items that refer to them by index.
    m_list->SetImageList(m_images, wxIMAGE_LIST_SMALL);
    m_selection.Open();
    FillList();
    // SetValue sends no toggle event, so the marks have to be applied by an explicit call.
    m_currentIncludes->SetValue(true);
    ApplyCurrentIncludes();
    RestorePlacement();
    m_remove->SetValue(m_selection.RemoveOption() != 0);

    // The list's own window takes the clicks.
    for (wxWindow* child : m_list->GetChildren())
        child->Bind(wxEVT_LEFT_DOWN, &CPageIncludeSelection::OnListMouseDown, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MarkAll(1); }, kIdAllPages);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MarkAll(0); }, kIdNoPages);
    Bind(
        wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { ApplyCurrentIncludes(); },
        kIdCurrentIncludes);
    Bind(wxEVT_BUTTON, &CPageIncludeSelection::OnOK, this, wxID_OK);
}

CPageIncludeSelection::~CPageIncludeSelection() {
    // The list is a child window and outlives this destructor body, so it must let go of the
    // images before they are deleted.
    m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete m_images;
}

int CPageIncludeSelection::ItemImage(int record) const {
    return m_selection.Records()[size_t(record)].flag ? kPageIncludedPicture
                                                      : kPageNotIncludedPicture;
}

// Goes through the item data because a drop can reorder the list: an item's position need not
// equal its record's index.
void CPageIncludeSelection::RefreshAllItems() {
    for (long item = 0; item < m_list->GetItemCount(); ++item)
        m_list->SetItemImage(item, ItemImage(int(m_list->GetItemData(item))));
}

// Acts only when the toggle is down; releasing it leaves the marks as they are.
void CPageIncludeSelection::ApplyCurrentIncludes() {
    if (!m_currentIncludes->GetValue())
        return;
    m_reloading = true;
    m_selection.MarkCurrentIncludes();
    RefreshAllItems();
    m_reloading = false;
}

// Marks the clicked item even when it is not selected, then the selection. An item in both is
// marked twice, and the second pass finds no difference. With flags 0 and 1 on two selected pages
// and mark 1, only the first differs, which is enough to release the toggle.
void CPageIncludeSelection::SetMarks(long item, int mark) {
    bool changed = false;
    auto markItem = [&](long each) {
        const int record = int(m_list->GetItemData(each));
        if (m_selection.Records()[size_t(record)].flag != mark)
            changed = true;
        m_selection.MarkRecord(record, mark);
        m_list->SetItemImage(each, ItemImage(record));
    };
    markItem(item);
    for (long each = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); each >= 0;
         each = m_list->GetNextItem(each, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        markItem(each);
    if (changed && !m_reloading && !Rebuilding())
        m_currentIncludes->SetValue(false);
}

void CPageIncludeSelection::ClickPicture(long item) {
    // The click arrives through CallAfter, so the list may have changed since the hit test.
    if (item < 0 || item >= m_list->GetItemCount())
        return;
    const int record = int(m_list->GetItemData(item));
    // The clicked item alone decides the new mark; selected items take that value rather than each
    // flipping its own.
    SetMarks(item, m_selection.Records()[size_t(record)].flag ? 0 : 1);
}

void CPageIncludeSelection::MarkAll(int mark) {
    bool changed = false;
    // The comparison has to precede MarkAll, which overwrites the flags. Pressing All Pages when
    // every flag is already 1 leaves Current Includes down.
    for (const SceneFlags& record : m_selection.Records())
        if (record.flag != mark)
            changed = true;
    m_selection.MarkAll(mark);
    RefreshAllItems();
    if (changed)
        m_currentIncludes->SetValue(false);
}

void CPageIncludeSelection::OnListMouseDown(wxMouseEvent& event) {
    // Skip lets the list do its own selection handling, which the deferred click then relies on.
    event.Skip();
    int flags = 0;
    const long item = m_list->HitTest(event.GetPosition(), flags);
    if (item < 0 || !(flags & wxLIST_HITTEST_ONITEMICON))
        return;
    // The list selects the clicked item first.
    CallAfter([this, item] { ClickPicture(item); });
}

void CPageIncludeSelection::OnOK(wxCommandEvent&) {
    // The option is set first so that the session already holds it when Commit runs.
    m_selection.SetRemoveOption(m_remove->GetValue() ? 1 : 0);
    m_selection.Commit();
    EndModal(wxID_OK);
}
