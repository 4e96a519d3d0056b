// The body of an HTML page: background music, then the page objects in list
// (or reading) order, with the controls of one form gathered into a single
// form element even when other objects stand between them in the list.
#include "model/core/OutputFlags.h"
#include "model/core/PathHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/page/QELScene.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The form type of a form element.
constexpr int kFormHolderSubtype = 10;
// Global flags asking for objects in reading order.
constexpr DWORD kSortDesktopHtml = 16;
constexpr DWORD kSortOtherTypes = 8;

bool IsKind(const CQELGeometry* geometry, int32_t kind) {
    return geometry && geometry->GetKind() == kind;
}

// Every form geometry but a form element.
bool IsFormControl(const CQELGeometry* geometry) {
    return IsKind(geometry, CQELGeometry::kKindForm) &&
           geometry->GetKindCode() != kFormHolderSubtype;
}

int FormIdOf(const CQELGeometry* geometry) {
    return geometry ? geometry->GetFormId() : 0;
}

bool IsHolder(const CQELGeometry* geometry) {
    return geometry && geometry->GetFormType() == kFormHolderSubtype;
}

// The cells of a table that are controls of the form (all forms for -1).
int CountFormCells(const CQELGeometry* table, int formId) {
    int count = 0;
    table->ForEachMember([&](CQELObject* cell) {
        const CQELGeometry* geometry = cell ? cell->GetGeometry() : nullptr;
        if (IsFormControl(geometry) && (formId == -1 || FormIdOf(geometry) == formId))
            ++count;
    });
    return count;
}

// The form of the first control among a table's cells; 0 without one.
int TableFormId(const CQELGeometry* table) {
    int formId = 0;
    table->ForEachMember([&](CQELObject* cell) {
        const CQELGeometry* geometry = cell ? cell->GetGeometry() : nullptr;
        if (!IsFormControl(geometry))
            return true;
        formId = FormIdOf(geometry);
        return false;
    });
    return formId;
}

bool InGroup(const CQELObject* object) {
    return object->GetEnclosingGroup() != nullptr;
}

// Reading order: objects without a registry index first, objects with an
// empty rectangle before the others, then top to bottom and left to right.
// Slot 0 (the default object) stays first.
void SortIntoReadingOrder(CPtrArray& list) {
    struct Entry {
        void* object;
        bool indexed;
        bool filled;
        RECT rect;
    };
    std::vector<Entry> entries;
    for (int i = 1; i < list.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(list[i]);
        RECT rect = object ? object->GetBoundRect() : RECT{0, 0, 0, 0};
        const bool filled = rect.right > rect.left && rect.bottom > rect.top;
        entries.push_back({list[i], object && object->GetRegistryIndex() != 0, filled, rect});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.indexed != b.indexed)
            return !a.indexed;
        if (a.filled != b.filled)
            return !a.filled;
        if (a.rect.top != b.rect.top)
            return a.rect.top < b.rect.top;
        return a.rect.left < b.rect.left;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        list[int(i) + 1] = entries[i].object;
}

} // namespace

int CQELScene::WriteObjects(CPublishContext* context) {
    ClearObjectMarks();
    if (!context)
        return 1;
    const bool stylePass = (context->GetOptionWord() & kOptionStyleSheetPass) != 0;
    FILE* file = stylePass ? context->GetOutputFile() : context->GetPageFile();
    if (!file)
        return 1;
    const DWORD outputFlags = context->GetOutputFlags();
    const RECT pageBox = {0, 0, GetTargetWidth(0), GetTargetHeight(0)};

    CPtrArray* list = &m_objects;
    if (!stylePass) {
        // Background music.
        if (m_musicOn && m_musicFile && *m_musicFile) {
            const char* loop = m_musicSettings[2] > 0 ? "true" : "false";
            AddOutputFile(GetPublishingProfile(), m_musicFile, kOutputKindSound, 0, nullptr, 0);
            char address[MAX_PATH] = {};
            if (outputFlags & kOutputGatherFiles) {
                MakePublishedFileAddress(context, m_musicFile, address, int(kOutputKindSound), 0);
                WriteOutputFormat(file,
                                  "<embed id = backmusic src=\"%s\" autostart=\"true\" width=\"1\" "
                                  "height=\"1\" loop=\"%s\"></embed>\n<noembed> <bgsound "
                                  "src=\"%s\" loop=%s> </noembed>\n",
                                  address, loop, address, loop);
            } else if (outputFlags & kOutputRelativeAddresses) {
                MakeRelativePath(context->GetOutputFolder(), m_musicFile, address, TRUE, FALSE);
                WriteOutputFormat(file,
                                  "<embed id = backmusic  src=\"%s\" autostart=\"true\" "
                                  "width=\"1\" height=\"1\" loop=\"%s\"></embed>\n<noembed> "
                                  "<bgsound src=\"%s\" loop=%s> </noembed>\n",
                                  address, loop, address, loop);
            } else {
                const CString full = BackslashesToSlashes(m_musicFile);
                WriteOutputFormat(file,
                                  "<embed id = backmusic src=\"file://%s\" autostart=\"true\" "
                                  "width=\"1\" height=\"1\" loop=\"%s\"></embed>\n<noembed> "
                                  "<bgsound src=\"file://%s\" loop=%s> </noembed>\n",
                                  full.GetString(), loop, full.GetString(), loop);
            }
        }
        // Reading order when the project asks for it.
        const int docType = GetDocType(outputFlags);
        if ((TestGlobalFlags(kSortDesktopHtml) && docType == kDocTypeHtml) ||
            (TestGlobalFlags(kSortOtherTypes) &&
             (docType == kDocTypeXhtml || docType == kDocTypeNone))) {
            m_drawSort.RemoveAll();
            for (int i = 0; i < m_usedCount && i < m_objects.GetSize(); ++i)
                m_drawSort.Add(m_objects[i]);
            SortIntoReadingOrder(m_drawSort);
            list = &m_drawSort;
        }
    }

    const int count = std::min<int>(m_usedCount, int(list->GetSize()));
    auto objectAt = [&](int i) { return static_cast<CQELObject*>((*list)[i]); };
    auto writeObject = [&](CQELObject* object, int position) {
        object->SetCssWritten(1);
        return object->WriteObjectCSS(context, &position, pageBox, this);
    };
    // Answers the form element that opened the form, null for none.
    auto openForm = [&](int formId, int position) {
        const GroupMemberWriters& writers = GetGroupMemberWriters();
        CQELGeometry* holder = writers.findFormHolder ? writers.findFormHolder(formId) : nullptr;
        if (holder) {
            const CGeometryHTMLArgs args(nullptr, pageBox, 0, 0, "", "", position, "", this);
            holder->WriteHTML(context, args);
        } else {
            WriteOutput(file, "<form name=\"error in form\">\n");
        }
        return holder;
    };
    auto closeForm = [&] {
        if (!stylePass)
            WriteOutput(file, "</form>\n\n");
    };

    for (int i = 1; i < count; ++i) {
        CQELObject* object = objectAt(i);
        CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (!geometry || geometry->GetKind() == 0)
            continue;
        if (IsPlacedCode(geometry))
            continue;
        // Any form geometry opens its form; a form element opens its own,
        // and is itself never written as an object.
        if (IsKind(geometry, CQELGeometry::kKindForm) && !object->IsCssWritten() &&
            !InGroup(object)) {
            const int formId = FormIdOf(geometry);
            const CQELGeometry* holder = openForm(formId, i);
            if (CQELObject* table = FindTableHolding(object)) {
                if (!writeObject(table, i))
                    return 0;
                object->SetCssWritten(1);
            }
            for (int j = i; j < count; ++j) {
                CQELObject* other = objectAt(j);
                CQELGeometry* otherGeometry = other ? other->GetGeometry() : nullptr;
                if (!otherGeometry || other->IsCssWritten() || InGroup(other))
                    continue;
                if (IsKind(otherGeometry, CQELGeometry::kKindTable) &&
                    CountFormCells(otherGeometry, formId) > 0) {
                    if (!writeObject(other, j))
                        return 0;
                } else if (IsFormControl(otherGeometry) && FormIdOf(otherGeometry) == formId &&
                           !IsHolder(otherGeometry)) {
                    if (CQELObject* table = FindTableHolding(other);
                        table && !table->IsCssWritten())
                        if (!writeObject(table, j))
                            return 0;
                    if (!other->IsCssWritten()) {
                        other->SetCssWritten(1);
                        if (!other->WriteHTMLDiv(context, &j, pageBox, this))
                            return 0;
                    }
                } else if (holder && otherGeometry == holder) {
                    // A control listed before its element opened the
                    // element's form: the element's own place must not open
                    // it a second time.
                    other->SetCssWritten(1);
                }
            }
            closeForm();
            continue;
        }
        if (IsKind(geometry, CQELGeometry::kKindTable) && !object->IsCssWritten() &&
            !InGroup(object) && CountFormCells(geometry, -1) > 0) {
            const int formId = TableFormId(geometry);
            if (formId < 1)
                continue;
            const CQELGeometry* holder = openForm(formId, i);
            if (!writeObject(object, i))
                return 0;
            closeForm();
            // The table opened its element's form: an element listed after
            // it must not open it a second time.
            for (int j = i + 1; holder && j < count; ++j) {
                CQELObject* other = objectAt(j);
                if (other && other->GetGeometry() == holder && !InGroup(other))
                    other->SetCssWritten(1);
            }
            continue;
        }
        if (GetPublishingProfile() && IsPublishCancelled())
            return 0;
        if (InGroup(object) || object->IsCssWritten())
            continue;
        if (!writeObject(object, i))
            return 0;
    }
    WriteOutput(file, "\n");
    return 1;
}
