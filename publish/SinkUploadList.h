// The files an upload run sends: one record per file, kept in ascending
// order of remote path compared without regard to case, and no two records
// whose remote paths differ only in case. The upload engine reads it in
// order and leaves it as it is.
#pragma once

#include "platform/base/CString.h"

#include <map>
#include <vector>

// Upload states of a record.
inline constexpr int kTransmitQueued = 0;
inline constexpr int kTransmitSamePath = 2;
inline constexpr int kTransmitMissing = 3;

struct CTransmit {
    CString localPath;
    CString remotePath;
    int size = 0;
    int reserved = 0;
    int state = kTransmitQueued;
    CString message;
};

class CUploadList {
public:
    // Queues `item` in its place; false, queuing nothing, when a record
    // with the same remote path (without regard to case) is there.
    bool Insert(const CTransmit& item);
    void RemoveAll() { m_items.clear(); }
    bool IsEmpty() const { return m_items.empty(); }
    size_t GetCount() const { return m_items.size(); }
    // The records in upload order.
    std::vector<CTransmit> Items() const;

private:
    struct NoCaseLess {
        bool operator()(const CString& a, const CString& b) const { return a.CompareNoCase(b) < 0; }
    };
    std::map<CString, CTransmit, NoCaseLess> m_items;
};
