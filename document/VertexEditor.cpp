/*
 * Edits the live geometry of the document's current object in place, beside two private copies: a
 * working outline that Extrude starts from and a restore outline for backing out. Vertex edits
 * change the live shape, then copy it into the working outline. Mode, slider and value changes are
 * stored and Extrude rebuilds the live shape from them. Apply copies the result into both private
 * outlines. The document and the window must outlive the editor, whose destructor can still call
 * both.
 */
#include "document/VertexEditor.h"

#include "document/DocUndo.h"
#include "document/QELDoc.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/path/Path.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/object/QELObject.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kCaption[] = "Vertex Editor";
constexpr char kManyPointsText[] = "This Shape will have %d Points. That may take some time to "
                                   "redraw.\nClick 'Restore' to undo it";
constexpr char kSaveQuestion[] = "Would you like to save your Vertex Editor changes?";
// The document's flag word gets this bit when the editor goes.
constexpr DWORD kVertexEditorClosedFlag = 0x4000000;
constexpr double kRadiansPerDegree = 0.017453292519943295;

bool IsPointShape(const CQELGeometry* geometry) {
    return geometry && (geometry->GetKind() == CQELGeometry::kKindPath ||
                        geometry->GetKind() == CQELGeometry::kKindPolygon);
}

// A number as the edit fields read it; false for an empty field or text
// that does not start with one.
bool ReadNumber(const char* text, int& value) {
    return text && std::sscanf(text, "%d", &value) == 1;
}

// The shape must have passed IsPointShape: a kind other than path is cast to a polygon. The caller
// owns the copy and deletes it.
CQELGeometry* PrivateCopy(const CQELGeometry* shape) {
    CQELGeometry* copy = shape->GetKind() == CQELGeometry::kKindPath
                             ? static_cast<CQELGeometry*>(new CQELPath(shape))
                             : new CQELPolygon(static_cast<const CQELPolygon*>(shape));
    copy->LeaveTable();
    return copy;
}

} // namespace

CVertexEditor::CVertexEditor(CQELDoc& document, CVertexEditorWindow* window)
    : m_document(document), m_window(window) {
    CQELObject* current = CQELDoc::CurrentObject();
    // On this return m_object stays null, so Shape() gives null and the editing operations change
    // no geometry.
    if (!IsRegisteredObject(current) || !IsPointShape(current->GetGeometry()))
        return;
    m_object = current;
    CQELGeometry* shape = current->GetGeometry();
    m_working = PrivateCopy(shape);
    current->GetOrigin(m_workingOriginX, m_workingOriginY);
    m_restore = PrivateCopy(shape);
    m_openEnd = shape->IsOpen();
    ResetExtrusion();
    const int vertex = CQELDoc::CurrentVertexIndex();
    if (vertex >= 0 && vertex < PointCount()) {
        const POINT point = m_object->GetHandlePoint(vertex);
        SetCurrentVertex(vertex, point.x, point.y);
    }
    Refresh();
}

CVertexEditor::~CVertexEditor() {
    if (!m_object)
        return;
    // Asked first because Apply and Restore still need both private outlines.
    AskSaveChanges();
    if (IsRegisteredObject(m_object))
        m_document.InvalidateObject(m_object);
    m_document.SetFlags(m_document.GetFlags() | kVertexEditorClosedFlag);
    delete m_working;
    delete m_restore;
}

CQELGeometry* CVertexEditor::Shape() const {
    // The registration is checked at each call because the object can be deleted while the editor
    // holds its pointer.
    return m_object && IsRegisteredObject(m_object) ? m_object->GetGeometry() : nullptr;
}

CQELGeometry* CVertexEditor::WorkingShape() const {
    return m_working;
}

int CVertexEditor::PointCount() const {
    const CQELGeometry* shape = Shape();
    return shape ? shape->GetOutlinePointCount() : 0;
}

const char* CVertexEditor::GetFirstLabel() const {
    switch (m_mode) {
    case kMove:
        return "Move X";
    case kScale:
        return "Scale X";
    default:
        return "Angle";
    }
}

const char* CVertexEditor::GetSecondLabel() const {
    switch (m_mode) {
    case kMove:
        return "Move Y";
    case kScale:
        return "Scale Y";
    default:
        return "";
    }
}

void CVertexEditor::Refresh() {
    if (m_window)
        m_window->RefreshControls(*this);
}

void CVertexEditor::InvalidateShape() {
    if (Shape())
        m_document.InvalidateObject(m_object);
}

// ---- The current vertex ---------------------------------------------------------------------

void CVertexEditor::SetCurrentVertex(int index, int x, int y) {
    CQELGeometry* shape = Shape();
    CQELGeometry* working = WorkingShape();
    const bool valid = shape && index >= 0 && index < shape->GetOutlinePointCount();
    if (valid) {
        // The passed coordinates count only for an invalid index; a valid one is read from the
        // object, which lets callers pass 0, 0.
        const POINT point = m_object->GetHandlePoint(index);
        x = point.x;
        y = point.y;
    }
    m_point = index;
    m_x = x;
    m_y = y;
    // The comparison has to come before the copy below, which would erase the difference. It
    // catches a vertex changed directly on the shape and so enables Apply and Restore.
    if (!m_changed && valid && working) {
        const POINT mine = shape->GetCornerPoint(index);
        const POINT theirs = working->GetCornerPoint(index);
        if (shape->GetOutlinePointCount() != working->GetOutlinePointCount() ||
            mine.x != theirs.x || mine.y != theirs.y)
            m_changed = TRUE;
    }
    if (shape && working)
        working->CopyFrom(*shape);
    Refresh();
}

void CVertexEditor::OnPointEdited(const char* text) {
    int index = 0;
    if (!ReadNumber(text, index) || index < 0 || index >= PointCount())
        return;
    m_point = index;
    const POINT point = m_object->GetHandlePoint(index);
    m_x = point.x;
    m_y = point.y;
    // Insert takes its position from the document's index, so the document must follow the field.
    CQELDoc::SetCurrentVertexIndex(index);
    InvalidateShape();
    Refresh();
}

void CVertexEditor::MoveCurrentCoordinate(const char* text, bool isX) {
    int value = 0;
    if (!ReadNumber(text, value) || m_point < 0 || m_point >= PointCount())
        return;
    (isX ? m_x : m_y) = value;
    // Invalidated before and after the move so that both the old and the new place are redrawn.
    InvalidateShape();
    m_object->MoveHandle(m_point, POINT{m_x, m_y}, 0);
    InvalidateShape();
    m_changed = TRUE;
    m_saved = FALSE;
    // Without this copy the next Extrude would put the vertex back where it was.
    if (CQELGeometry* working = WorkingShape())
        working->CopyFrom(*Shape());
    Refresh();
}

void CVertexEditor::OnXEdited(const char* text) {
    MoveCurrentCoordinate(text, true);
}

void CVertexEditor::OnYEdited(const char* text) {
    MoveCurrentCoordinate(text, false);
}

void CVertexEditor::Insert() {
    if (!Shape())
        return;
    POINT point = m_document.GetCurrentVertexPoint();
    point.x += 4;
    point.y += 4;
    const int index = m_document.InsertVertex(point, CQELDoc::CurrentVertexIndex(), m_object);
    // The working copy takes the new vertex before the extrusion runs from it.
    if (index >= 0)
        SetCurrentVertex(index, 0, 0);
    Extrude();
}

void CVertexEditor::Delete() {
    if (!Shape())
        return;
    const int index = m_document.DeleteCurrentVertex();
    if (index >= 0)
        SetCurrentVertex(index, 0, 0);
}

void CVertexEditor::ToggleOpenEnd() {
    CQELGeometry* shape = Shape();
    if (!shape)
        return;
    m_openEnd = !shape->IsOpen();
    // Both outlines take the flag, since Extrude copies the working one over the shape.
    shape->SetOpen(m_openEnd);
    if (CQELGeometry* working = WorkingShape())
        working->SetOpen(m_openEnd);
    Extrude();
}

// ---- Extrusion ------------------------------------------------------------------------------

void CVertexEditor::StoreModeValues(int mode) {
    if (mode == kScale) {
        m_modeValues[kScale][0] = m_second;
        m_modeValues[kScale][1] = m_second;
    } else {
        m_modeValues[mode][0] = m_first;
        m_modeValues[mode][1] = m_second;
    }
}

void CVertexEditor::LoadModeValues(int mode) {
    if (mode == kScale) {
        m_second = m_modeValues[kScale][1];
    } else {
        m_first = m_modeValues[mode][0];
        m_second = m_modeValues[mode][1];
    }
}

// In Rotate, the mode at opening, this gives 120, 120 and no copies; in Move, 120 and 0. The zero
// in m_first lasts only in Scale, as loading another mode overwrites it.
void CVertexEditor::ResetExtrusion() {
    for (auto& pair : m_modeValues)
        pair[0] = pair[1] = kResetValue;
    m_first = 0;
    m_copies = 0;
    m_modeValues[kMove][1] = 0;
    LoadModeValues(m_mode);
}

void CVertexEditor::SelectExtrudeMode(int mode) {
    if (mode < kMove || mode > kRotate)
        return;
    if (mode != m_mode) {
        // The values on show belong to the old mode and must be stored before m_mode changes.
        StoreModeValues(m_mode);
        m_mode = mode;
        LoadModeValues(mode);
    }
    Extrude();
}

void CVertexEditor::MoveFirstSlider(int position) {
    if (m_mode != kMove) {
        // Scale and Rotate move both values together.
        m_second = std::clamp(m_second + (position - m_first), GetSliderMin(), GetSliderMax());
    }
    // Set last, since the step above is measured from the old position: in Scale, moving from 20
    // to 50 with the second value at 490 gives 520, clamped to 500.
    m_first = position;
    Extrude();
}

void CVertexEditor::MoveSecondSlider(int position) {
    m_second = position;
    Extrude();
}

void CVertexEditor::MoveCopiesSlider(int position) {
    m_copies = position;
    Extrude();
}

void CVertexEditor::OnFirstValueEdited(const char* text) {
    // An empty field keeps the last value, so clearing it before typing does not extrude with 0.
    if (!text || !*text)
        return;
    m_first = std::atoi(text);
    Extrude();
}

void CVertexEditor::OnSecondValueEdited(const char* text) {
    if (!text || !*text)
        return;
    m_second = std::atoi(text);
    Extrude();
}

void CVertexEditor::OnCopiesEdited(const char* text) {
    if (!text || !*text)
        return;
    m_copies = std::atoi(text);
    Extrude();
}

void CVertexEditor::SetLinear(BOOL linear) {
    m_linear = linear;
    Extrude();
}

void CVertexEditor::Extrude() {
    CQELGeometry* shape = Shape();
    CQELGeometry* working = WorkingShape();
    if (!shape || !working)
        return;
    // The product is taken as long long so that a large typed count cannot overflow int. 300
    // points with 36 copies make 10800 and warn; exactly 10000 do not.
    const long long points = (long long)shape->GetOutlinePointCount() * m_copies;
    if (points > kManyPoints && !m_warned) {
        char text[sizeof kManyPointsText + 16];
        std::snprintf(text, sizeof text, kManyPointsText, int(points));
        GetUserInterface().MessageBox(text, kCaption, MB_OK);
        m_warned = TRUE;
    }
    if (m_copies > 0)
        m_changed = TRUE;
    // Linear passes the full value on; otherwise it is divided by the number of copies. The
    // minimum of 1 prevents a division by zero when there are none.
    const float divisor = m_linear ? 1.0f : float(std::max(m_copies, 1));

    InvalidateShape();
    // Starting over from the working outline keeps successive slider moves from adding up.
    shape->CopyFrom(*working);
    m_object->SetOrigin(double(int(m_workingOriginX)), double(int(m_workingOriginY)));
    m_saved = FALSE;

    const float x = float(m_first);
    const float y = float(m_second);
    switch (m_mode) {
    case kMove:
        m_object->ReplicateGeometry(x / divisor, y / divisor, m_copies);
        break;
    case kScale:
        // With 50 in both values and 5 copies, not linear, both factors are 1 + 50/500 = 1.1.
        if (x > 0)
            m_object->ScaleReplicate(1 + x / (100 * divisor), 1 + y / (100 * divisor), m_copies);
        else
            m_object->ScaleReplicate(-x / (100 * divisor), -y / (100 * divisor), m_copies);
        break;
    default:
        // 120 with 4 copies passes -30 degrees, about -0.5236 radians, or -120 degrees when
        // linear.
        m_object->RotateReplicate(double(float(-(x / divisor) * kRadiansPerDegree)), m_copies);
        break;
    }
    InvalidateShape();
    Refresh();
}

// ---- Apply, Restore and closing --------------------------------------------------------------

void CVertexEditor::Apply() {
    CQELGeometry* shape = Shape();
    if (!shape)
        return;
    // Builds the result from the current values before it is taken over. It also sets m_saved to
    // FALSE, so the flags below must follow it.
    Extrude();
    WorkingShape()->CopyFrom(*shape);
    m_object->GetOrigin(m_workingOriginX, m_workingOriginY);
    m_restore->CopyFrom(*shape);
    m_first = 0;
    // With no copies left, the next Extrude shows the applied outline instead of repeating the
    // extrusion on it.
    m_copies = 0;
    m_saved = TRUE;
    m_changed = FALSE;
    m_document.SetModifiedFlag(TRUE);
    Refresh();
}

void CVertexEditor::Restore() {
    CQELGeometry* shape = Shape();
    if (!shape)
        return;
    InvalidateShape();
    shape->CopyFrom(*m_restore);
    WorkingShape()->CopyFrom(*m_restore);
    m_object->SetOrigin(m_workingOriginX, m_workingOriginY);
    ResetExtrusion();
    // Rereads the vertex from the restored outline; if that outline lacks the index, the old
    // coordinates stay.
    SetCurrentVertex(m_point, m_x, m_y);
    m_warned = FALSE;
    m_saved = TRUE;
    m_changed = FALSE;
    InvalidateShape();
    Refresh();
}

void CVertexEditor::Close() {
    Apply();
}

void CVertexEditor::AskSaveChanges() {
    if (m_saved || !Shape())
        return;
    // The edits are already in the live shape, so a No has to restore it. Both answers leave
    // m_saved TRUE, and the destructor then does not ask again.
    if (GetUserInterface().MessageBox(kSaveQuestion, kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
        Apply();
    else
        Restore();
}

void CVertexEditor::OnCloseCommand() {
    AskSaveChanges();
}
