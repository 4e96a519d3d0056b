// What the two page-list dialogs share: a list of the pages (list mode,
// labels edited in place, several items selectable) over a page-list
// session, controls that keep their distance from the bottom-right corner
// while the list stretches, a size grip, the placement kept in the
// settings, label editing through the session's name check, and the drag
// of the selected items with its drop.
#pragma once

#include "app/editors/pages/PageListSession.h"

#include <wx/dialog.h>
#include <wx/dragimag.h>
#include <wx/listctrl.h>

#include <memory>
#include <vector>

class wxStaticText;

inline constexpr int kIdPageListText = 2521;
inline constexpr int kIdPageList = 1696;

class CPageListDialog : public wxDialog {
public:
    ~CPageListDialog() override;

    wxListCtrl* List() const { return m_list; }
    CPageListSession& Session() { return m_session; }
    // The list items with their records and selection, in list order.
    std::vector<PageListItem> Items() const;
    // F2: the first selected item's label in the editor.
    void EditFirstSelected();
    // The drop of the selection at a point of the list (its client area).
    void DropAt(const wxPoint& listPoint);
    // Whether a drag is under way.
    bool Dragging() const { return m_dragImage != nullptr; }
    // The drag's start at a list point, its moves and its end at screen
    // points.
    void BeginItemDrag(const wxPoint& listPoint);
    void MoveItemDrag(const wxPoint& screen);
    void EndItemDrag(const wxPoint& screen);

protected:
    // `minimum` the smallest window size; `placementKey` the settings name
    // whose value followed by "Pos" keeps the placement (none when empty).
    CPageListDialog(wxWindow* parent, CPageListSession& session, const wxSize& minimum,
                    const CString& placementKey);
    // Each control that follows the bottom-right corner, once all are made.
    void FollowCorner(wxWindow* control);
    // Fills the list from the session's order; in list mode the columns
    // take the widest name's width by themselves.
    void FillList();
    // The item's picture and label drawn anew from its record.
    void RefreshItem(long item);
    // The window's size and place from the settings, when kept.
    void RestorePlacement();
    // The item's picture, -1 for none.
    virtual int ItemImage(int record) const = 0;
    // The selection changed by the user.
    virtual void SelectionChanged() {}
    // After the list was rewritten by a drop.
    virtual void ListRebuilt() {}
    // A key pressed in the list that the dialog takes (F2 by default).
    virtual bool ListKey(int keyCode);
    bool Rebuilding() const { return m_rebuilding; }

    wxListCtrl* m_list = nullptr;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnBeginLabelEdit(wxListEvent& event);
    void OnEndLabelEdit(wxListEvent& event);
    void OnBeginDrag(wxListEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void SavePlacement();
    wxRect GripRect() const;
    // Rewrites the list in the items' order.
    void WriteItems(const std::vector<PageListItem>& items);

    struct Follower {
        wxWindow* control;
        wxPoint fromCorner; // the control's top left from the client's bottom right
    };

    CPageListSession& m_session;
    CString m_placementKey;
    std::vector<Follower> m_followers;
    wxSize m_listFromCorner; // the list's bottom right from the client's bottom right
    bool m_rebuilding = false;
    bool m_placementSaved = false;
    std::unique_ptr<wxDragImage> m_dragImage;
    wxCursor m_overListCursor;
    wxCursor m_elsewhereCursor;
};
