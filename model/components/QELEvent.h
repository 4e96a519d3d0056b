// The behaviour of a page object: the conditions that trigger it and reset
// it, and what happens in the triggered and in the reset state (animate,
// show, run the animation path, play the sound, trigger or reset other
// objects' behaviours, re-arm, follow a link). Behaviours are shared: page
// objects point at one, and a behaviour can chain to another. The program
// stores them and publishes each as an initEvt call with its target list.
#pragma once

#include "model/core/ModelRecords.h"
#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/core/Registry.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <unordered_set>
#include <vector>

class CArchive;
class CQELAction;
class CQELAttribute;
class CQELGeometry;
class CQELObject;
class CQELScene;
class CQELSound;

class CQELEvent : public CQELMain {
    // Run-time class "CQELEvent", dynamically creatable.
    DECLARE_DYNCREATE(CQELEvent)

public:
    static constexpr int kNameSize = 16;
    static constexpr int kStoredNameLength = 10;
    static constexpr int kRegistryGrowth = 10;
    static constexpr int kMaxTargets = 100;
    // Longest chain RefersTo follows before it gives up.
    static constexpr int kMaxChainWalk = 256;
    // Class type word; the same value marks the behaviour list in the file.
    static constexpr DWORD kTypeWord = kSectionBehaviours;
    // Written into the record format word by every record write.
    static constexpr int32_t kRecordFormat = 77;
    static constexpr const char* kDefaultLinkText = "http://www";

    // Condition bits (trigger and reset alike).
    static constexpr DWORD kConditionAtTime = 0x1;
    static constexpr DWORD kConditionMouseButton = 0x4;
    static constexpr DWORD kConditionMouseOver = 0x8;
    static constexpr DWORD kConditionKey = 0x40;
    static constexpr DWORD kConditionObjectEnters = 0x80;
    static constexpr DWORD kConditionObjectLeaves = 0x200;
    static constexpr DWORD kConditionValueLess = 0x800;
    static constexpr DWORD kConditionValueEqual = 0x1000;
    static constexpr DWORD kConditionValueGreater = 0x2000;
    static constexpr DWORD kConditionPathEnd = 0x8000;
    static constexpr DWORD kConditionAll = 0x40000000;

    // Action bits (triggered and reset alike).
    static constexpr DWORD kActionAnimate = 0x2;
    static constexpr DWORD kActionMotion = 0x4;
    static constexpr DWORD kActionVisible = 0x8;
    static constexpr DWORD kActionSound = 0x10;
    static constexpr DWORD kActionTriggerBehaviour = 0x20;
    static constexpr DWORD kActionResetBehaviour = 0x80;
    // The triggered state's own: the value formula, the link and the
    // metamorph.
    static constexpr DWORD kActionSendResult = 0x200;
    static constexpr DWORD kActionGetValue = 0x800;
    static constexpr DWORD kActionApplyFormula = 0x2000;
    static constexpr DWORD kActionOpenPage = 0x4000;
    static constexpr DWORD kActionOpenLink = 0x8000;
    static constexpr DWORD kActionMetamorph = 0x20000;
    static constexpr DWORD kActionChangeGeometry = 0x40000;
    static constexpr DWORD kActionChangeAction = 0x100000;
    static constexpr DWORD kActionChangeBehaviour = 0x400000;
    static constexpr DWORD kActionRearm = 0x40000000;
    static constexpr DWORD kActionResetPath = 0x80000000;
    static constexpr DWORD kDefaultTriggeredActions = 14;
    static constexpr DWORD kDefaultResetActions = 0xc000000a;

    // The conditions, time, objects, value and key of one state.
    struct Condition {
        DWORD conditions = 0;
        DWORD time = 0; // hundredths of a second
        CQELObject* enterObject = nullptr;
        int32_t storedEnterObject = 0;
        CQELObject* leaveObject = nullptr;
        int32_t storedLeaveObject = 0;
        DWORD value = 0;
        char key = 0; // 0 when none
    };
    // An object reference and its stored index between reading and fix-up.
    struct ObjectRef {
        CQELObject* object = nullptr;
        int32_t stored = 0;
    };

    // Registers (growth 10), named "bhv%d" through the unique-name rule, Init.
    CQELEvent();
    // Registers under the source's name made unique, Init, CopySettings.
    explicit CQELEvent(const CQELEvent* source);
    // Drops every chain to it, leaves the registry, clears the page objects'
    // references and releases the link text.
    ~CQELEvent() override;

    // Memory from the model's record pool (ModelRecords.h).
    static void* operator new(size_t bytes) { return ModelRecordPool().Allocate(bytes); }
    static void operator delete(void* record, size_t bytes) noexcept {
        ModelRecordPool().Free(record, bytes);
    }
    CQELEvent(const CQELEvent&) = delete;
    CQELEvent& operator=(const CQELEvent&) = delete;

    // ---- Registry -------------------------------------------------------

    static CQELRegistry<CQELEvent>& Registry();
    static CQELEvent* GetAt(int index) { return Registry().GetAt(index); }
    static int GetCount() { return Registry().GetCount(); }
    static CQELEvent* FindByName(const char* name) { return Registry().FindByName(name); }
    static void DeleteAll();
    // Installs what the project reset (and the test reset) call for this
    // class; the model's initialisation calls it.
    static void InstallModelHooks();
    // Over elements count - 1 down to 1: the behaviours that no page object
    // uses and no behaviour chains to.
    static int DeleteUnused();
    static int CountUnused();
    int CountUsers() const;
    char* MakeUniqueName(const char* candidate);
    int GetRegistryIndex() const { return m_index; }
    void SetRegistryIndex(int index) { m_index = index; }
    const char* GetName() const { return m_name; }
    // Copies at most kNameSize - 1 characters; the registry's name index
    // follows.
    void SetName(const char* name);

    // ---- Settings -------------------------------------------------------

    void Init();
    // Everything but the name and index; the link text as a new copy.
    void CopySettings(const CQELEvent& source);
    // Null leaves no text.
    void SetLinkText(const char* text);
    const char* GetLinkText() const { return m_linkText; }
    // Adds (once) or removes (every occurrence of) an object; returns the
    // new count. A 101st target is refused.
    int SetTarget(BOOL add, CQELObject* object);
    int GetTargetCount() const { return int(m_targets.size()); }
    CQELObject* GetTarget(int index) const {
        return index >= 0 && index < GetTargetCount() ? m_targets[size_t(index)] : nullptr;
    }

    DWORD GetTriggerConditions() const { return m_trigger.conditions; }
    DWORD GetResetConditions() const { return m_reset.conditions; }
    DWORD GetTriggeredActions() const { return m_triggeredActions; }
    DWORD GetResetActions() const { return m_resetActions; }
    CQELScene* GetPageLink() const { return m_pageLink; }
    CQELEvent* GetChain() const { return m_chain; }
    CQELAction* GetAction() const { return m_action; }
    CQELGeometry* GetGeometry() const { return m_geometry; }
    CQELAttribute* GetAttribute() const { return m_shading; }
    int32_t GetRecordFormat() const { return m_recordFormat; }
    const Condition& GetTrigger() const { return m_trigger; }
    const Condition& GetReset() const { return m_reset; }
    // What a behaviour editor sets: the conditions, the actions of each
    // state and the animation path the behaviour starts.
    void SetTrigger(const Condition& condition) { m_trigger = condition; }
    void SetReset(const Condition& condition) { m_reset = condition; }
    void SetTriggeredActions(DWORD actions) { m_triggeredActions = actions; }
    void SetResetActions(DWORD actions) { m_resetActions = actions; }
    void SetAction(CQELAction* action) { m_action = action; }
    // The value formula: the object that receives the result (0) and the one
    // that gives a value (1); the operators of sending, getting and applying
    // and the operand applied (parameters 0 to 3).
    static constexpr int kSendResultObject = 0;
    static constexpr int kGetValueObject = 1;
    static constexpr int kSendResultOperator = 0;
    static constexpr int kGetValueOperator = 1;
    static constexpr int kApplyOperator = 2;
    static constexpr int kApplyOperand = 3;
    void SetFurtherObject(int which, CQELObject* object) {
        if (which == 0 || which == 1)
            m_furtherObjects[which].object = object;
    }
    CQELObject* GetFurtherObject(int which) const {
        return which == 0 || which == 1 ? m_furtherObjects[which].object : nullptr;
    }
    void SetParameter(int which, int32_t value) {
        if (which >= 0 && which < 4)
            m_parameters[which] = value;
    }
    int32_t GetParameter(int which) const {
        return which >= 0 && which < 4 ? m_parameters[which] : 0;
    }
    // What a metamorph gives its objects, and the page the page link opens.
    void SetChain(CQELEvent* behaviour) { m_chain = behaviour; }
    void SetGeometry(CQELGeometry* geometry) { m_geometry = geometry; }
    void SetPageLink(CQELScene* page) { m_pageLink = page; }
    // The objects whose behaviours the triggered state triggers and resets.
    void SetTriggeredObjects(CQELObject* trigger, CQELObject* reset) {
        m_triggeredTriggerObject.object = trigger;
        m_triggeredResetObject.object = reset;
    }
    CQELObject* GetTriggeredTriggerObject() const { return m_triggeredTriggerObject.object; }
    CQELObject* GetTriggeredResetObject() const { return m_triggeredResetObject.object; }
    // The same for the reset state.
    void SetResetObjects(CQELObject* trigger, CQELObject* reset) {
        m_resetTriggerObject.object = trigger;
        m_resetResetObject.object = reset;
    }
    CQELObject* GetResetTriggerObject() const { return m_resetTriggerObject.object; }
    CQELObject* GetResetResetObject() const { return m_resetResetObject.object; }

    // ---- Registry queries and detachment --------------------------------

    static int CountGeometryUsers(const CQELGeometry* geometry);
    static int CountActionUsers(const CQELAction* action);
    static int CountAttributeUsers(const CQELAttribute* shading);
    static int CountChainUsers(const CQELEvent* behaviour);
    // What any behaviour chains to, and every action any behaviour starts,
    // found in one walk: the page writers ask about each item of a list,
    // which one count per item would make a walk per item.
    static std::unordered_set<const CQELEvent*> ChainedBehaviours();
    static std::unordered_set<const CQELAction*> ActionsOfBehaviours();
    static int CountPageLinkUsers(const CQELScene* page);
    static int CountSoundUsers(const CQELSound*) { return 0; }
    // Behaviours that name the object as target or in an object reference,
    // each counted once.
    static int CountObjectUsers(const CQELObject* object);
    BOOL UsesGeometry(const CQELGeometry* geometry) const { return m_geometry == geometry; }
    BOOL UsesAction(const CQELAction* action) const { return m_action == action; }
    BOOL ChainsTo(const CQELEvent* behaviour) const { return m_chain == behaviour; }
    BOOL UsesAttribute(const CQELAttribute* shading) const { return m_shading == shading; }
    // TRUE when an object reference, the action's path object, or the same
    // along the chain, is the item.
    // The item may be any model item; only its address is compared.
    BOOL RefersTo(const void* item) const;
    // Adds every item RefersTo answers TRUE for.
    void CollectReferences(std::unordered_set<const void*>& references) const;
    // Adds the geometry a metamorph of this behaviour, or of one it chains
    // to, gives its objects: the page's script must hold it to play the
    // change.
    void CollectGivenGeometries(std::unordered_set<const void*>& geometries) const;
    BOOL GivesGeometry(const CQELGeometry* geometry) const;
    static void DetachGeometry(const CQELGeometry* geometry);
    static void DetachAction(const CQELAction* action);
    static void DetachAttribute(const CQELAttribute* shading);
    static void DetachChain(const CQELEvent* behaviour);
    static void DetachPage(const CQELScene* page);
    static void DetachObject(const CQELObject* object);

    // ---- Project file ---------------------------------------------------

    // Write sets the record format word to 77 first.
    int Write(CArchive& archive, int version);
    int Read(CArchive& archive, int version);
    // 0, 4 wrong marker, 5 failed read, 6 failed write.
    static int SerializeList(CArchive& archive, BOOL storing, int version, DWORD documentFlags);
    static void FixUpAfterLoad();

    // ---- Publishing -----------------------------------------------------

    static int WriteJSList(FILE* file, DWORD mode, DWORD outputFlags, CQELScene* page);
    int WriteJS(FILE* file, DWORD mode, DWORD outputFlags);

private:
    // Calls `visit` with each reference along the chain until it answers true.
    template <typename Visit> bool WalkReferences(Visit visit) const;
    // Visits the geometry of this behaviour and of each it chains to; true
    // as soon as a visit answers true.
    template <typename Visit> bool WalkGivenGeometries(Visit visit) const;
    char m_name[kNameSize] = {};
    int32_t m_index = 0;
    // Held out of line: most behaviours name a few targets, and a full
    // array of the most allowed in every record made behaviours five times
    // the size they need.
    std::vector<CQELObject*> m_targets; // not owned
    int32_t* m_storedTargets = nullptr; // owned from Read until the fix-up
    int32_t m_storedTargetCount = 0;
    Condition m_trigger;
    Condition m_reset;
    DWORD m_triggeredActions = kDefaultTriggeredActions;
    ObjectRef m_triggeredTriggerObject;
    ObjectRef m_triggeredResetObject;
    ObjectRef m_furtherObjects[2];
    int32_t m_parameters[4] = {};
    CQELScene* m_pageLink = nullptr;
    int32_t m_storedPageLink = 0;
    char* m_linkText = nullptr; // owned; may be absent
    CQELEvent* m_chain = nullptr;
    int32_t m_storedChain = 0;
    CQELAction* m_action = nullptr;
    int32_t m_storedAction = 0;
    CQELGeometry* m_geometry = nullptr;
    int32_t m_storedGeometry = 0;
    int32_t m_recordFormat = 0;
    CQELAttribute* m_shading = nullptr;
    int32_t m_storedShading = 0;
    DWORD m_resetActions = kDefaultResetActions;
    ObjectRef m_resetTriggerObject;
    ObjectRef m_resetResetObject;
    DWORD m_typeWord = kTypeWord; // 0 after destruction
};
