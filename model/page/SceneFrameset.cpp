// The frameset record of a page: its reset and its copy. Nothing stores the
// record; a copied page shows the same frame pages.
#include "model/page/QELScene.h"

void CQELScene::ResetFrameset() {
    m_frameset.framesetWord = 0;
    m_frameset.frameCount = 0;
    m_frameset.columnCount = 0;
    m_frameset.borderWidth = SceneFrameset::kDefaultBorderWidth;
    m_frameset.borderColor = SceneFrameset::kDefaultBorderColor;
    m_frameset.framePages.RemoveAll();
    m_frameset.frameNumbers.RemoveAll();
    m_frameset.rowsPerColumn.RemoveAll();
    m_frameset.marginWidths.RemoveAll();
    m_frameset.marginHeights.RemoveAll();
    m_frameset.columnWidths.RemoveAll();
    m_frameset.frameHeights.RemoveAll();
    m_frameset.frameFlags.RemoveAll();
}

namespace {

// Sizes the target to `count` entries and copies as many as the source has.
template <typename Array> void CopyEntries(Array& target, const Array& source, int count) {
    target.SetSize(count > 0 ? count : 0);
    for (INT_PTR i = 0; i < target.GetSize() && i < source.GetSize(); ++i)
        target[i] = source[i];
}

} // namespace

void CQELScene::CopyFramesetFrom(const CQELScene& source) {
    if (&source == this)
        return;
    const SceneFrameset& from = source.m_frameset;
    m_frameset.framesetWord = from.framesetWord;
    m_frameset.frameCount = from.frameCount;
    m_frameset.columnCount = from.columnCount;
    m_frameset.borderWidth = from.borderWidth;
    m_frameset.borderColor = from.borderColor;
    CopyEntries(m_frameset.rowsPerColumn, from.rowsPerColumn, from.columnCount);
    CopyEntries(m_frameset.columnWidths, from.columnWidths, from.columnCount);
    CopyEntries(m_frameset.frameNumbers, from.frameNumbers, from.frameCount);
    CopyEntries(m_frameset.marginWidths, from.marginWidths, from.frameCount);
    CopyEntries(m_frameset.marginHeights, from.marginHeights, from.frameCount);
    CopyEntries(m_frameset.frameHeights, from.frameHeights, from.frameCount);
    CopyEntries(m_frameset.frameFlags, from.frameFlags, from.frameCount);
    CopyEntries(m_frameset.framePages, from.framePages, from.frameCount);
}
