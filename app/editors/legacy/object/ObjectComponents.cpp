/*
 * Keeps the component lists, the object list and the image switches in step with the sheet's
 * working copy. Fill loads the lists from the registries, Refresh then selects the entries that
 * match the copy, and choosing a component, a copy option or a unique-image box writes into the
 * copy and marks the sheet modified. Lists and registries are matched by name rather than by
 * index, and entry 0 of a filled list stands for none. Choosing another object goes through the
 * sheet, which holds the current object and the copy.
 */
#include "app/editors/legacy/object/ObjectComponents.h"

#include "app/editors/legacy/LegacyDrawing.h"
#include "app/editors/legacy/object/ObjectSheet.h"
#include "document/QELDoc.h"
#include "imaging/QELDib.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr const char* kNoGeometryType = "    ";

// FillList finds its row in kKinds by the enumeration value, and m_lists is built from the same
// rows and indexed the same way. The rows must therefore stay in the enumeration's order, or a
// list would get another kind's text and control.
struct ComponentKindRecord {
    ObjectComponentKind kind;
    int id;
    const char* none;
};
// In the order the page fills them.
constexpr ComponentKindRecord kKinds[] = {
    {ObjectComponentKind::kGeometry, kIdComponentsGeometry, "[no geometry]"},
    {ObjectComponentKind::kShading, kIdComponentsShading, "[no shading]"},
    {ObjectComponentKind::kSound, kIdComponentsSound, "[no sound]"},
    {ObjectComponentKind::kAction, kIdComponentsAction, "[no action]"},
    {ObjectComponentKind::kBehaviour, kIdComponentsBehaviour, "[no behavior]"},
};

// Null slots are skipped, so an entry can stand at a lower position than its component has in the
// registry. With slot 2 empty, the component in slot 3 becomes the second name added. An entry's
// index must not be used as a registry index.
template <class Component> void AddNames(std::vector<CString>& entries) {
    for (int i = 1; i < Component::GetCount(); ++i)
        if (const Component* component = Component::GetAt(i))
            entries.emplace_back(component->GetName());
}

// The component's name in the working copy, null without one.
const char* ComponentName(const CQELObject& copy, ObjectComponentKind kind) {
    switch (kind) {
    case ObjectComponentKind::kGeometry:
        return copy.GetGeometry() ? copy.GetGeometry()->GetName() : nullptr;
    case ObjectComponentKind::kShading:
        return copy.GetAttribute() ? copy.GetAttribute()->GetName() : nullptr;
    case ObjectComponentKind::kSound:
        return copy.GetSound() ? copy.GetSound()->GetName() : nullptr;
    case ObjectComponentKind::kAction:
        return copy.GetAction() ? copy.GetAction()->GetName() : nullptr;
    case ObjectComponentKind::kBehaviour:
        return copy.GetEvent() ? copy.GetEvent()->GetName() : nullptr;
    }
    return nullptr;
}

// The registry's own element 0 stands for no component.
template <class Component> Component* Found(const char* name) {
    // An unknown name and the name of element 0 both give null, so ChooseComponent hands the
    // setter null in either case.
    Component* found = Component::FindByName(name);
    return found && found != Component::GetAt(0) ? found : nullptr;
}

// The first match wins when names repeat, and the comparison respects letter case. The result is
// -1 when nothing matches, which callers must keep apart from 0, the entry for none.
int FindExact(const std::vector<CString>& entries, const char* text) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == CString(text))
            return int(i);
    return -1;
}

} // namespace

// The lists start without entries, so ChooseComponent rejects any index until they are filled.
CObjectComponents::CObjectComponents(CObjectSheet& sheet) : m_sheet(sheet) {
    for (const ComponentKindRecord& record : kKinds)
        m_lists.push_back({record.kind, record.id, {}, 0});
}

const ObjectComponentList* CObjectComponents::ListById(int id) const {
    for (const ObjectComponentList& list : m_lists)
        if (list.id == id)
            return &list;
    return nullptr;
}

// Deleted objects leave no gap: with objects 1 to 3 and object 2 deleted, object 3 stands at entry
// 2. That is why ChooseObject looks its object up by name.
void CObjectComponents::FillObjects() {
    m_objects.assign(1, CString(kNoEditedObjectEntry));
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        if (!object || object->IsDeleted())
            continue;
        // A member of a deleted group is gone with it.
        CQELObject* top = object->GetTopGroupObject();
        if (!top || top->IsDeleted())
            continue;
        m_objects.emplace_back(object->GetName());
    }
}

// The selection falls back to entry 0, so a caller that wants the copy's component shown must
// select it again after the refill.
void CObjectComponents::FillList(ObjectComponentList& list) {
    list.entries.assign(1, CString(kKinds[size_t(list.kind)].none));
    switch (list.kind) {
    case ObjectComponentKind::kGeometry:
        AddNames<CQELGeometry>(list.entries);
        break;
    case ObjectComponentKind::kShading:
        AddNames<CQELAttribute>(list.entries);
        break;
    case ObjectComponentKind::kSound:
        AddNames<CQELSound>(list.entries);
        break;
    case ObjectComponentKind::kAction:
        AddNames<CQELAction>(list.entries);
        break;
    case ObjectComponentKind::kBehaviour:
        AddNames<CQELEvent>(list.entries);
        break;
    }
    list.selection = 0;
}

// Component selections are all back at 0 afterwards; a Refresh has to follow before the lists show
// what the copy holds.
void CObjectComponents::Fill() {
    FillObjects();
    for (ObjectComponentList& list : m_lists)
        FillList(list);
}

// Relies on the selections having been reset to 0, as Refresh does, because a list without a match
// is left untouched.
void CObjectComponents::SelectComponentNames() {
    const CQELObject* copy = m_sheet.WorkingCopy();
    if (!copy)
        return;
    for (ObjectComponentList& list : m_lists) {
        const char* name = ComponentName(*copy, list.kind);
        // A name no entry has (renamed elsewhere) keeps the entry for none.
        const int found = name ? FindExact(list.entries, name) : -1;
        if (found >= 0)
            list.selection = found;
    }
    const CQELGeometry* geometry = copy->GetGeometry();
    m_geometryType = geometry ? geometry->GetTypeName() : kNoGeometryType;
}

// Only the object list is read anew here. The component entries stay as Fill or an editor's
// closing left them, so components created in the meantime are not found by this call.
void CObjectComponents::Refresh() {
    for (ObjectComponentList& list : m_lists)
        list.selection = 0;
    m_geometryType = kNoGeometryType;
    FillObjects();
    m_objectSelection = 0;
    m_enabled = false;
    if (m_sheet.WorkingCopy()) {
        const int found = FindExact(m_objects, m_sheet.Name());
        // A match at 0 would be the entry for no object, so the page is enabled only from entry 1
        // on.
        m_enabled = found > 0;
        m_objectSelection = found > 0 ? found : 0;
    }
    if (!m_enabled)
        return;
    m_copyOption = m_sheet.WorkingCopy()->GetPageCopyOption();
    SelectComponentNames();
}

bool CObjectComponents::Ticked(int id) const {
    // The copy holds the object's word from the load on, with the clicks.
    const CQELObject* shown = m_sheet.WorkingCopy() ? m_sheet.WorkingCopy() : m_sheet.Current();
    if (!shown)
        return false;
    // Both bits are stored negated: a word of 0x100 shows the per-page box unticked and the
    // per-object box ticked, and a word of 0 ticks both.
    const DWORD word = shown->GetImageNamingFlags();
    if (id == kIdComponentsUniquePerPage)
        return (word & kNotUniquePerPage) == 0;
    if (id == kIdComponentsUniquePerObject)
        return (word & kNotUniquePerObject) == 0;
    return false;
}

void CObjectComponents::ChooseComponent(int id, int index) {
    CQELObject* copy = m_sheet.WorkingCopy();
    for (ObjectComponentList& list : m_lists) {
        if (list.id != id || index < 0 || index >= int(list.entries.size()))
            continue;
        // The sheet is marked and the selection moved even when there is no copy to write to.
        m_sheet.MarkModified();
        list.selection = index;
        // This points into the entry's own text, so the list must not be refilled before the
        // switch below is done with it.
        const char* name = list.entries[size_t(index)];
        if (!copy)
            return;
        switch (list.kind) {
        case ObjectComponentKind::kGeometry:
            copy->SetGeometry(Found<CQELGeometry>(name));
            // Read back from the copy rather than from the lookup, so the type shown belongs to
            // the geometry the copy now holds, or is blank for none.
            m_geometryType =
                copy->GetGeometry() ? copy->GetGeometry()->GetTypeName() : kNoGeometryType;
            break;
        case ObjectComponentKind::kShading:
            copy->SetAttribute(Found<CQELAttribute>(name));
            break;
        case ObjectComponentKind::kSound:
            copy->SetSound(Found<CQELSound>(name));
            break;
        case ObjectComponentKind::kAction:
            copy->SetAction(Found<CQELAction>(name));
            break;
        case ObjectComponentKind::kBehaviour:
            copy->SetEvent(Found<CQELEvent>(name));
            break;
        }
        return;
    }
}

void CObjectComponents::ChooseObject(int index) {
    if (index < 0 || index >= int(m_objects.size()))
        return;
    // Taking the name by value keeps it usable even if the object list is refilled before the
    // lookup below.
    const CString chosen = m_objects[size_t(index)];
    // Cancel skips the apply but not the switch: the chosen object becomes current either way. The
    // question appears only when something is pending.
    if (m_sheet.IsModified() &&
        AfxMessageBox(kConfirmObjectChanges, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        m_sheet.ApplyToObject();
    // Entry 0 leads to a null object, which tells the sheet that none is chosen.
    CQELObject* object = index > 0 ? FindObjectByName(chosen) : nullptr;
    m_sheet.SetCurrent(object);
}

void CObjectComponents::TypeName(const char* text) {
    m_sheet.MarkModified();
    m_sheet.SetName(text);
}

void CObjectComponents::ChooseCopyOption(int index) {
    CQELObject* copy = m_sheet.WorkingCopy();
    // The option must fit in one byte; a larger index would run into the not-unique bits at 0x100
    // and 0x200, which share this word.
    if (!copy || index < 0 || index > 0xFF)
        return;
    m_copyOption = index;
    copy->SetImageNamingFlags((copy->GetImageNamingFlags() & ~CQELObject::kPageCopyOptionMask) |
                              DWORD(index));
    m_sheet.MarkModified();
}

void CObjectComponents::ToggleUnique(int id) {
    if (id != kIdComponentsUniquePerPage && id != kIdComponentsUniquePerObject)
        return;
    // The tip is requested even without a working copy, when the click changes nothing.
    if (CQELDoc* document = m_sheet.Document())
        document->ShowTipUniqueImages();
    CQELObject* copy = m_sheet.WorkingCopy();
    if (!copy)
        return;
    const DWORD bit = id == kIdComponentsUniquePerPage ? kNotUniquePerPage : kNotUniquePerObject;
    // The box turns over: ticked means the bit is clear.
    const bool nowTicked = !Ticked(id);
    const DWORD word = copy->GetImageNamingFlags();
    // With a word of 0x100 the per-page box is unticked, so a click ticks it and clears the bit,
    // giving 0; the next click sets 0x100 again. Other bits keep their values.
    copy->SetImageNamingFlags(nowTicked ? word & ~bit : word | bit);
    m_sheet.MarkModified();
}

void CObjectComponents::Delete() {
    m_sheet.DeleteCurrentObject(true);
}

void CObjectComponents::GeometryEditorClosed() {
    CQELObject* copy = m_sheet.WorkingCopy();
    if (!copy)
        return;
    // The edited geometry may belong to a group or table whose bounds depend on its members, so
    // these are worked out again. Other enclosing kinds are left alone.
    if (CQELGeometry* group = copy->GetEnclosingGroup())
        if (group->GetKind() == CQELGeometry::kKindGroup ||
            group->GetKind() == CQELGeometry::kKindTable)
            group->RecalcBounds();
    // The editor may have added or renamed geometries, so the entries are rebuilt before the
    // copy's name is looked up.
    ObjectComponentList& list = m_lists[size_t(ObjectComponentKind::kGeometry)];
    FillList(list);
    const char* name = ComponentName(*copy, ObjectComponentKind::kGeometry);
    const int found = name ? FindExact(list.entries, name) : 0;
    // A copy without geometry and a name missing from the list both end at the entry for none.
    list.selection = found >= 0 ? found : 0;
    m_geometryType = copy->GetGeometry() ? copy->GetGeometry()->GetTypeName() : kNoGeometryType;
}

// Works like GeometryEditorClosed, except that a shading has no group bounds or type text to
// renew.
void CObjectComponents::ShadingEditorClosed() {
    CQELObject* copy = m_sheet.WorkingCopy();
    if (!copy)
        return;
    ObjectComponentList& list = m_lists[size_t(ObjectComponentKind::kShading)];
    FillList(list);
    const char* name = ComponentName(*copy, ObjectComponentKind::kShading);
    const int found = name ? FindExact(list.entries, name) : 0;
    list.selection = found >= 0 ? found : 0;
}

// False means that there is no picture at all, because a side is not positive or the raster could
// not be created. A preview with only background and frame still returns true.
bool CObjectComponents::DrawPreview(CQELDib& raster, int width, int height) const {
    const CQELScene* page = m_sheet.Document() ? GetCurrentScene() : nullptr;
    COLORREF background = RGB(255, 255, 255);
    // Without a page the background stays white; a negative background kind gives black whatever
    // the page's colour value is.
    if (page)
        background = page->GetBackgroundKind() < 0 ? RGB(0, 0, 0) : page->GetBackgroundColorValue();
    if (width <= 0 || height <= 0 || !raster.Create(width, height, background))
        return false;
    // The etched edge: a shadow line with a light line inside it.
    const auto frame = [&raster](int inset, int right, int bottom, BYTE shade) {
        for (int x = inset; x <= right; ++x) {
            raster.SetPixelColor(x, inset, shade, shade, shade);
            raster.SetPixelColor(x, bottom, shade, shade, shade);
        }
        for (int y = inset; y <= bottom; ++y) {
            raster.SetPixelColor(inset, y, shade, shade, shade);
            raster.SetPixelColor(right, y, shade, shade, shade);
        }
    };
    // On a 100 by 80 raster the grey frame spans 0 to 98 and 0 to 78, the white one 1 to 99 and 1
    // to 79. White is drawn second and wins where the two cross, for instance at (98, 1).
    frame(0, width - 2, height - 2, 128);
    frame(1, width - 1, height - 1, 255);
    CQELObject* copy = m_sheet.WorkingCopy();
    // Both sides need at least 11 pixels: the inset takes 5 on each side, and 10 or fewer would
    // leave an empty or inverted view.
    if (!copy || m_sheet.Current() == CQELObject::GetAt(0) || width <= 2 * kPreviewInset ||
        height <= 2 * kPreviewInset || !copy->GetGeometry())
        return true;
    const RECT view{kPreviewInset, kPreviewInset, width - kPreviewInset, height - kPreviewInset};
    DrawLegacyFitted(*copy, raster, copy->GetBoundRect(), view);
    return true;
}
