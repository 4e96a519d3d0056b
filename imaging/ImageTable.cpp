/*
 * Keeps the registered images in one fixed array, filled without gaps from 0 to count - 1, where
 * an image's position is its registry index. Lookups, appends and removals take a recursive mutex,
 * so a caller can keep Hold across several of them without blocking itself. Deleting an image is
 * expected to take it out of the table, which DeleteAllImages relies on but also checks.
 */
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "imaging/ImageTableSlots.h"

namespace {

constexpr int kSlotCount = CImage::kTableCapacity + CImage::kTemporaryExtra;

// The table holds no default element: position 0 is the first picture.
struct Table {
    CImage* images[kSlotCount] = {};
    int count = 0;
};

Table& TheTable() {
    static Table table;
    return table;
}

std::recursive_mutex& TableMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

namespace ImageTableSlots {

std::unique_lock<std::recursive_mutex> Hold() {
    return std::unique_lock<std::recursive_mutex>(TableMutex());
}

bool HasRoom(bool temporary) {
    const auto hold = Hold();
    int limit = CImage::kTableCapacity + (temporary ? CImage::kTemporaryExtra : 0);
    return TheTable().count < limit;
}

int Append(CImage* image) {
    const auto hold = Hold();
    Table& table = TheTable();
    int index = table.count;
    // There is no bounds check here: the caller must have had a yes from HasRoom under the same
    // Hold.
    table.images[index] = image;
    ++table.count;
    return index;
}

void Remove(int index) {
    const auto hold = Hold();
    Table& table = TheTable();
    if (index < 0 || index >= table.count)
        return;
    // Lowered first so that reading j + 1 stops at the old last place. Removing 1 of 4 moves 2 to
    // 1 and 3 to 2, then empties slot 3.
    --table.count;
    for (int j = index; j < table.count; ++j) {
        table.images[j] = table.images[j + 1];
        table.images[j]->SetRegistryIndex(j);
    }
    table.images[table.count] = nullptr;
}

} // namespace ImageTableSlots

CImage* CImage::GetAt(int index) {
    const auto hold = ImageTableSlots::Hold();
    const Table& table = TheTable();
    if (index < 0 || index >= table.count)
        return nullptr;
    return table.images[index];
}

int CImage::GetCount() {
    const auto hold = ImageTableSlots::Hold();
    return TheTable().count;
}

void DeleteAllImages() {
    Table& table = TheTable();
    // From the last place down, so that no image has to move.
    while (table.count > 0) {
        const int before = table.count;
        delete table.images[before - 1];
        // An image that did not remove itself is dropped here, otherwise the loop would delete it
        // again.
        if (table.count == before)
            table.images[--table.count] = nullptr;
    }
}

void ClearImageUseFlags() {
    for (int i = 0; i < CImage::GetCount(); ++i)
        CImage::GetAt(i)->SetPublishedMark(0);
}

int ReleaseAllImagePixels() {
    int released = 0;
    for (int i = 0; i < CImage::GetCount(); ++i)
        if (CImage::GetAt(i)->ReleasePixels())
            ++released;
    return released;
}

// The project reset deletes every image; images have no name counters.
void CImage::InstallModelHooks() {
    CQELMain::InstallDeleteAll(kRegistryImages, &DeleteAllImages);
}
