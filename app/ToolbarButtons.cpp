/*
 * Answers from constant tables what each main toolbar holds, and turns a bar's button order into
 * text and back. A bar's list holds indexes into its descriptors: SetUpButtons chooses the
 * starting ones, FormatButtonList writes them and ParseButtonList checks them against the
 * descriptor count. CToolbarButtonSet edits such a list and uses the text form both to check what
 * it is given and to restore it on Reset. Prompts and pictures are looked up among the bars' own
 * controls first, then in the command table.
 */
#include "app/ToolbarButtons.h"

#include "app/BandLayout.h"
#include "app/BarOptions.h"
#include "app/Commands.h"
#include "app/editors/text/TextEditorCommands.h"
#include "app/frame/FrameNames.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// `image` is a slot of the bar's strip, not the button's position: kCmdLockUnlock has index 1 on
// the tools bar but shows slot 3.
constexpr TBBUTTON Button(int image, int command) {
    return TBBUTTON{image, command, TBSTATE_ENABLED, BTNS_BUTTON, {0, 0}, 0, -1};
}
constexpr TBBUTTON Check(int image, int command) {
    return TBBUTTON{image, command, TBSTATE_ENABLED, BTNS_CHECK, {0, 0}, 0, -1};
}
// A hidden button keeps its index in the descriptors; SetUpButtons leaves it out, while Available
// still offers it.
constexpr TBBUTTON Hidden(int image, int command) {
    return TBBUTTON{image, command, TBSTATE_ENABLED | TBSTATE_HIDDEN, BTNS_BUTTON, {0, 0}, 0, -1};
}
constexpr TBBUTTON Separator() {
    return TBBUTTON{0, 0, TBSTATE_ENABLED, BTNS_SEP, {0, 0}, 0, -1};
}
// The image index alone marks the end. Separators use image 0, so they do not stop a walk.
constexpr TBBUTTON End() {
    return TBBUTTON{kDescriptorListEnd, 0, 0, 0, {0, 0}, 0, 0};
}

// Positions in these arrays are the numbers FormatButtonList writes, so inserting or reordering a
// descriptor changes what an existing list text means.
constexpr TBBUTTON kPageButtons[] = {Button(1, ID_PAGE_LIST), Separator(),
                                     Button(8, kCmdPageBackground), End()};
constexpr TBBUTTON kToolsButtons[] = {Button(22, kCmdUpgradeInformation),
                                      Button(3, kCmdLockUnlock),
                                      Button(10, kCmdInsertTitle),
                                      Button(11, kCmdInsertText),
                                      Button(9, kCmdInsertImage),
                                      Button(13, kCmdInsertCode),
                                      Button(4, kCmdRectangle),
                                      Button(5, kCmdEllipse),
                                      Button(6, kCmdPolygon),
                                      Button(21, kCmdLinks),
                                      Button(19, kCmdQuickProperties),
                                      End()};
constexpr TBBUTTON kFileButtons[] = {Button(0, kCmdFileNew), Button(1, kCmdFileOpen),
                                     Button(2, kCmdFileSave), End()};
constexpr TBBUTTON kEditButtons[] = {Button(0, kCmdCut),
                                     Button(1, kCmdCopy),
                                     Button(2, kCmdPaste),
                                     Button(12, ID_OBJECT_LIST),
                                     Hidden(10, kCmdPreviousObject),
                                     Hidden(11, kCmdNextObject),
                                     Button(6, kCmdDelete),
                                     Button(7, kCmdUndo),
                                     Button(8, kCmdRedo),
                                     End()};
constexpr TBBUTTON kDisplayButtons[] = {
    Button(5, kCmdToolbarHelpButton),      Separator(),
    Check(7, kCmdDisplayGuideBorder),      Check(8, kCmdDisplayGridGuide),
    Check(9, kCmdEnableSnapGrid),          Check(10, kCmdRulers),
    Check(11, kCmdDisplayAlignmentGuides), End()};
constexpr TBBUTTON kArrangeButtons[] = {Check(0, kCmdAlignLeft),
                                        Check(1, kCmdAlignCentreHorizontal),
                                        Check(2, kCmdAlignRight),
                                        Separator(),
                                        Check(3, kCmdAlignTop),
                                        Check(4, kCmdAlignCentreVertical),
                                        Check(5, kCmdAlignBottom),
                                        Separator(),
                                        Button(10, kCmdToFront),
                                        Button(11, kCmdForward),
                                        Button(12, kCmdBack),
                                        Button(13, kCmdToBack),
                                        Separator(),
                                        Button(15, kCmdGroup),
                                        Button(16, kCmdUngroup),
                                        End()};
constexpr TBBUTTON kPublishButtons[] = {Button(1, kCmdPublishProject),
                                        Separator(),
                                        Button(2, kCmdPreviewPageInBrowser),
                                        Separator(),
                                        Button(5, ID_OUTPUT_FORMAT_LIST),
                                        Separator(),
                                        End()};

// File and Display name the same two strips and use different slots of them: 0 to 2 for File, 5
// and 7 to 11 for Display. Edit is the one bar whose option bit and shown bit have different
// names.
const ToolbarDefinition kMainToolbars[] = {
    {kPageBarId, "Page:", kBarPage, kBarPage, 1181, 22611, 13, 2, false, kPageButtons},
    {kToolsBarId, "Tools:", kBarTools, kBarTools, 22603, 22602, 33, 11, true, kToolsButtons},
    {kFileBarId, "File:", kBarFile, kBarFile, 22606, 22607, 18, 8, false, kFileButtons},
    {kEditBarId, "Edit:", kBarRulersOrEdit, kBarEditShown, 22876, 22877, 13, 12, false,
     kEditButtons},
    {kDisplayBarId, "Display:", kBarDisplay, kBarDisplay, 22606, 22607, 18, 8, false,
     kDisplayButtons},
    {kArrangeBarId, "Arrange:", kBarArrange, kBarArrange, 22604, 22605, 22, 22, false,
     kArrangeButtons},
    {kPublishBarId, "Publish:", kBarPublish, kBarPublish, 22609, 22610, 7, 3, false,
     kPublishButtons},
};

struct Prompt {
    int command;
    const char* text;
    const char* picture; // of its button, which the control replaces
};
// The prompts of the bars' controls, which are no commands; the commands'
// own prompts are rows of the command table.
constexpr Prompt kControlPrompts[] = {
    {ID_OBJECT_LIST, "Choose an object of the page\nObject List", "object-list"},
    {ID_PAGE_LIST, "Choose or rename a page\nPage List", "page-list"},
    {ID_BROWSER_LIST, "Choose the preview browser\nPreview Browser", nullptr},
};

struct StatePicture {
    int barId; // in both strips of the bar
    int slot;
    const char* picture;
};
// Pictures that no descriptor names: the Lock/Unlock button shows them
// in place of its own as the selection changes.
constexpr StatePicture kStatePictures[] = {
    {kToolsBarId, kLockImageNone, "lock-none"},
    {kToolsBarId, kLockImageLocked, "lock-locked"},
};

// Either size matches, since a bar's descriptors use one slot numbering for both strips.
bool UsesStrip(const ToolbarDefinition& bar, int bitmapId) {
    return bar.smallBitmapId == bitmapId || bar.largeBitmapId == bitmapId;
}

bool IsSeparator(const TBBUTTON& button) {
    return (button.fsStyle & BTNS_SEP) != 0;
}

} // namespace

// Null counts as an empty list. The terminator is not counted, so the result is also its index.
int CountDescriptors(const TBBUTTON* descriptors) {
    int count = 0;
    while (descriptors && descriptors[count].iBitmap != kDescriptorListEnd)
        ++count;
    return count;
}

// The table is constant and lasts as long as the program; the caller must not free it.
const ToolbarDefinition* MainToolbars(int& count) {
    count = int(sizeof kMainToolbars / sizeof kMainToolbars[0]);
    return kMainToolbars;
}

const ToolbarDefinition* FindMainToolbar(int barId) {
    for (const ToolbarDefinition& bar : kMainToolbars) {
        if (bar.barId == barId)
            return &bar;
    }
    return nullptr;
}

// Zero and negative ids skip the command table, as the cast to UINT would turn a negative one into
// a large id.
CString CommandPrompt(int command) {
    for (const Prompt& prompt : kControlPrompts) {
        if (prompt.command == command)
            return CString(prompt.text);
    }
    const CommandRow* row = command > 0 ? FindCommand(UINT(command)) : nullptr;
    return row && row->prompt ? CString(row->prompt) : CString();
}

// A match among the controls ends the search even when its picture is null, as for
// ID_BROWSER_LIST; the command table is then not asked.
const char* ButtonPicture(int command) {
    for (const Prompt& prompt : kControlPrompts) {
        if (prompt.command == command)
            return prompt.picture;
    }
    const CommandRow* row = command > 0 ? FindCommand(UINT(command)) : nullptr;
    return row ? row->picture : nullptr;
}

// For strip 22606 with 18 images, File's buttons can fill slots 0 to 2 and Display's 5 and 7 to
// 11; the rest stay null unless `descriptors` names them. A negative `images` gives an empty
// result.
std::vector<const char*> StripPictures(int bitmapId, int images,
                                       const std::vector<TBBUTTON>& descriptors) {
    std::vector<const char*> pictures(size_t(std::max(images, 0)), nullptr);
    // A state's slot keeps its picture when the button shows it: the
    // button's descriptor then names that slot.
    for (const StatePicture& state : kStatePictures) {
        const ToolbarDefinition* bar = FindMainToolbar(state.barId);
        // The slot is tested against `images` because the caller sets the length of the result.
        if (bar && UsesStrip(*bar, bitmapId) && state.slot < images)
            pictures[size_t(state.slot)] = state.picture;
    }
    // Fills only a slot that is still empty, so the order of the loops decides which picture wins.
    // Separators are passed over because their image 0 would otherwise refer to a real slot.
    // Hidden buttons take part like the others.
    auto take = [&pictures, bitmapId](const TBBUTTON& button) {
        if (IsSeparator(button) || button.iBitmap < 0 || size_t(button.iBitmap) >= pictures.size())
            return;
        const char*& slot = pictures[size_t(button.iBitmap)];
        // On the two text bars TextEditorPicture is asked first; when it returns null, the
        // command's own picture is used.
        if (!slot && (bitmapId == kTextFileBarBitmap || bitmapId == kTextFormatBarBitmap))
            slot = TextEditorPicture(button.idCommand);
        if (!slot)
            slot = ButtonPicture(button.idCommand);
    };
    for (const TBBUTTON& button : descriptors)
        take(button);
    for (const ToolbarDefinition& bar : kMainToolbars) {
        if (!UsesStrip(bar, bitmapId))
            continue;
        for (const TBBUTTON* button = bar.buttons; button->iBitmap != kDescriptorListEnd; ++button)
            take(*button);
    }
    return pictures;
}

CString ToolTipFromPrompt(const char* prompt) {
    std::string text = prompt ? prompt : "";
    // Only the first newline divides the prompt; a later one stays in the tooltip.
    const size_t newline = text.find('\n');
    if (newline != std::string::npos && newline > 0 && newline + 1 < text.size())
        text = text.substr(newline + 1);
    if (text.size() > size_t(kToolTipLength))
        text.resize(size_t(kToolTipLength));
    return CString(text.c_str());
}

// A prompt without a newline is returned whole, and one that begins with a newline gives an empty
// text.
CString StatusPromptFromPrompt(const char* prompt) {
    std::string text = prompt ? prompt : "";
    const size_t newline = text.find('\n');
    if (newline != std::string::npos)
        text.resize(newline);
    return CString(text.c_str());
}

// The list 0, kAddedSeparator, 3 becomes "0,-,3,".
CString FormatButtonList(const std::vector<int>& buttons) {
    std::string text;
    for (int button : buttons)
        text += button == kAddedSeparator ? std::string("-,") : std::to_string(button) + ",";
    return CString(text.c_str());
}

// With 4 descriptors, "0,-,3," gives 0, kAddedSeparator, 3, while "0,4" fails on the range and
// "0,00" on the repeat. The final comma is optional, and null or empty text is a valid empty list.
bool ParseButtonList(const char* text, int descriptorCount, std::vector<int>& buttons) {
    const std::string source = text ? text : "";
    std::vector<int> parsed;
    std::vector<bool> used(size_t(std::max(descriptorCount, 0)), false);
    size_t start = 0;
    while (start < source.size()) {
        size_t comma = source.find(',', start);
        if (comma == std::string::npos)
            comma = source.size();
        const std::string token = source.substr(start, comma - start);
        start = comma + 1;
        // Tested before the token is read, so 64 entries pass and a 65th token fails. Added
        // separators count towards the limit.
        if (parsed.size() >= size_t(kMaximumListedButtons))
            return false;
        if (token == "-") {
            parsed.push_back(kAddedSeparator);
            continue;
        }
        // Digits only rules out a sign, so the index below cannot be negative; three digits at
        // most keep atoi from overflowing.
        if (token.empty() || token.size() > 3 ||
            token.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int index = std::atoi(token.c_str());
        // The range test must come first, as it guards the access to `used`.
        if (index >= descriptorCount || used[size_t(index)])
            return false;
        used[size_t(index)] = true;
        parsed.push_back(index);
    }
    // The caller's list is replaced only here, once the whole text has passed.
    buttons = std::move(parsed);
    return true;
}

// The edit bar's hidden buttons are at 4 and 5, so its result is 0, 1, 2, 3, 6, 7, 8.
std::vector<int> SetUpButtons(const TBBUTTON* descriptors) {
    std::vector<int> buttons;
    const int count = CountDescriptors(descriptors);
    for (int i = 0; i < count; ++i) {
        if (!(descriptors[i].fsState & TBSTATE_HIDDEN))
            buttons.push_back(i);
    }
    return buttons;
}

CToolbarButtonSet::CToolbarButtonSet(std::vector<TBBUTTON> descriptors, std::vector<int> current)
    : m_descriptors(std::move(descriptors)) {
    // Keep only what names a descriptor once.
    std::vector<int> sound;
    // Going through text applies ParseButtonList's checks to the given list. They accept or refuse
    // it as a whole, so a refused list leaves the set with no buttons.
    ParseButtonList(FormatButtonList(current), int(m_descriptors.size()), sound);
    m_current = sound;
    // Taken after the check, so Reset can parse it again: the descriptors do not change once the
    // set is made.
    m_initial = Text();
}

// The added separator is offered however many are on the bar. A separator among the descriptors is
// not offered again once it has been removed.
std::vector<int> CToolbarButtonSet::Available() const {
    std::vector<int> available{kAddedSeparator};
    for (int i = 0; i < int(m_descriptors.size()); ++i) {
        if (IsSeparator(m_descriptors[size_t(i)]))
            continue;
        if (std::find(m_current.begin(), m_current.end(), i) == m_current.end())
            available.push_back(i);
    }
    return available;
}

// A `position` equal to the count appends. The length limit matches ParseButtonList's, so an
// edited list can still be read back from its text.
bool CToolbarButtonSet::Insert(int position, int item) {
    if (position < 0 || position > int(m_current.size()) ||
        m_current.size() >= size_t(kMaximumListedButtons))
        return false;
    if (item != kAddedSeparator) {
        if (item < 0 || item >= int(m_descriptors.size()) ||
            std::find(m_current.begin(), m_current.end(), item) != m_current.end())
            return false;
    }
    m_current.insert(m_current.begin() + position, item);
    return true;
}

// Later entries move down by one, so positions the caller holds beyond this one must be adjusted.
bool CToolbarButtonSet::Remove(int position) {
    if (position < 0 || position >= int(m_current.size()))
        return false;
    m_current.erase(m_current.begin() + position);
    return true;
}

// Swapping neighbours cannot repeat an index, so only the range needs a test; the first entry has
// nothing before it.
bool CToolbarButtonSet::MoveUp(int position) {
    if (position <= 0 || position >= int(m_current.size()))
        return false;
    std::swap(m_current[size_t(position)], m_current[size_t(position - 1)]);
    return true;
}

// Written as `position + 1` so that the last entry, which has no successor, is refused.
bool CToolbarButtonSet::MoveDown(int position) {
    if (position < 0 || position + 1 >= int(m_current.size()))
        return false;
    std::swap(m_current[size_t(position)], m_current[size_t(position + 1)]);
    return true;
}

// The parse replaces the whole current list, undoing every insertion, removal and move since the
// set was made.
void CToolbarButtonSet::Reset() {
    ParseButtonList(m_initial, int(m_descriptors.size()), m_current);
}
