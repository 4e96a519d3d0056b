// The object editor's Link page without its window: the link type, the URL
// or target page, title, access key, extra link code and the link switches,
// written into the working copy as they change; the sheet's apply carries
// them to the object.
#pragma once

#include "app/frame/LinkTargets.h"
#include "platform/base/CString.h"

class CObjectSheet;
class CQELObject;

inline constexpr int kIdAnchorTarget = 1942;
inline constexpr int kIdAnchorType = 2162;
inline constexpr int kIdAnchorPageTitle = 1943;
inline constexpr int kIdAnchorKey = 1945;
inline constexpr int kIdAnchorCode = 1944;
inline constexpr int kIdAnchorNewWindow = 1959;
inline constexpr int kIdAnchorAddURLs = 1948;
inline constexpr int kIdAnchorPopup = 1951;
inline constexpr int kIdAnchorOn = 1950;
inline constexpr int kIdAnchorPageInWork = 2315;
inline constexpr int kIdAnchorFindFile = 2574;
inline constexpr int kIdAnchorManager = 1949;
inline constexpr int kIdAnchorTest = 2409;

// Which controls of the page can be used.
struct LinkEnabling {
    bool usable = false;     // the URL, type, Find File, published-link and new-window controls
    bool pageInWork = false; // page links only
    bool test = false;       // links to anything but a page
};

// A stored link text split into its type and the rest. `changed` is false
// when the text names no type of its own (the text stays as it is); a
// page text gives type 1 and the page's name.
struct LinkPrefixSplit {
    bool changed = false;
    int type = 0;
    CString rest;
    bool page = false;
};
// Prefixes are matched in any letter case; "www." makes a web link only of
// an untyped link, and only with something after it.
LinkPrefixSplit SplitLinkText(const char* text, int currentType);

class CObjectLinkPage {
public:
    explicit CObjectLinkPage(CObjectSheet& sheet);

    // The page shown: its fields from the working copy.
    void Show();
    LinkEnabling Enabling() const;

    // The type list's entry `index` picked.
    void ChooseType(int index);
    // The URL or page list's entry `index` picked.
    void ChooseTarget(int index);
    // Text typed into the URL or page box.
    void TypeTarget(const char* text);
    void TypeTitle(const char* text);
    void TypeCode(const char* text);
    void TypeKey(const char* text);
    // One of the five switches clicked.
    void Toggle(int id);
    // Find File chose `path`: a file link to it.
    void ChooseFile(const char* path);
    // What Test opens: the box's text and the type.
    const CString& TestAddress() const { return m_url; }

    int LinkType() const { return m_type; }
    const LinkCombo& Types() const { return m_types; }
    const LinkCombo& Targets() const { return m_targets; }
    // The URL or page box is sorted for anything but page links.
    bool TargetsSorted() const { return m_type != kLinkPage; }
    const CString& URL() const { return m_url; }
    const CString& Title() const { return m_title; }
    const CString& Code() const { return m_code; }
    const CString& Key() const { return m_key; }
    bool Ticked(int id) const;

private:
    CQELObject* Copy() const;
    void LinkTypeChanged();
    void SplitLinkPrefix();
    void SetFlag(unsigned long flag, bool on);
    void Modified();

    CObjectSheet& m_sheet;
    int m_type = kLinkPage;
    LinkCombo m_types;
    LinkCombo m_targets;
    CString m_url;
    CString m_title, m_code, m_key;
};
