// The text editor's commands without its window: the menu bar, the keys of
// its accelerator table and how they are routed, the two bars' buttons,
// and the prompts of all of them ("status prompt\ntooltip"). Menus, bars
// and keys are built from these tables; a command marked pending is shown
// disabled until its window comes.
#pragma once

#include "app/ToolbarButtons.h"

#include <vector>

// Commands of the editor (its menu 666 and table 1123).
namespace textcmd {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kCut = 1225;
inline constexpr int kCopy = 1226;
inline constexpr int kPaste = 1227;
inline constexpr int kUndo = 1229;
inline constexpr int kColor = 1230;
inline constexpr int kOpenFile = 1231;
inline constexpr int kSaveObject = 1232;
inline constexpr int kSaveAsFile = 1233;
inline constexpr int kNew = 1234;
inline constexpr int kWordProcessor = 1235;
inline constexpr int kBold = 1407;
inline constexpr int kUnderline = 1408;
inline constexpr int kItalic = 1409;
inline constexpr int kJustifyLeft = 1414;
inline constexpr int kJustifyCenter = 1415;
inline constexpr int kJustifyRight = 1416;
inline constexpr int kRedo = 23138;
inline constexpr int kDelete = 23139;
inline constexpr int kSelectAll = 23151;
inline constexpr int kDateAndTime = 23157;
inline constexpr int kPrint = 23164;
inline constexpr int kStrikeThrough = 23186;
inline constexpr int kSpelling = 23189;
inline constexpr int kFindNext = 23195;
inline constexpr int kReplace = 23196;
inline constexpr int kFind = 23197;
inline constexpr int kSpellingPreferences = 23202;
inline constexpr int kDictionaries = 23203;
// The right-click menu of a misspelled word.
inline constexpr int kSpellSuggestionFirst = 20013;
inline constexpr int kSpellSuggestionLast = 20028;
inline constexpr int kSpellIgnoreAll = 20030;
inline constexpr int kSpellAdd = 20031;
inline constexpr int kSpellDialog = 20032;
inline constexpr int kInsertLink = 23204;
inline constexpr int kTestUrl = 23558;
inline constexpr int kRemoveLink = 23559;
inline constexpr int kEditLink = 23561;
inline constexpr int kOptionsAndFilters = 23222;
inline constexpr int kExpandHyperlinks = 23230;
inline constexpr int kBulleted = 23312;
inline constexpr int kNumbered = 23313;
inline constexpr int kJustifyFull = 23643;
inline constexpr int kNoCssPositioning = 23644;
inline constexpr int kHiddenCheck = 23707;
inline constexpr int kPastePlainText = 23782;
inline constexpr int kAutoScroll = 23784;
inline constexpr int kPickedColor = 23813;
inline constexpr int kColorPicker = 23814;
inline constexpr int kShowCharsets = 23833;
inline constexpr int kSaveObjectAndProject = 23872;
inline constexpr int kWebSafeOnly = 23932;
inline constexpr int kShowActualFont = 23933;
inline constexpr int kHelp = 57670;
// Places of the bars' boxes.
inline constexpr int kNameBox = 1192;
inline constexpr int kFontBox = 1171;
inline constexpr int kSizeBox = 1173;
inline constexpr int kKindBox = 23184;
inline constexpr int kPlacementList = 23871;
// The accelerators' own ids.
inline constexpr int kKeyTab = 23531;
inline constexpr int kKeyCopy = 23532;
inline constexpr int kKeyPaste = 23533;
inline constexpr int kKeySelectAll = 23534;
inline constexpr int kKeyFind = 23535;
inline constexpr int kKeyCut = 23536;
inline constexpr int kKeyUndo = 23537;
inline constexpr int kKeyRedo = 23538;
inline constexpr int kKeyEscape = 23539;
inline constexpr int kKeySaveObject = 23540;
inline constexpr int kKeyReplace = 23541;
inline constexpr int kKeyOpen = 23542;
inline constexpr int kKeyPrint = 23543;
inline constexpr int kKeyFindNext = 23544;
inline constexpr int kKeyNew = 23547;
inline constexpr int kKeyPastePlain = 23781;
inline constexpr int kKeyDate = 23787;
inline constexpr int kKeyAltEnter = 23934;
inline constexpr int kKeyEnter = 23935;
// The DOCTYPE entries of the right-click menu.
inline constexpr int kDoctypeFirst = 25000;
inline constexpr int kDoctypeLast = 25008;
// The right-click menu's popup, and the menu of link text.
inline constexpr int kContextMenu = 22548;
inline constexpr int kLinkMenu = 1143;
} // namespace textcmd

enum class EditorMenu { File, Edit, Insert, Format, Justify, Tools, Options, Help };

inline constexpr unsigned kEditorSeparatorAfter = 1; // a separator follows the item
inline constexpr unsigned kEditorCheck = 2;
// Its window comes with another part of the editor: shown disabled.
inline constexpr unsigned kEditorPending = 4;

struct EditorCommandRow {
    int id;
    EditorMenu menu;
    const char* label;
    const char* shortcut; // as the menu shows it, null for none
    unsigned flags;
    const char* prompt; // "status prompt\ntooltip"
    const char* picture = nullptr;
};

// The menu bar's items in menu order.
const std::vector<EditorCommandRow>& TextEditorMenuItems();
const EditorCommandRow* FindEditorCommand(int id);
const char* EditorMenuTitle(EditorMenu menu);
bool IsPendingEditorCommand(int id);
// The prompt of a command, a bar button or a box ("status\ntip"); empty
// for an id the editor does not know.
CString TextEditorPrompt(int id);
// The picture of a bar button, null for none.
const char* TextEditorPicture(int id);

// The keys (table 1123). `key` is an upper-case letter or one of these.
inline constexpr int kEditorKeyTab = 0x09;
inline constexpr int kEditorKeyReturn = 0x0D;
inline constexpr int kEditorKeyEscape = 0x1B;
inline constexpr int kEditorKeyF3 = 0x72;
struct EditorKeyRow {
    int key;
    bool ctrl;
    bool shift;
    bool alt;
    int command;
};
const std::vector<EditorKeyRow>& TextEditorKeys();
// The accelerator a key gives, 0 for none.
int EditorKeyCommand(int key, bool ctrl, bool shift, bool alt);
// The handler an accelerator shares with its menu item (23547 New gives
// 1234); an id without its own item gives itself.
int EditorHandlerOf(int command);

// What enabling reads of the window.
struct EditorCommandFacts {
    int kind = 2;
    int placement = 0;
    bool canUndo = false;
    bool canRedo = false;
    // The spelling engine is there.
    bool spellingAvailable = false;
};
// Whether a command (menu item, button, key) is enabled: pending ones never;
// the format commands for the kinds with a format bar; No CSS Positioning
// as its placement allows; Bulleted and Numbered for Rich Text; Undo and
// Redo as the control can; the spelling dialogs while the spelling engine
// is there.
bool EditorCommandEnabled(int command, const EditorCommandFacts& facts);

// The bars' buttons, each list ended by kDescriptorListEnd.
const TBBUTTON* TextFileBarButtons();
const TBBUTTON* TextFormatBarButtons();
inline constexpr int kTextFileBarBitmap = 705;
inline constexpr int kTextFormatBarBitmap = 4706;

// Which of a bar's descriptors show for a kind: the Rich Text only buttons
// of the format bar, the No CSS Positioning button of the file bar (shown
// for Generic Code), never the hidden boxes, the hidden check button or
// auto-scroll. Descriptor indexes, in order.
std::vector<int> FileBarShownButtons(int kind);
std::vector<int> FormatBarShownButtons(int kind);
