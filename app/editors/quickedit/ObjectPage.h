// The rules of the Quick Properties Object page without its window: the
// object list, the texts of the position, scale, skew and rotation fields,
// what is enabled, the typed and spun changes (each applied at once through
// the document's transform commands), the reset, the three switches, the
// lock and the renaming. The page's window shows `Values()` and passes the
// user's actions here.
#pragma once

#include "document/EditCommands.h"
#include "platform/base/CString.h"

#include <vector>

class CQELObject;
class CQuickEditHost;
class CQuickEditSheetCore;

// The controls of the Object page.
inline constexpr int kIdObjectName = 2187;
inline constexpr int kIdObjectPreview = 2355;
inline constexpr int kIdObjectLock = 2304;
inline constexpr int kIdPositionX = 2190;
inline constexpr int kIdPositionY = 2191;
inline constexpr int kIdSpinPositionX = 2224;
inline constexpr int kIdSpinPositionY = 1315;
inline constexpr int kIdScaleX = 2192;
inline constexpr int kIdScaleY = 2194;
inline constexpr int kIdSpinScaleX = 1317;
inline constexpr int kIdSpinScaleY = 1316;
inline constexpr int kIdSkewX = 2193;
inline constexpr int kIdSkewY = 2196;
inline constexpr int kIdSpinSkewX = 1320;
inline constexpr int kIdSpinSkewY = 1319;
inline constexpr int kIdRotation = 2195;
inline constexpr int kIdSpinRotation = 1318;
inline constexpr int kIdObjectReset = 2142;
inline constexpr int kIdAntiAlias = 1975;
inline constexpr int kIdReRender = 2311;
inline constexpr int kIdHighRender = 1976;
inline constexpr int kIdObjectLayoutFrame = 2243;
inline constexpr int kIdLabelPosition = 2475;
inline constexpr int kIdLabelScale = 2476;
inline constexpr int kIdLabelSkew = 2477;
inline constexpr int kIdLabelRotate = 2478;
inline constexpr int kIdLabelX = 2479;
inline constexpr int kIdLabelY = 2480;
// The lock's pictures.
inline constexpr int kIconUnlocked = 22574;
inline constexpr int kIconLocked = 22575;
// The name box's room: the model's object names.
inline constexpr int kObjectNameLimit = 22;
// A field's text is read up to this many characters.
inline constexpr int kFieldReadLimit = 9;
inline constexpr const char* kNoObjectEntry = "[no object]";
inline constexpr const char* kResetQuestion =
    "Are you sure you want to reset this\nObject's transformations to it's default?.";

// The seven fields in their pairs.
enum class ObjectField { kPositionX, kPositionY, kScaleX, kScaleY, kSkewX, kSkewY, kRotation };
inline constexpr int kObjectFieldCount = 7;

// What a spin arrow reports.
enum class SpinNotification { kLineUp, kLineDown, kEndScroll, kOther };

// The step of the n-th notification since the last release (n from 0):
// 1, 2, 5, 10 for each ten, then 20.
int SpinStep(int repeats);
// A spun rotation in degrees: wrapped into 0 up to 360, a result within
// 0.001 of 0 made 0.
double SpinRotation(double degrees, int step);
// The field that a spin arrow or edit of the page stands for; false for
// another id.
bool FieldOfControl(int id, ObjectField& field);
// The tool tip of a control (cut to 80 characters); empty for none.
CString ObjectPageTip(int id);

struct ObjectNameEntry {
    CString text;
    CQELObject* object = nullptr;
};

struct ObjectPageValues {
    CString fields[kObjectFieldCount];
    // 0 without an object.
    int lockIcon = 0;
    bool reRender = false;
    bool antiAlias = false;
    bool highRender = false;
    bool scaleEnabled = false;
    bool skewEnabled = false;
    bool rotationEnabled = false;
    // Position, reset, the two object switches, the lock and the labels.
    bool objectEnabled = false;
};

class CQuickObjectSession {
public:
    CQuickObjectSession(CQuickEditSheetCore& sheet, CQuickEditHost& host)
        : m_sheet(sheet), m_host(host) {}

    // The name list rebuilt, then the values; false (nothing changed)
    // without a document or a current page.
    bool Refill();
    // The sheet's current object shown: the name entry chosen, the values.
    void ShowValues();
    const std::vector<ObjectNameEntry>& Names() const { return m_names; }
    int NameSelection() const { return m_nameSelection; }
    const ObjectPageValues& Values() const { return m_values; }

    // A field's text changed (the pair's two texts, or the rotation's in
    // `first`): applied at once. False when nothing was applied.
    bool OnFieldChanged(ObjectField field, const char* first, const char* second);
    // A notification of a field's spin arrows. False when nothing changed.
    bool OnSpin(ObjectField field, SpinNotification notification);
    int SpinRepeats() const { return m_spinRepeats; }
    // Asks, then resets the transformation keeping the position.
    bool Reset();
    void ToggleReRender();
    void ToggleAntiAlias();
    void ToggleHighRender();
    void ToggleLock();
    // The name box: an entry chosen, text typed, the focus gone.
    void ChooseName(int index);
    void NameTyped();
    void CommitName(const char* text);
    bool NameEdited() const { return m_nameEdited; }

private:
    void ReadShownValues();
    void FormatFields();
    void ShowSwitches();
    void ApplyEnabling();
    int NameEntryOf(const CQELObject* object) const;

    CQuickEditSheetCore& m_sheet;
    CQuickEditHost& m_host;
    std::vector<ObjectNameEntry> m_names;
    int m_nameSelection = 0;
    bool m_nameEdited = false;
    int m_spinRepeats = 0;
    // What the fields show, in view units, factors and degrees.
    double m_positionX = 0, m_positionY = 0;
    double m_scaleX = 1, m_scaleY = 1;
    double m_skewX = 0, m_skewY = 0;
    double m_rotation = 0;
    ObjectPageValues m_values;
};
