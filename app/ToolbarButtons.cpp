#include "app/ToolbarButtons.h"

#include "app/BandLayout.h"
#include "app/BarOptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr TBBUTTON Button(int image, int command) {
    return TBBUTTON{image, command, TBSTATE_ENABLED, BTNS_BUTTON, {0, 0}, 0, -1};
}
constexpr TBBUTTON Check(int image, int command) {
    return TBBUTTON{image, command, TBSTATE_ENABLED, BTNS_CHECK, {0, 0}, 0, -1};
}
constexpr TBBUTTON Hidden(int image, int command) {
    return TBBUTTON{image, command, TBSTATE_ENABLED | TBSTATE_HIDDEN, BTNS_BUTTON, {0, 0}, 0, -1};
}
constexpr TBBUTTON Separator() {
    return TBBUTTON{0, 0, TBSTATE_ENABLED, BTNS_SEP, {0, 0}, 0, -1};
}
constexpr TBBUTTON End() {
    return TBBUTTON{kDescriptorListEnd, 0, 0, 0, {0, 0}, 0, 0};
}

constexpr TBBUTTON kPageButtons[] = {Button(1, ID_PAGE_LIST), Separator(), Button(8, 22796), End()};
constexpr TBBUTTON kToolsButtons[] = {Button(22, 22954), Button(3, 22942),  Button(10, 23013),
                                      Button(11, 22771), Button(9, 22810),  Button(13, 23343),
                                      Button(4, 22819),  Button(5, 22820),  Button(6, 22821),
                                      Button(21, 23083), Button(19, 23277), End()};
constexpr TBBUTTON kFileButtons[] = {Button(0, 57600), Button(1, 57601), Button(2, 57603), End()};
constexpr TBBUTTON kEditButtons[] = {Button(0, 57635),  Button(1, 57634),
                                     Button(2, 57637),  Button(12, ID_OBJECT_LIST),
                                     Hidden(10, 23619), Hidden(11, 23618),
                                     Button(6, 22910),  Button(7, 57643),
                                     Button(8, 57644),  End()};
constexpr TBBUTTON kDisplayButtons[] = {
    Button(5, ID_HELP_BUTTON), Separator(),      Check(7, 22908),  Check(8, 22909),
    Check(9, 22947),           Check(10, 23185), Check(11, 23200), End()};
constexpr TBBUTTON kArrangeButtons[] = {
    Check(0, 22860),   Check(1, 22863),   Check(2, 22859),   Separator(),
    Check(3, 22862),   Check(4, 22861),   Check(5, 22873),   Separator(),
    Button(10, 22812), Button(11, 22816), Button(12, 22817), Button(13, 22818),
    Separator(),       Button(15, 22789), Button(16, 22783), End()};
constexpr TBBUTTON kPublishButtons[] = {
    Button(1, 22993), Separator(), Button(2, 23263), Separator(), Button(5, ID_OUTPUT_FORMAT_LIST),
    Separator(),      End()};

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
};
// The commands' prompt strings: what the status bar says while the pointer
// is over a button, a newline, and the tooltip.
constexpr Prompt kPrompts[] = {
    {57600, "Create a new project\nNew Project"},
    {57601, "Open an existing project\nOpen Project"},
    {57603, "Save the active project\nSave"},
    {57635, "Cut the selection and put it on the Clipboard\nCut"},
    {57634, "Copy the selection and put it on the Clipboard\nCopy"},
    {57637, "Insert Clipboard contents\nPaste"},
    {57643, "Undo the last action\nUndo"},
    {57644, "Redo the previously undone action\nRedo"},
    {22910, "Delete the selected objects\nDelete"},
    {ID_OBJECT_LIST, "Choose an object of the page\nObject List"},
    {23619, "Select the previous object\nPrevious Object"},
    {23618, "Select the next object\nNext Object"},
    {ID_HELP_BUTTON, "Get help on the toolbars\nHelp Button"},
    {22908, "Show or hide the page's guide border\nDisplay Guide Border"},
    {22909, "Show or hide the grid\nDisplay Grid Guide"},
    {22947, "Snap objects to the grid\nEnable Snap Grid"},
    {23185, "Show or hide the rulers\nRulers"},
    {23200, "Show or hide the alignment guides\nDisplay Alignment Guides"},
    {ID_PAGE_LIST, "Choose or rename a page\nPage List"},
    {22796, "Set the page's background\nPage Background"},
    {22993, "Publish the project\nPublish Project"},
    {23263, "Preview the current page in a browser\nPreview the current page"},
    {ID_OUTPUT_FORMAT_LIST, "Choose HTML or SVG output\nHTML or SVG mode"},
    {ID_BROWSER_LIST, "Choose the preview browser\nPreview Browser"},
    {22954, "Information on upgrading\nUpgrade Information"},
    {22942, "Lock or unlock the selected object\nLock/Unlock"},
    {23013, "Draw a title\nTitle"},
    {22771, "Draw a text box\nText"},
    {22810, "Place an image\nImage"},
    {23343, "Enter code text\nEnter Code Text"},
    {22819, "Draw a rectangle\nRectangle"},
    {22820, "Draw an ellipse\nEllipse"},
    {22821, "Draw a polygon\nPolygon"},
    {23083, "Edit the links of the object\nLinks"},
    {23277, "Show the Quick Properties Editor\nQuick Properties Editor"},
    {22860, "Align the objects' left edges\nAlign Left"},
    {22863, "Center the objects horizontally\nAlign Center Horizontal"},
    {22859, "Align the objects' right edges\nAlign Right"},
    {22862, "Align the objects' top edges\nAlign Top"},
    {22861, "Center the objects vertically\nAlign Center Vertical"},
    {22873, "Align the objects' bottom edges\nAlign Bottom"},
    {22812, "Bring the object to the front\nTo Front"},
    {22816, "Bring the object forward\nForward"},
    {22817, "Send the object back\nBack"},
    {22818, "Send the object to the back\nTo Back"},
    {22789, "Group the selected objects\nGroup"},
    {22783, "Ungroup the selected group\nUngroup"},
};

bool IsSeparator(const TBBUTTON& button) {
    return (button.fsStyle & BTNS_SEP) != 0;
}

} // namespace

int CountDescriptors(const TBBUTTON* descriptors) {
    int count = 0;
    while (descriptors && descriptors[count].iBitmap != kDescriptorListEnd)
        ++count;
    return count;
}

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

CString CommandPrompt(int command) {
    for (const Prompt& prompt : kPrompts) {
        if (prompt.command == command)
            return CString(prompt.text);
    }
    return CString();
}

CString ToolTipFromPrompt(const char* prompt) {
    std::string text = prompt ? prompt : "";
    const size_t newline = text.find('\n');
    if (newline != std::string::npos && newline > 0 && newline + 1 < text.size())
        text = text.substr(newline + 1);
    if (text.size() > size_t(kToolTipLength))
        text.resize(size_t(kToolTipLength));
    return CString(text.c_str());
}

CString StatusPromptFromPrompt(const char* prompt) {
    std::string text = prompt ? prompt : "";
    const size_t newline = text.find('\n');
    if (newline != std::string::npos)
        text.resize(newline);
    return CString(text.c_str());
}

CString FormatButtonList(const std::vector<int>& buttons) {
    std::string text;
    for (int button : buttons)
        text += button == kAddedSeparator ? std::string("-,") : std::to_string(button) + ",";
    return CString(text.c_str());
}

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
        if (parsed.size() >= size_t(kMaximumListedButtons))
            return false;
        if (token == "-") {
            parsed.push_back(kAddedSeparator);
            continue;
        }
        if (token.empty() || token.size() > 3 ||
            token.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int index = std::atoi(token.c_str());
        if (index >= descriptorCount || used[size_t(index)])
            return false;
        used[size_t(index)] = true;
        parsed.push_back(index);
    }
    buttons = std::move(parsed);
    return true;
}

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
    ParseButtonList(FormatButtonList(current), int(m_descriptors.size()), sound);
    m_current = sound;
    m_initial = Text();
}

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

bool CToolbarButtonSet::Remove(int position) {
    if (position < 0 || position >= int(m_current.size()))
        return false;
    m_current.erase(m_current.begin() + position);
    return true;
}

bool CToolbarButtonSet::MoveUp(int position) {
    if (position <= 0 || position >= int(m_current.size()))
        return false;
    std::swap(m_current[size_t(position)], m_current[size_t(position - 1)]);
    return true;
}

bool CToolbarButtonSet::MoveDown(int position) {
    if (position < 0 || position + 1 >= int(m_current.size()))
        return false;
    std::swap(m_current[size_t(position)], m_current[size_t(position + 1)]);
    return true;
}

void CToolbarButtonSet::Reset() {
    ParseButtonList(m_initial, int(m_descriptors.size()), m_current);
}
