// The rules of the behaviour editor's pages without their windows: each
// editor works on the sheet's working copy, which every handler writes at
// once, and answers what its page shows. Triggers and Resets share one
// editor over their own six fields.
#pragma once

#include "model/components/QELEvent.h"
#include "platform/base/CString.h"

#include <array>
#include <functional>
#include <vector>

class CQELAction;
class CQELDib;
class CQELGeometry;
class CQELObject;
class CQELScene;

// The page objects a page lists: the object table from 1, without empty
// entries and objects kept only for undo.
std::vector<CQELObject*> ListableObjects();
// The entry of `names` equal to `name` ignoring case, -1 for none or null.
int FindNameEntry(const std::vector<CString>& names, const char* name);
std::vector<CString> ObjectNames(const std::vector<CQELObject*>& objects);

// ---- Triggers and Resets ----------------------------------------------------

class CConditionEditor {
public:
    static constexpr int kTimeStepMs = 500;
    CConditionEditor(CQELEvent* working, bool reset) : m_working(working), m_reset(reset) {}

    // The members from the working copy, as the page shows itself.
    void Load();
    int32_t TimeMs() const { return m_timeMs; }
    int32_t Value() const { return m_value; }
    bool HasBit(DWORD bit) const { return (Fields().conditions & bit) != 0; }
    CString KeyText() const;
    CQELObject* EnterObject() const { return Fields().enterObject; }
    CQELObject* LeaveObject() const { return Fields().leaveObject; }
    bool TimeEnabled() const { return HasBit(CQELEvent::kConditionAtTime); }
    bool ValueEnabled() const;
    bool EnterEnabled() const { return HasBit(CQELEvent::kConditionObjectEnters); }
    bool LeaveEnabled() const { return HasBit(CQELEvent::kConditionObjectLeaves); }

    // Mouse Button, Mouse Over and all-true: the member toggles and the bit
    // follows it.
    void ToggleMember(DWORD bit);
    // A box whose bit follows its state (time, path end, enter, leave and
    // the three comparisons).
    void SetBit(DWORD bit, bool checked);
    void TypeKey(const char* text);
    void TypeTime(const char* text);
    void TypeValue(const char* text);
    // +1 a step up, -1 a step down, 0 any other scroll code.
    void SpinTime(int step);
    void SpinValue(int step);
    void ChooseEnter(CQELObject* object);
    void ChooseLeave(CQELObject* object);

private:
    CQELEvent::Condition Fields() const;
    void Store(const CQELEvent::Condition& fields);
    CQELEvent* m_working;
    bool m_reset;
    int32_t m_timeMs = 0;
    int32_t m_value = 0;
};

// ---- Actions ----------------------------------------------------------------

struct ActionBox {
    int id;
    bool reset; // the reset-action word, else the action word
    DWORD bit;
};
// The twelve boxes that one handler reads, Animate's hidden pair with them.
inline constexpr std::array<ActionBox, 12> kActionBoxes{{
    {1247, false, CQELEvent::kActionAnimate},
    {1248, false, CQELEvent::kActionMotion},
    {1250, false, CQELEvent::kActionVisible},
    {1249, false, CQELEvent::kActionSound},
    {1592, false, CQELEvent::kActionRearm},
    {1577, false, CQELEvent::kActionResetPath},
    {1251, true, CQELEvent::kActionAnimate},
    {1255, true, CQELEvent::kActionMotion},
    {1257, true, CQELEvent::kActionVisible},
    {1258, true, CQELEvent::kActionSound},
    {1253, true, CQELEvent::kActionRearm},
    {1578, true, CQELEvent::kActionResetPath},
}};
// The boxes with an object list: the box, its list, its word and bit.
struct ActionObjectBox {
    int box;
    int combo;
    bool reset;
    DWORD bit;
};
inline constexpr std::array<ActionObjectBox, 4> kActionObjectBoxes{{
    {1260, 1262, false, CQELEvent::kActionTriggerBehaviour},
    {1521, 1263, false, CQELEvent::kActionResetBehaviour},
    {1259, 1590, true, CQELEvent::kActionTriggerBehaviour},
    {1589, 1591, true, CQELEvent::kActionResetBehaviour},
}};
inline constexpr const char* kHelpJoke = "So you want help? Don't we all!";

class CActionsEditor {
public:
    explicit CActionsEditor(CQELEvent* working) : m_working(working) {}
    bool HasBit(bool reset, DWORD bit) const;
    // The six bits of both words from the twelve boxes.
    void RewriteFromBoxes(const std::function<bool(int id)>& checked);
    void SetObjectBit(int box, bool checked);
    // The object of list `combo`, and choosing it.
    CQELObject* ComboObject(int combo) const;
    void ChooseObject(int combo, CQELObject* object);
    bool ComboEnabled(int combo) const;

private:
    CQELEvent* m_working;
};

// ---- Links ------------------------------------------------------------------

class CLinksEditor {
public:
    enum Radio { kUrl = 0, kPage = 1, kNone = 2 };
    static constexpr int kUrlLimit = 1279;
    struct PageEntry {
        CString text;
        CQELScene* page;
    };
    explicit CLinksEditor(CQELEvent* working) : m_working(working) {}
    int RadioChoice() const;
    void ChooseRadio(int choice);
    // Pages 1 onward in page order as a sorted list shows them.
    static std::vector<PageEntry> PageEntries();
    CQELScene* PageLink() const { return m_working ? m_working->GetPageLink() : nullptr; }
    void ChoosePage(CQELScene* page);
    CString Url() const;
    // The URL box left with `text` in it.
    void LeaveUrlBox(const char* text);
    bool PageComboEnabled() const;
    bool UrlEnabled() const;

private:
    CQELEvent* m_working;
};

// ---- Formula ----------------------------------------------------------------

inline constexpr std::array<const char*, 5> kOperatorNames{"Replace", "Add", "Subtract", "Multiply",
                                                           "Divide"};

class CFormulaEditor {
public:
    enum Row { kApply = 0, kGet = 1, kSend = 2 };
    CFormulaEditor(CQELEvent* working, CQELEvent* current)
        : m_working(working), m_current(current) {}
    void Load();
    bool IsOn(int row) const { return m_on[size_t(row)]; }
    int32_t Operand() const { return m_operand; }
    int Operator(int row) const;
    CQELObject* RowObject(int row) const;
    // "%d" of the one object that uses the current behaviour, "no object"
    // or "multiple values".
    CString CurrentValueText() const;
    // Apply follows its box; Get and Send toggle.
    void ClickApply(bool checked);
    void ToggleRow(int row);
    void TypeOperand(const char* text);
    void ChooseOperator(int row, int index);
    void ChooseObject(int row, CQELObject* object);

private:
    static DWORD RowBit(int row);
    CQELEvent* m_working;
    CQELEvent* m_current;
    std::array<bool, 3> m_on{};
    int32_t m_operand = 0;
};

// ---- Metamorph --------------------------------------------------------------

inline constexpr const char* kTooManyTargets =
    "A behavior can change at most 100 additional objects.";

class CMetamorphEditor {
public:
    enum Part { kGeometry = 0, kAction = 1, kBehaviour = 2 };
    explicit CMetamorphEditor(CQELEvent* working) : m_working(working) {}
    void Load();
    bool ChangesThisObject() const { return m_thisObject; }
    bool IsOn(int part) const { return m_parts[size_t(part)]; }
    // The three boxes and their lists: exactly while "Change This Object"
    // is checked.
    bool ComponentsEnabled() const { return m_thisObject; }
    void ToggleThisObject();
    void TogglePart(int part);
    // Entry names: registry elements 1 onward; the entry of the stored
    // component (index - 1), -1 for none.
    static std::vector<CString> Entries(int part);
    int SelectedEntry(int part) const;
    void ChooseEntry(int part, int entry);
    // The objects to pick from, the picked one and its preview.
    void PickObject(CQELObject* object);
    CQELObject* Picked() const { return m_picked; }
    CQELGeometry* PreviewGeometry() const { return m_preview; }
    // The target list's entry `index` picks that target.
    void PickTarget(int index);
    std::vector<CString> TargetNames() const;
    // FALSE with the message when the list is full.
    BOOL Include();
    void Remove();
    // The preview geometry through the default object (and shading
    // element 0 for an image) into `raster`, over the page colour.
    void DrawPreview(CQELDib& raster, COLORREF background) const;

private:
    static DWORD PartBit(int part);
    CQELEvent* m_working;
    bool m_thisObject = false;
    std::array<bool, 3> m_parts{};
    CQELObject* m_picked = nullptr;
    CQELGeometry* m_preview = nullptr;
};
