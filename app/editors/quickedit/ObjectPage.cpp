/*
 * Turns typed texts and spin arrows into transforms of the sheet's current object, and formats
 * that object's state for display. Refill rebuilds the name list and ends in ShowValues, which
 * reads the object into the member doubles, formats them as texts and then sets the switches and
 * the enabling. OnFieldChanged and OnSpin share those doubles: each changes them first and hands
 * them to the document's transform commands. Renaming takes two calls, NameTyped to mark an edit
 * and CommitName to store it; without the mark the commit does nothing.
 */
#include "app/editors/quickedit/ObjectPage.h"

#include "app/editors/quickedit/QuickEditHost.h"
#include "app/editors/quickedit/QuickEditSheet.h"
#include "document/QELDoc.h"
#include "model/core/QELMain.h"
#include "model/object/ObjectLookups.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/NumberFormat.h"
#include "platform/ui/UserInterface.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
// The skew is shown with this factor, a little more than 180 / pi.
constexpr double kSkewRadiansToDegrees = 57.296083;
// One spin step is worth a hundredth, the last digit that the scale texts show: a step of 5 turns
// 1.00 into 1.05.
constexpr double kScaleStepUnit = 0.01;
constexpr double kRotationTurn = 360.0;
constexpr double kRotationSnap = 0.001;
constexpr int kTipLimit = 80;
// The select mode of the document's selection from a list.
constexpr int kSelectModeObject = 1;

// The first characters of a field, as many as it is read up to.
std::string FieldText(const char* text) {
    // A null text counts as empty, which both readers below turn into 0.
    std::string value = text ? text : "";
    if (value.size() > size_t(kFieldReadLimit))
        value.resize(size_t(kFieldReadLimit));
    return value;
}

// Leading digits as atoi reads them, whatever the process's locale.
int ReadWhole(const char* text) {
    // Nine characters hold at most 999999999, which fits an int, so atoi cannot overflow here. A
    // fraction typed into a position is dropped: "12.7" gives 12.
    return std::atoi(FieldText(text).c_str());
}

// A decimal number as atof reads it (0 for none), with a period as the
// decimal point whatever the process's locale.
double ReadDecimal(const char* text) {
    const std::string value = FieldText(text);
    const char* first = value.c_str();
    // from_chars takes neither leading blanks nor a plus sign, so both are consumed by hand first.
    // For "-12.5" the sign is remembered, 12.5 is parsed and the result is negated at the end.
    while (*first == ' ' || *first == '\t')
        ++first;
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    // from_chars accepts a minus of its own, so without this test "--5" would be read as 5. A
    // second sign gives 0 instead.
    if (*first == '+' || *first == '-')
        return 0.0;
    double number = 0.0;
    // The fixed format stops at an exponent, so "1e3" reads as 1. Trailing characters are ignored,
    // and a text that holds no number reports an error and gives 0.
    const auto [end, error] =
        std::from_chars(first, value.c_str() + value.size(), number, std::chars_format::fixed);
    if (error != std::errc())
        return 0.0;
    return negative ? -number : number;
}

// Tells OnSpin which half of a pair to move. Rotation has no partner and counts as a first half.
bool IsPairSecond(ObjectField field) {
    return field == ObjectField::kPositionY || field == ObjectField::kScaleY ||
           field == ObjectField::kSkewY;
}

} // namespace

// The bounds are exclusive: counts 0 to 9 give 1, and count 10 gives the first 2. Holding an arrow
// for twenty notifications moves a position by 10 * 1 + 10 * 2 = 30 units.
int SpinStep(int repeats) {
    if (repeats < 10)
        return 1;
    if (repeats < 20)
        return 2;
    if (repeats < 30)
        return 5;
    if (repeats < 40)
        return 10;
    return 20;
}

double SpinRotation(double degrees, int step) {
    // fmod keeps the sign of its first argument, so 0 - 1 gives -1 and needs a full turn added to
    // become 359, while 359 + 2 gives 1 directly.
    double result = std::fmod(degrees + step, kRotationTurn);
    // This has to come before the negative case: a tiny leftover such as -0.0005 would otherwise
    // become 359.9995 and show as 360.00.
    if (result > -kRotationSnap && result < kRotationSnap)
        result = 0.0;
    if (result < 0)
        result += kRotationTurn;
    return result;
}

// The edit and the spin arrow of a field share a row, so either id gives the same field. When no
// row matches, `field` keeps the caller's value.
bool FieldOfControl(int id, ObjectField& field) {
    static constexpr struct {
        int edit;
        int spin;
        ObjectField field;
    } kControls[] = {
        {kIdPositionX, kIdSpinPositionX, ObjectField::kPositionX},
        {kIdPositionY, kIdSpinPositionY, ObjectField::kPositionY},
        {kIdScaleX, kIdSpinScaleX, ObjectField::kScaleX},
        {kIdScaleY, kIdSpinScaleY, ObjectField::kScaleY},
        {kIdSkewX, kIdSpinSkewX, ObjectField::kSkewX},
        {kIdSkewY, kIdSpinSkewY, ObjectField::kSkewY},
        {kIdRotation, kIdSpinRotation, ObjectField::kRotation},
    };
    for (const auto& control : kControls) {
        if (control.edit == id || control.spin == id) {
            field = control.field;
            return true;
        }
    }
    return false;
}

CString ObjectPageTip(int id) {
    static constexpr struct {
        int ids[2];
        const char* text;
    } kTips[] = {
        {{kIdPositionX, kIdSpinPositionX}, "Postion Object (Horizontal)"},
        {{kIdPositionY, kIdSpinPositionY}, "Postion Object (Vertical)"},
        {{kIdScaleX, kIdSpinScaleX}, "Scale Object (Horizontal)"},
        {{kIdScaleY, kIdSpinScaleY}, "Scale Object (Vertical)"},
        {{kIdSkewX, kIdSpinSkewX}, "Skew Object (Horizontal)"},
        {{kIdSkewY, kIdSpinSkewY}, "Skew Object (Vertical)"},
        {{kIdRotation, kIdSpinRotation}, "Rotate Object"},
        {{kIdAntiAlias, 0}, "Smooth the edges of the object"},
        {{kIdHighRender, 0}, "Turn on or off high-resolution display mode"},
        {{kIdObjectReset, 0}, "Reset Object Transformations (sizing, rotation, skewing)"},
        {{kIdObjectName, 0}, "Select Current Object"},
        {{kIdObjectLock, 0}, "Object 'Locked' Status"},
        {{kIdReRender, 0}, "Re-render as an image at the currently displayed size"},
        {{kCmdHelp, 0}, "Quick Editor (Object) Help"},
    };
    // A 0 in the second place means that the control has no spin partner; the extra test keeps an
    // id of 0 from matching such a row.
    for (const auto& tip : kTips)
        if (tip.ids[0] == id || (tip.ids[1] != 0 && tip.ids[1] == id))
            return CString(tip.text).Left(kTipLimit);
    return CString();
}

bool CQuickObjectSession::Refill() {
    CQELDoc* document = m_sheet.Document();
    if (!document || !GetCurrentScene())
        return false;
    {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        m_nameEdited = false;
        m_names.clear();
        // Entry 0 stands for no object, so NameEntryOf can answer 0 both for a null object and for
        // one that is not listed. The entries point to the model's objects and do not own them.
        m_names.push_back({kNoObjectEntry, nullptr});
        for (int index = 1; index < CQELObject::GetCount(); ++index) {
            CQELObject* object = CQELObject::GetAt(index);
            if (!object || object->IsDeleted())
                continue;
            // A member of a deleted group is left out even when it is not marked deleted itself.
            const CQELObject* top = object->GetTopGroupObject();
            if (top && top->IsDeleted())
                continue;
            m_names.push_back({object->GetName(), object});
        }
    }
    // Runs once the list is complete, because the selection is looked up in it, and after the
    // scope that holds the edits has ended.
    ShowValues();
    return true;
}

int CQuickObjectSession::NameEntryOf(const CQELObject* object) const {
    if (!object)
        return 0;
    for (size_t index = 1; index < m_names.size(); ++index)
        if (m_names[index].object == object)
            return int(index);
    return 0;
}

// Without an object the neutral values stay, so the fields show 0 for positions, 1.00 for scales
// and 0.00 for angles. The model keeps its angles in radians, and they become degrees here.
void CQuickObjectSession::ReadShownValues() {
    CQELObject* object = m_sheet.Current();
    m_positionX = m_positionY = 0;
    m_scaleX = m_scaleY = 1;
    m_skewX = m_skewY = 0;
    m_rotation = 0;
    if (!object)
        return;
    object->GetViewPosition(m_positionX, m_positionY);
    object->GetScale(m_scaleX, m_scaleY);
    m_rotation = object->GetRotation() * kRadiansToDegrees;
    object->GetSkew(m_skewX, m_skewY);
    m_skewX *= kSkewRadiansToDegrees;
    m_skewY *= kSkewRadiansToDegrees;
}

// Rounds only the texts. The doubles keep their precision and spinning starts from them: a
// position of 10.4 shows as 10, and one step up makes it 11.4.
void CQuickObjectSession::FormatFields() {
    CString* fields = m_values.fields;
    fields[int(ObjectField::kPositionX)] = FormatC("%.0f", m_positionX);
    fields[int(ObjectField::kPositionY)] = FormatC("%.0f", m_positionY);
    fields[int(ObjectField::kScaleX)] = FormatC("%.2f", m_scaleX);
    fields[int(ObjectField::kScaleY)] = FormatC("%.2f", m_scaleY);
    fields[int(ObjectField::kSkewX)] = FormatC("%.2f", m_skewX);
    fields[int(ObjectField::kSkewY)] = FormatC("%.2f", m_skewY);
    fields[int(ObjectField::kRotation)] = FormatC("%.2f", m_rotation);
}

void CQuickObjectSession::ShowSwitches() {
    CQELObject* object = m_sheet.Current();
    m_values.lockIcon = 0;
    m_values.reRender = false;
    m_values.antiAlias = false;
    if (object) {
        // The lock is read from the document's own current object, while the other two object
        // switches come from the sheet's.
        const CQELObject* current = CQELDoc::CurrentObject();
        m_values.lockIcon = current && current->GetLock() ? kIconLocked : kIconUnlocked;
        const CQELObject* top = object->GetTopGroupObject();
        // For a grouped object the setting of its top group is the one shown.
        m_values.reRender = (top ? top : object)->GetReRender() != 0;
        m_values.antiAlias = object->GetAntiAliasing() != 0;
    }
    // This setting belongs to the program's thread and not to an object, so it is read even when
    // nothing is current.
    m_values.highRender = CQELMain::Thread().antiAliasing != 0;
}

void CQuickObjectSession::ApplyEnabling() {
    const CQELObject* object = m_sheet.Current();
    m_values.objectEnabled = object != nullptr;
    m_values.scaleEnabled = object && object->GetRenderMode() != 0;
    // The geometry's own answer on skewing.
    m_values.skewEnabled = object && object->CanStretch() != 0;
    m_values.rotationEnabled = object && object->CanRotate() != 0;
}

void CQuickObjectSession::ShowValues() {
    m_nameSelection = NameEntryOf(m_sheet.Current());
    ReadShownValues();
    FormatFields();
    ShowSwitches();
    ApplyEnabling();
}

// The commands take both halves of a pair, so both texts are read whichever one changed; rotation
// ignores `second`. The texts in m_values are not formatted again here, so a half-typed number is
// not replaced by its rounded form.
bool CQuickObjectSession::OnFieldChanged(ObjectField field, const char* first, const char* second) {
    CQELObject* object = m_sheet.Current();
    CQELDoc* document = m_sheet.Document();
    if (!m_sheet.EditsEnabled() || !object || !document)
        return false;
    CQuickEditSheetCore::EditsHeld held(m_sheet);
    // Called before and after the change, so that the area the object leaves is repainted as well
    // as the one it moves into.
    m_host.InvalidateObjectArea(object);
    switch (field) {
    case ObjectField::kPositionX:
    case ObjectField::kPositionY:
        m_positionX = ReadWhole(first);
        m_positionY = ReadWhole(second);
        document->SetCurrentObjectPosition(m_positionX, m_positionY);
        break;
    case ObjectField::kScaleX:
    case ObjectField::kScaleY:
        m_scaleX = ReadDecimal(first);
        m_scaleY = ReadDecimal(second);
        document->SetCurrentObjectScale(m_scaleX, m_scaleY);
        break;
    case ObjectField::kSkewX:
    case ObjectField::kSkewY:
        m_skewX = ReadDecimal(first);
        m_skewY = ReadDecimal(second);
        document->SetCurrentObjectSkew(m_skewX * kDegreesToRadians, m_skewY * kDegreesToRadians);
        break;
    case ObjectField::kRotation:
        // Typed angles go as they are; only spinning wraps them.
        m_rotation = ReadDecimal(first);
        document->SetCurrentObjectRotation(m_rotation * kDegreesToRadians);
        break;
    }
    m_host.InvalidateObjectArea(object);
    return true;
}

bool CQuickObjectSession::OnSpin(ObjectField field, SpinNotification notification) {
    CQELObject* object = m_sheet.Current();
    CQELDoc* document = m_sheet.Document();
    // An object placed in the page's flow has no position of its own.
    if (!object || !document || !m_host.HasView() ||
        object->GetPlacementFlags() == CQELObject::kPlaceInFlow)
        return false;
    // The step is taken before the count grows, so the first notification after a release uses
    // count 0 and moves by 1.
    int step = SpinStep(m_spinRepeats);
    ++m_spinRepeats;
    switch (notification) {
    case SpinNotification::kLineUp:
        break;
    case SpinNotification::kLineDown:
        step = -step;
        break;
    case SpinNotification::kEndScroll:
        // Letting go of the arrow puts the next spin back to the smallest step and changes no
        // value.
        m_spinRepeats = 0;
        return false;
    case SpinNotification::kOther:
        return false;
    }
    m_host.InvalidateObjectArea(object);
    const bool second = IsPairSecond(field);
    // The same step means whole view units for a position, hundredths for a scale and whole
    // degrees for skew and rotation.
    switch (field) {
    case ObjectField::kPositionX:
    case ObjectField::kPositionY:
        (second ? m_positionY : m_positionX) += step;
        document->SetCurrentObjectPosition(m_positionX, m_positionY);
        break;
    case ObjectField::kScaleX:
    case ObjectField::kScaleY:
        (second ? m_scaleY : m_scaleX) += step * kScaleStepUnit;
        document->SetCurrentObjectScale(m_scaleX, m_scaleY);
        break;
    case ObjectField::kSkewX:
    case ObjectField::kSkewY:
        (second ? m_skewY : m_skewX) += step;
        document->SetCurrentObjectSkew(m_skewX * kDegreesToRadians, m_skewY * kDegreesToRadians);
        break;
    case ObjectField::kRotation:
        m_rotation = SpinRotation(m_rotation, step);
        document->SetCurrentObjectRotation(m_rotation * kDegreesToRadians);
        break;
    }
    m_host.InvalidateObjectArea(object);
    // Here the new number comes from the session and not from the keyboard, so its text has to be
    // made.
    FormatFields();
    return true;
}

bool CQuickObjectSession::Reset() {
    CQELObject* object = m_sheet.Current();
    CQELDoc* document = m_sheet.Document();
    if (!m_sheet.EditsEnabled() || !object || !document)
        return false;
    {
        CQuickEditSheetCore::EditsHeld held(m_sheet);
        if (AfxMessageBox(kResetQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        // The position is taken before the reset and put back after it, in whole units.
        const POINT position = GetObjectPositionPoint(*object);
        m_host.InvalidateObjectArea(object);
        object->ResetAndRecenter();
        object->SetPositionInt(position);
        m_host.InvalidateObjectArea(object);
    }
    // The doubles still hold the old transformation, and the next spin would start from them, so
    // they are read back from the object.
    ReadShownValues();
    FormatFields();
    ShowSwitches();
    // The reset works on the object itself and not through one of the document's transform
    // commands, so the change is marked here.
    document->SetModifiedFlag(TRUE);
    return true;
}

void CQuickObjectSession::ToggleReRender() {
    CQELObject* object = m_sheet.Current();
    CQELDoc* document = m_sheet.Document();
    if (!object || !document)
        return;
    if (document->GetFlags() & kFlagRenderTip)
        document->ShowTipRender();
    // Reads the same top group that ShowSwitches reads, so the click inverts the state on display.
    const CQELObject* top = object->GetTopGroupObject();
    document->SetCurrentObjectReRender((top ? top : object)->GetReRender() ? 0 : 1);
    m_host.InvalidateObjectArea(object);
    ShowSwitches();
}

void CQuickObjectSession::ToggleAntiAlias() {
    CQELObject* object = m_sheet.Current();
    CQELDoc* document = m_sheet.Document();
    if (!object || !document)
        return;
    document->SetCurrentObjectAntiAlias(object->GetAntiAliasing() ? 0 : 1);
    m_host.InvalidateObjectArea(object);
    ShowSwitches();
}

// Needs neither an object nor a document: the host changes the setting and ShowSwitches reads it
// back.
void CQuickObjectSession::ToggleHighRender() {
    m_host.ToggleHighRender();
    ShowSwitches();
}

void CQuickObjectSession::ToggleLock() {
    CQELObject* object = m_sheet.Current();
    CQELDoc* document = m_sheet.Document();
    if (!object || !document)
        return;
    if (document->GetFlags() & kFlagLockTip)
        document->ShowTipLock();
    document->SetCurrentObjectLock(object->GetLock() ? 0 : 1);
    ShowSwitches();
}

void CQuickObjectSession::ChooseName(int index) {
    CQELDoc* document = m_sheet.Document();
    if (!document || index < 0 || index >= int(m_names.size()))
        return;
    // Index 0 is a valid choice and passes a null object to both the sheet and the document.
    CQELObject* object = m_names[size_t(index)].object;
    // A chosen entry is no typed name.
    m_nameEdited = false;
    m_sheet.SetCurrent(object);
    document->SelectObject(object, kSelectModeObject);
    m_nameSelection = index;
}

void CQuickObjectSession::NameTyped() {
    // A change that arrives while the sheet's edits are off is not typing, and must not arm
    // CommitName.
    if (m_sheet.EditsEnabled())
        m_nameEdited = true;
}

void CQuickObjectSession::CommitName(const char* text) {
    CQELObject* object = m_sheet.Current();
    if (!m_nameEdited || !object) {
        m_nameEdited = false;
        return;
    }
    // Cleared before the rename, so that a second commit arriving during the report or the refresh
    // returns at the check above.
    m_nameEdited = false;
    const CString typed = CString(text ? text : "").Left(kObjectNameLimit);
    // Kept as a copy to compare with the name the object holds afterwards, not with the typed one;
    // a refused or unchanged name therefore does not mark the document.
    const CString before = object->GetName();
    const int result = object->SetName(typed);
    m_host.ReportObjectNameError(result, typed, object->GetName());
    // A stored new name is a change of the project like any other.
    if (CQELDoc* document = m_sheet.Document(); document && before != object->GetName())
        document->SetModifiedFlag(TRUE);
    m_host.RefreshAll();
}
