// The choices of a link's target shared by the dialogs that edit links: the
// pseudo pages, the link types, the combo boxes filled from them (as data, so
// that any list control can show them) and opening a link for a test.
#pragma once

#include "platform/base/CString.h"

#include <cstdint>
#include <vector>

class CQELScene;

// Pseudo page ids; 0 is "no page".
inline constexpr int kPseudoPageHome = -1;
inline constexpr int kPseudoPageLast = -4;

// Link types.
inline constexpr int kLinkNone = 0;
inline constexpr int kLinkPage = 1;
inline constexpr int kLinkWeb = 2;
inline constexpr int kLinkMail = 3;
inline constexpr int kLinkFtp = 4;
inline constexpr int kLinkTelnet = 5;
inline constexpr int kLinkFile = 6;
inline constexpr int kLinkTableEnd = -1;

struct LinkTypeRecord {
    int32_t type;
    const char* text;
};
// In table order, ending with the record of type -1.
const std::vector<LinkTypeRecord>& GetLinkTypeTable();
// "[none]", "[home]", "[previous]", "[next]", "[last]" for 0 .. -4; null
// outside.
const char* GetPseudoPageText(int pseudoId);

// A combo box's entries: the text and the item data (a pseudo id, a link
// type or a page).
struct LinkComboItem {
    CString text;
    intptr_t data = 0;
    CQELScene* page = nullptr; // page entries only
};
struct LinkCombo {
    std::vector<LinkComboItem> items;
    int selection = -1;
    CString editText; // shown when no entry stands for the value
};

void FillPageTargetCombo(LinkCombo& combo);
// The entry's pseudo id or 0, or the id of the page it stands for.
int GetPageIdOfComboItem(const LinkCombo& combo, int index);
// Selects the entry of the id (entry 4, the first page, when none matches or
// for 0) and returns its index.
int SelectPageIdInCombo(LinkCombo& combo, int pageId);
intptr_t GetComboSelDataOrZero(const LinkCombo& combo);
void FillLinkTypeCombo(LinkCombo& combo);
int SelectLinkTypeInCombo(LinkCombo& combo, int linkType);

// A page's id: its index in the page table.
int GetPageId(const CQELScene* page);
// The page's own name, or its anchor's name with the anchor-names option.
const char* GetPageDisplayName(const CQELScene* page);
// Pseudo ids give their text; positive ids the page's name (mode 0) or
// display name (mode 1), looked up by id and the text's current content.
// FALSE, leaving the text, otherwise.
BOOL GetPseudoPageName(int pageId, int mode, CString& text);
BOOL GetLinkTargetName(int pageId, CString& text);
BOOL GetLinkTargetDisplayName(int pageId, CString& text);

// The address a link of this type opens: the text with the type's prefix.
CString MakeLinkAddress(const char* address, int linkType);
// Whether an address opens without a question: http, https, mailto and ftp.
bool IsTrustedLinkScheme(const char* address);
// Opens the link with the desktop's opener, the address as one argument.
// Other schemes (file:, telnet: …) and texts without a scheme open only
// after the user agrees. TRUE when the opener was started.
BOOL OpenLinkTarget(void* window, const char* address, int linkType);
