/*
 * Stores upload records in a map keyed by remote path, which refuses duplicates and yields sorted
 * copies.
 */
#include "publish/SinkUploadList.h"

bool CUploadList::Insert(const CTransmit& item) {
    return m_items.emplace(item.remotePath, item).second;
}

std::vector<CTransmit> CUploadList::Items() const {
    std::vector<CTransmit> items;
    items.reserve(m_items.size());
    for (const auto& entry : m_items)
        items.push_back(entry.second);
    return items;
}
