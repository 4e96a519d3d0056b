/*
 * Holds the text editor's commands as constant tables and answers questions about them: menu rows,
 * prompts and pictures, shortcut keys and the buttons of two toolbars. A key press goes through
 * EditorKeyCommand to a command id, which EditorHandlerOf folds onto the menu item that shares its
 * handler, so that one rule in EditorCommandEnabled serves both. Enabling depends on the facts the
 * caller passes in, and the shown buttons on the text kind. Nothing here changes after start-up,
 * so the functions can be called in any order.
 */
#include "app/editors/text/TextEditorCommands.h"

#include "app/editors/text/TextEditorRules.h"
#include "model/content/text/Text.h"

#include <algorithm>
#include <functional>

using namespace textcmd;

namespace {

constexpr unsigned kSep = kEditorSeparatorAfter;
constexpr unsigned kCheck = kEditorCheck;
constexpr unsigned kPending = kEditorPending;

// Each prompt has two parts split by a line break, the longer description first and the short tip
// after it. The shortcut column is only text for the menu; the key itself works through kKeys, so
// a changed shortcut has to be edited in both tables. An ampersand marks the letter that opens the
// item from the keyboard. The vector is built at start-up, so static initialisers elsewhere must
// not rely on it.
const std::vector<EditorCommandRow> kMenuItems = {
    {kNew, EditorMenu::File, "&New", "Ctrl+N", 0,
     "Start a new text object of the same kind\nNew Text Object", "document-new"},
    {kOpenFile, EditorMenu::File, "&Open File...", "Ctrl+O", 0,
     "Load a file into the text\nOpen File", "document-open"},
    {kSaveObject, EditorMenu::File, "&Save Object", "Ctrl+S", 0,
     "Store the text into its object\nSave Object", "document-save"},
    {kSaveAsFile, EditorMenu::File, "Save &As File...", nullptr, 0,
     "Save the text to a file\nSave As File", "document-save-as"},
    {kSaveObjectAndProject, EditorMenu::File, "Save Object &and Project", nullptr, kSep,
     "Store the text into its object, then save the project\nSave Object and Project",
     "emblem-documents"},
    {kPrint, EditorMenu::File, "&Print...", "Ctrl+P", kSep, "Print the text\nPrint",
     "document-print"},
    {kOk, EditorMenu::File, "Save and &Close", "Alt+Enter", 0,
     "Store the text and close the editor\nSave and Close"},
    {kCancel, EditorMenu::File, "Cance&l", "Esc", 0,
     "Close the editor without storing the text\nCancel"},
    {kUndo, EditorMenu::Edit, "&Undo", "Ctrl+Z", 0, "Undo the last change\nUndo", "edit-undo"},
    {kRedo, EditorMenu::Edit, "&Redo", "Ctrl+Y", kSep, "Redo the change undone\nRedo", "edit-redo"},
    {kDelete, EditorMenu::Edit, "&Delete", "Del", kSep, "Delete the selection\nDelete"},
    {kCut, EditorMenu::Edit, "Cu&t", "Ctrl+X", 0,
     "Cut the selection and put it on the Clipboard\nCut", "edit-cut"},
    {kCopy, EditorMenu::Edit, "&Copy", "Ctrl+C", 0,
     "Copy the selection and put it on the Clipboard\nCopy", "edit-copy"},
    {kPaste, EditorMenu::Edit, "&Paste", "Ctrl+V", 0, "Insert Clipboard contents\nPaste",
     "edit-paste"},
    {kPastePlainText, EditorMenu::Edit, "Paste Plain &Text", "Ctrl+Shift+V", kSep,
     "Insert the Clipboard's text without its formats\nPaste Plain Text"},
    {kSelectAll, EditorMenu::Edit, "Select &All", "Ctrl+A", 0, "Select the whole text\nSelect All"},
    {kFind, EditorMenu::Edit, "&Find", "Ctrl+F", 0, "Find text\nFind"},
    {kFindNext, EditorMenu::Edit, "Find &Next", "F3", 0, "Find the next occurrence\nFind Next"},
    {kReplace, EditorMenu::Edit, "R&eplace", "Ctrl+H", 0, "Replace text with other text\nReplace"},
    {kDateAndTime, EditorMenu::Insert, "&Date and Time", "Ctrl+D", 0,
     "Insert the date and time\nDate and Time"},
    {kInsertLink, EditorMenu::Insert, "&Insert Link (URL)", "Ctrl+I", 0,
     "Make the selection a link\nInsert Link", "insert-link"},
    {kBold, EditorMenu::Format, "&Bold", nullptr, kCheck, "Bold\nBold", "format-text-bold"},
    {kUnderline, EditorMenu::Format, "&Underline", nullptr, kCheck, "Underline\nUnderline",
     "format-text-underline"},
    {kItalic, EditorMenu::Format, "&Italic", nullptr, kCheck, "Italic\nItalic",
     "format-text-italic"},
    {kStrikeThrough, EditorMenu::Format, "Stri&ke Through", nullptr, kCheck,
     "Strike through\nStrike Through", "format-text-strikethrough"},
    {kJustifyLeft, EditorMenu::Justify, "&Left", nullptr, kCheck, "Align left\nJustify Left",
     "format-justify-left"},
    {kJustifyCenter, EditorMenu::Justify, "&Center", nullptr, kCheck,
     "Centre the paragraph\nJustify Center", "format-justify-center"},
    {kJustifyRight, EditorMenu::Justify, "&Right", nullptr, kCheck, "Align right\nJustify Right",
     "format-justify-right"},
    {kJustifyFull, EditorMenu::Justify, "&Full", nullptr, kCheck,
     "Justify to both edges\nJustify Full", "format-justify-fill"},
    {kColor, EditorMenu::Format, "&Color...", nullptr, kSep, "Choose the text's colour\nColor",
     "color-select"},
    {kNoCssPositioning, EditorMenu::Format, "No CSS &Positioning", nullptr, kCheck,
     "Write the code where it stands in the page, without a positioned block\nNo CSS "
     "Positioning",
     "view-continuous"},
    {kSpelling, EditorMenu::Tools, "&Spelling Checker", nullptr, 0,
     "Check the spelling of the text\nSpelling Checker"},
    {kOptionsAndFilters, EditorMenu::Options, "&Options and Filters", nullptr, 0,
     "Set how the text is converted to HTML\nOptions and Filters"},
    {kExpandHyperlinks, EditorMenu::Options, "&Expand Hyperlinks", nullptr, kCheck,
     "Show the links' hidden tags\nExpand Hyperlinks", "view-more"},
    {kSpellingPreferences, EditorMenu::Options, "&Spelling Preferences", nullptr, 0,
     "Set the spelling checker's options\nSpelling Preferences"},
    {kDictionaries, EditorMenu::Options, "&Dictionaries", nullptr, kSep,
     "Edit the spelling dictionaries\nDictionaries"},
    {kShowCharsets, EditorMenu::Options, "&Show All Font Character Sets", nullptr, kCheck,
     "List every character set of each font\nShow All Font Character Sets"},
    {kWebSafeOnly, EditorMenu::Options, "Show Only &Web Safe Fonts", nullptr, kCheck,
     "List only the fonts that web browsers have\nShow Only Web Safe Fonts"},
    {kShowActualFont, EditorMenu::Options, "Show &Actual Font in List", nullptr, kCheck,
     "Show each font's name in that font\nShow Actual Font in List"},
    // No handler in this window: shown disabled.
    {kHelp, EditorMenu::Help, "&Help", nullptr, kPending, "Help\nHelp"},
};

// Text and picture for an id that has no row in kMenuItems. The lookups search the menu rows
// first, so an entry here for an id that is also in the menu would never be reached.
struct BarPrompt {
    int id;
    const char* prompt;
    // Null where the control has no picture.
    const char* picture;
};
// Buttons and boxes without a menu item.
constexpr BarPrompt kBarPrompts[] = {
    {kNameBox, "Choose another text object by its name, or rename this one\nText Objects", nullptr},
    {kFontBox, "Choose the font\nFont", nullptr},
    {kSizeBox, "Choose or type the font size\nFont Size", nullptr},
    {kKindBox, "The kind of text\nText Kind", nullptr},
    {kPlacementList, "Where the code goes in the page\nPlacement", nullptr},
    {kBulleted, "Bulleted list\nBulleted", "view-list-bullet"},
    {kNumbered, "Numbered list\nNumbered", "view-list-ordered"},
    {kColorPicker, "Pick a colour from the screen\nPick Color", nullptr},
    {kAutoScroll, "Keep the text within the text box and add scroll bars if required\nAuto-Scroll",
     nullptr},
    {kHiddenCheck, "\n", nullptr},
    {kEditLink, "Change the link\nEdit Link", nullptr},
    {kRemoveLink, "Take the link away, keeping its text\nRemove Link", nullptr},
    {kTestUrl, "Open the link's address in the browser\nTest Url", nullptr},
};

const std::vector<EditorKeyRow> kKeys = {
    {kEditorKeyTab, false, false, false, kKeyTab},
    {kEditorKeyReturn, false, false, false, kKeyEnter},
    {kEditorKeyReturn, false, false, true, kKeyAltEnter},
    {kEditorKeyEscape, false, false, false, kKeyEscape},
    {kEditorKeyF3, false, false, false, kKeyFindNext},
    {'A', true, false, false, kKeySelectAll},
    {'C', true, false, false, kKeyCopy},
    {'D', true, false, false, kKeyDate},
    {'F', true, false, false, kKeyFind},
    {'H', true, false, false, kKeyReplace},
    {'I', true, false, false, kInsertLink},
    {'N', true, false, false, kKeyNew},
    {'O', true, false, false, kKeyOpen},
    {'P', true, false, false, kKeyPrint},
    {'S', true, false, false, kKeySaveObject},
    {'V', true, false, false, kKeyPaste},
    {'V', true, true, false, kKeyPastePlain},
    {'X', true, false, false, kKeyCut},
    {'Y', true, false, false, kKeyRedo},
    {'Z', true, false, false, kKeyUndo},
    {'W', false, false, true, kWordProcessor},
};

// Pairs a shortcut's own command id with the menu item that does the same work.
struct SharedHandler {
    int key;
    int item;
};
// A key command without a row here, such as kKeyTab or kKeyEscape, keeps its own id in
// EditorHandlerOf. For those listed, the enabled and pending rules are looked up under the menu
// item.
constexpr SharedHandler kSharedHandlers[] = {
    {kKeyNew, kNew},
    {kKeyOpen, kOpenFile},
    {kKeySaveObject, kSaveObject},
    {kKeyPrint, kPrint},
    {kKeyCut, kCut},
    {kKeyCopy, kCopy},
    {kKeyPaste, kPaste},
    {kKeyPastePlain, kPastePlainText},
    {kKeyUndo, kUndo},
    {kKeyRedo, kRedo},
    {kKeySelectAll, kSelectAll},
    {kKeyFind, kFind},
    {kKeyReplace, kReplace},
    {kKeyFindNext, kFindNext},
};

// The state each button starts with; whether a command is enabled later is decided by
// EditorCommandEnabled.
constexpr uint8_t kOn = TBSTATE_ENABLED;
// The final -1 stands where the toolbar expects a string index and means that the button has no
// text.
constexpr TBBUTTON Button(int image, int id, uint8_t style = BTNS_BUTTON) {
    return TBBUTTON{image, id, kOn, style, {0, 0}, 0, -1};
}
// A separator needs an id of its own only when a filter has to name it; the others share 0 and
// cannot be told apart by id.
constexpr TBBUTTON Separator(int id = 0) {
    return TBBUTTON{0, id, kOn, BTNS_SEP, {0, 0}, 0, -1};
}
// Closes each button table. Indexes tests only the image field for this value, so no real button
// may use it as its image, and a table without this row would be read past its end.
constexpr TBBUTTON kEnd{kDescriptorListEnd, 0, 0, 0, {0, 0}, 0, 0};

// The image number is independent of the place in the bar: kSaveObjectAndProject has image 14 but
// stands at index 6. Boxes have the separator style, so the toolbar draws no button for them.
// FileBarShownButtons refers to separators 117, 23879 and 23880 by number, so these must be
// changed in both places.
const TBBUTTON kFileBar[] = {Button(0, kNew),
                             Button(1, kOpenFile),
                             Button(2, kPrint),
                             Separator(),
                             Button(3, kSaveObject),
                             Button(4, kSaveAsFile),
                             Button(14, kSaveObjectAndProject),
                             Separator(),
                             Button(5, kCut),
                             Button(6, kCopy),
                             Button(7, kPaste),
                             Button(8, kUndo),
                             Button(9, kRedo),
                             Separator(),
                             Button(10, kNameBox, BTNS_SEP),
                             Separator(117),
                             Button(10, kKindBox, BTNS_SEP),
                             Separator(23879),
                             Button(10, kPlacementList, BTNS_SEP),
                             Separator(23880),
                             Button(11, kHiddenCheck, BTNS_CHECK),
                             Separator(23881),
                             Button(12, kNoCssPositioning, BTNS_CHECK),
                             Button(13, kAutoScroll, BTNS_CHECK),
                             kEnd};

// Some separator numbers also occur in the file bar. They do not clash, because each bar has its
// own filter; here only 23883 is tested, and it goes together with the list buttons.
const TBBUTTON kFormatBar[] = {Button(0, kFontBox, BTNS_SEP),
                               Separator(23879),
                               Button(1, kSizeBox, BTNS_SEP),
                               Separator(23880),
                               Button(2, kBold, BTNS_CHECK),
                               Button(3, kUnderline, BTNS_CHECK),
                               Button(4, kItalic, BTNS_CHECK),
                               Button(5, kStrikeThrough, BTNS_CHECK),
                               Separator(23881),
                               Button(6, kJustifyLeft, BTNS_CHECK),
                               Button(7, kJustifyCenter, BTNS_CHECK),
                               Button(8, kJustifyRight, BTNS_CHECK),
                               Button(9, kJustifyFull, BTNS_CHECK),
                               Separator(23882),
                               Button(10, kBulleted),
                               Button(11, kNumbered),
                               Separator(23883),
                               Button(12, kColorPicker, BTNS_SEP),
                               Button(13, kColor),
                               Button(14, kInsertLink),
                               Button(15, kExpandHyperlinks, BTNS_CHECK),
                               kEnd};

// Returns positions in the full table, not a new numbering: if the button at 1 is hidden, the
// result starts 0, 2. The closing row is never passed to the filter nor counted.
std::vector<int> Indexes(const TBBUTTON* buttons,
                         const std::function<bool(const TBBUTTON&)>& shows) {
    std::vector<int> shown;
    for (int i = 0; buttons[i].iBitmap != kDescriptorListEnd; ++i)
        if (shows(buttons[i]))
            shown.push_back(i);
    return shown;
}

} // namespace

// The reference stays valid for the whole run, as do the row pointers from FindEditorCommand,
// because the table is constant.
const std::vector<EditorCommandRow>& TextEditorMenuItems() {
    return kMenuItems;
}

// Finds ids of menu rows only. A shortcut's id has to pass through EditorHandlerOf first,
// otherwise kKeyNew, for instance, would give null although kNew has a row.
const EditorCommandRow* FindEditorCommand(int id) {
    for (const EditorCommandRow& row : kMenuItems)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The switch has no default, which lets the compiler warn when a menu is added to the enumeration
// without a title. Format takes its second consonant as the access letter, since File already uses
// F.
const char* EditorMenuTitle(EditorMenu menu) {
    switch (menu) {
    case EditorMenu::File:
        return "&File";
    case EditorMenu::Edit:
        return "&Edit";
    case EditorMenu::Insert:
        return "&Insert";
    case EditorMenu::Format:
        return "Fo&rmat";
    case EditorMenu::Justify:
        return "&Justify";
    case EditorMenu::Tools:
        return "&Tools";
    case EditorMenu::Options:
        return "&Options";
    case EditorMenu::Help:
        return "&Help";
    }
    // Reached only by a value outside the enumeration; callers get an empty title and not a null
    // pointer.
    return "";
}

// Takes a shortcut's id as well as a menu item's. A command without a menu row is never pending,
// since the flag exists only in those rows.
bool IsPendingEditorCommand(int id) {
    const EditorCommandRow* row = FindEditorCommand(EditorHandlerOf(id));
    return row && (row->flags & kEditorPending);
}

// The id is looked up as given, without EditorHandlerOf. The result is the whole two-part prompt,
// so the caller has to split it at the line break; an unknown id gives an empty string.
CString TextEditorPrompt(int id) {
    if (const EditorCommandRow* row = FindEditorCommand(id))
        return CString(row->prompt);
    for (const BarPrompt& prompt : kBarPrompts)
        if (prompt.id == id)
            return CString(prompt.prompt);
    return CString();
}

// Null can mean an unknown id or a known command without a picture, so it does not tell whether
// the id exists. A menu row ends the search even if its own picture is null.
const char* TextEditorPicture(int id) {
    if (const EditorCommandRow* row = FindEditorCommand(id))
        return row->picture;
    for (const BarPrompt& prompt : kBarPrompts)
        if (prompt.id == id)
            return prompt.picture;
    return nullptr;
}

const std::vector<EditorKeyRow>& TextEditorKeys() {
    return kKeys;
}

// The modifiers must match exactly: Ctrl+V and Ctrl+Shift+V are different rows, and Ctrl+Shift+A
// finds nothing although Ctrl+A does. The result 0 means no command, so 0 cannot serve as a
// command id in the table.
int EditorKeyCommand(int key, bool ctrl, bool shift, bool alt) {
    for (const EditorKeyRow& row : kKeys)
        if (row.key == key && row.ctrl == ctrl && row.shift == shift && row.alt == alt)
            return row.command;
    return 0;
}

// Applying it twice does no harm, because no item on the right of the table is also a key on the
// left. EditorCommandEnabled relies on this when it passes an id already mapped to
// IsPendingEditorCommand.
int EditorHandlerOf(int command) {
    for (const SharedHandler& shared : kSharedHandlers)
        if (shared.key == command)
            return shared.item;
    return command;
}

// Works for a menu item, a button and a shortcut alike: kKeyUndo becomes kUndo and then follows
// facts.canUndo. The facts must be current, as nothing is remembered between calls.
bool EditorCommandEnabled(int command, const EditorCommandFacts& facts) {
    const int id = EditorHandlerOf(command);
    // Comes before the switch, so a command without a handler stays disabled whatever the facts
    // say; kHelp would otherwise reach the default and be enabled.
    if (IsPendingEditorCommand(id))
        return false;
    switch (id) {
    case kBold:
    case kUnderline:
    case kItalic:
    case kStrikeThrough:
    case kJustifyLeft:
    case kJustifyCenter:
    case kJustifyRight:
    case kJustifyFull:
        // Tied to the kind's formatBar property and not to rich text alone, so a kind gains or
        // loses these commands together with its bar.
        return TextKindOf(facts.kind).formatBar;
    case kNoCssPositioning:
        return NoPositioningEnabled(facts.kind, facts.placement);
    case kBulleted:
    case kNumbered:
    case kInsertLink:
    case kExpandHyperlinks:
    case kEditLink:
    case kTestUrl:
    case kRemoveLink:
        // Lists and links are available in rich text only, the same kind for which the format bar
        // shows their buttons.
        return facts.kind == CQELText::kKindRichText;
    case kSpelling:
    case kSpellingPreferences:
    case kDictionaries:
    case kSpellDialog:
        return facts.spellingAvailable;
    case kUndo:
        return facts.canUndo;
    case kRedo:
        return facts.canRedo;
    default:
        // Commands not named above, kCut and kPaste among them, do not depend on the facts:
        // neither the selection nor the Clipboard is considered here.
        return true;
    }
}

// No length is returned. A caller walks the table up to the row whose image is kDescriptorListEnd,
// as Indexes does.
const TBBUTTON* TextFileBarButtons() {
    return kFileBar;
}

const TBBUTTON* TextFormatBarButtons() {
    return kFormatBar;
}

// For generic code the result is 0 to 14, then 21 and 22, the separator and kNoCssPositioning. Any
// other kind gets the same list without 22. The kind box, placement list, hidden check and
// auto-scroll are left out for every kind.
std::vector<int> FileBarShownButtons(int kind) {
    return Indexes(kFileBar, [kind](const TBBUTTON& button) {
        switch (button.idCommand) {
        case kKindBox:
        case kPlacementList:
        case kHiddenCheck:
        case kAutoScroll:
            return false;
        case 117:
        case 23879:
        case 23880:
            // The separators beside the hidden boxes go with them.
            return false;
        case kNoCssPositioning:
            // The button is shown for generic code only; whether it is enabled as well is a
            // separate question, which also depends on the placement.
            return kind == CQELText::kKindGenericCode;
        default:
            return true;
        }
    });
}

// Rich text shows all 21 entries, 0 to 20. Other kinds lose 12, 14 to 16, 19 and 20, which leaves
// 0 to 11, 13, 17 and 18.
std::vector<int> FormatBarShownButtons(int kind) {
    const bool rich = kind == CQELText::kKindRichText;
    return Indexes(kFormatBar, [rich](const TBBUTTON& button) {
        switch (button.idCommand) {
        case kJustifyFull:
        case kBulleted:
        case kNumbered:
        // The separator behind the list buttons is hidden with them, so that 23882 is not followed
        // directly by a second one.
        case 23883:
        case kInsertLink:
        case kExpandHyperlinks:
            return rich;
        default:
            return true;
        }
    });
}
