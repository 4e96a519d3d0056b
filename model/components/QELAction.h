// The animation path of a page object: its motion kinds, the path object it
// follows, speed, repeats and delay, the rotation, scaling and shading change
// that go with the movement, and up to four geometries and one shading that
// the movement uses. Actions are shared: page objects point at one and
// behaviours start them. The program does not animate pages itself; it
// stores the action and publishes one initAct call, and the editor's preview
// drives the object along the action's control curve.
#pragma once

#include "model/core/ModelRecords.h"
#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "model/core/Registry.h"
#include "platform/base/Collections.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>

class CArchive;
class CQELAttribute;
class CQELGeometry;
class CQELObject;
class CQELScene;

// One point of the control curve: times never decrease along the list.
struct ActionCtrl {
    int32_t time = 0;
    float value = 0.0f;
    int32_t word2 = -1;
    int32_t word3 = -1;
    int32_t word4 = 1;
};

class CQELAction : public CQELMain {
    // Run-time class "CQELAction", dynamically creatable.
    DECLARE_DYNCREATE(CQELAction)

public:
    static constexpr int kNameSize = 16;
    static constexpr int kStoredNameLength = 10;
    static constexpr int kRegistryGrowth = 10;
    static constexpr int kGeometrySlots = 4;
    // Class type word; the same value marks the action list in the file.
    static constexpr DWORD kTypeWord = kSectionActions;
    static constexpr int kReservedWordsInRecord = 3;

    // Motion flags.
    static constexpr DWORD kMotionByteX = 0xFF;
    static constexpr DWORD kMotionByteY = 0xFF00;
    static constexpr DWORD kMotionByteThird = 0xFF0000;
    static constexpr DWORD kFollowPathX = 0x20;
    static constexpr DWORD kFollowPathY = 0x2000;
    // The kinds that lose their meaning with the path object (cleared together).
    static constexpr DWORD kPathBoundKinds = 0x1 | 0x20 | 0x100 | 0x2000;
    static constexpr DWORD kObjectBoundKinds = 0x3e1e1;
    static constexpr DWORD kMethodGroup = 0xF000000;
    static constexpr DWORD kMethodDefault = 0x1000000;
    static constexpr DWORD kPublishedMethodBits = 0x7000000; // cleared for a published path object
    static constexpr DWORD kSlotInUse[kGeometrySlots] = {0x10000000, 0x20000000, 0x40000000,
                                                         0x80000000};

    // Timing flags.
    static constexpr DWORD kTimedInSeconds = 0x400;
    static constexpr DWORD kReverseEachCycle = 0x800;
    static constexpr DWORD kRotationPerSecond = 0x1000;
    static constexpr DWORD kScalingPerSecond = 0x40000;
    static constexpr DWORD kShadingPerSecond = 0x100000;
    static constexpr DWORD kTimedByParent = 0x400000;

    // Field change marks.
    static constexpr DWORD kMarkPathObject = 0x10;
    static constexpr DWORD kMarkSlot[kGeometrySlots] = {0x40, 0x100, 0x400, 0x1000};
    static constexpr DWORD kMarkShading = 0x4000;
    static constexpr DWORD kMarkPathPercentage = 0x20000;
    static constexpr DWORD kMarkSpeed = 0x40000;
    static constexpr DWORD kMarkDelay = 0x80000;
    static constexpr DWORD kMarkRepeatCount = 0x100000;
    static constexpr DWORD kMarkOffset = 0x200000;
    static constexpr DWORD kMarkRotation = 0x400000;
    static constexpr DWORD kMarkScaling = 0x800000;
    static constexpr DWORD kMarkShadingAmount = 0x1000000;
    static constexpr DWORD kMarkFurtherFloat[3] = {0x2000000, 0x4000000, 0x8000000};
    static constexpr DWORD kMarkPathTime = 0x20000000;
    static constexpr DWORD kMarkCursor = 0x80000000;

    // Defaults of a new action.
    static constexpr int32_t kDefaultPathPercentage = 100;
    static constexpr int32_t kDefaultSpeed = 1000; // hundredths
    static constexpr int32_t kDefaultRepeatCount = 1;
    static constexpr DWORD kDefaultPathTime = 1000; // milliseconds
    static constexpr int32_t kRepeatForever = -1;

    // Registers (growth 10), named "act%d" through the unique-name rule,
    // marks cleared, then Reset.
    CQELAction();
    // Registers under the source's name made unique and copies its settings
    // and marks; the control list stays empty.
    explicit CQELAction(const CQELAction* source);
    // Detaches the action from every behaviour and page object, leaves the
    // registry and forgets its path object (which stays a page object).
    ~CQELAction() override;

    // Memory from the model's record pool (ModelRecords.h).
    static void* operator new(size_t bytes) { return ModelRecordPool().Allocate(bytes); }
    static void operator delete(void* record, size_t bytes) noexcept {
        ModelRecordPool().Free(record, bytes);
    }
    CQELAction(const CQELAction&) = delete;
    CQELAction& operator=(const CQELAction&) = delete;

    // ---- Registry -------------------------------------------------------

    static CQELRegistry<CQELAction>& Registry();
    static CQELAction* GetAt(int index) { return Registry().GetAt(index); }
    static int GetCount() { return Registry().GetCount(); }
    static CQELAction* FindByName(const char* name) { return Registry().FindByName(name); }
    static void DeleteAll();
    // Installs what the project reset (and the test reset) call for this
    // class; the model's initialisation calls it.
    static void InstallModelHooks();
    // Over elements count - 1 down to 1: the actions that no page object
    // uses and no behaviour starts.
    static int DeleteUnused();
    static int CountUnused();
    // The larger of the page-object and the behaviour use counts.
    int CountUsers() const;
    char* MakeUniqueName(const char* candidate);
    // Copies the name and sets the name-changed mark; returns the position
    // after the copied name.
    const char* SetName(const char* name);
    int GetRegistryIndex() const { return m_index; }
    void SetRegistryIndex(int index) { m_index = index; }
    const char* GetName() const { return m_name; }

    // ---- Settings -------------------------------------------------------

    // The defaults, two control entries, cursor and marks 0.
    void Reset();
    // Everything but the name, index and control list; the cursor becomes 0.
    void CopySettings(const CQELAction& source);
    // Null detaches; a path-following action only takes an object whose
    // geometry is a polygon.
    void SetObject(CQELObject* object);
    CQELObject* GetObject() const { return m_pathObject; }
    // Replace byte 0 / byte 1 of the motion flags; return EnsurePathObject.
    int SetMotionX(int kind);
    int SetMotionY(int kind);
    // Creates, keeps or drops the path object to fit the motion flags.
    int EnsurePathObject();
    void SetGeometry(int slot, CQELGeometry* geometry); // slot 0..3
    CQELGeometry* GetGeometry(int slot) const {
        return slot >= 0 && slot < kGeometrySlots ? m_slots[slot] : nullptr;
    }
    void SetSlotInUse(int slot, bool inUse);
    void SetAttribute(CQELAttribute* shading);
    CQELAttribute* GetAttribute() const { return m_shading; }

    DWORD GetMotionFlags() const { return m_motionFlags; }
    void SetMotionFlags(DWORD flags) { m_motionFlags = flags; }
    DWORD GetTimingFlags() const { return m_timingFlags; }
    void SetTimingFlags(DWORD flags) { m_timingFlags = flags; }
    int32_t GetPathPercentage() const { return m_pathPercentage; }
    int32_t GetSpeed() const { return m_speed; }
    DWORD GetDelay() const { return m_delay; }
    int32_t GetRepeatCount() const { return m_repeatCount; }
    float GetOffset() const { return m_offset; }
    float GetRotation() const { return m_rotation; }
    float GetScaling() const { return m_scaling; }
    float GetShadingAmount() const { return m_shadingAmount; }
    DWORD GetPathTime() const { return m_pathTime; }
    // The editors' setters: each marks its field when the value changes
    // (the duration always).
    void SetSpeed(int32_t speed) { SetMarked(m_speed, speed, kMarkSpeed); }
    void SetDelay(DWORD delay) { SetMarked(m_delay, delay, kMarkDelay); }
    void SetRepeatCount(int32_t count) { SetMarked(m_repeatCount, count, kMarkRepeatCount); }
    void SetOffset(float offset) { SetMarked(m_offset, offset, kMarkOffset); }
    void SetRotation(float rotation) { SetMarked(m_rotation, rotation, kMarkRotation); }
    void SetScaling(float scaling) { SetMarked(m_scaling, scaling, kMarkScaling); }
    void SetShadingAmount(float amount) { SetMarked(m_shadingAmount, amount, kMarkShadingAmount); }
    // Truncated toward zero; a negative duration is none (a negative float
    // has no unsigned value).
    void SetDurationSeconds(float seconds) {
        m_pathTime = seconds > 0 ? DWORD(seconds * 1000) : 0;
        m_fieldMarks |= kMarkPathTime;
    }
    float GetDurationSeconds() const { return float(m_pathTime) / 1000; }
    // Options (the timing flags): setting and clearing always mark.
    void SetOption(DWORD mask) {
        m_timingFlags |= mask;
        m_timingFlagMarks |= mask;
    }
    void ClearOption(DWORD mask) {
        m_timingFlags &= ~mask;
        m_timingFlagMarks |= mask;
    }
    BOOL HasOption(DWORD mask) const { return (m_timingFlags & mask) != 0; }
    // `mode` already in the start-mode bits (0x1000000, 0x2000000, 0x4000000).
    void SetStartMode(DWORD mode) {
        m_motionFlags = (m_motionFlags & ~kMethodGroup) | (mode & kMethodGroup);
        m_motionFlagMarks |= kMethodGroup;
    }
    // The image bits; reading one marks it, so that a selective copy takes
    // the bit the page showed.
    BOOL UsesLeftImage() { return UsesImage(0); }
    BOOL UsesRightImage() { return UsesImage(1); }
    BOOL UsesUpImage() { return UsesImage(2); }
    BOOL UsesDownImage() { return UsesImage(3); }
    BOOL HasChanges() const {
        return m_fieldMarks != 0 || m_motionFlagMarks != 0 || m_timingFlagMarks != 0;
    }
    // The name of the action at `index`; a single space outside the registry.
    static const char* GetNameAt(int index);
    DWORD GetTypeWord() const { return m_typeWord; }

    // ---- Control curve --------------------------------------------------

    int GetControlCount() const { return int(m_controls.GetSize()); }
    ActionCtrl* GetControl(int index);
    int GetControlTime(int index) const;       // -1 out of range
    int GetControlTimeOrZero(int index) const; // 0 out of range
    float GetControlValue(int index) const;    // 0.0 out of range
    int AppendControl(const ActionCtrl& entry);
    int InsertControl(int index, const ActionCtrl& entry);
    int SetControl(int index, const ActionCtrl& entry);
    int InsertControlCopy(int index);
    int AppendControlCopy();
    // Only while at least three entries exist.
    int RemoveControl(int index);
    void ClampControlTimes();
    // The curve's value at a time; moves the cursor.
    float GetValueAt(int time);

    // ---- Registry queries -----------------------------------------------

    BOOL UsesGeometry(const CQELGeometry* geometry) const;
    static int CountGeometryUsers(const CQELGeometry* geometry);
    static int CountAttributeUsers(const CQELAttribute* shading);
    // 0 when a page is given and does not hold the object.
    static int CountObjectUsers(const CQELObject* object, CQELScene* page);
    static int CountGeometryObjectUsers(const CQELGeometry* geometry, CQELScene* page);
    // Each returns the number of slots or actions changed.
    static int DetachGeometry(const CQELGeometry* geometry);
    static int DetachAttribute(const CQELAttribute* shading);
    static int DetachObject(const CQELObject* object);

    // ---- Multi-selection editing ----------------------------------------

    BOOL MarkChanges(const CQELAction& other);
    BOOL MarkMotionFlagChanges(DWORD otherFlags);
    BOOL MarkTimingFlagChanges(DWORD otherFlags);
    void ApplyChanges(const CQELAction& source);
    void CopyAndClearMarks(const CQELAction& source);
    void CopyAndMarkChanges(const CQELAction& first, const CQELAction& second);
    void InvertChangeMarks();
    DWORD GetFieldMarks() const { return m_fieldMarks; }
    DWORD GetMotionFlagMarks() const { return m_motionFlagMarks; }
    DWORD GetTimingFlagMarks() const { return m_timingFlagMarks; }

    // ---- Project file ---------------------------------------------------

    int Write(CArchive& archive, int version);
    int Read(CArchive& archive, int version);
    // 0, 4 wrong marker, 5 failed read, 6 failed write.
    static int SerializeList(CArchive& archive, BOOL storing, int version, DWORD documentFlags);
    // Turns the stored indices of this load into pointers.
    static void FixUpAfterLoad();

    // ---- Publishing -----------------------------------------------------

    static int WriteJSList(FILE* file, DWORD mode, DWORD outputFlags, CQELScene* page);
    int WriteJS(FILE* file, DWORD mode, DWORD outputFlags, CQELScene* page);

private:
    BOOL UsesImage(int slot) {
        m_motionFlagMarks |= kSlotInUse[slot];
        return (m_motionFlags & kSlotInUse[slot]) != 0;
    }
    template <typename T> void SetMarked(T& field, T value, DWORD mark) {
        if (field == value)
            return;
        field = value;
        m_fieldMarks |= mark;
    }
    char m_name[kNameSize] = {};
    int32_t m_index = 0;
    DWORD m_typeWord = kTypeWord; // 0 after destruction
    DWORD m_motionFlags = kMethodDefault;
    CQELObject* m_pathObject = nullptr; // not owned
    int32_t m_storedPathObject = 0;
    CQELGeometry* m_slots[kGeometrySlots] = {};
    int32_t m_storedSlots[kGeometrySlots] = {};
    CQELAttribute* m_shading = nullptr;
    int32_t m_storedShading = 0;
    DWORD m_spareValue = 0;
    int32_t m_pathPercentage = kDefaultPathPercentage;
    int32_t m_speed = kDefaultSpeed;
    DWORD m_delay = 0; // hundredths of a second
    int32_t m_repeatCount = kDefaultRepeatCount;
    float m_offset = 0.0f; // fraction of the path
    float m_rotation = 0.0f;
    float m_scaling = 0.0f;
    float m_shadingAmount = 0.0f;
    float m_furtherFloats[3] = {}; // copied and compared, never stored
    DWORD m_timingFlags = 0;
    DWORD m_pathTime = kDefaultPathTime;
    CArray<ActionCtrl, ActionCtrl> m_controls;
    int32_t m_cursor = 0; // where the last curve search ended
    DWORD m_fieldMarks = 0;
    DWORD m_motionFlagMarks = 0;
    DWORD m_timingFlagMarks = 0;
};
