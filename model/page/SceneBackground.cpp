// The page background: taken from a shading and given to one (the
// background editor works on a shading), and the background colour.
#include "model/page/QELScene.h"

#include "model/components/QELAttribute.h"
#include "model/core/ColorHelpers.h"

#include <algorithm>

namespace {

// The shading's no-repeat bits are the page's tiling bits.
constexpr DWORD kTilingBits = CQELAttribute::kFlagNoRepeatX | CQELAttribute::kFlagNoRepeatY;
constexpr COLORREF kColourBits = 0xFFFFFF;

} // namespace

int CQELScene::SetBackgroundFromShading(const CQELAttribute* shading) {
    m_backgroundKind = shading->GetKind();
    m_backgroundImage = shading->GetImage();
    // A shading of one stop gives its first stop twice.
    const int second = shading->GetStopCount() <= 1 ? 0 : 1;
    if (m_gradientPoints.GetSize() < 2)
        m_gradientPoints.SetSize(2);
    if (m_gradientColors.GetSize() < 2)
        m_gradientColors.SetSize(2);
    m_gradientPoints[0] = shading->GetPoint(0);
    m_gradientPoints[1] = shading->GetPoint(second);
    m_gradientColors[0] = shading->GetColor(0) & kColourBits;
    m_gradientColors[1] = shading->GetColor(second) & kColourBits;
    m_tilingFlags = shading->GetFlags() & kTilingBits;
    return 1;
}

int CQELScene::GetBackgroundAsShading(CQELAttribute* shading) const {
    shading->SetKind(m_backgroundKind);
    shading->SetImage(m_backgroundImage);
    shading->SetFlags((shading->GetFlags() & ~kTilingBits) | (m_tilingFlags & kTilingBits));
    const int stops = shading->GetStopCount();
    // Without gradient entries of its own the page's entry 0 stands for
    // entry 1 as well.
    const INT_PTR second = m_gradientCount <= 0 ? 0 : 1;
    // A page loaded with no gradient entries at all has nothing to give.
    const INT_PTR entries = std::min(m_gradientPoints.GetSize(), m_gradientColors.GetSize());
    if (stops >= 1 && entries > 0) {
        shading->SetPoint(0, m_gradientPoints.GetAt(0));
        shading->SetColor(0, m_gradientColors.GetAt(0));
    }
    if (stops >= 2 && entries > second) {
        shading->SetPoint(1, m_gradientPoints.GetAt(second));
        shading->SetColor(1, m_gradientColors.GetAt(second));
    }
    return 1;
}

void CQELScene::GetBackgroundColor(BYTE colour[3]) const {
    PackColorRef3(colour, m_gradientColors.GetSize() > 0 ? m_gradientColors.GetAt(0) : 0);
}
