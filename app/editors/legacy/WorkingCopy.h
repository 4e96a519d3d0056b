// The working-copy scheme of the legacy editor sheets: element 0 of a
// component registry is edited in place of the chosen component, loaded
// from it, committed back into it or thrown away by loading again. The
// name the user types is held by the sheet and written only at commit,
// after the clash check, so that no two components ever share a name.
#pragma once

#include "platform/base/CString.h"
#include "platform/ui/UserInterface.h"

inline constexpr const char* kNameInUseMessage =
    "The name you specified is already in use.\nPlease try a different name.";

// The name typed for the current component.
class CHeldName {
public:
    const CString& Text() const { return m_text; }
    void Hold(const char* text) { m_text = text ? text : ""; }

    // Writes the held name into `current` unless another component of the
    // registry has it: then the clash message, and the held name becomes
    // `shownAfterClash` (the current name as shown). `current` may be null
    // or the working copy (nothing is written then). TRUE unless it
    // clashed.
    template <class Component>
    BOOL Commit(Component* current, bool writable, const char* shownAfterClash) {
        Component* holder = Component::FindByName(m_text);
        if (holder && holder != current) {
            AfxMessageBox(kNameInUseMessage, MB_OK);
            Hold(shownAfterClash);
            return FALSE;
        }
        if (current && writable)
            current->SetName(m_text);
        return TRUE;
    }

private:
    CString m_text;
};

// The chosen component and the working copy it is edited in.
template <class Component> class CWorkingCopy {
public:
    // The working copy is registry element 0; with none, nothing is edited.
    CWorkingCopy() : m_working(Component::GetAt(0)), m_current(m_working) {}

    Component* Working() const { return m_working; }
    Component* Current() const { return m_current; }
    void Choose(Component* component) { m_current = component ? component : m_working; }
    // "Nothing chosen": the working copy stands for no component.
    bool IsNothingChosen() const { return m_current == m_working; }

    // Copies the chosen component into the working copy.
    void Load() {
        if (m_working && !IsNothingChosen())
            m_working->Copy(*m_current);
    }
    // Copies the working copy into the chosen component.
    void Commit() {
        if (m_working && !IsNothingChosen())
            m_current->Copy(*m_working);
    }
    // Drops the edits: the chosen component's values again.
    void Revert() { Load(); }

private:
    Component* m_working;
    Component* m_current;
};
