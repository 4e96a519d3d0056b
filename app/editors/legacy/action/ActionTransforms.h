// The action editor's Transforms page without its window: the rotation,
// scaling and shading amounts with their sliders, "High" ranges, rates and
// reverse switches, the object's own shading and the target shading with a
// sample of every shading, and the shading editor run on either.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Color.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class CActionSheet;
class CQELAttribute;
class CQELDib;
class CQELDoc;
class CQELObject;

inline constexpr const char* kTransformsNote = "Note: Rotation and Shading are only available for "
                                               "SVG mode.";
inline constexpr const char* kNoObjectEntry = "[no object]";

// Control ids of the page.
inline constexpr int kRotationSlider = 2040;
inline constexpr int kScalingSlider = 2044;
inline constexpr int kShadingSlider = 2045;
inline constexpr int kRotationHigh = 2122;
inline constexpr int kScalingHigh = 2123;
inline constexpr int kShadingHigh = 2129;
inline constexpr int kRotationValue = 2125;
inline constexpr int kScalingValue = 2124;
inline constexpr int kShadingValue = 2126;
inline constexpr int kRotationPerPath = 2041;
inline constexpr int kRotationPerSecond = 2130;
inline constexpr int kScalingPerPath = 2046;
inline constexpr int kScalingPerSecond = 2055;
inline constexpr int kShadingPerPath = 2133;
inline constexpr int kShadingPerSecond = 2134;
inline constexpr int kRotationReverse = 2127;
inline constexpr int kScalingReverse = 2128;
inline constexpr int kShadingReverse = 1582;
inline constexpr int kObjectShadingList = 1598;
inline constexpr int kTargetShadingList = 1599;
inline constexpr int kEditObjectShading = 2090;
inline constexpr int kEditTargetShading = 2091;
inline constexpr int kTransformsHidden[] = {2131, 2132, 2135};
// The picture of both shading editor buttons.
inline constexpr int kShadingEditorPicture = 22621;

// Rotation, scaling and shading: the groups of the page, in this order.
inline constexpr int kTransformGroups = 3;

struct TransformGroupShown {
    // Empty while indeterminate.
    CString value;
    int position = 0;
    int low = -100, high = 100;
    bool high10 = false;
    CString labels[3];
    // 0 per path, 1 per second, -1 neither.
    int rate = -1;
    bool perPathEnabled = true;
    // 0 off, 1 on, 2 indeterminate.
    int reverse = 0;
};

struct TransformListShown {
    std::vector<CString> entries;
    int chosen = 0;
    bool enabled = true;
};

struct ActionTransformsShown {
    bool enabled = false;
    TransformGroupShown groups[kTransformGroups];
    TransformListShown objectShading, targetShading;
    bool editObjectEnabled = true;
};

// The shading editor run nested on the page.
class CNestedShadingEditor {
public:
    virtual ~CNestedShadingEditor() = default;
    // Runs the editor on `object`; on OK it has applied its changes and
    // `current` is the shading it ended on. True for OK.
    virtual bool Run(CQELObject* object, CQELAttribute*& current) = 0;
};

class CActionTransforms {
public:
    static constexpr int kSampleWidth = 88;

    CActionTransforms(CActionSheet& sheet, CQELDoc* document, int itemHeight);
    ~CActionTransforms();
    CActionTransforms(const CActionTransforms&) = delete;
    CActionTransforms& operator=(const CActionTransforms&) = delete;

    // The page becomes active (LoadControls).
    void Load();
    const ActionTransformsShown& Shown() const { return m_shown; }

    void MoveSlider(int sliderId, int position);
    // The value box's text changed (each keystroke).
    void TypeValue(int valueId, const char* text);
    void ClickHigh(int highId);
    void ClickRate(int radioId);
    void ClickReverse(int reverseId);
    void ChooseObjectShading(int entry);
    void ChooseTargetShading(int entry);
    void EditObjectShading(CNestedShadingEditor& editor);
    void EditTargetShading(CNestedShadingEditor& editor);

    // The sample of shading `index` (registry index), null for none.
    const CQELDib* Sample(int index) const;
    bool IsCacheStale() const { return m_stale; }

private:
    struct Group;
    bool Known(DWORD fieldMark) const;
    bool KnownOption(DWORD optionMark) const;
    void SetRange(int group);
    void ShowLabels(int group);
    void Store(int group, float value);
    void FillShadingLists();
    void BuildSamples();
    void Show();

    CActionSheet& m_sheet;
    CQELDoc* m_document;
    int m_itemHeight;
    float m_amounts[kTransformGroups] = {};
    bool m_high[kTransformGroups] = {};
    bool m_reverse[kTransformGroups] = {};
    std::vector<std::unique_ptr<CQELDib>> m_samples;
    bool m_stale = true;
    ActionTransformsShown m_shown;
};
