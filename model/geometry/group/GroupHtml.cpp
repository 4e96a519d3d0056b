// The group in HTML pages: its members one after the other, each form's
// controls inside one form element, or the whole group as one picture when
// the renderer draws the group object.
#include "model/geometry/group/Group.h"

#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishPath.h"
#include "model/output/PublishServices.h"
#include "model/output/TextEscapers.h"
#include "model/page/QELScene.h"

namespace {

// The kind of file of a group's picture, which selects its sub-folder.
constexpr DWORD kOutputKindGroupPicture = CQELGeometry::kKindGroup;

bool IsFormControl(const CQELObject* member) {
    const CQELGeometry* geometry = member ? member->GetGeometry() : nullptr;
    return geometry && geometry->GetKind() == CQELGeometry::kKindForm;
}

int FormIdOf(const CQELObject* member) {
    const CQELGeometry* geometry = member ? member->GetGeometry() : nullptr;
    return geometry ? geometry->GetFormId() : 0;
}

bool IsFormHolder(const CQELObject* member) {
    const CQELGeometry* geometry = member ? member->GetGeometry() : nullptr;
    return geometry && geometry->GetFormType() == CQELGroup::kFormHolderSubtype;
}

} // namespace

int CQELGroup::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context)
        return 1;
    const GroupMemberWriters& writers = GetGroupMemberWriters();
    if (args.m_object && args.m_object->NeedsHighRender())
        return writers.writePicture ? writers.writePicture(*this, context, args) : 1;

    m_publishedSizeGiven = 0;
    const int count = GetMemberCount();
    for (int i = 0; i < count && i < GetMemberCount(); ++i) {
        int position = i;
        CQELObject* member = GetNextMember(position);
        if (!member || !member->GetGeometry() || CQELScene::IsPlacedCode(member->GetGeometry()))
            continue;
        if (IsFormControl(member) && !member->IsCssWritten()) {
            if (!WriteFormMembers(context, args, i))
                return 0;
            if (!member->IsCssWritten() && writers.writeHTMLDiv &&
                !writers.writeHTMLDiv(member, context, args.m_value, args.m_rect))
                return 0;
        } else if (!member->IsCssWritten() && writers.writeObjectCSS &&
                   !writers.writeObjectCSS(member, context, args.m_value, args.m_rect)) {
            return 0;
        }
    }
    return 1;
}

int CQELGroup::WriteFormMembers(CPublishContext* context, const CGeometryHTMLArgs& args,
                                int start) {
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (optionWord & kOptionStyleSheetPass)
        return 1;
    const GroupMemberWriters& writers = GetGroupMemberWriters();
    const int count = GetMemberCount();
    for (int i = start < 0 ? 0 : start; i < count; ++i) {
        CQELObject* member = GetMemberObject(i);
        if (!IsFormControl(member) || member->IsCssWritten())
            continue;
        // The first unwritten control opens its form; the others of that
        // form follow it inside the element.
        const int form = FormIdOf(member);
        member->SetCssWritten(1);
        CQELGeometry* holder = writers.findFormHolder ? writers.findFormHolder(form) : nullptr;
        if (holder) {
            const CGeometryHTMLArgs element(nullptr, args.m_rect, 0, 0, "", "", 0, "", nullptr);
            holder->WriteHTML(context, element);
        } else if (!WriteOutput(file, "<form name=\"error in form\">\n")) {
            return 0;
        }
        for (int j = i; j < count; ++j) {
            CQELObject* control = GetMemberObject(j);
            if (holder && control && control->GetGeometry() == holder) {
                // The element's form is open: a member listed before the
                // element opened it, and the element's place must not open
                // it a second time.
                control->SetCssWritten(1);
                continue;
            }
            if (!IsFormControl(control) || FormIdOf(control) != form || IsFormHolder(control))
                continue;
            if (j != i && control->IsCssWritten())
                continue;
            control->SetCssWritten(1);
            if (writers.writeHTMLDiv &&
                !writers.writeHTMLDiv(control, context, args.m_value, args.m_rect))
                return 0;
        }
        if (!WriteOutput(file, "</form>\n\n"))
            return 0;
    }
    return 1;
}

int CQELGroup::WritePicture(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file || (optionWord & kOptionStyleSheetPass))
        return 1;

    // The picture always has the size of the element, so the page script
    // takes the published size.
    SetPublishedSize(args.m_width, args.m_height, 1);
    int height = args.m_height;
    if (m_strokeWidth == 0 || HasStroke())
        ++height;
    CQELObject* object = args.m_object;
    CPublishPath record(object, kOutputKindGroupPicture, 0, outputFolder, nullptr, nullptr);
    const bool pathsMade = MakeImagePaths(record) != FALSE && record.m_fileName[0];
    ImageExportOptions options;
    GetImageSaveOptions(&options);
    // A run with the top bit set writes pages only; the pictures are there.
    const bool exporting = !(outputFlags & kOutputNoPreviewMarks);
    if (exporting && pathsMade && object)
        object->ExportImage(record.m_localPath, options);

    WriteOutputFormat(file, "<img id=\"G%s\" src=\"%s\"", EscapeAttribute(m_name),
                      EscapeAttribute(record.m_relativeAddress));
    WriteOutputFormat(file, " alt=\"%s\"", EscapeAttribute(args.m_altText));
    if (CQELMain::Thread().mobileMarkupSwitch)
        WriteOutputFormat(file, " width=\"%d\" height=\"%d\"", args.m_width, height);
    if (!GetExtraImageAttributes().IsEmpty())
        WriteOutputFormat(file, " %s", GetExtraImageAttributes());
    WriteOutput(file, GetTagEnd());
    if (pathsMade) {
        if (CQELExportProfiles* profile = GetPublishingProfile())
            AddPublishPath(profile, record);
    }
    return 1;
}
