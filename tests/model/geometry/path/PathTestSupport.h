// Paths laid out point by point for the path tests, and their points and
// flags read back as comparable values.
#pragma once

#include "model/geometry/path/Path.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

struct FlaggedPathPoint {
    int x = 0;
    int y = 0;
    int flag = 0;
    bool operator==(const FlaggedPathPoint&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FlaggedPathPoint& point) {
    return out << "(" << point.x << "," << point.y << " f" << point.flag << ")";
}

inline bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, const POINT& point) {
    return out << "(" << point.x << "," << point.y << ")";
}

// A path whose drawing state a test can set directly.
class TestPath : public CQELPath {
public:
    TestPath() = default;
    explicit TestPath(const std::vector<FlaggedPathPoint>& points) { SetPoints(points); }
    void SetPoints(const std::vector<FlaggedPathPoint>& points) {
        RemoveAllPoints();
        for (const FlaggedPathPoint& point : points)
            AddPoint(POINT{point.x, point.y}, point.flag);
    }
    void SetDrawingState(int mode, int pending) {
        m_segmentMode = mode;
        m_pendingPoints = pending;
    }
};

inline std::vector<FlaggedPathPoint> PointsOf(const CQELPath& path) {
    std::vector<FlaggedPathPoint> points;
    for (int i = 0; i < path.GetPointCount(); ++i)
        points.push_back({int(path.GetPoint(i).x), int(path.GetPoint(i).y), path.GetFlag(i)});
    return points;
}

inline std::vector<int> FlagsOf(const CQELPath& path) {
    std::vector<int> flags;
    for (int i = 0; i < path.GetPointCount(); ++i)
        flags.push_back(path.GetFlag(i));
    return flags;
}

// Points with flags, from flags alone: point i at (10 i, 0).
inline std::vector<FlaggedPathPoint> PointsWithFlags(const std::vector<int>& flags) {
    std::vector<FlaggedPathPoint> points;
    for (size_t i = 0; i < flags.size(); ++i)
        points.push_back({int(10 * i), 0, flags[i]});
    return points;
}

class PathTestBase : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELGeometry; // element 0
    }
    // Device = model x 2 + (100, 200).
    static void MapTwiceShifted() { CQELMain::SetViewState(RECT{0, 0, 800, 600}, 2, 2, 100, 200); }
};
