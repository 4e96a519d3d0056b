/*
 * Puts a page's object list into flow order by sorting temporary entries rather than the list
 * itself. SortIntoReadingOrder takes each object's rectangle once from GetReadingOrderRect, sorts
 * on the stored values and then writes the pointers back. The global image option is changed only
 * while the rectangles are taken, and its scope ends before the sort begins.
 */
#include "model/page/ReadingOrder.h"

#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

#include <algorithm>
#include <vector>

namespace {

// Zero width or height counts as empty, as does an inverted rectangle: left 10 with right 10 is
// empty.
bool IsEmptyRect(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Clears the image option while bounds are taken and puts it back after.
class ImageOptionCleared {
public:
    ImageOptionCleared() : m_saved(CQELMain::TestGlobalFlags(kGlobalImageOption)) {
        CQELMain::SetGlobalFlags(0, kGlobalImageOption);
    }
    ~ImageOptionCleared() { CQELMain::SetGlobalFlags(m_saved, kGlobalImageOption); }
    // A copy would restore the option a second time from its own destructor.
    ImageOptionCleared(const ImageOptionCleared&) = delete;
    ImageOptionCleared& operator=(const ImageOptionCleared&) = delete;

private:
    DWORD m_saved;
};

} // namespace

RECT GetReadingOrderRect(const CQELObject* object) {
    if (!object)
        return RECT{0, 0, 0, 0};
    const CQELGeometry* geometry = object->GetGeometry();
    if ((geometry && geometry->IsGroupOpen()) || !object->IsDrawn())
        return RECT{0, 0, 0, 0};
    return object->GetBoundRect(CQELObject::kAllTransformBits);
}

void SortIntoReadingOrder(CPtrArray& list) {
    // Below three slots at most one object follows slot 0, so there is nothing to reorder.
    if (list.GetSize() < 3 || CQELMain::IsAltPositionMode())
        return;
    struct Entry {
        void* object;
        bool isDefault;
        bool empty;
        RECT rect;
    };
    const CQELObject* defaultObject = CQELObject::Registry().GetAt(0);
    std::vector<Entry> entries;
    entries.reserve(size_t(list.GetSize()));
    {
        const ImageOptionCleared cleared;
        for (int i = 1; i < list.GetSize(); ++i) {
            const auto* object = static_cast<const CQELObject*>(list[i]);
            const RECT rect = GetReadingOrderRect(object);
            // A null slot is never the default object, even if the registry gives null; its empty
            // rectangle places it among the empties.
            entries.push_back(
                {list[i], object && object == defaultObject, IsEmptyRect(rect), rect});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.isDefault != b.isDefault)
            return a.isDefault;
        // Two empty entries compare as equal, so the stable sort keeps their list order.
        if (a.empty || b.empty)
            return a.empty && !b.empty;
        // Tops are compared exactly: top 10, left 50 goes before top 11, left 0.
        if (a.rect.top != b.rect.top)
            return a.rect.top < b.rect.top;
        return a.rect.left < b.rect.left;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        list[int(i) + 1] = entries[i].object;
}
