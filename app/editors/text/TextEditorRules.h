// The text editor's fixed rules without a window: the kinds and their
// caption, the "TextDefault" setting, the placement list, where No CSS
// Positioning applies, the DOCTYPE entries, the close paths, the size box
// and the window's first place.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

// ---- Kinds --------------------------------------------------------------------------------

struct TextKindRow {
    int kind;
    const char* name;
    const char* captionWord;
    int streamFormat; // CQELText::kStreamRTF or kStreamPlainText
    bool formatBar;
};
const std::vector<TextKindRow>& TextKinds();
// The row of a kind; Rich Text's for a kind outside 0 to 6.
const TextKindRow& TextKindOf(int kind);
bool IsCodeTextKind(int kind);
// "Text Editor -  %s Edit Mode" with the kind's word.
CString TextEditorCaption(int kind);
// The hidden kind box's entries and the entry of a kind.
inline constexpr const char* kKindBoxEntries[] = {"Counter", "Title", "Text", "Code"};
int KindBoxEntry(int kind);

// ---- Settings -------------------------------------------------------------------------------

inline constexpr const char* kTextEditorSection = "Settings";
inline constexpr const char* kTextDialogKey = "TextDialog";
inline constexpr const char* kTextDefaultKey = "TextDefault";
inline constexpr const char* kTextDefFontKey = "TextDefFont";
inline constexpr const char* kTextCodeFontKey = "TextCodeFont";
inline constexpr const char* kTextRtfDefWidthKey = "TextRtfDefWidth";
inline constexpr const char* kTextCodeDefWidthKey = "TextCodeDefWidth";
inline constexpr const char* kUseLocalCodePageKey = "UseLocalCodePage";
inline constexpr const char* kShowCharsetsKey = "ShowCharsets";
inline constexpr const char* kOnlyWebSafeKey = "OnlyWebSafe";
inline constexpr const char* kShowFontImageKey = "ShowFontImage";

struct TextDefaults {
    int richSpelling = 0;
    int richSize = 12;
    COLORREF richColor = 0;
    int codeSpelling = 0;
    int codeSize = 10;
    COLORREF codeColor = 0;
    CString richFace = "Arial";
    CString codeFace = "Courier New";
};
// "%d %d %x %d %d %x" with the rules: a spelling value other than 0 or 1
// becomes 0 (code: -1 takes the rich value), a negative size is made
// positive, 0 or above 100 becomes 12 (rich) or 10 (code); empty faces
// take the defaults. Missing numbers keep "0 12 0 -1 10 0".
TextDefaults ReadTextDefaults(const char* textDefault, const char* richFace, const char* codeFace);
CString FormatTextDefault(const TextDefaults& defaults);

// ---- Placement and No CSS Positioning ---------------------------------------------------------

struct PlacementEntry {
    const char* text;
    int code;
};
const std::vector<PlacementEntry>& PlacementEntries();
// The code when the list has it, else 0 ("in Body").
int ListedPlacement(int code);
// Only Generic Code has the switch; it can be changed in the body (0) and
// at the codes the list does not name.
bool NoPositioningApplicable(int kind);
bool NoPositioningEnabled(int kind, int placement);

// ---- DOCTYPE entries ---------------------------------------------------------------------------

struct DoctypeEntry {
    int id;
    const char* label;
    const char* text;
};
// In table order (25000 to 25008).
const std::vector<DoctypeEntry>& DoctypeEntries();
// As the menu shows them: each entry goes in at the top, so the last first.
std::vector<int> DoctypeMenuOrder();
const DoctypeEntry* FindDoctype(int id);

// ---- Close paths
// ---------------------------------------------------------------------------------

enum class TextClosePath { SaveAndClose, Escape, CloseBox, Cancel };
struct ClosePathRow {
    TextClosePath path;
    const char* question; // asked when the text is modified; null: none
    bool savesOnYes;
    int resultOnYes;         // 1 OK, 2 Cancel
    int resultOnNo;          // and when nothing is asked
    bool writesDefaults;     // "TextDefault", the faces, "UseLocalCodePage", the width
    bool writesFontListKeys; // "ShowCharsets", "OnlyWebSafe", "ShowFontImage"
};
const ClosePathRow& ClosePathOf(TextClosePath path);
inline constexpr const char* kSaveNewQuestion = "Do you wish to save the current text Object";
inline constexpr const char* kNameInUseMessage =
    "The name you specified is already in use.\nPlease try a different name.";

// The width key Save and Close writes for a kind, null for none.
const char* WidthKeyOf(int kind);

// ---- Size box and window
// ---------------------------------------------------------------------------

inline constexpr int kEditorFontSizes[] = {8,  9,  10, 11, 12, 14, 16, 18,
                                           20, 22, 24, 26, 28, 36, 48, 72};
inline constexpr int kDefaultFontSizeEntry = 5; // "14"
inline constexpr int kSizeBoxTypedLimit = 3;
inline constexpr const char* kInvalidFontSizeMessage = "Invalid font size.";
// The size of a typed or chosen text (its first four characters): false
// below 1 or from 1000 on.
bool ParseFontSizeText(const std::string& text, int& points);
// The entry of a size in the size box, -1 when it has none.
int FontSizeEntry(int points);

inline constexpr int kTextEditorWidth = 600;
inline constexpr int kTextEditorHeight = 400;
// 600 x 400 centred on the main window, its corner kept at 0 or beyond.
RECT DefaultTextEditorRect(const RECT& mainWindow);
