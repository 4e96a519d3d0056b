// The mouse trigger effect without its window: the working effect (seven
// flags over the trigger object's effect bits), the event and action
// choices that stand for them, the trigger and display objects, and
// loading, applying and the test for unsaved changes. The lists' shown
// entries are kept apart from the choices, as each handler moves them.
#pragma once

#include "model/object/QELObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <vector>

class CQELDib;
class CQELDoc;
class CQELScene;

inline constexpr const char* kAskSaveEffect =
    "Do you want to save the changes to the Effect for '%s'?";
inline constexpr const char* kSelectObjectEntry = "[select object]";

struct EffectFlags {
    bool overShow = false;    // 0x200
    bool overHide = false;    // 0x400
    bool pressShow = false;   // 0x2000
    bool pressHide = false;   // 0x4000
    bool variant = false;     // 0x8000
    bool oneTime = false;     // 0x10000
    bool onlyVisible = false; // 0x20000
    bool operator==(const EffectFlags&) const = default;
};

class CEffectTrigger {
public:
    static constexpr DWORD kOverShow = CQELObject::kEffectOverShow;
    static constexpr DWORD kOverHide = CQELObject::kEffectOverHide;
    static constexpr DWORD kPressShow = CQELObject::kEffectPressShow;
    static constexpr DWORD kPressHide = CQELObject::kEffectPressHide;
    static constexpr DWORD kVariant = CQELObject::kEffectSwapTrigger;
    static constexpr DWORD kOneTime = CQELObject::kEffectOneTime;
    static constexpr DWORD kOnlyVisible = CQELObject::kEffectOnlyVisible;
    static constexpr DWORD kEffectBits =
        kOverShow | kOverHide | kPressShow | kPressHide | kVariant | kOneTime | kOnlyVisible;
    static constexpr int kKeepChoice = -2;

    // The shared choices start again with every dialog.
    CEffectTrigger();
    CEffectTrigger(const CEffectTrigger&) = delete;
    CEffectTrigger& operator=(const CEffectTrigger&) = delete;

    void SetDocument(CQELDoc* document) { m_document = document; }
    void SetTrigger(CQELObject* object) { m_trigger = object; }

    struct ObjectEntry {
        CString text;
        CQELObject* object;
    };
    // "[select object]", then the page's live objects sorted by name.
    static std::vector<ObjectEntry> ObjectEntries(const CQELScene* page);
    // The document's current page.
    static CQELScene* Page();

    void LoadEffect();
    void ApplyEffect();
    BOOL IsChanged() const;
    void SyncChoice(int event);

    // The handlers. ChooseTrigger is FALSE when the user cancelled the
    // switch (the old trigger stays chosen).
    BOOL ChooseTrigger(CQELObject* object, bool oneTime, bool onlyVisible);
    void ChooseDisplay(CQELObject* object) { m_display = object; }
    void ChooseEvent(int entry) { SyncChoice(entry); }
    void ChooseAction(int entry);
    void RemoveEffect();
    void SetOneTime(bool on) { m_flags.oneTime = on; }
    void SetOnlyVisible(bool on) { m_flags.onlyVisible = on; }
    // OK: the boxes read, then what Apply stores.
    void Ok(bool oneTime, bool onlyVisible);

    static int EventChoice();
    static int ActionChoice();
    int EventShown() const { return m_eventShown; }
    int ActionShown() const { return m_actionShown; }
    CQELObject* Trigger() const { return m_trigger; }
    CQELObject* Display() const { return m_display; }
    const EffectFlags& Flags() const { return m_flags; }
    bool RemoveEnabled() const { return m_display != nullptr; }
    bool ApplyEnabled() const { return IsChanged() != FALSE; }

    // The object scaled into the raster with smoothing off, over white.
    static void DrawPreview(CQELObject* object, CQELDib& raster);

private:
    static EffectFlags FlagsOf(DWORD word);
    CQELDoc* m_document = nullptr;
    CQELObject* m_trigger = nullptr;
    CQELObject* m_display = nullptr;
    EffectFlags m_flags;
    int m_eventShown = 0;
    int m_actionShown = 0;
};
