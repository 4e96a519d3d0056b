// The small link dialog without its window: the current object's anchor
// URL and title edited on the working copy (registry element 0), which the
// opener applies back after OK.
#pragma once

#include "platform/base/CString.h"

class CQELDoc;
class CQELObject;

inline constexpr int kIdLinkURL = 1629;
inline constexpr int kIdLinkTitle = 1194;
inline constexpr int kIdLinkToURL = 1630;
inline constexpr int kIdLinkIncludeTitle = 1631;

class CObjectLinkDialog {
public:
    static constexpr int kTextLimit = 131;
    static constexpr int kLinkTypeURL = 2;

    // The program's current object, else the working copy itself.
    void Open(CQELDoc* document);
    // Typed into the URL box: the link is on and a URL link.
    void TypeURL(const char* text);
    // Typed into the title box: the title is written with the link.
    void TypeTitle(const char* text);
    void ToggleLinkToURL();
    void ToggleIncludeTitle();
    // The current object takes the working copy's components and settings.
    void ApplyToObject();

    CQELObject* Current() const { return m_current; }
    CQELObject* WorkingCopy() const { return m_copy; }
    const CString& URL() const { return m_url; }
    const CString& Title() const { return m_title; }
    bool LinksToURL() const { return m_linkToURL; }
    bool IncludesTitle() const { return m_includeTitle; }

private:
    CQELDoc* m_document = nullptr;
    CQELObject* m_current = nullptr;
    CQELObject* m_copy = nullptr;
    CString m_url;
    CString m_title;
    bool m_linkToURL = false;
    bool m_includeTitle = false;
};
