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
#include "model/page/ReadingOrder.h"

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

// The background music as an embedded player with a fallback, its address
// published, relative or a file address as the run asks.
void WriteBackgroundMusic(CPublishContext* context, FILE* file, DWORD outputFlags,
                          const char* musicFile, bool loops) {
    const char* loop = loops ? "true" : "false";
    AddOutputFile(GetPublishingProfile(), musicFile, kOutputKindSound, 0, nullptr, 0);
    char address[MAX_PATH] = {};
    if (outputFlags & kOutputGatherFiles) {
        MakePublishedFileAddress(context, musicFile, address, int(kOutputKindSound), 0);
        WriteOutputFormat(file,
                          "<embed id = backmusic src=\"%s\" autostart=\"true\" width=\"1\" "
                          "height=\"1\" loop=\"%s\"></embed>\n<noembed> <bgsound "
                          "src=\"%s\" loop=%s> </noembed>\n",
                          address, loop, address, loop);
    } else if (outputFlags & kOutputRelativeAddresses) {
        MakeRelativePath(context->GetOutputFolder(), musicFile, address, TRUE, FALSE);
        WriteOutputFormat(file,
                          "<embed id = backmusic  src=\"%s\" autostart=\"true\" "
                          "width=\"1\" height=\"1\" loop=\"%s\"></embed>\n<noembed> "
                          "<bgsound src=\"%s\" loop=%s> </noembed>\n",
                          address, loop, address, loop);
    } else {
        const CString full = BackslashesToSlashes(musicFile);
        WriteOutputFormat(file,
                          "<embed id = backmusic src=\"file://%s\" autostart=\"true\" "
                          "width=\"1\" height=\"1\" loop=\"%s\"></embed>\n<noembed> "
                          "<bgsound src=\"file://%s\" loop=%s> </noembed>\n",
                          full.GetString(), loop, full.GetString(), loop);
    }
}

// One pass of the page's object writer over its list: the objects in order,
// and the forms that gather their controls.
class ObjectPass {
public:
    ObjectPass(CQELScene* page, CPublishContext* context, FILE* file, bool stylePass,
               const CPtrArray& list, int count, const RECT& pageBox)
        : m_page(page), m_context(context), m_file(file), m_stylePass(stylePass), m_list(list),
          m_count(count), m_pageBox(pageBox) {}

    int Count() const { return m_count; }
    CQELObject* At(int i) const { return static_cast<CQELObject*>(m_list[i]); }

    bool Write(CQELObject* object, int position) const {
        object->SetCssWritten(1);
        return object->WriteObjectCSS(m_context, &position, m_pageBox, m_page) != 0;
    }

    // A form geometry's form: the element that opens it, then every table
    // holding its controls and every control of it from `first` on.
    bool WriteForm(CQELObject* object, int first) const {
        const int formId = FormIdOf(object->GetGeometry());
        const CQELGeometry* holder = OpenForm(formId, first);
        if (CQELObject* table = m_page->FindTableHolding(object)) {
            if (!Write(table, first))
                return false;
            object->SetCssWritten(1);
        }
        for (int j = first; j < m_count; ++j) {
            CQELObject* other = At(j);
            CQELGeometry* otherGeometry = other ? other->GetGeometry() : nullptr;
            if (!otherGeometry || other->IsCssWritten() || InGroup(other))
                continue;
            if (IsKind(otherGeometry, CQELGeometry::kKindTable) &&
                CountFormCells(otherGeometry, formId) > 0) {
                if (!Write(other, j))
                    return false;
            } else if (IsFormControl(otherGeometry) && FormIdOf(otherGeometry) == formId &&
                       !IsHolder(otherGeometry)) {
                if (CQELObject* table = m_page->FindTableHolding(other);
                    table && !table->IsCssWritten())
                    if (!Write(table, j))
                        return false;
                if (!other->IsCssWritten()) {
                    other->SetCssWritten(1);
                    if (!other->WriteHTMLDiv(m_context, &j, m_pageBox, m_page))
                        return false;
                }
            } else if (holder && otherGeometry == holder) {
                // A control listed before its element opened the element's
                // form: the element's own place must not open it a second
                // time.
                other->SetCssWritten(1);
            }
        }
        CloseForm();
        return true;
    }

    // A table whose cells hold form controls, inside the form of its first
    // control.
    bool WriteTableForm(CQELObject* table, int position) const {
        const int formId = TableFormId(table->GetGeometry());
        if (formId < 1)
            return true;
        const CQELGeometry* holder = OpenForm(formId, position);
        if (!Write(table, position))
            return false;
        CloseForm();
        // The table opened its element's form: an element listed after it
        // must not open it a second time.
        for (int j = position + 1; holder && j < m_count; ++j) {
            CQELObject* other = At(j);
            if (other && other->GetGeometry() == holder && !InGroup(other))
                other->SetCssWritten(1);
        }
        return true;
    }

private:
    // Answers the form element that opened the form, null for none.
    const CQELGeometry* OpenForm(int formId, int position) const {
        const GroupMemberWriters& writers = GetGroupMemberWriters();
        CQELGeometry* holder = writers.findFormHolder ? writers.findFormHolder(formId) : nullptr;
        if (holder) {
            const CGeometryHTMLArgs args(nullptr, m_pageBox, 0, 0, "", "", position, "", m_page);
            holder->WriteHTML(m_context, args);
        } else {
            WriteOutput(m_file, "<form name=\"error in form\">\n");
        }
        return holder;
    }

    void CloseForm() const {
        if (!m_stylePass)
            WriteOutput(m_file, "</form>\n\n");
    }

    CQELScene* m_page;
    CPublishContext* m_context;
    FILE* m_file;
    bool m_stylePass;
    const CPtrArray& m_list;
    int m_count;
    RECT m_pageBox;
};

} // namespace

int CQELScene::WriteObjects(CPublishContext* context) {
    ClearObjectMarks();
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    const bool stylePass = (optionWord & kOptionStyleSheetPass) != 0;
    if (!file)
        return 1;
    const RECT pageBox = {0, 0, GetTargetWidth(0), GetTargetHeight(0)};

    CPtrArray* list = &m_objects;
    if (!stylePass) {
        if (m_musicOn && m_musicFile && *m_musicFile)
            WriteBackgroundMusic(context, file, outputFlags, m_musicFile, m_musicSettings[2] > 0);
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

    const ObjectPass pass(this, context, file, stylePass, *list,
                          std::min<int>(m_usedCount, int(list->GetSize())), pageBox);
    for (int i = 1; i < pass.Count(); ++i) {
        CQELObject* object = pass.At(i);
        CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (!geometry || geometry->GetKind() == 0)
            continue;
        if (IsPlacedCode(geometry))
            continue;
        // Any form geometry opens its form; a form element opens its own,
        // and is itself never written as an object.
        if (IsKind(geometry, CQELGeometry::kKindForm) && !object->IsCssWritten() &&
            !InGroup(object)) {
            if (!pass.WriteForm(object, i))
                return 0;
            continue;
        }
        if (IsKind(geometry, CQELGeometry::kKindTable) && !object->IsCssWritten() &&
            !InGroup(object) && CountFormCells(geometry, -1) > 0) {
            if (!pass.WriteTableForm(object, i))
                return 0;
            continue;
        }
        if (GetPublishingProfile() && IsPublishCancelled())
            return 0;
        if (InGroup(object) || object->IsCssWritten())
            continue;
        if (!pass.Write(object, i))
            return 0;
    }
    WriteOutput(file, "\n");
    return 1;
}
