/*
 * Shows the motion held in the working copy and turns clicks into new codes for it. The motion is
 * two byte codes, X and Y, and a start mode, packed in one flags word that the button states are
 * derived from. Clicks write new codes, where needed after ConfirmDropKeyFrames has agreed, and
 * then call UpdateControls to rebuild those states. Load must come first, as the path object is
 * looked up by name in the list it fills. UpdateControls is no pure reader: it can itself write
 * codes and the repeat count.
 */
#include "app/editors/legacy/action/ActionPaths.h"

#include "app/editors/legacy/LegacyDrawing.h"
#include "app/editors/legacy/action/ActionSheet.h"
#include "document/DocumentWindows.h"
#include "document/QELDoc.h"
#include "imaging/QELDib.h"
#include "model/components/QELAction.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <strings.h>

// Order matters: the shown button states run parallel to this table, and Click takes the entries
// below kPathDirectionCount for directions. Button 1375 has X 0x04 and Y 0x04 and so moves left
// and up.
const PathButton kPathButtons[kPathButtonCount] = {
    {1375, 0x04, 0x04, 22629, 16},
    {1376, 0, 0x04, 22636, 16},
    {1377, 0x08, 0x04, 22630, 16},
    {1382, 0x04, 0, 3504, 16},
    {1372, 0, 0, 22634, 16},
    {1378, 0x08, 0, 22631, 16},
    {1381, 0x04, 0x08, 22635, 16},
    {1380, 0, 0x08, 22632, 16},
    {1379, 0x08, 0x08, 22633, 16},
    {kPathsStartMode1, 0, 0, 22638, 24},
    {kPathsStartMode2, 0, 0, 22637, 24},
    {kPathsStartMode4, 0, 0, 22639, 24},
    {kPathsFollowMouseX, 0, 0, 22643, 32},
    {kPathsFollowMouseY, 0, 0, 22644, 32},
};

namespace {

constexpr DWORD kObjectPath = 0x01;
constexpr DWORD kObjectPathRepeating = 0x02;
// This code and the next serve both bytes: in X they mean left and right, in Y up and down.
constexpr DWORD kStraightUpOrLeft = 0x04;
constexpr DWORD kStraightDownOrRight = 0x08;
constexpr DWORD kFollowMouse = 0x10;
constexpr DWORD kKeyFrames = 0x20;
constexpr DWORD kStartModeShift = 24;
constexpr COLORREF kNoDocumentBackground = RGB(255, 255, 255);

CQELObject* TemplateObject() {
    return CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
}

int ButtonIndex(int id) {
    for (int i = 0; i < kPathButtonCount; ++i) {
        if (kPathButtons[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

// Working() is dereferenced unchecked here and in the three methods below, so callers must have
// tested HasWorkingCopy first, as Click, ChoosePathObject and UpdateControls do.
DWORD CActionPaths::X() const {
    return m_sheet.Working()->GetMotionFlags() & CQELAction::kMotionByteX;
}

DWORD CActionPaths::Y() const {
    // Shifted down so that both axes compare with the same codes: up, 0x04, stands as 0x0400 in
    // the flags.
    return (m_sheet.Working()->GetMotionFlags() & CQELAction::kMotionByteY) >> 8;
}

void CActionPaths::SetX(DWORD code) {
    m_sheet.Working()->SetMotionX(int(code));
}

void CActionPaths::SetY(DWORD code) {
    m_sheet.Working()->SetMotionY(int(code));
}

void CActionPaths::Check(int id, int state) {
    if (id == kPathsEnableMotionPath) {
        m_shown.motionPath = state;
        return;
    }
    if (const int index = ButtonIndex(id); index >= 0)
        m_shown.buttons[index] = state;
}

void CActionPaths::Load() {
    FillPathObjectList();
    UpdateControls();
}

void CActionPaths::FillPathObjectList() {
    m_entries.clear();
    CQELScene* page = GetCurrentScene();
    CQELObject* group = m_document ? m_document->GetTemporaryGroup() : nullptr;
    if (page) {
        for (int position = 1; position < page->GetUsedCount(); ++position) {
            int at = position;
            CQELObject* object = page->GetObjectAt(at);
            if (object && object != group)
                m_entries.push_back({object->GetName(), object});
        }
    }
    // A sorted list box: case-blind order, an equal name after those it
    // meets.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return strcasecmp(a.name, b.name) < 0; });
    m_shown.entries.clear();
    for (const Entry& entry : m_entries)
        m_shown.entries.push_back(entry.name);
    m_shown.chosen = -1;
    if (!m_sheet.Working())
        return;
    CQELObject* named = m_sheet.Working()->GetObject();
    if (!named)
        named = TemplateObject();
    if (named)
        m_shown.chosen = EntryNamed(named->GetName());
}

int CActionPaths::EntryNamed(const CString& name) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name)
            return int(i);
    }
    return -1;
}

CQELObject* CActionPaths::EntryObject(int entry) const {
    return entry >= 0 && entry < int(m_entries.size()) ? m_entries[size_t(entry)].object : nullptr;
}

bool CActionPaths::UpdateControls() {
    const bool working = m_sheet.HasWorkingCopy();
    const bool multi = m_sheet.IsMulti();
    m_shown.enabled = working;
    // In a selection the controls start indeterminate rather than off, and what no Check call
    // below reaches stays so.
    const int cleared = multi ? 2 : 0;
    std::fill(std::begin(m_shown.buttons), std::end(m_shown.buttons), cleared);
    m_shown.motionPath = cleared;
    m_shown.chosen = -1;
    if (!working)
        return false;
    CQELAction* action = m_sheet.Working();
    m_motion = action->GetMotionFlags();
    m_pathObject = action->GetObject();
    CQELObject* named = m_pathObject ? m_pathObject : TemplateObject();
    const DWORD marks = action->GetMotionFlagMarks();
    const bool xKnown = !multi || (marks & CQELAction::kMotionByteX);
    const bool anyKnown = xKnown || (marks & CQELAction::kMotionByteY);

    if (!multi || (marks & kKeyFrames)) {
        if (X() & kKeyFrames) {
            // Written to both bytes, so that key frames stand on the two axes together.
            SetX(kKeyFrames);
            SetY(kKeyFrames);
            Check(kPathsEnableMotionPath, 1);
        } else {
            Check(kPathsEnableMotionPath, 0);
        }
    }
    if (!multi || (marks & CQELAction::kMethodGroup)) {
        const DWORD mode = (action->GetMotionFlags() & CQELAction::kMethodGroup) >> kStartModeShift;
        if (mode == 1)
            Check(kPathsStartMode1, 1);
        else if (mode == 2)
            Check(kPathsStartMode2, 1);
        else if (mode == 4)
            Check(kPathsStartMode4, 1);
    }
    if (anyKnown) {
        if (X() & kKeyFrames)
            Check(kPathsEnableMotionPath, 1);
        // Stays -1, an empty box, when a selection does not share its path object or the name is
        // not listed.
        int index = -1;
        if ((!multi || (action->GetFieldMarks() & CQELAction::kMarkPathObject)) && named)
            index = EntryNamed(named->GetName());
        // The buttons of a row by the X code: none, left, right.
        auto row = [&](int none, int left, int right, int mouse) {
            if (!xKnown)
                return;
            switch (X()) {
            case 0:
                Check(none, 1);
                break;
            case kStraightUpOrLeft:
                Check(left, 1);
                break;
            case kStraightDownOrRight:
                Check(right, 1);
                break;
            case kFollowMouse:
                Check(mouse, 1);
                // Showing the page writes here: mouse following makes the working copy repeat
                // forever, whatever count it had.
                action->SetRepeatCount(CQELAction::kRepeatForever);
                break;
            default:
                break;
            }
        };
        // Y picks the row of three buttons and X the button in it: Y 0x04 with X 0x08 ticks 1377,
        // up and right.
        switch (Y()) {
        case 0:
            row(1372, 1382, 1378, kPathsFollowMouseX);
            break;
        case kObjectPath:
        case 0x40:
        case 0x80:
            m_shown.chosen = index;
            break;
        case kObjectPathRepeating:
            m_shown.chosen = index;
            action->SetRepeatCount(CQELAction::kRepeatForever);
            break;
        case kStraightUpOrLeft:
            // The fourth argument is for X following the mouse: the plain up button is ticked
            // then.
            row(1376, 1375, 1377, 1376);
            break;
        case kStraightDownOrRight:
            row(1380, 1381, 1379, 1380);
            break;
        case kFollowMouse:
            Check(kPathsFollowMouseY, 1);
            action->SetRepeatCount(CQELAction::kRepeatForever);
            if (xKnown && X() == kFollowMouse)
                Check(kPathsFollowMouseX, 1);
            break;
        default:
            break;
        }
    }
    return true;
}

// Asks just when a follow-path bit is set, and otherwise agrees silently. A refusal ticks the
// motion path box again and returns false, so the caller must leave before it writes. The codes
// themselves are untouched here; replacing them is the caller's part.
bool CActionPaths::ConfirmDropKeyFrames() {
    bool result = true;
    const DWORD motion = m_sheet.Working()->GetMotionFlags();
    if (motion & (CQELAction::kFollowPathX | CQELAction::kFollowPathY))
        result = AfxMessageBox(kAskDropKeyFrames, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    Check(kPathsEnableMotionPath, result ? 0 : 1);
    return result;
}

void CActionPaths::Direction(const PathButton& button) {
    if (!ConfirmDropKeyFrames())
        return;
    SetY(DWORD(button.y));
    SetX(DWORD(button.x));
    // Back to once, as mouse following or a repeating path may have left the count at forever.
    m_sheet.Working()->SetRepeatCount(1);
    UpdateControls();
}

void CActionPaths::FollowMouseX() {
    if (!ConfirmDropKeyFrames())
        return;
    // An object path and key frames rule both axes, so taking X over means clearing Y. From X and
    // Y 0x01 a click gives X 0x10 and Y 0, while a straight Y code such as 0x04 is kept beside the
    // mouse.
    if ((Y() & kObjectPath) || (X() & kKeyFrames))
        SetY(0);
    SetX(X() == kFollowMouse ? 0 : kFollowMouse);
    UpdateControls();
}

void CActionPaths::FollowMouseY() {
    if (!ConfirmDropKeyFrames())
        return;
    if (X() & (kObjectPath | kKeyFrames))
        SetX(0);
    SetY(Y() == kFollowMouse ? 0 : kFollowMouse);
    UpdateControls();
}

// Works as a switch on the key-frame code in X. Turning off may ask first, and a refusal leaves
// the codes alone. Turning on writes the codes at once, and Cancel at the question that follows
// declines the editor, not the codes.
void CActionPaths::EnableMotionPath() {
    if (X() & kKeyFrames) {
        if (ConfirmDropKeyFrames()) {
            SetY(0);
            SetX(0);
            m_sheet.Working()->SetRepeatCount(1);
            Check(kPathsEnableMotionPath, 0);
            if (m_view)
                m_view->NotifyKeyFramesChanged(FALSE);
        }
    } else {
        SetX(kKeyFrames);
        SetY(kKeyFrames);
        Check(kPathsEnableMotionPath, 1);
        if (m_view &&
            AfxMessageBox(kAskOpenKeyFrameEditor, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            // Applied first, so that the changes are written back before the view is notified.
            m_sheet.ApplyChanges();
            m_view->NotifyKeyFramesChanged(TRUE);
        }
    }
    UpdateControls();
}

void CActionPaths::ChoosePathObject(int entry) {
    if (!m_sheet.HasWorkingCopy() || !ConfirmDropKeyFrames())
        return;
    CQELObject* object = EntryObject(entry);
    if (!object)
        return;
    // The codes first: while the key-frame codes stand, the action keeps
    // its own polygon and refuses any other object.
    SetX(kObjectPath);
    SetY(kObjectPath);
    m_sheet.Working()->SetObject(object);
    UpdateControls();
}

void CActionPaths::Click(int id) {
    if (!m_sheet.HasWorkingCopy())
        return;
    switch (id) {
    case kPathsEnableMotionPath:
        EnableMotionPath();
        return;
    case kPathsFollowMouseX:
        FollowMouseX();
        return;
    case kPathsFollowMouseY:
        FollowMouseY();
        return;
    case kPathsStartMode1:
    case kPathsStartMode2:
    case kPathsStartMode4: {
        // The case labels admit three ids, so what is neither mode 1 nor 2 is 4. It is stored
        // shifted, 4 as 0x04000000, and UpdateControls shifts it back.
        const DWORD mode = id == kPathsStartMode1 ? 1 : id == kPathsStartMode2 ? 2 : 4;
        m_sheet.Working()->SetStartMode(mode << kStartModeShift);
        UpdateControls();
        return;
    }
    default:
        break;
    }
    const int index = ButtonIndex(id);
    if (index >= 0 && index < kPathDirectionCount)
        Direction(kPathButtons[index]);
}

bool CActionPaths::DrawPreview(CQELDib& raster, int width, int height) const {
    if (width <= 0 || height <= 0)
        return false;
    const COLORREF colour = m_document ? m_document->GetDefaultPageColor() : kNoDocumentBackground;
    if (!raster.Create(width, height, colour))
        return false;
    CQELAction* action = m_sheet.HasWorkingCopy() ? m_sheet.Working() : nullptr;
    // True with the bare page colour: false is kept for a bad size or a raster that could not be
    // made.
    if (!action)
        return true;
    CQELObject* path = action->GetObject() ? action->GetObject() : TemplateObject();
    const DWORD x = action->GetMotionFlags() & CQELAction::kMotionByteX;
    // The X code alone decides; ChoosePathObject writes the same code to both bytes.
    if (!path || !path->GetGeometry() || (x != kObjectPath && x != kObjectPathRepeating))
        return true;
    DrawLegacyFitted(*path, raster, path->GetBoundRect());
    return true;
}
