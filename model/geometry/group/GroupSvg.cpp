// The group in SVG pages: its element around the members' own elements.
#include "model/geometry/group/Group.h"

#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"

namespace {

GroupMemberWriters& InstalledMemberWriters() {
    // Built on first use, so the table exists however early an installer runs. Until then its
    // pointers are null.
    static GroupMemberWriters writers;
    return writers;
}

} // namespace

void InstallGroupMemberWriters(const GroupMemberWriters& writers) {
    // The whole table is replaced. To change one writer, copy the current table, alter that entry
    // and install the result, or the others are lost.
    InstalledMemberWriters() = writers;
}

const GroupMemberWriters& GetGroupMemberWriters() {
    return InstalledMemberWriters();
}

int CQELGroup::WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!WriteOutputFormat(file, "<g id=\"G%s\">\n", EscapeXml(m_name).GetString()))
        return 0;
    auto writeMember = GetGroupMemberWriters().writeSVG;
    bool written = true;
    ForEachMember([&](CQELObject* member) {
        // Without an installed writer `written` stays true and the group element comes out empty
        // but closed.
        if (member && writeMember)
            written = writeMember(member, context, args.m_value) != 0;
        return written;
    });
    // A failed member ends the output here, with the group element still open in the file.
    if (!written)
        return 0;
    return WriteOutput(file, "</g>\n") ? 1 : 0;
}
