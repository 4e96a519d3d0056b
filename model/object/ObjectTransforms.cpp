// Placement of a page object: which transform block is current, the getters
// and setters of that block (with the lock and the attachment chain), the
// layout-block synchronisation, the saved block and the text scales.
#include "model/object/QELObject.h"

#include "model/geometry/QELGeometry.h"
#include "model/object/ObjectBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace {

// Skews smaller than this are stored as none.
constexpr double kSmallestSkew = 0.0001;
constexpr DWORD kTextScaleLowMask = 0xFFFF;
constexpr DWORD kTextScaleHighMask = 0xFFFF0000;
// Group members nest no deeper than this; a deeper chain is a loop.
constexpr int kMaxMemberDepth = 64;

// 8.8 fixed point: the integer part in the high byte (its low 8 bits), the
// fraction in 256ths in the low byte, each truncated.
DWORD EncodeTextScale(double scale) {
    // Converting NaN or an infinity to int is undefined, so such a scale is stored as 0.
    if (!std::isfinite(scale))
        return 0;
    // The clamp keeps the conversion to int in range; the mask below still keeps only 8 bits of
    // the integer part. A scale of 1.75 gives whole 1 and fraction 0.75 * 256 = 192, so the word
    // is 0x01C0.
    double whole = std::trunc(std::clamp(scale, -32768.0, 32767.0));
    int fraction = int((scale - whole) * 256) & 0xFF;
    return DWORD(((int(whole) & 0xFF) << 8) | fraction);
}

// The reverse of EncodeTextScale: 0x01C0 gives 1 + 192 / 256 = 1.75. Both bytes are read as
// unsigned and bits above the low 16 are ignored.
double DecodeTextScale(DWORD word) {
    return double((word >> 8) & 0xFF) + double(word & 0xFF) / 256;
}

// True when text scale A applies, false when B does. Only the mode counts, not IsMobileCurrent, so
// under kLayoutBoth scale A is used whichever block is current.
bool DesktopTextScaleRule() {
    int mode = CQELMain::GetLayoutMode();
    return mode == kLayoutBoth || mode == kLayoutDesktopOnly;
}

// The block keeps the cosine and sine beside the angle, so the three must change together; writing
// rot alone would leave the other two stale. The angle is in radians.
void SetRotationValues(CTransformBlock& block, double angle) {
    block.rot = angle;
    block.cos = std::cos(angle);
    block.sin = std::sin(angle);
}

// Followers, then every enclosing group, after a change of the block.
void UpdateFollower(const CQELObject& object) {
    if (CQELObject* follower = object.GetFollower())
        follower->UpdateAttachedPosition();
}

// Setters call this after they have written the block, because the follower's new position is
// worked out from the values now in it.
void UpdateChain(CQELObject& object) {
    UpdateFollower(object);
    if (object.GetEnclosingGroup())
        object.UpdateParentGroups();
}

// The inverse of the mapping in GetViewPosition: the offset comes off first, then the zoom is
// divided out. With offset 100 and zoom 2, view 300 is document 100. The zoom must not be zero.
double ToDocumentX(double viewX) {
    return (viewX - CQELMain::Thread().viewOffsetX) / CQELMain::Thread().viewScaleX;
}

double ToDocumentY(double viewY) {
    return (viewY - CQELMain::Thread().viewOffsetY) / CQELMain::Thread().viewScaleY;
}

// Links read from a damaged file may loop; no chain is longer than the table.
CQELObject* FindAttachRoot(CQELObject* object) {
    for (int steps = CQELObject::GetCount(); object->GetAttachedTo() && steps > 0; --steps)
        object = object->GetAttachedTo();
    // For links that loop there is no true root, and this is the object at which the count ran
    // out.
    return object;
}

// Members are copied before the object itself. In mobile-only mode the mobile block is the source;
// in the other modes the desktop block is.
void CopyLayoutDeep(CQELObject* object, int depth) {
    if (!object || depth > kMaxMemberDepth)
        return;
    if (CQELGeometry* geometry = object->GetGeometry()) {
        geometry->ForEachMember([&](CQELObject* member) {
            // A group that lists its own owner as a member would otherwise recurse into itself.
            if (member != object)
                CopyLayoutDeep(member, depth + 1);
        });
    }
    if (CQELMain::GetLayoutMode() == kLayoutMobileOnly)
        object->CopyMobileToDesktop();
    else
        object->CopyDesktopToMobile();
}

} // namespace

// ---- Blocks ----------------------------------------------------------------

CTransformBlock& CQELObject::GetLayoutTransform() {
    // The const overload makes the choice and as_const keeps this from calling itself. The address
    // tells which block was chosen; the mobile block must then be fetched again through ForWrite
    // to be changed.
    if (&std::as_const(*this).GetLayoutTransform() == &m_desktopBlock)
        return m_desktopBlock;
    return m_mobileBlock.ForWrite();
}

const CTransformBlock& CQELObject::GetLayoutTransform() const {
    int mode = GetLayoutMode();
    // Only kLayoutBoth asks which layout is current. Desktop-only mode fixes the desktop block,
    // and every remaining mode falls through to the mobile block.
    if (mode == kLayoutBoth)
        return IsMobileCurrent() ? m_mobileBlock.Get() : m_desktopBlock;
    if (mode == kLayoutDesktopOnly)
        return m_desktopBlock;
    return m_mobileBlock.Get();
}

CTransformBlock& CQELObject::GetOtherLayoutTransform() {
    // Picks the opposite of GetLayoutTransform by the same address test, so the two never return
    // the same block.
    if (&std::as_const(*this).GetLayoutTransform() == &m_desktopBlock)
        return m_mobileBlock.ForWrite();
    return m_desktopBlock;
}

// ---- Getters -----------------------------------------------------------------

void CQELObject::GetPosition(double& x, double& y) const {
    const CTransformBlock& block = GetLayoutTransform();
    x = block.pox;
    y = block.poy;
}

void CQELObject::GetViewPosition(double& x, double& y) const {
    const CTransformBlock& block = GetLayoutTransform();
    x = block.pox * Thread().viewScaleX + Thread().viewOffsetX;
    y = block.poy * Thread().viewScaleY + Thread().viewOffsetY;
}

void CQELObject::GetScale(double& x, double& y) const {
    const CTransformBlock& block = GetLayoutTransform();
    x = block.scx;
    y = block.scy;
}

void CQELObject::GetViewScale(double& x, double& y) const {
    const CTransformBlock& block = GetLayoutTransform();
    x = block.scx * Thread().viewScaleX;
    y = block.scy * Thread().viewScaleY;
}

void CQELObject::GetRotation(double& angle) const {
    angle = GetLayoutTransform().rot;
}

double CQELObject::GetRotation() const {
    return GetLayoutTransform().rot;
}

void CQELObject::GetSkew(double& x, double& y) const {
    const CTransformBlock& block = GetLayoutTransform();
    x = block.skx;
    y = block.sky;
}

void CQELObject::GetOrigin(double& x, double& y) const {
    const CTransformBlock& block = GetLayoutTransform();
    x = block.orx;
    y = block.ory;
}

void CQELObject::GetOriginViewPoint(double& x, double& y) const {
    const CTransformBlock& block = GetLayoutTransform();
    // The origin is stored relative to the position, so both are added before the view mapping.
    x = (block.orx + block.pox) * Thread().viewScaleX + Thread().viewOffsetX;
    y = (block.ory + block.poy) * Thread().viewScaleY + Thread().viewOffsetY;
}

POINT CQELObject::GetOriginPoint() const {
    double x;
    double y;
    GetOriginViewPoint(x, y);
    // The conversion cuts towards zero, so 12.9 becomes 12 and -3.7 becomes -3.
    return POINT{LONG(x), LONG(y)};
}

void CQELObject::GetJointPoint(double& x, double& y) const {
    const CTransformBlock& block = GetLayoutTransform();
    // The joint is stored in the object's own coordinates. Pushing the object's transform carries
    // it into view coordinates with the placement applied; the pop must match the push to leave
    // the transform stack as it was.
    PushObjectTransform(block, GetTransformFlags());
    TransformXYToScreenD(block.jtx, block.jty, x, y);
    PopTransform();
}

int CQELObject::GetScaledWidth() const {
    if (!m_geometry)
        return 0;
    // A mirrored object has a negative scale, so the sign is dropped. The result is truncated:
    // width 101 at scale -0.5 gives 50. Without a geometry the size is 0.
    return int(std::fabs(m_geometry->GetWidth() * GetLayoutTransform().scx));
}

int CQELObject::GetScaledHeight() const {
    if (!m_geometry)
        return 0;
    return int(std::fabs(m_geometry->GetHeight() * GetLayoutTransform().scy));
}

// ---- Setters -------------------------------------------------------------------

void CQELObject::SetOrigin(double x, double y) {
    // A locked object ignores the change without reporting it; the setters below follow the same
    // rule unless noted.
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    block.orx = x;
    block.ory = y;
}

void CQELObject::SetOriginViewPoint(double x, double y) {
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    // The position is subtracted because the origin is stored relative to it; this mirrors
    // GetOriginViewPoint.
    block.orx = ToDocumentX(x) - block.pox;
    block.ory = ToDocumentY(y) - block.poy;
}

void CQELObject::CenterOrigin() {
    if (m_lock || !m_geometry)
        return;
    RECT box = m_geometry->GetNormalBoundRect();
    CTransformBlock& block = GetLayoutTransform();
    // Dividing by 2.0 keeps the half unit: a box from 0 to 5 has its centre at 2.5.
    block.orx = box.left + (box.right - box.left) / 2.0;
    block.ory = box.top + (box.bottom - box.top) / 2.0;
    // The joint moves with the origin: same x, and in y the distance that a freshly constructed
    // block has as its jty.
    block.jtx = block.orx;
    block.jty = block.ory + CTransformBlock().jty;
}

void CQELObject::SetScale(double x, double y) {
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    block.scx = x;
    block.scy = y;
    // The joint is taken through the object's transform, so a new scale can move the follower as
    // well as change the enclosing groups.
    UpdateChain(*this);
}

void CQELObject::ScaleBy(double a, double b) {
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    block.scx *= a;
    block.scy *= b;
    UpdateChain(*this);
}

void CQELObject::SetRotation(double angle) {
    if (m_lock)
        return;
    SetRotationValues(GetLayoutTransform(), angle);
    UpdateChain(*this);
}

void CQELObject::Rotate(double angle) {
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    // The angle is added up without being reduced to one turn. Going through SetRotationValues
    // keeps the cosine and sine in step.
    SetRotationValues(block, block.rot + angle);
    UpdateChain(*this);
}

void CQELObject::SetSkew(double x, double y) {
    int mode = GetLayoutMode();
    // Skew can be set only outside the two single-layout modes and only on a geometry that can be
    // resized; otherwise the call does nothing.
    if (m_lock || mode == kLayoutDesktopOnly || mode == kLayoutMobileOnly || !m_geometry ||
        !m_geometry->CanResize())
        return;
    CTransformBlock& block = GetLayoutTransform();
    // Tiny values become exactly zero: 0.00005 is stored as 0, while 0.0002 is kept.
    block.skx = std::fabs(x) < kSmallestSkew ? 0 : x;
    block.sky = std::fabs(y) < kSmallestSkew ? 0 : y;
    UpdateChain(*this);
}

void CQELObject::SkewBy(const DoublePoint& factors) {
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    // These are factors, not amounts to add, so a skew of zero stays zero. The mode and resize
    // checks of SetSkew are not made here.
    block.skx *= factors.x;
    block.sky *= factors.y;
    UpdateChain(*this);
}

void CQELObject::absStretch(int handleBits, POINT viewPoint) {
    if (m_lock)
        return;
    if (!m_geometry) {
        std::puts("CQELObject::absStretch, -Attempt to stretch nonexistent geometry");
        return;
    }
    // The pointer is cut to whole document units, since the box edges it replaces are integers.
    int x = int(ToDocumentX(viewPoint.x));
    int y = int(ToDocumentY(viewPoint.y));
    const RECT& box = m_geometry->GetBoundRect();
    int left = box.left;
    int top = box.top;
    int right = box.right;
    int bottom = box.bottom;
    int width = m_geometry->GetWidth();
    int height = m_geometry->GetHeight();
    int dx = 0;
    int dy = 0;
    // Bits 1 and 4 both take the right edge to the pointer; bit 2 takes the left edge only when
    // neither of them is set.
    if (handleBits & (1 | 4)) {
        dx = (right - x) / 2;
        right = x;
    } else if (handleBits & 2) {
        dx = (x - left) / 2;
        left = x;
    }
    // Here bit 4 takes the top edge and bit 2 the bottom one. Bit 1 alone has no vertical part, so
    // dy stays 0 and the height is unchanged.
    if (handleBits & 4) {
        dy = (y - top) / 2;
        top = y;
    } else if (handleBits & 2) {
        dy = (bottom - y) / 2;
        bottom = y;
    }
    CTransformBlock& block = GetLayoutTransform();
    // The scale is set, not multiplied, as it is measured against the geometry's own size: a box
    // of width 100 from 0 to 100 whose right edge goes to 120 gets 120 / 100 = 1.2. A zero width
    // keeps the old scale and avoids a division by zero.
    if (width != 0)
        block.scx = double(right - left) / width;
    if (height != 0)
        block.scy = double(bottom - top) / height;
    // The pointer was taken into document units, so the shift is in them
    // already; scaling it by the zoom would move the edge off the pointer.
    block.pox += dx;
    block.poy += dy;
    UpdateChain(*this);
}

void CQELObject::RoundHorizontalPlacement() {
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    // Floor rounds towards minus infinity. Position 12.7 becomes 12 and scale 1.239 becomes 1.23,
    // but a mirrored scale of -1.231 becomes -1.24.
    block.pox = std::floor(block.pox);
    block.scx = std::floor(block.scx * 100) / 100;
}

void CQELObject::RoundVerticalPlacement() {
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    block.poy = std::floor(block.poy);
    block.scy = std::floor(block.scy * 100) / 100;
}

void CQELObject::CombineTransform(const CQELObject& other) {
    CTransformBlock& block = GetLayoutTransform();
    const CTransformBlock& added = other.GetLayoutTransform();
    // The blocks are combined field by field, not as a matrix product: scales multiply while
    // positions, origins, skews and angles add. The joint is left alone, the lock is not tested,
    // and neither followers nor groups are updated.
    block.scx *= added.scx;
    block.scy *= added.scy;
    block.pox += added.pox;
    block.poy += added.poy;
    block.orx += added.orx;
    block.ory += added.ory;
    block.skx += added.skx;
    block.sky += added.sky;
    SetRotationValues(block, block.rot + added.rot);
}

// ---- Position setters ---------------------------------------------------------
// An attached object does not move by itself: the root of its chain moves.

void CQELObject::SetPositionPoint(const DoublePoint& position) {
    if (m_attachedTo) {
        m_attachedTo->SetAttachRootPosition(position.x, position.y);
        return;
    }
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    block.pox = position.x;
    block.poy = position.y;
    // Only the follower is updated here; PlaceAt also updates the enclosing groups.
    UpdateFollower(*this);
}

void CQELObject::SetPositionInt(POINT position) {
    // Going through PlaceAt updates the enclosing groups, which SetPositionPoint does not do.
    PlaceAt(position.x, position.y);
}

// Moves the object, or the root of the chain it is attached to, to a
// document position; a locked object stays.
void CQELObject::PlaceAt(double x, double y) {
    if (m_attachedTo) {
        // The coordinates become the position of the chain's root, not of this object, which is
        // then placed again from the joint it hangs on.
        m_attachedTo->SetAttachRootPosition(x, y);
        return;
    }
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    block.pox = x;
    block.poy = y;
    UpdateChain(*this);
}

void CQELObject::SetViewPosition(double x, double y) {
    double documentX = ToDocumentX(x);
    double documentY = ToDocumentY(y);
    PlaceAt(documentX, documentY);
}

void CQELObject::MoveBy(double dx, double dy) {
    // A distance needs only the zoom taken out, not the scroll offset: 30 view units at zoom 1.5
    // are 20 document units.
    double documentDx = dx / Thread().viewScaleX;
    double documentDy = dy / Thread().viewScaleY;
    if (m_attachedTo) {
        m_attachedTo->MoveAttachRootBy(documentDx, documentDy);
        return;
    }
    if (m_lock)
        return;
    CTransformBlock& block = GetLayoutTransform();
    block.pox += documentDx;
    block.poy += documentDy;
    UpdateChain(*this);
}

void CQELObject::SetCornerViewPosition(double top, double left) {
    RECT rect = GetSelectionRect(false);
    // The top comes before the left in the parameters. Half the selection's size is added before
    // the conversion, so the stored position is the middle of the rectangle: left 10 and width 50
    // give view x 35.
    double x = ToDocumentX(left + (rect.right - rect.left) / 2.0);
    double y = ToDocumentY(top + (rect.bottom - rect.top) / 2.0);
    PlaceAt(x, y);
}

void CQELObject::SetCenteredViewPosition(double y, double x) {
    RECT rect = GetStrokeBoundRect(kAllTransformBits);
    // The y comes first in the parameters. Half the stroke box is subtracted and the result
    // floored to a whole view unit before it becomes a document position.
    double documentX = ToDocumentX(std::floor(x - (rect.right - rect.left) / 2.0));
    double documentY = ToDocumentY(std::floor(y - (rect.bottom - rect.top) / 2.0));
    PlaceAt(documentX, documentY);
}

void CQELObject::SetAttachRootPosition(double x, double y) {
    CQELObject* root = FindAttachRoot(this);
    // The root's lock decides, not the lock of the object the call came through.
    if (root->m_lock)
        return;
    CTransformBlock& block = root->GetLayoutTransform();
    block.pox = x;
    block.poy = y;
    // The root is attached to nothing, so the walk leaves the position just written and places
    // only the objects that follow it.
    root->UpdateAttachedPosition();
}

void CQELObject::MoveAttachRootBy(double dx, double dy) {
    CQELObject* root = FindAttachRoot(this);
    if (root->m_lock)
        return;
    CTransformBlock& block = root->GetLayoutTransform();
    // The distance is already in document units; MoveBy has taken the zoom out.
    block.pox += dx;
    block.poy += dy;
    root->UpdateAttachedPosition();
}

// ---- Attachment ----------------------------------------------------------------

bool CQELObject::CanAttach(const CQELObject* other) const {
    // Null stands for letting go of a follower, which is always allowed.
    if (!other)
        return true;
    int steps = GetCount();
    // Another object already in this chain, above or below, is refused because the new link could
    // close a loop. The count ends the walk if the links loop already. The object itself is not
    // tested here; SetFollower does that.
    for (const CQELObject* up = m_attachedTo; up && steps > 0; up = up->m_attachedTo, --steps)
        if (up == other)
            return false;
    steps = GetCount();
    for (const CQELObject* down = m_follower; down && steps > 0; down = down->m_follower, --steps)
        if (down == other)
            return false;
    return true;
}

bool CQELObject::SetFollower(CQELObject* other) {
    if (other) {
        // The present follower is found by the downward walk too, so setting it again returns
        // false and changes nothing.
        if (other == this || !CanAttach(other))
            return false;
        // The links stay mutual: the object the other followed lets it go.
        if (other->m_attachedTo && other->m_attachedTo != this &&
            other->m_attachedTo->m_follower == other)
            other->m_attachedTo->m_follower = nullptr;
        other->m_attachedTo = this;
    }
    // The old follower must lose its upward link before m_follower is overwritten, or it would go
    // on pointing at an object that no longer knows it. With a null argument this is the whole
    // detachment. No object is moved here.
    if (m_follower && m_follower != other)
        m_follower->m_attachedTo = nullptr;
    m_follower = other;
    return true;
}

void CQELObject::UpdateAttachedPosition() {
    CQELObject* current = this;
    // The walk goes from this object down the followers, so each one reads a joint that its
    // leader's new position has already settled. It ends at the last follower, on coming back to
    // the start, or when the count runs out. Locks are not tested.
    for (int steps = GetCount(); current && steps > 0; --steps) {
        if (current->m_attachedTo) {
            // The joint comes in view coordinates; the pivot lands on it.
            double jointX;
            double jointY;
            current->m_attachedTo->GetJointPoint(jointX, jointY);
            CTransformBlock& block = current->GetLayoutTransform();
            // Position plus origin is the pivot, so the origin is subtracted: a joint at document
            // x 200 with orx 15 gives pox 185.
            block.pox = ToDocumentX(jointX) - block.orx;
            block.poy = ToDocumentY(jointY) - block.ory;
        }
        current = current->m_follower;
        if (current == this)
            break;
    }
}

// ---- Layout blocks --------------------------------------------------------------

void CQELObject::ResetTransform() {
    // Resets the current block, the text scale that goes with the mode, and the lock. The lock is
    // not tested first, so a locked object is reset too.
    ResetBlockValues(GetLayoutTransform());
    if (DesktopTextScaleRule())
        SetTextScaleA(1.0);
    else
        SetTextScaleB(1.0);
    m_lock = 0;
}

void CQELObject::ResetLayoutTransformA(bool markUnset) {
    // The letters cross over: this method resets the mobile block together with text scale B,
    // while ResetLayoutTransformB takes the desktop block and text scale A.
    CTransformBlock mobile = m_mobileBlock.Get();
    ResetBlockValues(mobile);
    // The mark in pox says that the block has no placement of its own yet. It must come after the
    // reset, which would otherwise overwrite it.
    if (markUnset)
        mobile.pox = kUnsetPosition;
    m_mobileBlock.Assign(mobile);
    SetTextScaleB(1.0);
    m_lock = 0;
}

void CQELObject::ResetLayoutTransformB(bool markUnset) {
    ResetBlockValues(m_desktopBlock);
    if (markUnset)
        m_desktopBlock.pox = kUnsetPosition;
    SetTextScaleA(1.0);
    m_lock = 0;
}

void CQELObject::InitTransforms(bool markUnset) {
    int mode = GetLayoutMode();
    // With markUnset, only a block that is not on show is marked, so the layout in view starts
    // from real default values and the other can be filled in later by the Prepare methods.
    bool desktopShown = mode == kLayoutDesktopOnly || IsLayoutFlag20();
    bool mobileShown = mode == kLayoutMobileOnly || IsMobileCurrent();
    ResetLayoutTransformB(markUnset && !desktopShown);
    ResetLayoutTransformA(markUnset && !mobileShown);
    // The output block is reset as well but never marked unset.
    CTransformBlock output = m_outputBlock.Get();
    ResetBlockValues(output);
    m_outputBlock.Assign(output);
    m_lock = 0;
}

bool CQELObject::IsOtherBlockUnset() const {
    const CTransformBlock& other =
        &GetLayoutTransform() == &m_desktopBlock ? m_mobileBlock.Get() : m_desktopBlock;
    return other.pox == kUnsetPosition;
}

int CQELObject::CompareLayoutBlocks() const {
    // Returns 2 when either block is unset and so cannot be compared, 1 when they are equal and 0
    // when they differ.
    if (IsDesktopBlockUnset() || IsMobileBlockUnset())
        return 2;
    return BlockValuesEqual(m_desktopBlock, m_mobileBlock.Get()) ? 1 : 0;
}

void CQELObject::CopyDesktopToMobile() {
    CopyBlockValues(m_mobileBlock.ForWrite(), m_desktopBlock);
}

void CQELObject::CopyMobileToDesktop() {
    CopyBlockValues(m_desktopBlock, m_mobileBlock.Get());
}

void CQELObject::CopyCurrentToOther() {
    CopyBlockValues(GetOtherLayoutTransform(), GetLayoutTransform());
}

void CQELObject::CopyShapeToOther() {
    CopyShapeValues(GetOtherLayoutTransform(), GetLayoutTransform());
}

void CQELObject::PrepareMobileBlock() {
    // An unset mobile block takes every copied value from the desktop block. One that has been set
    // takes only the shape values, and in mobile-only mode nothing, because there it is the
    // current block.
    if (IsMobileBlockUnset())
        CopyBlockValues(m_mobileBlock.ForWrite(), m_desktopBlock);
    else if (GetLayoutMode() != kLayoutMobileOnly)
        CopyShapeValues(m_mobileBlock.ForWrite(), m_desktopBlock);
}

void CQELObject::PrepareDesktopBlock() {
    constexpr DWORD kMobileCurrentFlag = 0x40;
    // An unset desktop block is filled from the mobile one. Otherwise the shape goes from the
    // current block to the other, and only while the mobile flag is set.
    if (IsDesktopBlockUnset())
        CopyBlockValues(m_desktopBlock, m_mobileBlock.Get());
    else if (GetLayoutWord() & kMobileCurrentFlag)
        CopyShapeToOther();
}

void CQELObject::PrepareOtherBlock() {
    // The full copy is for a block without a placement; once it has one, only the shape is passed
    // on, and only when both layouts are in use.
    if (IsOtherBlockUnset())
        CopyCurrentToOther();
    else if (GetLayoutMode() == kLayoutBoth)
        CopyShapeToOther();
}

void CQELObject::CopyLayoutTransformDeep() {
    CopyLayoutDeep(this, 0);
    ClearFlagsDeep(kLayoutSyncClears);
}

void CQELObject::RefreshOutputBlock() {
    CTransformBlock output = m_outputBlock.Get();
    // Takes a snapshot of the current block for output. The const overload is used so that reading
    // a mobile block does not go through ForWrite.
    CopyBlockValues(output, std::as_const(*this).GetLayoutTransform());
    m_outputBlock.Assign(output);
}

void CQELObject::ResetOutputBlock() {
    // Scratch until the next refresh; the values are the ones the block has
    // always been filled with.
    const CTransformBlock& current = GetLayoutTransform();
    const double values[14] = {1,           0, 0,           0,           1, 0, current.orx,
                               current.ory, 1, current.jtx, current.jty, 0, 0, 0};
    CTransformBlock& block = m_outputBlock.ForWrite();
    double* fields[14] = {&block.pox, &block.poy, &block.scx, &block.scy,  &block.rot,
                          &block.cos, &block.sin, &block.orx, &block.ory,  &block.jtx,
                          &block.jty, &block.skx, &block.sky, &block.spare};
    for (int i = 0; i < 14; ++i)
        *fields[i] = values[i];
}

// ---- Saved block and undo state -------------------------------------------------

CTransformBlock& CQELObject::GetSavedBlock() {
    return m_saved.ForWrite().block;
}

void CQELObject::SaveTransform() {
    // There is a single saved state, so a second save overwrites the first. Without a geometry the
    // box from an earlier save stays.
    SavedTransform& saved = m_saved.ForWrite();
    CopyBlockValues(saved.block, GetLayoutTransform());
    if (m_geometry)
        saved.box = m_geometry->GetBoundRect();
}

void CQELObject::RestoreTransform() {
    // With nothing saved, the defaults are restored, as from a fresh object.
    const SavedTransform& saved = m_saved.Get();
    CopyBlockValues(GetLayoutTransform(), saved.block);
    if (!m_geometry)
        return;
    // The size is worked out from the saved box and put back along with it. The saved state is not
    // cleared, so restoring again gives the same result.
    m_geometry->SetSize(saved.box.right - saved.box.left, saved.box.bottom - saved.box.top);
    m_geometry->SetBoundRect(saved.box);
}

void CQELObject::GetTransformState(CTransformBlock& block, RECT& box) const {
    CopyBlockValues(block, GetLayoutTransform());
    box = m_geometry ? m_geometry->GetBoundRect() : RECT{0, 0, 0, 0};
}

void CQELObject::SetTransformState(const CTransformBlock& block, const RECT& box) {
    CopyBlockValues(GetLayoutTransform(), block);
    // A box of zero height is not applied. GetTransformState returns such a box for an object
    // without a geometry, and it must not wipe out the box of one that has since gained it.
    if (m_geometry && box.bottom != box.top)
        m_geometry->SetBoundRect(box);
}

void CQELObject::BakeScale() {
    if (!m_geometry)
        return;
    // The save must come before the scale is changed, since UnbakeScale and RestoreTransform go
    // back to it. Baking twice without restoring would save the already baked state.
    SaveTransform();
    CTransformBlock& block = GetLayoutTransform();
    m_geometry->ScaleBox(block.scx, block.scy);
    // The box now carries the scale, so the block must go to 1 or it would be applied twice.
    block.scx = 1;
    block.scy = 1;
}

void CQELObject::UnbakeScale() {
    RestoreTransform();
}

void CQELObject::BakeScaleIntoTextBox(CDC* dc) {
    if (!m_geometry || m_geometry->GetKind() != CQELGeometry::kKindText)
        return;
    // The lock is lifted for the fit and put back afterwards, so locked text is baked as well.
    // Unlike BakeScale, this saves nothing to go back to.
    DWORD lock = m_lock;
    m_lock = 0;
    CTransformBlock& block = GetLayoutTransform();
    // Only the scale bit is given besides the identity flag, so position, rotation and skew stay
    // out of the box the text is fitted to.
    PushObjectTransform(block, kTransformFromIdentity | kTransformScale);
    RECT box = m_geometry->GetTransformedBoundRect();
    PopTransform();
    m_geometry->FitToRect(dc, box);
    block.scx = 1;
    block.scy = 1;
    m_lock = lock;
}

int ApplyToAllObjects(CDC* dc) {
    int count = 0;
    // The table is walked from index 1 and empty slots are skipped. The count covers every object
    // found, including those that are not text and are left unchanged.
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        if (CQELObject* object = CQELObject::GetAt(i)) {
            object->BakeScaleIntoTextBox(dc);
            ++count;
        }
    }
    return count;
}

void CQELObject::RecenterGeometry(CTransformBlock& block) {
    if (!m_geometry)
        return;
    POINT centre = m_geometry->Recenter();
    // What the position gains, the joint loses, so their sum stays the same: with centre x 10, pox
    // goes from 100 to 110 and jtx from 40 to 30, both adding up to 140. The origin becomes 0, the
    // new centre.
    block.pox += centre.x;
    block.poy += centre.y;
    block.jtx -= centre.x;
    block.jty -= centre.y;
    block.orx = 0;
    block.ory = 0;
}

void CQELObject::RecenterLayoutGeometry() {
    RecenterGeometry(GetLayoutTransform());
}

void CQELObject::ResetAndRecenter() {
    // The reset must come first; done afterwards, it would throw away the shift that recentring
    // adds to the position.
    ResetBlockValues(GetLayoutTransform());
    RecenterGeometry(GetLayoutTransform());
}

void CQELObject::RecenterUnderTransform() {
    if (!m_geometry)
        return;
    PushObjectTransform(GetLayoutTransform(), GetTransformFlags());
    // The returned centre is dropped, so the block's position, joint and origin do not change.
    m_geometry->Recenter();
    PopTransform();
}

void CQELObject::RecenterGroupOnPosition() {
    if (!IsGroup(m_geometry))
        return;
    // The reference is taken before the target mode is switched below, so it stays on the block
    // that was current on entry.
    CTransformBlock& block = GetLayoutTransform();
    RecenterGeometry(block);
    // The group places its members in the layout of the block it was
    // recentred on.
    CTargetModeSaver saver;
    if (&block == &m_desktopBlock)
        SetTargetDesktopOnly();
    else
        SetTargetMobileOnly();
    // The members' box is read only after the switch, so that it belongs to the same layout as the
    // block.
    RECT members = m_geometry->GetBoundRect();
    m_geometry->FitOwnerToMembers(int(block.pox), int(block.poy), members);
}

void CQELObject::SetTransformFromMatrix(CTransformBlock& block, DWORD flags) {
    // Leaving out the identity flag builds the object's transform on top of what is already on the
    // stack. The matrix is copied before anything is written, so the target may be the current
    // block itself.
    PushObjectTransform(GetLayoutTransform(), GetTransformFlags() & ~kTransformFromIdentity);
    const CQELMatrix matrix = GetTopMatrix();
    PopTransform();
    // The block's angle runs opposite to the matrix angle: a = 0 and b = 1 give -pi/2.
    SetRotationValues(block, matrix.b != 0 ? -std::atan2(matrix.b, matrix.a) : 0);
    // The lengths of the two transformed axes are the scales and are never negative: a = 3 and b =
    // 4 give 5.
    double first = std::hypot(matrix.a, matrix.b);
    double second = std::hypot(matrix.c, matrix.d);
    block.skx = 0;
    // An axis of zero length has no direction, so the skew stays 0 and no division by zero takes
    // place.
    if (first > 0 && second > 0) {
        double cosine = (matrix.b * matrix.d + matrix.a * matrix.c) / (first * second);
        // The skew is how far the axes are from a right angle: a cosine of 0 gives 0, and 0.5
        // gives pi/2 - pi/3 = pi/6. Rounding can push the cosine just past 1, where acos would
        // return NaN, hence the clamp.
        block.skx = std::numbers::pi / 2 - std::acos(std::clamp(cosine, -1.0, 1.0));
    }
    // All of the slant is held in skx. Rotation and skew are written whatever the flags say; scale
    // and position only on request.
    block.sky = 0;
    if (flags & kTransformScale) {
        block.scx = first;
        block.scy = second;
    }
    if (flags & kTransformPosition) {
        block.pox = matrix.tx;
        block.poy = matrix.ty;
    }
}

// ---- Text scales ----------------------------------------------------------------

double CQELObject::GetTextScaleA() const {
    return DecodeTextScale(m_textScales & kTextScaleLowMask);
}

double CQELObject::GetTextScaleB() const {
    return DecodeTextScale(m_textScales >> 16);
}

void CQELObject::SetTextScaleA(double scale) {
    // The other half of the word is masked in unchanged, so setting one scale never disturbs the
    // other.
    m_textScales = (m_textScales & kTextScaleHighMask) | EncodeTextScale(scale);
}

void CQELObject::SetTextScaleB(double scale) {
    // The encoded value fits in 16 bits, so the shift loses nothing.
    m_textScales = (m_textScales & kTextScaleLowMask) | (EncodeTextScale(scale) << 16);
}

void CQELObject::SetTextScale(double scale) {
    if (DesktopTextScaleRule())
        SetTextScaleA(scale);
    else
        SetTextScaleB(scale);
}

double CQELObject::GetTextScale(int which) const {
    constexpr int kDesktopSelectors[] = {1, 2};
    constexpr int kMobileSelector = 4;
    // Selectors 1 and 2 ask for scale A and 4 for scale B; any other value leaves the choice to
    // the layout mode.
    bool desktop = which == kDesktopSelectors[0] || which == kDesktopSelectors[1] ||
                   (which != kMobileSelector && DesktopTextScaleRule());
    double scale = 1;
    const CQELObject* object = this;
    // Owners of nested groups multiply in; a loop ends at the table's size.
    for (int steps = GetCount() + 1; object && steps > 0; --steps) {
        // The same scale, A or B, is used at every level: text at 1.5 in a group whose owner has 2
        // gives 3.
        scale *= desktop ? object->GetTextScaleA() : object->GetTextScaleB();
        const CQELGeometry* group = object->m_enclosingGroup;
        if (!IsGroup(group))
            break;
        object = group->GetOwnerObject();
    }
    return scale;
}

DWORD CQELObject::GetEffectiveTextScales() const {
    // Scale A goes into the high half and B into the low half, the reverse of m_textScales. With A
    // at 1.5 and B at 1 the result is 0x01800100, while the stored word is 0x01000180.
    return (EncodeTextScale(GetTextScale(1)) << 16) | EncodeTextScale(GetTextScale(4));
}
