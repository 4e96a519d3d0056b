/*
 * Runs three like groups of controls, for rotation, scaling and shading amount, from one table,
 * and beside them two shading lists with drawn samples. Control ids are mapped to a group, whose
 * handler changes the sheet's working copy and the displayed state. Load fills everything from the
 * working copy and ends with the lists. The object's own shading is the exception: it is set on
 * the object at once. Drawing samples and editing the target shading both borrow object registry
 * element 0, so its shading does not survive them.
 */
#include "app/editors/legacy/action/ActionTransforms.h"

#include "app/editors/legacy/LegacyDrawing.h"
#include "app/editors/legacy/action/ActionSheet.h"
#include "app/editors/legacy/shading/ShadingSheet.h"
#include "document/QELDoc.h"
#include "imaging/Image.h"
#include "imaging/QELDib.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/image/Sprite.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr COLORREF kNoDocumentBackground = RGB(255, 255, 255);
constexpr int kSampleShapeSize = 100;
constexpr DWORD kRotationReverses = 0x2000;
constexpr DWORD kScalingReverses = 0x80000;
constexpr DWORD kShadingReverses = 0x200000;
constexpr DWORD kFollowMouse = 0x10;

// One group's control ids, its marks and options in the action, and its slider range and labels
// for both scales.
struct GroupRow {
    int slider, high, value, perPath, perSecond, reverse;
    DWORD amountMark, perSecondOption, reverseOption;
    int low;
    const char* labels[3];
    const char* highLabels[3];
};

// The row order is fixed: Amount and SetAmount take group 0 as rotation, 1 as scaling and the rest
// as shading. Only shading starts at 0, as its slider has no negative half.
const GroupRow kGroups[kTransformGroups] = {
    {kRotationSlider,
     kRotationHigh,
     kRotationValue,
     kRotationPerPath,
     kRotationPerSecond,
     kRotationReverse,
     CQELAction::kMarkRotation,
     CQELAction::kRotationPerSecond,
     kRotationReverses,
     -100,
     {"-1.0", " 0.0", " 1.0"},
     {"-10", " 0.0", "+10"}},
    {kScalingSlider,
     kScalingHigh,
     kScalingValue,
     kScalingPerPath,
     kScalingPerSecond,
     kScalingReverse,
     CQELAction::kMarkScaling,
     CQELAction::kScalingPerSecond,
     kScalingReverses,
     -100,
     {"-1.0", " 0.0", " 1.0"},
     {"-10", " 0.0", "+10"}},
    {kShadingSlider,
     kShadingHigh,
     kShadingValue,
     kShadingPerPath,
     kShadingPerSecond,
     kShadingReverse,
     CQELAction::kMarkShadingAmount,
     CQELAction::kShadingPerSecond,
     kShadingReverses,
     0,
     {" 0.0", " 0.5", " 1.0"},
     {" 0.0", " 5.0", " 10.0"}},
};

float Amount(const CQELAction& action, int group) {
    return group == 0   ? action.GetRotation()
           : group == 1 ? action.GetScaling()
                        : action.GetShadingAmount();
}

void SetAmount(CQELAction& action, int group, float value) {
    if (group == 0)
        action.SetRotation(value);
    else if (group == 1)
        action.SetScaling(value);
    else
        action.SetShadingAmount(value);
}

// Searches each row's six ids and returns -1 for an id of no group, which the handlers use to
// ignore it.
int GroupOf(int id) {
    for (int group = 0; group < kTransformGroups; ++group) {
        const GroupRow& row = kGroups[group];
        for (int member :
             {row.slider, row.high, row.value, row.perPath, row.perSecond, row.reverse})
            if (member == id)
                return group;
    }
    return -1;
}

CString Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// Entry 0 stands for no shading, so null and registry element 0 or below all map to it.
int ShadingIndex(const CQELAttribute* shading) {
    return shading && shading->GetRegistryIndex() > 0 ? shading->GetRegistryIndex() : 0;
}

// Entry 0 and entries past the registry's end give null, so a stale list choice cannot index
// outside it.
CQELAttribute* ShadingAt(int entry) {
    return entry >= 1 && entry < CQELAttribute::GetCount() ? CQELAttribute::GetAt(entry) : nullptr;
}

CQELObject* TemplateObject() {
    return CQELObject::GetCount() > 0 ? CQELObject::GetAt(0) : nullptr;
}

} // namespace

CActionTransforms::CActionTransforms(CActionSheet& sheet, CQELDoc* document, int itemHeight)
    : m_sheet(sheet), m_document(document), m_itemHeight(itemHeight) {}

// Defined here because the samples are held by unique_ptr, and deleting a CQELDib needs its full
// type.
CActionTransforms::~CActionTransforms() = default;

// Outside a selection each field is known; in one, its mark decides. The sheet must have a working
// copy when it edits a selection.
bool CActionTransforms::Known(DWORD fieldMark) const {
    return !m_sheet.IsMulti() || (m_sheet.Working()->GetFieldMarks() & fieldMark) != 0;
}

bool CActionTransforms::KnownOption(DWORD optionMark) const {
    return !m_sheet.IsMulti() || (m_sheet.Working()->GetTimingFlagMarks() & optionMark) != 0;
}

void CActionTransforms::Load() {
    m_shown.enabled = m_sheet.HasWorkingCopy();
    if (!m_shown.enabled)
        return;
    CQELAction& action = *m_sheet.Working();
    const bool multi = m_sheet.IsMulti();
    for (int group = 0; group < kTransformGroups; ++group) {
        TransformGroupShown& shown = m_shown.groups[group];
        // In a selection these defaults remain for options that are not shared: neither rate
        // chosen and the reverse box indeterminate.
        shown.rate = -1;
        shown.position = kGroups[group].low;
        shown.reverse = multi ? 2 : 0;
        if (KnownOption(kGroups[group].perSecondOption))
            shown.rate = action.HasOption(kGroups[group].perSecondOption) ? 1 : 0;
    }
    const DWORD motionMarks = action.GetMotionFlagMarks();
    if (!multi || (motionMarks & (CQELAction::kMotionByteX | CQELAction::kMotionByteY))) {
        const DWORD x = action.GetMotionFlags() & CQELAction::kMotionByteX;
        // Shifted down one byte so that the same follow-mouse bit can be tested on both axes.
        const DWORD y = (action.GetMotionFlags() & CQELAction::kMotionByteY) >> 8;
        // A path has no length when each axis is either still or follows the mouse. With x at 0x10
        // and y at 0 that holds; any other code on one axis makes it false.
        const bool noPathLength = (x == 0 || (x & kFollowMouse)) && (y == 0 || (y & kFollowMouse));
        for (int group = 0; group < kTransformGroups; ++group) {
            if (noPathLength) {
                // Without a path length an amount per path has no meaning, so loading the page
                // switches the working copy itself to per second and disables the other choice.
                action.SetOption(kGroups[group].perSecondOption);
                m_shown.groups[group].rate = 1;
            }
            m_shown.groups[group].perPathEnabled = !noPathLength;
        }
    }
    for (int group = 0; group < kTransformGroups; ++group) {
        const GroupRow& row = kGroups[group];
        m_amounts[group] = Known(row.amountMark) ? Amount(action, group) : 0;
        if (KnownOption(row.reverseOption)) {
            m_reverse[group] = action.HasOption(row.reverseOption);
            m_shown.groups[group].reverse = m_reverse[group] ? 1 : 0;
        } else {
            m_reverse[group] = false;
        }
        // Amounts of 1 or more, either way, start on the tenfold scale. Exactly 1 therefore opens
        // at position 10 of 100.
        m_high[group] = std::fabs(m_amounts[group]) >= 1;
        SetRange(group);
        ShowLabels(group);
    }
    FillShadingLists();
}

void CActionTransforms::SetRange(int group) {
    m_shown.groups[group].low = kGroups[group].low;
    m_shown.groups[group].high = 100;
}

// Works out labels, position and text from the amount and the scale. 0.25 gives position 25 on the
// fine scale and 2.5 gives 25 on the tenfold one; larger amounts stop at the slider's end while
// the text shows the real value. SetRange must have run, since the clamp uses its limits.
void CActionTransforms::ShowLabels(int group) {
    TransformGroupShown& shown = m_shown.groups[group];
    const GroupRow& row = kGroups[group];
    for (int i = 0; i < 3; ++i)
        shown.labels[i] = m_high[group] ? row.highLabels[i] : row.labels[i];
    const int position = int(m_amounts[group] * (m_high[group] ? 10 : 100) + 0.5f);
    shown.position = std::clamp(position, shown.low, shown.high);
    shown.high10 = m_high[group];
    shown.value = Known(row.amountMark) ? Number(m_amounts[group]) : CString();
}

// The action is written only when the value differs. ShowLabels comes last because Known looks at
// the marks as they are after the write.
void CActionTransforms::Store(int group, float value) {
    m_amounts[group] = value;
    CQELAction& action = *m_sheet.Working();
    if (Amount(action, group) != value)
        SetAmount(action, group, value);
    ShowLabels(group);
}

void CActionTransforms::MoveSlider(int sliderId, int position) {
    const int group = GroupOf(sliderId);
    if (!m_sheet.HasWorkingCopy() || group < 0)
        return;
    // Position 35 means 0.35 on the fine scale and 3.5 on the tenfold one.
    Store(group, float(position) / (m_high[group] ? 10 : 100));
    // ShowLabels works the position back from the value, and its cast can land one off: -25
    // becomes -0.25 and then -24. Setting it again keeps the slider where the user put it.
    m_shown.groups[group].position = position;
}

void CActionTransforms::TypeValue(int valueId, const char* text) {
    const int group = GroupOf(valueId);
    // An emptied box changes nothing, so the amount stays while the user retypes it.
    if (!m_sheet.HasWorkingCopy() || group < 0 || !text || !*text)
        return;
    const float value = CStringToFloat(text);
    // The scale follows the typed value: "0.5" sits at 50 on the fine scale, "2" at 20 on the
    // tenfold one. "15" is stored whole although the slider stops at 100.
    m_high[group] = std::fabs(value) >= 1;
    SetRange(group);
    Store(group, value);
}

void CActionTransforms::ClickHigh(int highId) {
    const int group = GroupOf(highId);
    if (!m_sheet.HasWorkingCopy() || group < 0)
        return;
    // Only the scale changes, not the amount. 0.5 moves from position 50 to 5; 2.5 switched to the
    // fine scale shows 100 but stays 2.5 until the slider is moved.
    m_high[group] = !m_high[group];
    SetRange(group);
    ShowLabels(group);
}

void CActionTransforms::ClickRate(int radioId) {
    const int group = GroupOf(radioId);
    if (!m_sheet.HasWorkingCopy() || group < 0)
        return;
    const GroupRow& row = kGroups[group];
    if (radioId == row.perPath)
        m_sheet.Working()->ClearOption(row.perSecondOption);
    else
        m_sheet.Working()->SetOption(row.perSecondOption);
    m_shown.groups[group].rate = radioId == row.perPath ? 0 : 1;
}

void CActionTransforms::ClickReverse(int reverseId) {
    const int group = GroupOf(reverseId);
    if (!m_sheet.HasWorkingCopy() || group < 0)
        return;
    // Load leaves the member false for an indeterminate box, so the first click there switches
    // reversing on.
    m_reverse[group] = !m_reverse[group];
    if (m_reverse[group])
        m_sheet.Working()->SetOption(kGroups[group].reverseOption);
    else
        m_sheet.Working()->ClearOption(kGroups[group].reverseOption);
    m_shown.groups[group].reverse = m_reverse[group] ? 1 : 0;
}

void CActionTransforms::FillShadingLists() {
    if (!m_sheet.HasWorkingCopy())
        return;
    std::vector<CString> names;
    // Starts at 1 because entry 0 of both lists is the "no shading" or blank line. Entry n is thus
    // registry element n, which ShadingAt and Sample rely on.
    for (int index = 1; index < CQELAttribute::GetCount(); ++index)
        names.emplace_back(CQELAttribute::GetAt(index)->GetName());

    TransformListShown& own = m_shown.objectShading;
    own.entries.clear();
    own.chosen = 0;
    own.enabled = true;
    m_shown.editObjectEnabled = true;
    CQELObject* object = m_sheet.Object();
    if (!object) {
        own.entries.emplace_back(kNoObjectEntry);
        own.enabled = false;
    } else {
        // The selected objects may have different shadings, so the list shows a blank line and
        // cannot be changed.
        if (m_sheet.IsMulti()) {
            own.entries.emplace_back("");
            own.enabled = false;
            m_shown.editObjectEnabled = false;
        } else {
            own.entries.emplace_back(kNoShadingLabel);
            own.chosen = ShadingIndex(object->GetAttribute());
        }
        own.entries.insert(own.entries.end(), names.begin(), names.end());
    }

    TransformListShown& target = m_shown.targetShading;
    target.entries.clear();
    target.chosen = 0;
    // Shadings that differ within a selection show as a blank first line, but the list can still
    // be used to choose one.
    if (Known(CQELAction::kMarkShading)) {
        target.entries.emplace_back(kNoShadingLabel);
        target.chosen = ShadingIndex(m_sheet.Working()->GetAttribute());
    } else {
        target.entries.emplace_back("");
    }
    target.entries.insert(target.entries.end(), names.begin(), names.end());

    // Samples are drawn again only while marked stale, which a nested editor that returns true
    // does. With only registry element 0 there is nothing to draw, and the old samples are just
    // dropped.
    if (m_stale) {
        m_samples.clear();
        if (CQELAttribute::GetCount() > 1)
            BuildSamples();
        m_stale = false;
    }
}

// Draws each shading on the shared element 0 object, dressed in temporary shapes. Its scale and
// geometry are saved first and put back at the end; without that, later users of the object would
// find the sample's settings.
void CActionTransforms::BuildSamples() {
    CQELObject* sample = TemplateObject();
    if (!sample || m_itemHeight <= 0)
        return;
    double scaleX = 1, scaleY = 1;
    sample->GetScale(scaleX, scaleY);
    sample->SetScale(kSampleWidth, m_itemHeight);
    CQELGeometry* ownGeometry = sample->GetGeometry();
    CImage* picture = MakeShadingPreviewPicture();
    auto* rectangle = new CQELRect(kSampleShapeSize, kSampleShapeSize);
    CQELSprite* sprite = nullptr;
    if (picture) {
        sprite = new CQELSprite();
        sprite->SetImage(picture);
    }
    const COLORREF background =
        m_document ? m_document->GetDefaultPageColor() : kNoDocumentBackground;
    // Sized to the whole registry so that a sample has its shading's index. Slot 0 stays empty, as
    // does a slot whose raster could not be created, and Sample returns null for these.
    m_samples.resize(size_t(CQELAttribute::GetCount()));
    for (int index = 1; index < CQELAttribute::GetCount(); ++index) {
        CQELAttribute* shading = CQELAttribute::GetAt(index);
        auto raster = std::make_unique<CQELDib>();
        if (!shading || !raster->Create(kSampleWidth, m_itemHeight, background))
            continue;
        sample->SetAttribute(shading);
        // The checkerboard has to be laid down before the shape is drawn, so that it shows through
        // the transparent parts.
        if (shading->GetFlags() & CQELAttribute::kFlagTransparencyMapped)
            FillLegacyCheckerboard(*raster);
        // Transparency fills are shown on the picture, all others on the rectangle, which also
        // steps in when no picture was made.
        sample->SetGeometry(sprite && shading->GetKind() == CQELAttribute::kFillTransparency
                                ? static_cast<CQELGeometry*>(sprite)
                                : rectangle);
        DrawLegacyFitted(*sample, *raster);
        m_samples[size_t(index)] = std::move(raster);
    }
    // The object must get its own geometry back before the shapes are deleted, or it would point
    // at freed memory. Its shading becomes registry element 0, not the one it had on entry.
    sample->SetGeometry(ownGeometry);
    sample->SetScale(scaleX, scaleY);
    sample->SetAttribute(CQELAttribute::GetCount() > 0 ? CQELAttribute::GetAt(0) : nullptr);
    // All three were obtained for this call and end with it; sprite and picture may be null, which
    // delete accepts.
    delete sprite;
    delete picture;
    delete rectangle;
}

const CQELDib* CActionTransforms::Sample(int index) const {
    if (index < 1 || index >= int(m_samples.size()) || !m_samples[size_t(index)])
        return nullptr;
    return m_samples[size_t(index)].get();
}

void CActionTransforms::ChooseObjectShading(int entry) {
    CQELObject* object = m_sheet.Object();
    if (!object || m_sheet.IsMulti())
        return;
    // Set on the object itself, not in the working copy, so dropping the sheet's edits does not
    // undo it.
    object->SetAttribute(entry == 0 ? nullptr : ShadingAt(entry));
    m_shown.objectShading.chosen = entry;
    // Kept whatever the sheet's end: the project has changed.
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

void CActionTransforms::ChooseTargetShading(int entry) {
    if (!m_sheet.HasWorkingCopy())
        return;
    m_sheet.Working()->SetAttribute(entry == 0 ? nullptr : ShadingAt(entry));
    m_shown.targetShading.chosen = entry;
}

void CActionTransforms::EditObjectShading(CNestedShadingEditor& editor) {
    CQELObject* object = m_sheet.Object();
    if (!object)
        return;
    CQELAttribute* current = nullptr;
    // The shading the editor ended on is not used here: FillShadingLists reads the object's
    // attribute afresh.
    if (editor.Run(object, current))
        m_stale = true;
    FillShadingLists();
}

void CActionTransforms::EditTargetShading(CNestedShadingEditor& editor) {
    CQELObject* preview = TemplateObject();
    if (!m_sheet.HasWorkingCopy() || !preview)
        return;
    CQELAction& action = *m_sheet.Working();
    // Remembered before the editor runs, so that the action can be given the same shading again
    // when Run returns false.
    CQELAttribute* held = action.GetAttribute();
    // The editor works on an object, and the target shading belongs to an action, so the element 0
    // object carries it for the run.
    preview->SetAttribute(held);
    CQELAttribute* current = nullptr;
    if (editor.Run(preview, current)) {
        m_stale = true;
        // "[no shading]" leaves the editor on its working copy, which is no
        // shading of the project.
        action.SetAttribute(ShadingIndex(current) > 0 ? current : nullptr);
    } else {
        action.SetAttribute(held);
    }
    // Runs in both cases, as it takes the chosen entry from the action again and redraws the
    // samples if they are stale.
    FillShadingLists();
}
