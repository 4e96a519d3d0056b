/*
 * Holds a navigation bar with drop-down menus, measures and draws it, and finds what lies under a
 * point. In an entry, item 0 is the label on the bar and the items from 1 on are the lines of its
 * drop-down; texts, links and stored links run in parallel. Measure works out label positions, bar
 * size and drop-down sizes from the fonts, and the rectangle and hit-test methods read those
 * results, so they need an earlier Measure or Draw. Stored link indexes are turned into pointers
 * once, by ResolveMemberRefs.
 */
#include "model/content/navigation/Navigation.h"

#include "model/components/QELAnchor.h"
#include "model/core/ComponentIndex.h"
#include "model/core/Coordinates.h"
#include "model/geometry/GeometryKinds.h"
#include "model/object/QELObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Mfc.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CQELNavigation, CQELGeometry)

namespace {

constexpr int kLeastLabelWidth = 30;
constexpr int kLeastLineHeight = 15;
constexpr COLORREF kFrameColour = 0x000042;

COLORREF ColourOf(const BYTE rgb[3]) {
    return RGB(rgb[0], rgb[1], rgb[2]);
}

} // namespace

CQELNavigation::CQELNavigation() {
    m_kind = kKindNavigation;
    m_transformFlags = kTextTransformFlags;
    SetEntryCount(1);
    m_entries[0].flags = kDefaultFlags;
    // Room for one empty label: with a border of 1 and a margin of 2 the extent is 6 and the box
    // 36 by 21.
    const int extent = (m_barBorderWidth + m_entryMargin) * 2;
    SetBoundRect(RECT{0, 0, extent + kLeastLabelWidth, extent + kLeastLineHeight});
}

CQELNavigation::CQELNavigation(const CQELNavigation* other) : CQELGeometry(other) {
    m_kind = kKindNavigation;
    if (!other)
        return;
    // The source is resolved first, so that its pointers and not just its stored indexes are
    // copied. The cast is needed because resolving fills in the source's links.
    if (other->m_linksNeedResolve)
        const_cast<CQELNavigation*>(other)->ResolveMemberRefs();
    CopyValuesFrom(*other);
}

void CQELNavigation::SetEntryCount(int count) {
    count = std::clamp(count, 1, kMaxEntries);
    // The list grows but does not shrink: entries beyond a lower count keep their contents and
    // come back when the count rises again, as in 5, 2, 4. New entries get one empty item, which
    // lets the other methods read texts[0] without a test.
    if (int(m_entries.size()) < count) {
        Entry entry;
        entry.links.assign(1, nullptr);
        entry.storedLinks.assign(1, 0);
        entry.texts.assign(1, CString());
        m_entries.resize(size_t(count), entry);
    }
    m_entryCount = count;
    RecalcBounds();
}

void CQELNavigation::SetEntryItemCount(int entry, int count) {
    if (entry < 0 || entry >= kMaxEntries || count < 1)
        return;
    // Naming an entry past the end extends the bar: entry 2 on a bar with one entry makes it three
    // long, if the maximum allows.
    if (entry >= m_entryCount)
        SetEntryCount(entry + 1);
    Entry& target = m_entries[size_t(entry)];
    // The three lists must keep one length, since a single item index is used for them all. A
    // smaller count drops the items at the end.
    target.links.resize(size_t(count), nullptr);
    target.storedLinks.resize(size_t(count), 0);
    target.texts.resize(size_t(count));
    RecalcBounds();
}

int CQELNavigation::GetEntryItemCount(int entry) const {
    if (entry < 0 || entry >= m_entryCount)
        return 0;
    return int(m_entries[size_t(entry)].texts.size());
}

UINT CQELNavigation::GetEntryFlags(int entry) const {
    return entry >= 0 && entry < m_entryCount ? m_entries[size_t(entry)].flags : 0;
}

UINT CQELNavigation::GetEntryLineHeight(int entry) const {
    return entry >= 0 && entry < m_entryCount ? m_entries[size_t(entry)].lineHeight : 0;
}

CString CQELNavigation::GetEntryText(int entry, int item) const {
    // A bad entry has an item count of 0, so this test covers the entry as well.
    if (item < 0 || item >= GetEntryItemCount(entry))
        return CString();
    return m_entries[size_t(entry)].texts[size_t(item)];
}

void CQELNavigation::SetEntryText(int entry, int item, const char* text) {
    if (item >= 0 && item < GetEntryItemCount(entry))
        m_entries[size_t(entry)].texts[size_t(item)] = text ? text : "";
}

CQELAnchor* CQELNavigation::GetEntryLink(int entry, int item) const {
    if (item < 0 || item >= GetEntryItemCount(entry))
        return nullptr;
    return m_entries[size_t(entry)].links[size_t(item)];
}

void CQELNavigation::SetEntryLink(int entry, int item, CQELAnchor* link) {
    if (item >= 0 && item < GetEntryItemCount(entry))
        m_entries[size_t(entry)].links[size_t(item)] = link;
}

void CQELNavigation::SetOpenEntry(int entry) {
    m_openEntry = entry >= 0 && entry < m_entryCount ? entry : -1;
}

void CQELNavigation::SetOpenItem(int item) {
    // Checked against the open entry, so that has to be set first; with none open the item is left
    // as it was.
    if (item >= 0 && item < GetEntryItemCount(m_openEntry))
        m_openItem = item;
}

SIZE CQELNavigation::GetDropSize(int entry) const {
    if (entry < 0 || entry >= m_entryCount)
        return SIZE{0, 0};
    return m_entries[size_t(entry)].drop;
}

void CQELNavigation::CopyFrom(const CQELGeometry& other) {
    const auto* bar = dynamic_cast<const CQELNavigation*>(&other);
    if (!bar)
        return;
    CopyBaseValues(other);
    CopyValuesFrom(*bar);
}

void CQELNavigation::CopyValuesFrom(const CQELNavigation& other) {
    if (&other == this)
        return;
    // Comes first, so that there is a slot for each entry copied at the end. Entries this bar had
    // beyond the other's count stay in the list unused.
    SetEntryCount(other.m_entryCount);
    m_transformFlags = other.m_transformFlags;
    m_entryGap = other.m_entryGap;
    m_entryMargin = other.m_entryMargin;
    // Copied along with the entries' links and stored indexes, so an unresolved bar gives a copy
    // that can still resolve its own links.
    m_linksNeedResolve = other.m_linksNeedResolve;
    m_linksResolved = other.m_linksResolved;
    m_barBorderWidth = other.m_barBorderWidth;
    m_barFlags = other.m_barFlags;
    m_barFontSize = other.m_barFontSize;
    m_barFontFace = other.m_barFontFace;
    m_openEntry = other.m_openEntry;
    m_entryCount = other.m_entryCount;
    std::memcpy(m_barColorA, other.m_barColorA, 3);
    std::memcpy(m_barBackground, other.m_barBackground, 3);
    std::memcpy(m_barBorderColor, other.m_barBorderColor, 3);
    m_dropFontSize = other.m_dropFontSize;
    m_dropFontFace = other.m_dropFontFace;
    std::memcpy(m_dropColorA, other.m_dropColorA, 3);
    std::memcpy(m_dropBackground, other.m_dropBackground, 3);
    std::memcpy(m_dropBorderColor, other.m_dropBorderColor, 3);
    m_dropBorderWidth = other.m_dropBorderWidth;
    for (int i = 0; i < other.m_entryCount; ++i)
        m_entries[size_t(i)] = other.m_entries[size_t(i)];
}

int CQELNavigation::ResolveMemberRefs() {
    if (!m_linksNeedResolve || m_linksResolved || m_entries.empty())
        return 1;
    for (Entry& entry : m_entries) {
        for (size_t i = 0; i < entry.links.size(); ++i) {
            const int32_t stored = entry.storedLinks[i];
            // Shifted past the link targets that were there before an append.
            entry.links[i] = ResolveStoredIndex<CQELAnchor>(stored, kRegistryAnchors);
        }
    }
    // Once: later calls leave the links as they are, while the flag keeps its
    // stored value for writing.
    m_linksResolved = true;
    return 1;
}

// ---- Measure and draw ---------------------------------------------------------------

CFont* CQELNavigation::SelectBarFont(CDC* dc, CFont& font, int entry, bool forDropDown) const {
    // A negative entry number falls back to the flags of entry 0.
    const UINT flags = forDropDown ? m_entries[size_t(std::max(0, entry))].flags : m_barFlags;
    LOGFONTA description{};
    description.lfHeight = -(forDropDown ? m_dropFontSize : m_barFontSize);
    description.lfWeight = (flags & kFlagBold) ? 700 : 400;
    description.lfItalic = (flags & kFlagItalic) ? 1 : 0;
    description.lfUnderline = (flags & kFlagUnderline) ? 1 : 0;
    description.lfQuality = PROOF_QUALITY;
    description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    const CString& face = forDropDown ? m_dropFontFace : m_barFontFace;
    // At most 31 characters are copied into the zeroed field, so the name stays terminated.
    std::strncpy(description.lfFaceName, face.GetString(), sizeof description.lfFaceName - 1);
    font.CreateFontIndirect(&description);
    if (!forDropDown) {
        dc->SetTextAlign((flags & kFlagRight)     ? TA_RIGHT
                         : (flags & kFlagCentred) ? TA_CENTER
                                                  : TA_LEFT);
    }
    // The caller must select the returned font again before its own CFont is destroyed.
    return dc->SelectObject(&font);
}

SIZE CQELNavigation::Measure(CDC* dc) {
    // A damaged bar's widths and margins can be anything: the sums are taken
    // in 64 bits and held to the coordinate range.
    const int extent = SaturateCoordinate((int64_t(m_barBorderWidth) + m_entryMargin) * 2);
    m_box = RECT{0, 0, extent, extent};
    m_barWidth = m_barHeight = extent;
    CFont barFont;
    CFont* previous = SelectBarFont(dc, barFont, 0, false);
    // Carried from label to label: an empty one takes the size of the label before it, and an
    // empty first one gets 30 by 15.
    SIZE last{kLeastLabelWidth, kLeastLineHeight};
    for (int i = 0; i < m_entryCount; ++i) {
        m_entryX[i] = m_barWidth;
        const CString& label = m_entries[size_t(i)].texts[0];
        if (!label.IsEmpty())
            last = dc->GetTextExtent(label);
        // With extent 6, margin 2, gap 4 and labels 50 and 20 wide, the entries start at 6 and 62
        // and the bar ends at 98, the narrow label being raised to 30.
        m_barWidth = SaturateCoordinate(int64_t(m_barWidth) + m_entryMargin + m_entryGap +
                                        std::max<int>(kLeastLabelWidth, last.cx));
        m_barHeight = std::max<int>(
            m_barHeight, SaturateCoordinate(int64_t(last.cy) + 2 * int64_t(m_entryMargin)));
    }
    CFont dropFont;
    // The context's own font goes back in first, so that after the second selection previous names
    // it again and not barFont.
    dc->SelectObject(previous);
    previous = SelectBarFont(dc, dropFont, 0, true);
    for (int i = 0; i < m_entryCount; ++i) {
        Entry& entry = m_entries[size_t(i)];
        entry.drop = SIZE{kLeastLabelWidth, 0};
        entry.lineHeight = kLeastLineHeight;
        SIZE line{kLeastLabelWidth, kLeastLineHeight};
        // Lines add up at their own height, at least 15, while lineHeight keeps the tallest. Lines
        // of 40 by 12 and 70 by 18 give 70 by 33, and a border of 1 with a margin of 2 makes that
        // 76 by 39.
        for (size_t item = 1; item < entry.texts.size(); ++item) {
            if (!entry.texts[item].IsEmpty())
                line = dc->GetTextExtent(entry.texts[item]);
            entry.lineHeight = std::max<UINT>(entry.lineHeight, UINT(line.cy));
            entry.drop.cx = std::max(entry.drop.cx, line.cx);
            entry.drop.cy = SaturatingAdd(entry.drop.cy, std::max<LONG>(kLeastLineHeight, line.cy));
        }
        const int64_t frame = (int64_t(m_dropBorderWidth) + m_entryMargin) * 2;
        entry.drop.cx = SaturateCoordinate(entry.drop.cx + frame);
        entry.drop.cy = SaturateCoordinate(entry.drop.cy + frame);
    }
    // Valid because SetEntryCount keeps the count at 1 or more.
    const Entry& lastEntry = m_entries[size_t(m_entryCount - 1)];
    const int width =
        std::max<int>(m_box.right, SaturatingAdd(m_entryX[m_entryCount - 1], lastEntry.drop.cx));
    const int height = std::max<int>(m_box.bottom, SaturatingAdd(m_barHeight, lastEntry.drop.cy));
    SetBoundRect(RECT{0, 0, width, height});
    dc->SelectObject(previous);
    return SIZE{m_barWidth, m_barHeight};
}

RECT CQELNavigation::GetDropDownRect(int entry) const {
    // A bad entry gives a rectangle without size at the left end of the bar's lower edge.
    const SIZE drop = GetDropSize(entry);
    const int x = entry >= 0 && entry < m_entryCount ? m_entryX[entry] : 0;
    return TransformRectToScreen(
        RECT{x, m_barHeight, SaturatingAdd(x, drop.cx), SaturatingAdd(m_barHeight, drop.cy)});
}

int CQELNavigation::Draw(CDC* dc) {
    CPen barPen(PS_SOLID, m_barBorderWidth, ColourOf(m_barBorderColor));
    CPen dropPen(PS_SOLID, m_dropBorderWidth, ColourOf(m_dropBorderColor));
    CPen framePen(PS_DOT, 1, kFrameColour);
    CBrush barBrush(ColourOf(m_barBackground));
    CBrush dropBrush(ColourOf(m_dropBackground));
    // Has to come before the drawing, which relies on the positions and sizes it stores. It hands
    // the context back with the font it had.
    Measure(dc);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Right wins if both alignment flags are set; with neither, the text is left-aligned, DT_LEFT
    // being 0.
    auto formatOf = [](UINT flags) -> UINT {
        if (flags & kFlagRight)
            return DT_WORDBREAK | DT_EXPANDTABS | DT_RIGHT;
        return DT_WORDBREAK | DT_EXPANDTABS | ((flags & kFlagCentred) ? DT_CENTER : 0);
    };
    UINT format = formatOf(m_barFlags);
    // Both fonts outlive their selection: the drop-down's font is still
    // selected when the block that draws it ends.
    CFont barFont;
    CFont dropFont;
    CFont* oldFont = SelectBarFont(dc, barFont, 0, false);
    // The text format places the labels; the context's alignment stays left.
    dc->SetTextAlign(TA_LEFT);
    CPen* oldPen = dc->SelectObject(&barPen);
    CBrush* oldBrush = dc->SelectObject(&barBrush);
    const RECT bar = TransformRectToScreen(RECT{0, 0, m_barWidth, m_barHeight});
    dc->Rectangle(&bar);
    for (int i = 0; i < m_entryCount; ++i) {
        const bool last = i == m_entryCount - 1;
        // For labels before the last, margin and gap come off the next start: starts at 6 and 62
        // give a right edge of 56, exactly the 50 that the text took in Measure.
        const int right =
            SaturateCoordinate(last ? int64_t(m_entryGap) + m_barWidth - m_entryMargin
                                    : int64_t(m_entryX[i + 1]) - m_entryMargin - m_entryGap);
        RECT label = TransformRectToScreen(RECT{m_entryX[i], 0, right, m_barHeight});
        if (last) {
            dc->SelectObject(&framePen);
            CGdiObject* hollow = dc->SelectStockObject(NULL_BRUSH);
            dc->Rectangle(&label);
            dc->SelectObject(hollow);
        }
        const CString& text = m_entries[size_t(i)].texts[0];
        if (!text.IsEmpty())
            dc->DrawText(text, &label, format);
    }
    // The open entry is tested against the count again because the count may have been lowered
    // since it was set. An entry with the label alone has no drop-down to draw.
    if ((m_barFlags & kFlagShowDropDown) && m_openEntry >= 0 && m_openEntry < m_entryCount &&
        m_entries[size_t(m_openEntry)].texts.size() >= 2) {
        const Entry& entry = m_entries[size_t(m_openEntry)];
        format = formatOf(entry.flags);
        dc->SelectObject(oldFont);
        SelectBarFont(dc, dropFont, m_openEntry, true);
        dc->SelectObject(&dropPen);
        dc->SelectObject(&dropBrush);
        const RECT box = GetDropDownRect(m_openEntry);
        dc->Rectangle(&box);
        const LONG inset = SaturatingAdd(m_entryMargin, m_dropBorderWidth);
        // A damaged bar's sizes can reach the ends of the coordinate range.
        LONG top = SaturatingAdd(box.top, m_entryMargin);
        const LONG line = SaturateCoordinate(int64_t(entry.lineHeight));
        // Left on the last line after the loop, where the dotted frame is drawn; the condition
        // above guarantees at least one line.
        RECT band{};
        for (size_t item = 1; item < entry.texts.size(); ++item) {
            band = RECT{SaturatingAdd(box.left, inset), top, SaturatingAdd(box.right, -inset),
                        SaturatingAdd(top, line)};
            dc->DrawText(entry.texts[item], &band, format);
            top = SaturatingAdd(top, line);
        }
        dc->SelectObject(&framePen);
        CGdiObject* hollow = dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(&band);
        dc->SelectObject(hollow);
    }
    // The context's own objects go back before the local pens, brushes and fonts are destroyed,
    // since a GDI object must not be deleted while it is selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
    return 1;
}

// A miss leaves an empty rectangle, entry -1 and item 0. The open drop-down's lines are tried
// before the labels, and the first hit wins.
void CQELNavigation::HitTestEntry(RECT& rect, int x, int y, int& entry, int& item) const {
    rect = RECT{0, 0, 0, 0};
    entry = -1;
    item = 0;
    const POINT point{x, y};
    auto hits = [&](int candidate, int line) {
        RECT box = GetEntryRect(candidate, line);
        // The view rectangle may come out mirrored.
        box = RECT{std::min(box.left, box.right), std::min(box.top, box.bottom),
                   std::max(box.left, box.right), std::max(box.top, box.bottom)};
        // PtInRect finds nothing in a rectangle whose sides are swapped, hence the ordering above.
        // It leaves out the right and bottom edges, so lines that touch do not both claim a point.
        if (!PtInRect(&box, point))
            return false;
        rect = box;
        entry = candidate;
        item = line;
        return true;
    };
    if ((m_barFlags & kFlagShowDropDown) && m_openEntry >= 0)
        for (int line = 1; line < GetEntryItemCount(m_openEntry); ++line)
            if (hits(m_openEntry, line))
                return;
    for (int candidate = 0; candidate < m_entryCount; ++candidate)
        if (hits(candidate, 0))
            return;
}

RECT CQELNavigation::GetEntryRect(int entry, int item) const {
    if (entry < 0 || entry >= m_entryCount || item < 0 || item >= GetEntryItemCount(entry))
        return RECT{0, 0, 0, 0};
    const Entry& target = m_entries[size_t(entry)];
    const int lineHeight = std::max<int>(kLeastLineHeight, int(target.lineHeight));
    RECT rect{};
    if (item == 0) {
        rect.left = m_entryX[entry];
        // A label before the last ends one gap ahead of the next: with starts at 6 and 62 and a
        // gap of 4, the first reaches 58.
        rect.right = SaturateCoordinate(entry == m_entryCount - 1
                                            ? int64_t(m_barWidth) - m_barBorderWidth
                                            : int64_t(m_entryX[entry + 1]) - m_entryGap);
        rect.top = m_barBorderWidth;
        rect.bottom = SaturateCoordinate(int64_t(m_barHeight) - m_barBorderWidth);
    } else {
        rect.left = m_entryX[entry];
        rect.right =
            SaturateCoordinate(int64_t(m_entryX[entry]) + target.drop.cx - m_barBorderWidth);
        rect.top = SaturateCoordinate(int64_t(m_barHeight) + m_barBorderWidth +
                                      int64_t(lineHeight) * (item - 1));
        rect.bottom = SaturatingAdd(rect.top, lineHeight);
    }
    return TransformRectToScreen(rect);
}

// ---- Kind table ---------------------------------------------------------------------

GeometryKindEntry NavigationGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindNavigation;
    entry.traits = kGeometryTraitOwnRecord;
    entry.runtimeClass = RUNTIME_CLASS(CQELNavigation);
    // One class serves this kind, so no subtype is read from the archive.
    entry.create = [](CArchive&, int) -> CQELGeometry* { return new CQELNavigation; };
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        const auto* bar = dynamic_cast<const CQELNavigation*>(&source);
        // The constructor resolves the source's links before it copies them.
        return bar ? new CQELNavigation(bar) : nullptr;
    };
    return entry;
}
