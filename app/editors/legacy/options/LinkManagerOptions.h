// The workspace Link Manager options, without a window: the URL history as
// an alphabetical list of addresses, each owning its title, with the entry
// being edited, Add, Replace, Delete and Delete All, import and export as a
// bookmark file, and the switch that adds every new link to the history.
// Apply makes the typed link the last link and saves the history after a
// change; Cancel reads the saved history back.
#pragma once

#include "platform/base/CString.h"

#include <functional>
#include <vector>

inline constexpr int kLinkManagerPage = 715;
inline constexpr int kLinkManagerList = 1696;
inline constexpr int kLinkManagerUrl = 1498;
inline constexpr int kLinkManagerTitle = 1954;
inline constexpr int kLinkManagerAdd = 1957;
inline constexpr int kLinkManagerReplace = 1951;
inline constexpr int kLinkManagerDelete = 1950;
inline constexpr int kLinkManagerDeleteAll = 1955;
inline constexpr int kLinkManagerImport = 1952;
inline constexpr int kLinkManagerExport = 1953;
inline constexpr int kLinkManagerAutoAdd = 1956;
inline constexpr int kLinkManagerOpen = 1958;

inline constexpr const char* kLinkExistsQuestion =
    "'%s' Already exists in this list.\nWould you like to replace it with the selected url and "
    "title?";
inline constexpr const char* kLinkDeleteAllQuestion =
    "You are about to delete all URL's from the editor\nWould you like to continue?";

class CLinkManagerOptions {
public:
    struct Entry {
        CString url;
        CString title;
    };
    // Asked before an action that needs the user's yes (the text given).
    using Question = std::function<bool(const CString& text)>;

    // The history into the list, the last link into the boxes, the switch
    // from the document's setting; unmodified.
    void Initialise();
    bool IsInitialised() const { return m_initialised; }
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }

    // The history into the list (no entry current), and back.
    void FillList();
    void StoreList();

    const std::vector<Entry>& List() const { return m_list; }
    int Current() const { return m_current; }

    // The list's selection: its address and title into the boxes.
    void Select(int index);
    // The boxes' texts as an entry. False when nothing changed.
    bool Add(const Question& replace);
    bool Replace();
    bool Delete();
    bool DeleteAll(const Question& confirm);
    // False when the file could not be read; the list holds what was read.
    bool Import(const char* path);
    bool Export(const char* path);

    void Apply();
    void Cancel();

    // What the Open button hands the browser: the typed address when it is
    // one (a "www." address as http), the program's home page when the box
    // holds no address; empty for anything but an http or https address.
    CString AddressToOpen() const;

    CString m_url;
    CString m_title;
    int m_autoAdd = 0;

private:
    // Where the address goes in the alphabetical list.
    int Insert(const CString& url, const CString& title);
    int Find(const CString& url) const;

    std::vector<Entry> m_list;
    int m_current = -1;
    bool m_initialised = false;
    bool m_modified = false;
};
