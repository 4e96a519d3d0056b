// A horizontal bar of entries, each a label with an optional drop-down list
// of further lines; every label and line may carry a link target. The bar is
// read, stored, copied, measured and drawn; it publishes nothing of its own.
#pragma once

#include "model/geometry/QELGeometry.h"

#include <cstdint>
#include <vector>

class CFont;
class CQELAnchor;
struct GeometryKindEntry;

class CQELNavigation : public CQELGeometry {
    DECLARE_DYNAMIC(CQELNavigation)

public:
    static constexpr int kMaxEntries = 10;
    // Bits of the bar's and the entries' flag words.
    static constexpr UINT kFlagShowDropDown = 0x100;
    static constexpr UINT kFlagCentred = 0x800;
    static constexpr UINT kFlagRight = 0x1000;
    static constexpr UINT kFlagBold = 0x2000;
    static constexpr UINT kFlagItalic = 0x4000;
    static constexpr UINT kFlagUnderline = 0x8000;
    static constexpr UINT kDefaultFlags = 0x8402;
    static constexpr const char* kDefaultFace = "Times New Roman";

    CQELNavigation();
    explicit CQELNavigation(const CQELNavigation* other);

    void SetEntryCount(int count);
    int GetEntryCount() const { return m_entryCount; }
    void SetEntryItemCount(int entry, int count);
    int GetEntryItemCount(int entry) const;
    CString GetEntryText(int entry, int item) const;
    void SetEntryText(int entry, int item, const char* text);
    CQELAnchor* GetEntryLink(int entry, int item) const;
    void SetEntryLink(int entry, int item, CQELAnchor* link);
    UINT GetBarFlags() const { return m_barFlags; }
    void SetBarFlags(UINT flags) { m_barFlags = flags; }
    int GetOpenEntry() const { return m_openEntry; }
    void SetOpenEntry(int entry);
    int GetOpenItem() const { return m_openItem; }
    // Only a line of the open entry (or its label) becomes the open item.
    void SetOpenItem(int item);
    int GetBarWidth() const { return m_barWidth; }
    int GetBarHeight() const { return m_barHeight; }
    int GetEntryX(int entry) const { return m_entryX[entry]; }
    SIZE GetDropSize(int entry) const;
    int GetEntryGap() const { return m_entryGap; }
    const CString& GetBarFontFace() const { return m_barFontFace; }

    // The stored values as they stand, for looking inside a project; colours
    // as 0x00BBGGRR.
    int GetEntryMargin() const { return m_entryMargin; }
    int GetLinksNeedResolve() const { return m_linksNeedResolve; }
    int GetBarBorderWidth() const { return m_barBorderWidth; }
    int GetBarFontSize() const { return m_barFontSize; }
    COLORREF GetBarColorA() const { return ColourOf(m_barColorA); }
    COLORREF GetBarBackground() const { return ColourOf(m_barBackground); }
    COLORREF GetBarBorderColor() const { return ColourOf(m_barBorderColor); }
    COLORREF GetDropColorA() const { return ColourOf(m_dropColorA); }
    COLORREF GetDropBackground() const { return ColourOf(m_dropBackground); }
    COLORREF GetDropBorderColor() const { return ColourOf(m_dropBorderColor); }
    int GetDropBorderWidth() const { return m_dropBorderWidth; }
    int GetDropFontSize() const { return m_dropFontSize; }
    const CString& GetDropFontFace() const { return m_dropFontFace; }
    // Zero for an entry outside the bar.
    UINT GetEntryFlags(int entry) const;
    UINT GetEntryLineHeight(int entry) const;

    // The bar's width and height; lays out the entries and the box.
    SIZE Measure(CDC* dc);
    int Draw(CDC* dc);
    // The bar as Draw draws it.
    int DrawContent(CQELObject*, CDC* dc, const RECT&, const RECT&, const SIZE*, CDC*,
                    bool) override {
        return Draw(dc);
    }
    RECT GetDropDownRect(int entry) const;
    void CopyValuesFrom(const CQELNavigation& other);

    const char* GetTypeName() const override { return "Navigation Object"; }
    void CopyFrom(const CQELGeometry& other) override;
    void RecalcBounds() override {}
    // Turns the stored link-target indices into link targets, once; a load
    // calls it when its pages have made their targets.
    int ResolveMemberRefs() override;
    RECT GetEntryRect(int entry, int item) const override;
    // Only asks: the labels of every entry and, while the bar shows its
    // drop-down list (0x100), the lines of the open entry. Nothing opens.
    void HitTestEntry(RECT& rect, int x, int y, int& entry, int& item) const override;
    int WriteHTML(CPublishContext*, const CGeometryHTMLArgs&) override { return 0; }
    int WriteSVG(CPublishContext*, const CGeometryHTMLArgs&) override { return 1; }
    int WriteImageInitJS(FILE*, const char*, int, DWORD) override { return 1; }
    int WriteGeometryInitJS(FILE*, int, DWORD) override { return 1; }
    int WriteGroupJS(FILE*, int) override { return 1; }
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

    virtual int GetClassKind() const { return kKindNavigation; }
    // 0 on success.
    virtual int Write(CArchive& archive);
    // 0 on success; the read failure for an entry count beyond the bar's
    // slots or item counts the file cannot hold.
    virtual int Read(CArchive& archive);

private:
    struct Entry {
        std::vector<CQELAnchor*> links;
        std::vector<int32_t> storedLinks;
        std::vector<CString> texts;
        UINT flags = 0;
        UINT lineHeight = 15;
        SIZE drop{30, 15};
    };
    CFont* SelectBarFont(CDC* dc, CFont& font, int entry, bool forDropDown) const;
    static COLORREF ColourOf(const BYTE rgb[3]) { return RGB(rgb[0], rgb[1], rgb[2]); }

    int32_t m_linksNeedResolve = 0;
    bool m_linksResolved = false; // the stored links became link targets
    int32_t m_openEntry = -1;
    int32_t m_openItem = 0;
    int32_t m_entryX[kMaxEntries] = {};
    int32_t m_barBorderWidth = 1;
    UINT m_barFlags = kDefaultFlags;
    int32_t m_barFontSize = 14;
    CString m_barFontFace = kDefaultFace;
    BYTE m_barColorA[3] = {0, 0, 0}; // red, green, blue
    BYTE m_barBackground[3] = {200, 200, 200};
    BYTE m_barBorderColor[3] = {0, 0, 0};
    int32_t m_barWidth = 0;
    int32_t m_barHeight = 0;
    std::vector<Entry> m_entries;
    BYTE m_dropColorA[3] = {0, 0, 0};
    BYTE m_dropBackground[3] = {200, 200, 200};
    BYTE m_dropBorderColor[3] = {0, 0, 0};
    int32_t m_dropBorderWidth = 1;
    int32_t m_dropFontSize = 14;
    CString m_dropFontFace = kDefaultFace;
    int32_t m_entryGap = 10;
    int32_t m_entryMargin = 2;
    int32_t m_entryCount = 1;
};

// The entry of kind 0x4000 in the kind table.
GeometryKindEntry NavigationGeometryKind();
