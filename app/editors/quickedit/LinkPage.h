// The rules of the Quick Properties Link page without its window: the
// kind and address boxes as data, the texts it keeps between a refresh and
// the next commit, the prefix rules that turn a typed address into a kind
// and an address, the URL history, the check boxes, Test Link and Find
// File. Text fields are committed when they lose the focus, when the page
// is hidden and before the sheet shows another object; the window passes
// what the user typed and shows what the session holds.
#pragma once

#include "app/frame/LinkTargets.h"
#include "platform/base/CString.h"

class CQELObject;
class CQuickEditHost;
class CQuickEditSheetCore;

// The controls of the Link page.
inline constexpr int kIdLinkKind = 2162;
inline constexpr int kIdLinkAddress = 1942;
inline constexpr int kIdLinkTitleLabel = 2474;
inline constexpr int kIdLinkTitle = 1194;
inline constexpr int kIdLinkKeyLabel = 2476;
inline constexpr int kIdLinkKey = 1196;
inline constexpr int kIdLinkCodeLabel = 2475;
inline constexpr int kIdLinkCode = 1195;
inline constexpr int kIdLinkNewWindow = 1959;
inline constexpr int kIdLinkPopup = 1632;
inline constexpr int kIdLinkAlwaysAdd = 1948;
inline constexpr int kIdLinkFindFile = 2142;
inline constexpr int kIdLinkTest = 2409;
// The key field's room.
inline constexpr int kLinkKeyLimit = 1;
// The address offered to the file picker, terminator included.
inline constexpr int kLinkPathRoom = 260;

// The tool tip of a control of the page (cut to 80 characters); the
// address box's names the address it holds.
CString LinkPageTip(int id, const char* address);

class CQuickLinkSession {
public:
    CQuickLinkSession(CQuickEditSheetCore& sheet, CQuickEditHost& host)
        : m_sheet(sheet), m_host(host) {
        FillLinkTypeCombo(m_kinds);
    }

    // Reads the current object's link into the page. While the window
    // writes its fields afterwards the commits do nothing; it calls
    // EndRefresh when it is done.
    void Refresh();
    void EndRefresh();
    bool IsRefreshing() const { return m_refreshing; }
    // The page shown or hidden (hiding commits, as Commit does).
    void SetVisible(bool visible, const char* address, const char* title, const char* attributes,
                    const char* key);
    bool IsVisible() const { return m_visible; }
    // Every text field, in the order address, title, attributes, key.
    void Commit(const char* address, const char* title, const char* attributes, const char* key);
    void CommitAddress(const char* typed);
    void CommitTitle(const char* typed);
    void CommitAttributes(const char* typed);
    void CommitKey(const char* typed);
    // The kind box's entry chosen.
    void ChooseKind(int index);
    // The address box's entry chosen: its text, and its page for a page link.
    void ChooseAddress(const char* text, CQELScene* page);
    void ToggleNewWindow();
    void TogglePopup();
    void ToggleAlwaysAdd();
    // Test Link with the address box's text.
    void TestLink(const char* typed);
    // Find File from the address box's text; the address is committed.
    void FindFile(const char* typed);

    // ---- What the window shows ---------------------------------------------
    const LinkCombo& Kinds() const { return m_kinds; }
    const LinkCombo& Addresses() const { return m_addresses; }
    // The address box sorts its entries for every kind but a page link.
    bool AddressesSorted() const { return m_sorted; }
    // Grows each time the address box's entries are made anew.
    int AddressListRevision() const { return m_addressRevision; }
    const CString& Address() const { return m_address; }
    const CString& Title() const { return m_title; }
    const CString& Attributes() const { return m_attributes; }
    const CString& Key() const { return m_key; }
    int Kind() const { return m_kind; }
    bool NewWindow() const { return m_newWindow; }
    bool Popup() const { return m_popup; }
    bool AlwaysAdd() const { return m_alwaysAdd; }
    // The kind box, the address box, New Window and Test Link.
    bool LinkControlsEnabled() const { return m_linkEnabled; }
    // Title, key, code, Pop-up, Always add and Find File.
    bool OtherControlsEnabled() const { return m_othersEnabled; }

private:
    void FillAddresses(int kind);
    void RefillFromHistory();
    // What the text starts with decides the kind; false when no rule took it.
    bool ApplyPrefixRules();
    void ShowKind(int kind);
    void ApplyKind(int kind);
    void AddToHistory();
    void SetLinkFlag(DWORD flag, bool on);
    // The page's data exchange: a direct change of the model marks the
    // document modified.
    void Exchange();
    bool CanCommit() const;

    CQuickEditSheetCore& m_sheet;
    CQuickEditHost& m_host;
    LinkCombo m_kinds;
    LinkCombo m_addresses;
    bool m_sorted = true;
    int m_addressRevision = 0;
    int m_kind = 0;
    CString m_address;
    CString m_title;
    CString m_attributes;
    CString m_key;
    bool m_newWindow = false;
    bool m_popup = false;
    bool m_alwaysAdd = false;
    bool m_linkEnabled = false;
    bool m_othersEnabled = false;
    bool m_refreshing = false;
    bool m_visible = false;
    bool m_modified = false;
};
