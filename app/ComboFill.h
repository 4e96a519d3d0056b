// Filling combo boxes from fixed choice lists and model tables, selecting
// an entry by its item data and reading the data of the selection. The
// helpers talk to the combo box through ComboBoxAccess, which the windows
// implement over their own control and the tests over a fake.
#pragma once

#include "platform/base/CString.h"

#include <cstdint>

class CQELGeometry;

class ComboBoxAccess {
public:
    virtual ~ComboBoxAccess() = default;
    virtual bool HasWindow() const = 0;
    virtual int GetCount() const = 0;
    // Appends (a sorted combo box inserts in order); the new entry's index.
    virtual int AddString(const char* text) = 0;
    virtual int InsertString(int index, const char* text) = 0;
    // The entry's text; empty outside the entries.
    virtual CString GetText(int index) const = 0;
    virtual void SetItemData(int index, uint32_t data) = 0;
    virtual uint32_t GetItemData(int index) const = 0;
    virtual int GetCurSel() const = 0;
    virtual void SetCurSel(int index) = 0;
    virtual void ResetContent() = 0;
    virtual int GetWidth() const = 0;
    virtual int GetClientWidth() const = 0;
    // The width; the height stays.
    virtual void SetWidth(int width) = 0;
    virtual void Show(bool show) = 0;
    // The program's interface font; false when it has none.
    virtual bool HasUiFont() const = 0;
    virtual void ApplyUiFont() = 0;
    // The width of the text in the combo box's font.
    virtual int TextWidth(const char* text) const = 0;
    virtual void SetDroppedWidth(int width) = 0;
    // The system's edge width (SM_CXEDGE).
    virtual int EdgeWidth() const = 0;
};

// Output modes and the script modes' item data.
inline constexpr uint32_t kModeHtml = 0x400000;
inline constexpr uint32_t kModeSvg = 0x800000;
inline constexpr uint32_t kListEndData = 0xFFFFFFFFu;

// The font argument: -1 the interface font when there is one, any other
// non-zero value the interface font, 0 no change.
void ApplyComboFont(ComboBoxAccess& combo, int font);

int FillComboWithData(ComboBoxAccess& combo, const char* const* texts, const uint32_t* data,
                      int width, int font);
int SelectComboByItemData(ComboBoxAccess& combo, uint32_t value);
int64_t GetComboSelDataOrMinus1(const ComboBoxAccess& combo);
uint32_t GetComboItemDataOrZero(const ComboBoxAccess& combo);
uint32_t OutputModeFromFlags(uint32_t flags);
int SelectOutputModeInCombo(ComboBoxAccess& combo, uint32_t flags);
uint32_t GetOutputModeFromCombo(const ComboBoxAccess& combo);
int FillOutputFormatCombo(ComboBoxAccess& combo, int font);
int FillHtmlScriptCombo(ComboBoxAccess& combo, bool full);
int FillSvgScriptCombo(ComboBoxAccess& combo, bool full);
int ResetHtmlScriptCombo(ComboBoxAccess& combo, bool resize, int font);
int ResetSvgScriptCombo(ComboBoxAccess& combo, bool resize, int font);
int FillGeometryCombo(ComboBoxAccess& combo, int font);
int ClearCombo(ComboBoxAccess& combo, int font);
int SelectComboByGeometry(ComboBoxAccess& combo, const CQELGeometry* geometry);
CQELGeometry* GetSelectedGeometry(const ComboBoxAccess& combo);
int SelectComboByLowNibble(ComboBoxAccess& combo, uint32_t value);
int SelectComboByMaskB0(ComboBoxAccess& combo, uint32_t value);
// Chooses the filling by the bar control's command id.
int FillEmbeddedCombo(ComboBoxAccess& combo, int command, int font, int extra);

// Sets the drop-down list's width and answers it: `width` as given, or for
// 0 the widest entry's text plus the system edge on each side. (The text
// is measured in the combo box's own font, which is what a caller's device
// context would hold.)
int SetComboDroppedWidth(ComboBoxAccess& combo, int width);

// The Publish bar's browser list (the preview browsers' table).
int FillBrowserCombo(ComboBoxAccess* combo, int font);
int SetBrowserComboDropWidth(ComboBoxAccess& combo);
// The record at the selection's item data becomes the current browser.
void SelectBrowserFromCombo(const ComboBoxAccess& combo);
void SelectCurrentBrowserInCombo(ComboBoxAccess& combo);
