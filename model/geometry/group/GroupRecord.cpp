// The group's record after the base geometry record: the member count twice
// and each member's object index. The indices are kept as they are read and
// become objects once the project's objects exist (ResolveMemberRefs).
#include "model/geometry/group/Group.h"

#include "model/core/ProjectFormat.h"
#include "model/core/RecordIO.h"
#include "model/object/QELObject.h"
#include "platform/base/CArchive.h"

namespace {

constexpr int kBaseRecordFailed = 1;

} // namespace

int CQELGroup::Write(CArchive& archive, int version) {
    if (CQELGeometry::Write(archive, version) != 0)
        return kBaseRecordFailed;
    ResolveMemberRefs();
    const int32_t count = int32_t(m_members.size());
    archive << count << count;
    for (const CQELObject* member : m_members)
        archive << int32_t(GetObjectIndex(member));
    return 0;
}

int CQELGroup::Read(CArchive& archive, int version) {
    if (CQELGeometry::Read(archive, version) != 0)
        return kBaseRecordFailed;
    ReadInt(archive); // the first copy of the count; the second one sizes the list
    const int32_t count = ReadInt(archive);
    if (count < 0 || ULONGLONG(count) > archive.GetBytesLeft() / sizeof(int32_t))
        return kResultReadFailure;
    m_members.clear();
    m_storedIndices.clear();
    m_storedIndices.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = ReadInt(archive);
        // Index 0 is no object, and nothing is stored below it.
        if (index > 0)
            m_storedIndices.push_back(index);
    }
    m_membersAreIndices = 1;
    return 0;
}

int CQELGroup::WriteRecord(CArchive& archive, int version, DWORD) {
    return Write(archive, version);
}

int CQELGroup::ReadRecord(CArchive& archive, int version, DWORD) {
    return Read(archive, version);
}
