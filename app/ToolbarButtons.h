// What the main window's toolbars hold, without a window: the button
// descriptors of each bar, the bars' definitions (label, id, strips,
// counts), the commands' prompt strings ("status prompt\ntooltip"), the
// text that lists a bar's buttons, and the button set that the
// customisation dialog edits.
#pragma once

#include "document/EditCommands.h"
#include "platform/base/CString.h"

#include <cstdint>
#include <vector>

// The toolbar control's button record, 20 bytes.
struct TBBUTTON {
    int32_t iBitmap;
    int32_t idCommand;
    uint8_t fsState;
    uint8_t fsStyle;
    uint8_t bReserved[2];
    uint32_t dwData;
    int32_t iString;
};
static_assert(sizeof(TBBUTTON) == 20, "the control's button record");

inline constexpr uint8_t TBSTATE_ENABLED = 0x4;
inline constexpr uint8_t TBSTATE_HIDDEN = 0x8;
inline constexpr uint8_t BTNS_BUTTON = 0x0;
inline constexpr uint8_t BTNS_SEP = 0x1;
inline constexpr uint8_t BTNS_CHECK = 0x2;
// A list ends with the first record whose image index is this.
inline constexpr int32_t kDescriptorListEnd = -1;

// Records up to the terminator.
int CountDescriptors(const TBBUTTON* descriptors);

// One of the main window's bars.
struct ToolbarDefinition {
    int barId;          // registry, control and band id
    const char* title;  // with its colon: "File:"
    unsigned optionBit; // its bit in "ToolBars" "Size" and "Label" (BarOptions.h)
    unsigned shownBit;  // its bit in "ToolBars" "Flags"
    int smallBitmapId;  // strips: 16 or 32 pixels high, one square image per slot
    int largeBitmapId;
    int stripImages;   // images in each strip
    int imageCount;    // the image list's initial capacity
    bool largeButtons; // the registry record's starting size
    const TBBUTTON* buttons;
};

// The seven bars in their creation order: Page, Tools, File, Edit, Display,
// Arrange, Publish.
const ToolbarDefinition* MainToolbars(int& count);
const ToolbarDefinition* FindMainToolbar(int barId);

// Commands the bars send beyond their buttons'.
inline constexpr int ID_PAGE_LIST = 22900;
inline constexpr int ID_OBJECT_LIST = 22913;
inline constexpr int ID_OUTPUT_FORMAT_LIST = kCmdHtmlOrSvgMode;
inline constexpr int ID_BROWSER_LIST = 23875;

// The command's prompt string, "status prompt\ntooltip"; empty for an
// unknown command.
CString CommandPrompt(int command);
// The picture of a command's button: the command's own, or that of the
// bar's control that stands in the button's place; null for none.
const char* ButtonPicture(int command);
// The pictures of a strip's `images` slots, null where nothing shows: the
// Lock/Unlock button's pictures for its other states stand in slots of
// their own; any other slot takes the picture of the button that names it,
// among `descriptors` (the bar's own, as they stand now) first, then the
// buttons of the main window's bars that use the strip.
std::vector<const char*> StripPictures(int bitmapId, int images,
                                       const std::vector<TBBUTTON>& descriptors);

// The tooltip of a prompt: the text after its newline when the newline is
// neither first nor last, else the whole; cut to 79 characters.
CString ToolTipFromPrompt(const char* prompt);
// The status bar's prompt: the text before the newline.
CString StatusPromptFromPrompt(const char* prompt);
inline constexpr int kToolTipLength = 79;

// A bar's buttons as text: descriptor indexes in decimal, "-" for a
// separator added beyond the descriptors, each followed by ",".
CString FormatButtonList(const std::vector<int>& buttons);
// The reverse, for a bar of `descriptorCount` descriptors: false (and
// `buttons` untouched) when a token is no index of the bar, names a
// descriptor twice, or the list is longer than kMaximumListedButtons.
bool ParseButtonList(const char* text, int descriptorCount, std::vector<int>& buttons);
inline constexpr int kMaximumListedButtons = 64;
inline constexpr int kAddedSeparator = -1;

// The buttons of one bar as the customisation dialog edits them: every
// declared descriptor, and the list of those on the bar (descriptor
// indexes; kAddedSeparator for an extra separator).
class CToolbarButtonSet {
public:
    CToolbarButtonSet(std::vector<TBBUTTON> descriptors, std::vector<int> current);

    const std::vector<TBBUTTON>& Descriptors() const { return m_descriptors; }
    const std::vector<int>& Current() const { return m_current; }
    // What may still be added: a separator first, then every descriptor
    // that is not a separator and not on the bar (hidden ones included).
    std::vector<int> Available() const;
    // The control allows every insertion and deletion; these keep the list
    // sound (each descriptor once, positions in range).
    bool Insert(int position, int item);
    bool Remove(int position);
    bool MoveUp(int position);
    bool MoveDown(int position);
    // Back to the buttons the bar had when the set was made.
    void Reset();
    CString Text() const { return FormatButtonList(m_current); }

private:
    std::vector<TBBUTTON> m_descriptors;
    std::vector<int> m_current;
    CString m_initial;
};

// The descriptor list's buttons that set-up puts on a bar: all but the
// hidden ones.
std::vector<int> SetUpButtons(const TBBUTTON* descriptors);
