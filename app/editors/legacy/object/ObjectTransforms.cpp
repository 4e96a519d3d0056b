/*
 * Holds the transform as the page shows it and writes edits from there to the working copy.
 * Loading rounds position, scale and angles into m_values, with angles in degrees; writing
 * converts angles to radians and the position to view units. A spin or a reset sends the whole
 * transform through WriteTransform, while a typed number or a mirror calls just the setter it
 * concerns. The lock stops spins, mirroring, flipping and resetting, and the aspect switch lives
 * only in m_values.
 */
#include "app/editors/legacy/object/ObjectTransforms.h"

#include "app/editors/legacy/object/ObjectSheet.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

constexpr DWORD kHorizontalRelative = 0x1;
constexpr DWORD kVerticalRelative = 0x2;
constexpr DWORD kNoCssPositioning = 0x4;
constexpr double kScaleStep = 0.01;

// A box's number: nullopt-like `ok` false for an empty text or one the
// field cannot hold.
bool ReadNumber(const char* text, double& value) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    // Text after the number is ignored, so "12px" reads as 12. On failure `value` keeps what the
    // caller put there.
    const double read = std::strtod(text, &end);
    if (end == text || errno == ERANGE || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

// Document units to the view's, the units the position setter takes.
void ToView(double& x, double& y) {
    // Scale first, then offset: with a scale of 2 and an offset of 10, x = 5 becomes 20. Show
    // reads the position in document units, so each write of it has to pass through here.
    const auto& thread = CQELMain::Thread();
    x = x * thread.viewScaleX + thread.viewOffsetX;
    y = y * thread.viewScaleY + thread.viewOffsetY;
}

} // namespace

double RoundedPosition(double value) {
    // Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
    return std::floor(value + 0.5);
}

double RoundedScale(double value) {
    // 1.234 becomes 123.4, then 123.9 with the half added, is cut to 123 and comes back as 1.23.
    return std::floor(value * 100 + 0.5) / 100;
}

double ShownDegrees(double radians) {
    // A quarter turn, about 1.5708 radians, comes to slightly more than 90 and is shown as 90.
    // Writing back uses kRadiansPerDegree, which is not the exact inverse of this factor.
    return std::floor(radians * kShownDegreesPerRadian + 0.5);
}

CQELObject* CObjectTransforms::Copy() const {
    return m_sheet.WorkingCopy();
}

void CObjectTransforms::Show() {
    const CQELObject* copy = Copy();
    // The copy does not store the aspect switch, so it is carried over the reset; otherwise each
    // refresh of the page would turn it off.
    const bool aspect = m_values.aspect;
    m_values = TransformValues{};
    m_values.aspect = aspect;
    if (!copy)
        return;
    double x = 0, y = 0;
    copy->GetPosition(x, y);
    m_values.x = RoundedPosition(x);
    m_values.y = RoundedPosition(y);
    copy->GetScale(x, y);
    m_values.scaleX = RoundedScale(x);
    m_values.scaleY = RoundedScale(y);
    copy->GetSkew(x, y);
    m_values.skewX = ShownDegrees(x);
    m_values.skewY = ShownDegrees(y);
    m_values.rotation = ShownDegrees(copy->GetRotation());
    // Unlike the position, the origin is taken unrounded.
    copy->GetOrigin(m_values.originX, m_values.originY);
    const DWORD flags = copy->GetPlacementFlags();
    m_values.horizontalRelative = (flags & kHorizontalRelative) ? 1 : 0;
    m_values.verticalRelative = (flags & kVerticalRelative) ? 1 : 0;
    // An object in the flow shows the box ticked even when its own placement bit is clear.
    m_values.noCss = copy->IsInFlow() || (flags & kNoCssPositioning) != 0;
    m_values.locked = copy->GetLock() != 0;
}

TransformEnabling CObjectTransforms::Enabling() const {
    TransformEnabling enabling;
    const CQELObject* copy = Copy();
    // Locked or without a copy, the answer keeps its defaults, with everything disabled.
    if (m_values.locked || !copy)
        return enabling;
    enabling.edits = true;
    enabling.position = true;
    enabling.scaling = copy->GetRenderMode() != 0;
    enabling.skew = copy->CanSkew() != 0;
    enabling.rotation = copy->CanRotate() != 0;
    return enabling;
}

void CObjectTransforms::WriteTransform() {
    CQELObject* copy = Copy();
    if (!copy)
        return;
    // Each field is written, not just the one that changed, and at its shown rounding: a scale
    // loaded from 1.234 as 1.23 goes back as 1.23 when the position is spun.
    double x = m_values.x, y = m_values.y;
    ToView(x, y);
    copy->SetViewPosition(x, y);
    copy->SetScale(m_values.scaleX, m_values.scaleY);
    copy->SetSkew(m_values.skewX * kRadiansPerDegree, m_values.skewY * kRadiansPerDegree);
    copy->SetRotation(m_values.rotation * kRadiansPerDegree);
    copy->SetOrigin(m_values.originX, m_values.originY);
    // Read back so that m_values holds the origin the copy reports, whatever its setter made of
    // the numbers.
    copy->GetOrigin(m_values.originX, m_values.originY);
    m_sheet.MarkModified();
}

void CObjectTransforms::Spin(TransformField field, int direction) {
    // Any direction but +1 or -1 is refused, so one call moves a field by exactly one unit, or by
    // 0.01 for a scale.
    if (m_values.locked || !Copy() || (direction != 1 && direction != -1))
        return;
    const double step = double(direction);
    switch (field) {
    case TransformField::kPositionX:
        m_values.x += step;
        break;
    case TransformField::kPositionY:
        m_values.y += step;
        break;
    case TransformField::kSkewX:
        m_values.skewX += step;
        break;
    case TransformField::kSkewY:
        m_values.skewY += step;
        break;
    case TransformField::kRotation:
        m_values.rotation += step;
        break;
    case TransformField::kOriginX:
        m_values.originX += step;
        break;
    case TransformField::kOriginY:
        m_values.originY += step;
        break;
    case TransformField::kScaleX:
        // Hundredths kept exact: 0.01 down gives 0, not a rounding error.
        m_values.scaleX = RoundedScale(m_values.scaleX + step * kScaleStep);
        // With aspect on, the other scale takes this one's value; a previous difference between
        // the two is lost and not kept as a ratio.
        if (m_values.aspect)
            m_values.scaleY = m_values.scaleX;
        break;
    case TransformField::kScaleY:
        m_values.scaleY = RoundedScale(m_values.scaleY + step * kScaleStep);
        if (m_values.aspect)
            m_values.scaleX = m_values.scaleY;
        break;
    }
    WriteTransform();
}

void CObjectTransforms::Type(TransformField field, const char* text) {
    CQELObject* copy = Copy();
    if (!copy)
        return;
    double value = 0;
    // Unreadable text is not an error here: each case decides whether it means 0 or leaves the
    // field alone. The cases that leave it alone return at once, which also skips marking the
    // sheet modified.
    const bool read = ReadNumber(text, value);
    switch (field) {
    case TransformField::kPositionX:
    case TransformField::kPositionY: {
        (field == TransformField::kPositionX ? m_values.x : m_values.y) = read ? value : 0;
        double x = m_values.x, y = m_values.y;
        ToView(x, y);
        copy->SetViewPosition(x, y);
        break;
    }
    case TransformField::kScaleX:
    case TransformField::kScaleY:
        if (!read)
            return;
        (field == TransformField::kScaleX ? m_values.scaleX : m_values.scaleY) = value;
        if (m_values.aspect)
            m_values.scaleX = m_values.scaleY = value;
        // Typed scales are kept unrounded: 1.234 goes to the copy as it is, and the next spin up
        // makes it 1.24.
        copy->SetScale(m_values.scaleX, m_values.scaleY);
        break;
    case TransformField::kSkewX:
    case TransformField::kSkewY:
        if (!read)
            return;
        (field == TransformField::kSkewX ? m_values.skewX : m_values.skewY) = value;
        copy->SetSkew(m_values.skewX * kRadiansPerDegree, m_values.skewY * kRadiansPerDegree);
        break;
    case TransformField::kOriginX:
    case TransformField::kOriginY:
        (field == TransformField::kOriginX ? m_values.originX : m_values.originY) =
            read ? value : 0;
        copy->SetOrigin(m_values.originX, m_values.originY);
        copy->GetOrigin(m_values.originX, m_values.originY);
        break;
    case TransformField::kRotation:
        if (!read)
            return;
        m_values.rotation = value;
        copy->SetRotation(value * kRadiansPerDegree);
        break;
    }
    m_sheet.MarkModified();
}

void CObjectTransforms::SetPlacementBit(DWORD bit, bool on) {
    if (CQELObject* copy = Copy()) {
        // The three placement switches share one word, so it is read again and one bit changed,
        // leaving the others as they are.
        const DWORD flags = copy->GetPlacementFlags();
        copy->SetPlacementFlags(on ? flags | bit : flags & ~bit);
    }
    m_sheet.MarkModified();
}

void CObjectTransforms::ChooseHorizontal(int relative) {
    m_values.horizontalRelative = relative ? 1 : 0;
    SetPlacementBit(kHorizontalRelative, relative != 0);
}

void CObjectTransforms::ChooseVertical(int relative) {
    m_values.verticalRelative = relative ? 1 : 0;
    SetPlacementBit(kVerticalRelative, relative != 0);
}

void CObjectTransforms::ToggleNoCss() {
    m_values.noCss = !m_values.noCss;
    SetPlacementBit(kNoCssPositioning, m_values.noCss);
}

void CObjectTransforms::ToggleAspect() {
    m_values.aspect = !m_values.aspect;
    // Switching aspect off touches neither the copy nor the modified mark. Switching it on makes
    // the horizontal scale win: 2 by 3 becomes 2 by 2.
    if (!m_values.aspect)
        return;
    m_values.scaleY = m_values.scaleX;
    if (CQELObject* copy = Copy())
        copy->SetScale(m_values.scaleX, m_values.scaleY);
    m_sheet.MarkModified();
}

void CObjectTransforms::Mirror() {
    if (m_values.locked)
        return;
    // Aspect has to go off, since the two scales now differ in sign: 1.5 by 1.5 becomes -1.5 by
    // 1.5, and with aspect on the next scale edit would make them equal again.
    m_values.aspect = false;
    m_values.scaleX = -m_values.scaleX;
    if (CQELObject* copy = Copy())
        copy->SetScale(m_values.scaleX, m_values.scaleY);
    m_sheet.MarkModified();
}

void CObjectTransforms::Flip() {
    if (m_values.locked)
        return;
    // Off for the same reason as in Mirror, here with the vertical scale negated.
    m_values.aspect = false;
    m_values.scaleY = -m_values.scaleY;
    if (CQELObject* copy = Copy())
        copy->SetScale(m_values.scaleX, m_values.scaleY);
    m_sheet.MarkModified();
}

void CObjectTransforms::Reset() {
    if (m_values.locked)
        return;
    m_values.x = m_values.y = 0;
    m_values.originX = m_values.originY = 0;
    m_values.rotation = 0;
    m_values.scaleX = m_values.scaleY = 1;
    m_values.skewX = m_values.skewY = 0;
    m_values.aspect = false;
    // The values are all set before this single write, which also marks the sheet modified.
    WriteTransform();
    CQELMain::ResetTransform();
}

void CObjectTransforms::ToggleLock() {
    // Does not test the lock as the other edits do, since this is the call that releases it.
    m_values.locked = !m_values.locked;
    if (CQELObject* copy = Copy())
        copy->SetLock(m_values.locked ? 1 : 0);
    m_sheet.MarkModified();
}
