// The quick layout page without a window: in which of the two page layouts
// (desktop and mobile) the current object shows, whether it stands the same
// in both, and the copy of the current layout's place into the other for
// the object and every member of its group. One guard, shared by every
// page, keeps a refresh from starting inside another.
#pragma once

#include "platform/base/CString.h"

class CQELObject;

inline constexpr int kQuickLayoutPage = 4769;
inline constexpr int kQuickLayoutSame = 2660;
inline constexpr int kQuickLayoutDesktop = 1975;
inline constexpr int kQuickLayoutMobile = 1976;
inline constexpr int kQuickLayoutSynchronize = 2142;
// What a tool tip holds at most, without its terminator.
inline constexpr int kQuickLayoutTipLimit = 79;

// What the page's controls show.
struct QuickLayoutState {
    bool same = false;
    bool desktop = false;
    bool mobile = false;
    bool enabled = false;
};

// Tells what the page changed: the document is modified, the object's area
// drawn again.
class CQuickLayoutOwner {
public:
    virtual ~CQuickLayoutOwner() = default;
    virtual CQELObject* CurrentObject() const = 0;
    virtual void SetModified() = 0;
    virtual void InvalidateObject(CQELObject* object) = 0;
};

class CQuickLayout {
public:
    explicit CQuickLayout(CQuickLayoutOwner* owner) : m_owner(owner) {}

    // The desktop box's text and tip from the main layout's title, taken
    // once: the first refresh makes them.
    void UpdateLabels();
    const CString& DesktopText() const { return m_desktopText; }
    // The tip of a control id (empty for any other), at most the limit.
    CString TipText(int id) const;

    // The boxes from the current object. False (state untouched) while a
    // refresh is running or without an owner.
    bool Refresh();
    const QuickLayoutState& State() const { return m_state; }
    static bool IsRefreshing();

    // Same in Both and Synchronize: the current layout's place copied into
    // the other one's, for the object and its group's members.
    void CopyToOtherLayout();
    // A layout box clicked: shown in that layout when ticked, hidden when
    // not, for the object and its group's members.
    void SetUsedInDesktop(bool used);
    void SetUsedInMobile(bool used);

private:
    void SetUsed(unsigned long hiddenBit, bool used);

    CQuickLayoutOwner* m_owner;
    QuickLayoutState m_state;
    CString m_desktopText;
    CString m_desktopTip;
    bool m_firstTime = true;
};
