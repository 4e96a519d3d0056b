// The group's page-script data: the member array and "initGrp", and the
// member arrays of the group object.
#include "model/geometry/group/Group.h"

#include "model/object/QELObject.h"
#include "model/output/OutputText.h"

int CQELGroup::WriteGeometryInitJS(FILE* file, int, DWORD) {
    const int count = GetMemberCount();
    // Nothing to write counts as success here, while WriteGroupJS returns 0 for an empty group.
    if (count == 0)
        return 1;
    CString line = "var pobj =new  Array(";
    for (int i = 0; i < count; ++i) {
        int position = i;
        const int index = GetObjectIndex(GetNextMember(position));
        line += FormatC(i == 0 ? "%d" : ",%d", index);
        // The break comes after positions 60, 120 and so on, so the first line holds 61 indices
        // and the next ones 60.
        if (i > 0 && i % kIndicesPerScriptLine == 0)
            line += "\n";
    }
    line += ");\n";
    // The shift binds tighter than the bitwise or. With m_open at 1 and a published size given,
    // the word is 0x11 | 0x8 | 0x40 = 0x59.
    const DWORD flags = kScriptGroupFlags | DWORD(m_open) << kScriptOpenShift |
                        (m_publishedSizeGiven ? kScriptOnePicture : 0);
    line +=
        FormatC("initGrp(%-u,%-u,%d,%d,%d,%d,%d,%d,%d,pobj);\n", unsigned(m_index), unsigned(flags),
                m_width, m_height, m_box.left, m_box.top, m_box.right, m_box.bottom, count);
    return WriteOutput(file, line) ? 1 : 0;
}

int CQELGroup::WriteGroupJS(FILE* file, int objectIndex) {
    const int count = GetMemberCount();
    if (count == 0)
        return 0;
    CString line = FormatC(" ob[%-u].gsz=%-u; ", unsigned(objectIndex), unsigned(count));
    line += FormatC("ob[%-u].grp = new Array(", unsigned(objectIndex));
    for (int i = 0; i < count; ++i) {
        int position = i;
        const int index = GetObjectIndex(GetNextMember(position));
        // The last index also closes the array: object 3 with members 4 and 7 ends in "new
        // Array(4,7);".
        line += FormatC(i + 1 < count ? "%d," : "%d);\n", index);
    }
    return WriteOutput(file, line) ? 1 : 0;
}
