/*
 * Translates between a band table and the AUI panes of one side of the frame. The two are linked
 * only by pane name, so a bar's pane must already be in the manager before its entry can be
 * placed. The order of the entries carries the layout: row and position are worked out from the
 * entries in front, and reading back sorts the panes into that order again. Create has to come
 * first, since it supplies the side, the settings index and the manager.
 */
#include "ui/frame/ReBar.h"

#include "ui/WxText.h"
#include "ui/frame/XuToolBar.h"

#include <algorithm>

namespace {

constexpr int kBandLayer = 1;
constexpr int kAlignTopBottom = 0xA000;
constexpr int kAlignLeftRight = 0x5000;

} // namespace

// ReadBandsFromDock cuts off the four characters of "band" and parses the rest, so "band7" must
// give 7: change both together.
wxString BandPaneName(int barId) {
    return wxString::Format("band%d", barId);
}

// The manager is borrowed and must outlive its use here; with null, nothing is placed or read
// back.
void CQELReBar::Create(int layoutIndex, int kind, wxAuiManager* docks) {
    m_layoutIndex = layoutIndex;
    m_kind = kind;
    m_docks = docks;
}

int CQELReBar::Direction() const {
    switch (m_kind) {
    case kRebarBottom:
        return wxAUI_DOCK_BOTTOM;
    case kRebarLeft:
        return wxAUI_DOCK_LEFT;
    case kRebarRight:
        return wxAUI_DOCK_RIGHT;
    default:
        return wxAUI_DOCK_TOP;
    }
}

void CQELReBar::LoadBandLayout() {
    ::LoadBandLayout(m_table, m_layoutIndex);
}

bool CQELReBar::ApplyBand(int index) {
    if (index < 0 || index >= m_table.Count() || !m_docks)
        return false;
    CToolbarWnd record;
    if (!GetToolbarWndById(m_table.Entry(index).barId, record) || !record.bar)
        return false;
    // An unknown name yields wx's shared null pane, which must not be written to, hence the IsOk
    // test.
    wxAuiPaneInfo& pane = m_docks->GetPane(BandPaneName(record.commandId));
    if (!pane.IsOk())
        return false;
    record.bar->SetBarAlignmentStyle(IsVertical() ? kAlignLeftRight : kAlignTopBottom);
    // The row: one more for every band up to this one that breaks.
    int row = 0;
    int rowStart = 0;
    // Starts at 1 because entry 0 opens row 0 with or without a break. With breaks on entries 2
    // and 4, entry 3 gets row 1, position 1, and entry 4 gets row 2, position 0.
    for (int i = 1; i <= index; ++i) {
        if (m_table.Entry(i).style & RBBS_BREAK) {
            ++row;
            rowStart = i;
        }
    }
    // These setters only change the pane's record; the screen follows when the manager's Update
    // runs.
    pane.Direction(Direction())
        .Layer(kBandLayer)
        .Row(row)
        .Position(index - rowStart)
        .Caption(ToWx(record.title))
        .CaptionVisible(record.showLabel != 0)
        .BestSize(record.bar->BandSize());
    return true;
}

void CQELReBar::ApplyAllBands() {
    for (int index = 0; index < m_table.Count(); ++index)
        ApplyBand(index);
}

bool CQELReBar::AddBand(int barId, int width, int style) {
    m_table.Append(barId, width, style);
    return ApplyBand(m_table.Count() - 1);
}

// Only the table changes: the bar's pane stays where it is in the dock.
bool CQELReBar::RemoveBandEntry(int index) {
    return m_table.Remove(index);
}

void CQELReBar::DeleteAllBands() {
    m_table.Clear();
}

int CQELReBar::FindBand(int barId) const {
    for (int index = 0; index < m_table.Count(); ++index) {
        if (m_table.Entry(index).barId == barId)
            return index;
    }
    return -1;
}

void CQELReBar::ReadBandsFromDock() {
    if (!m_docks)
        return;
    struct Placed {
        int layer, row, position, offset;
        BandEntry entry;
    };
    std::vector<Placed> placed;
    wxAuiPaneInfoArray& panes = m_docks->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        const wxAuiPaneInfo& pane = panes[i];
        if (!pane.name.StartsWith("band") || pane.dock_direction != Direction())
            continue;
        long barId = 0;
        if (!pane.name.Mid(4).ToLong(&barId))
            continue;
        // Only the bars this rebar's table knows, or that the user dragged in.
        const int known = FindBand(int(barId));
        // A hidden bar that has an entry is kept, so hiding it does not cost it its place.
        if (known < 0 && !pane.IsShown())
            continue;
        BandEntry entry;
        entry.barId = int(barId);
        entry.style = known >= 0 ? m_table.Entry(known).style : kDefaultBandStyle;
        // An AUI band is as long as its bar: the bar's size is the width.
        // (a vertical bar's height, as the registry turns it).
        entry.width = GetToolbarWndSize(pane.window).x;
        if (entry.width <= 0)
            entry.width = known >= 0 ? m_table.Entry(known).width : kBarOwnWidth;
        const int offset = IsVertical() ? pane.rect.y : pane.rect.x;
        placed.push_back(Placed{pane.dock_layer, pane.dock_row, pane.dock_pos, offset, entry});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        if (a.row != b.row)
            return a.row < b.row;
        if (a.position != b.position)
            return a.position < b.position;
        return a.offset < b.offset;
    });
    // Cleared only now, because the loop over the panes takes styles and fallback widths from the
    // old entries.
    m_table.Clear();
    for (size_t i = 0; i < placed.size(); ++i) {
        BandEntry entry = placed[i].entry;
        entry.style &= ~RBBS_BREAK;
        // Breaks are derived afresh from neighbours, which closes gaps: dock rows 0, 0, 2 put a
        // break on the third entry alone, and it is later applied as row 1.
        if (i > 0 && (placed[i].layer != placed[i - 1].layer || placed[i].row != placed[i - 1].row))
            entry.style |= RBBS_BREAK;
        m_table.Append(entry.barId, entry.width, entry.style);
    }
}

void CQELReBar::SaveBandLayout() const {
    ::SaveBandLayout(m_layoutIndex, m_table.Count(), m_table.Entries());
}
