// The object editor's Transformations page without its window: the working
// copy's position, scale, skew, origin and rotation in the current layout,
// shown rounded (whole units, scale to hundredths, whole degrees), stepped
// by the spins and typed into the boxes; the positioning bits and the lock.
#pragma once

#include "platform/base/WinTypes.h"

class CObjectSheet;
class CQELObject;

// The display's degrees per radian (a little over 180 / pi).
inline constexpr double kShownDegreesPerRadian = 57.296083;
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

enum class TransformField {
    kPositionX,
    kPositionY,
    kScaleX,
    kScaleY,
    kSkewX,
    kSkewY,
    kOriginX,
    kOriginY,
    kRotation,
};

struct TransformValues {
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double skewX = 0, skewY = 0; // degrees
    double originX = 0, originY = 0;
    double rotation = 0; // degrees
    int horizontalRelative = -1, verticalRelative = -1;
    bool noCss = false;
    bool aspect = false;
    bool locked = false;
};

struct TransformEnabling {
    bool edits = false; // the nine boxes: off while locked
    bool position = false;
    bool scaling = false;
    bool skew = false;
    bool rotation = false; // rotation and origin
};

// Whole numbers for the position, hundredths for the scale, whole degrees.
double RoundedPosition(double value);
double RoundedScale(double value);
double ShownDegrees(double radians);

class CObjectTransforms {
public:
    explicit CObjectTransforms(CObjectSheet& sheet) : m_sheet(sheet) {}

    // The page shown: the values from the working copy; nothing is written.
    void Show();
    const TransformValues& Values() const { return m_values; }
    TransformEnabling Enabling() const;

    // A spin's line up (+1) or line down (-1); nothing while locked.
    void Spin(TransformField field, int direction);
    // A box's text (digits only; empty gives 0 for the position and the
    // origin and leaves the others as they are).
    void Type(TransformField field, const char* text);
    void ChooseHorizontal(int relative);
    void ChooseVertical(int relative);
    void ToggleNoCss();
    void ToggleAspect();
    void Mirror();
    void Flip();
    void Reset();
    void ToggleLock();

private:
    CQELObject* Copy() const;
    // The whole transform from the shown values, the origin read back.
    void WriteTransform();
    void SetPlacementBit(DWORD bit, bool on);

    CObjectSheet& m_sheet;
    TransformValues m_values;
};
