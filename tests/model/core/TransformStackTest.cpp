/*
 * Checks the transform stack of CQELMain: levels that hold a block of matrices each, pushes and
 * pops within a level, and the operations that change or build the top matrix. The tests drive
 * static calls on shared state, so the fixture resets the model around each test, and case loops
 * that push matrices first call ResetTransform. Expected matrices come from the local Multiply and
 * Rotation helpers or from literal values, under the convention that a point is a column vector
 * and the right-hand factor acts first. Addresses of the top matrix are compared too, because they
 * show which slot of which level is in use.
 */
#include "model/core/QELMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Slack for results that reach the same matrix through a different order of floating-point steps.
// Checks that expect an untouched copy pass 0 instead.
constexpr double kTolerance = 1e-9;
// Index of a level's last slot counted from the level's base, 15 for blocks of 16. Further pushes
// keep the top there while the push count goes on rising.
constexpr int kLastMatrix = CQELMain::kMatricesPerLevel - 1;

void ExpectMatrixNear(const CQELMatrix& actual, const CQELMatrix& expected,
                      double tolerance = kTolerance) {
    // A tolerance of 0 demands equal values, but 0.0 and -0.0 still pass as equal. Tests that care
    // about the exact bits use memcmp.
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.c, expected.c, tolerance);
    EXPECT_NEAR(actual.d, expected.d, tolerance);
    EXPECT_NEAR(actual.tx, expected.tx, tolerance);
    EXPECT_NEAR(actual.ty, expected.ty, tolerance);
}

// first x second: second is applied to a point first.
CQELMatrix Multiply(const CQELMatrix& first, const CQELMatrix& second) {
    CQELMatrix result;
    // Both factors are affine matrices with an implied last row (0, 0, 1), so a to d multiply as
    // plain 2x2 matrices and no translation enters them.
    result.a = first.a * second.a + first.c * second.b;
    result.b = first.b * second.a + first.d * second.b;
    result.c = first.a * second.c + first.c * second.d;
    result.d = first.b * second.c + first.d * second.d;
    // The second translation goes through the linear part of first before first's own translation
    // is added. With kGeneralMatrix as first and a translation by (3, -4) as second, tx = 1.5*3 +
    // -0.75*-4 + 10 = 17.5 and ty = 0.25*3 + 2*-4 - 20 = -27.25.
    result.tx = first.a * second.tx + first.c * second.ty + first.tx;
    result.ty = first.b * second.tx + first.d * second.ty + first.ty;
    return result;
}

void Apply(const CQELMatrix& m, double x, double y, double& outX, double& outY) {
    // c is the share of y in outX and b the share of x in outY. Multiply relies on the same
    // layout, so the two must change together.
    outX = m.a * x + m.c * y + m.tx;
    outY = m.b * x + m.d * y + m.ty;
}

// A top with every coefficient distinct, so that a mixed-up term shows.
void SetTop(const CQELMatrix& matrix) {
    // Writes through the reference that TopMatrix returns: the slot in use is overwritten, and
    // neither the push count nor the address of the top changes.
    CQELMain::TopMatrix() = matrix;
}
// The determinant is 1.5*2 - 0.25*-0.75 = 3.1875, so the matrix is invertible, and no term is 0 or
// 1 where it could hide a missing factor.
constexpr CQELMatrix kGeneralMatrix{1.5, 0.25, -0.75, 2.0, 10.0, -20.0};

// The stack is reached through static calls and outlives a test object, so it is reset on both
// sides: before, to start from a known state, and after, to leave nothing behind for other tests.
class TransformStackTest : public ::testing::Test {
protected:
    void SetUp() override { CQELMain::ResetModelForTests(); }
    void TearDown() override { CQELMain::ResetModelForTests(); }
};

// ---- Levels ----------------------------------------------------------------

TEST_F(TransformStackTest, SixthLevelPushAndSixthLevelPopFail) {
    // Depth counts from 0, so five pushes succeed and fill six levels in all.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(CQELMain::PushTransformLevel()) << "push " << i;
        EXPECT_EQ(CQELMain::GetTransformDepth(), i);
    }
    // The address is kept to show that a refused push moves nothing: the caller still works on the
    // same matrix and must not issue a matching level pop.
    const CQELMatrix* top = &CQELMain::GetTopMatrix();
    EXPECT_FALSE(CQELMain::PushTransformLevel());
    EXPECT_EQ(CQELMain::GetTransformDepth(), 5);
    EXPECT_EQ(&CQELMain::GetTopMatrix(), top);

    for (int i = 4; i >= 0; --i) {
        EXPECT_TRUE(CQELMain::PopTransformLevel());
        EXPECT_EQ(CQELMain::GetTransformDepth(), i);
    }
    // Taken again because the pops have moved the top back to the first level. A refused pop at
    // depth 0 must leave both depth and top as they are.
    top = &CQELMain::GetTopMatrix();
    EXPECT_FALSE(CQELMain::PopTransformLevel());
    EXPECT_EQ(CQELMain::GetTransformDepth(), 0);
    EXPECT_EQ(&CQELMain::GetTopMatrix(), top);
}

TEST_F(TransformStackTest, LevelPushAndPopGiveBackTheSameTop) {
    CQELMain::Translate(1, 2);
    for (int i = 0; i < 3; ++i) {
        CQELMain::PushTransform();
        CQELMain::Translate(10, 0);
    }
    const CQELMatrix* top = &CQELMain::GetTopMatrix();
    // A copy is needed besides the pointer: the pointer shows that the same slot comes back, the
    // copy that its contents were not touched by work on the upper level.
    const CQELMatrix saved = *top;

    ASSERT_TRUE(CQELMain::PushTransformLevel());
    // The new level starts at the next block of 16 with a copy of the count.
    EXPECT_EQ(&CQELMain::GetTopMatrix(), top - 3 + CQELMain::kMatricesPerLevel);
    // The count is carried over although the top sits at the start of the new block, so at this
    // moment count and slot do not correspond. SetMappingWindow, which empties the level, brings
    // them back in line at 0.
    EXPECT_EQ(CQELMain::GetPushCount(), 3);
    CQELMain::SetMappingWindow(RECT{0, 0, 10, 10});
    EXPECT_EQ(CQELMain::GetPushCount(), 0);
    CQELMain::PushTransform();
    CQELMain::Scale(3, 3);

    ASSERT_TRUE(CQELMain::PopTransformLevel());
    // The pop must restore the lower level's own top and count of 3, not the single push made on
    // the upper level.
    EXPECT_EQ(&CQELMain::GetTopMatrix(), top);
    EXPECT_EQ(CQELMain::GetPushCount(), 3);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), saved, 0);
}

TEST_F(TransformStackTest, ResetTransformEmptiesTheLevelWithIdentityBase) {
    const CQELMatrix* base = &CQELMain::GetTopMatrix();
    // Dirties the base itself, so that the test tells a reset from a mere unwinding of the two
    // pushes, which would bring kGeneralMatrix back.
    SetTop(kGeneralMatrix);
    CQELMain::PushTransform();
    CQELMain::PushTransform();
    CQELMain::ResetTransform();
    EXPECT_EQ(&CQELMain::GetTopMatrix(), base);
    EXPECT_EQ(CQELMain::GetPushCount(), 0);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), CQELMatrix{}, 0);
}

// ---- Pushes and pops within a level --------------------------------------------

TEST_F(TransformStackTest, PushCopiesAndPopRestoresTheTop) {
    SetTop(kGeneralMatrix);
    CQELMain::PushTransform();
    EXPECT_EQ(CQELMain::GetPushCount(), 1);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), kGeneralMatrix, 0);
    // Changes the pushed copy only. If the push shared the slot with the matrix below, the last
    // check would find a moved translation.
    CQELMain::Translate(5, 5);
    // Unlike PushTransform, this starts from identity instead of a copy, yet it counts as one push
    // and needs one pop.
    CQELMain::PushIdentity();
    EXPECT_EQ(CQELMain::GetPushCount(), 2);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), CQELMatrix{}, 0);
    CQELMain::PopTransform();
    CQELMain::PopTransform();
    EXPECT_EQ(CQELMain::GetPushCount(), 0);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), kGeneralMatrix, 0);
}

TEST_F(TransformStackTest, PopAtTheLevelBaseKeepsTopAndCountAtZero) {
    SetTop(kGeneralMatrix);
    const CQELMatrix* base = &CQELMain::GetTopMatrix();
    // Pops without a matching push have no effect. A count that went to -2 here would leave later
    // pushes and pops out of step with the slots.
    CQELMain::PopTransform();
    CQELMain::PopTransform();
    EXPECT_EQ(&CQELMain::GetTopMatrix(), base);
    EXPECT_EQ(CQELMain::GetPushCount(), 0);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), kGeneralMatrix, 0);
    // One push after the extra pops is undone by one pop.
    CQELMain::PushIdentity();
    CQELMain::PopTransform();
    EXPECT_EQ(&CQELMain::GetTopMatrix(), base);
}

TEST_F(TransformStackTest, PushesBeyondTheLevelStayOnItsLastMatrix) {
    // The next level's block holds a recognisable matrix that must survive.
    ASSERT_TRUE(CQELMain::PushTransformLevel());
    // Emptying the upper level first puts the recognisable matrix into its first slot, which lies
    // directly behind the last slot of the level below. A push that ran over the end would land on
    // it.
    CQELMain::ResetTransform();
    SetTop(kGeneralMatrix);
    ASSERT_TRUE(CQELMain::PopTransformLevel());

    const CQELMatrix* base = &CQELMain::GetTopMatrix();
    for (int i = 1; i <= 20; ++i) {
        CQELMain::PushIdentity();
        CQELMain::Translate(i, 0);
        EXPECT_EQ(CQELMain::GetPushCount(), i);
        // Pushes 1 to 15 each move to a new slot; from push 16 on the top stays at base + 15 while
        // the count reaches 20.
        EXPECT_EQ(&CQELMain::GetTopMatrix(), base + std::min(i, kLastMatrix));
    }
    // Each PushIdentity clears the shared last slot before the translation, so it holds 20 alone
    // and not the sum of the translations made there.
    EXPECT_EQ(CQELMain::GetTopMatrix().tx, 20);

    // Pops matching the five extra pushes leave the top on the last matrix.
    for (int count = 19; count >= 0; --count) {
        CQELMain::PopTransform();
        EXPECT_EQ(CQELMain::GetPushCount(), count);
        EXPECT_EQ(&CQELMain::GetTopMatrix(), base + std::min(count, kLastMatrix));
    }
    // Slot 14 still holds the translation from push 14, so the extra pushes wrote to the last slot
    // only.
    EXPECT_EQ(base[kLastMatrix - 1].tx, 14);

    // Entering a level does not clear its first matrix, which makes it possible to look at what
    // was stored there earlier.
    ASSERT_TRUE(CQELMain::PushTransformLevel());
    ExpectMatrixNear(CQELMain::GetTopMatrix(), kGeneralMatrix, 0);
}

TEST_F(TransformStackTest, LevelPopAfterTooManyPushesStaysInsideTheLevel) {
    const CQELMatrix* base = &CQELMain::GetTopMatrix();
    // With 18 pushes the count is past the last slot, so a level pop that used the count directly
    // as an index would put the top at base + 18, inside the next block.
    for (int i = 0; i < 18; ++i)
        CQELMain::PushTransform();
    ASSERT_TRUE(CQELMain::PushTransformLevel());
    // Sets the upper level's count to 0, so that the 18 found after the pop must come from the
    // lower level.
    CQELMain::SetMappingWindow(RECT{0, 0, 10, 10});
    ASSERT_TRUE(CQELMain::PopTransformLevel());
    EXPECT_EQ(&CQELMain::GetTopMatrix(), base + kLastMatrix);
    EXPECT_EQ(CQELMain::GetPushCount(), 18);
}

// ---- Operations on the top matrix -----------------------------------------------

struct OperationCase {
    // Shown by SCOPED_TRACE when a case fails, since the failing check itself sits in a shared
    // helper.
    const char* name;
    std::function<void()> operation;
    // The operation written as a matrix T of its own, which the test combines with kGeneralMatrix
    // through Multiply.
    CQELMatrix operand;
    bool outputSide; // M := T x M instead of M := M x T
};

CQELMatrix Rotation(double angle) {
    // With x to the right and y upward this turns counter-clockwise; the point (1, 0) goes to
    // (cos, sin).
    return CQELMatrix{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0};
}

TEST_F(TransformStackTest, OperationsComposeOnTheirSide) {
    const double angle = 0.4;
    // Skew takes angles and the matrix holds their tangents. The first angle ends up in c, where y
    // shifts x, and the second in b, where x shifts y.
    const double u = std::tan(0.3);
    const double v = std::tan(-0.2);
    // The first four operations and the four output forms use the same operands, so only the side
    // differs. On kGeneralMatrix, Translate(3, -4) gives the translation (17.5, -27.25), while
    // Offset(3, -4) simply adds and gives (13, -24).
    const OperationCase cases[] = {
        {"Translate", [] { CQELMain::Translate(3, -4); }, {1, 0, 0, 1, 3, -4}, false},
        {"Scale", [] { CQELMain::Scale(2, -3); }, {2, 0, 0, -3, 0, 0}, false},
        {"Rotate", [=] { CQELMain::Rotate(angle); }, Rotation(angle), false},
        {"Skew", [] { CQELMain::Skew(0.3, -0.2); }, {1, v, u, 1, 0, 0}, false},
        {"Offset", [] { CQELMain::Offset(3, -4); }, {1, 0, 0, 1, 3, -4}, true},
        {"ScaleOutput", [] { CQELMain::ScaleOutput(2, -3); }, {2, 0, 0, -3, 0, 0}, true},
        {"RotateOutput", [=] { CQELMain::RotateOutput(angle); }, Rotation(angle), true},
        {"SkewOutput", [] { CQELMain::SkewOutput(0.3, -0.2); }, {1, v, u, 1, 0, 0}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CQELMain::ResetTransform();
        // Starting from identity would make both sides of the product equal and hide a wrong
        // order, hence the general top.
        SetTop(kGeneralMatrix);
        test.operation();
        const CQELMatrix expected = test.outputSide ? Multiply(test.operand, kGeneralMatrix)
                                                    : Multiply(kGeneralMatrix, test.operand);
        ExpectMatrixNear(CQELMain::GetTopMatrix(), expected);
    }
}

TEST_F(TransformStackTest, ScaleFactorsNearZeroBecomePositiveMinimum) {
    struct Case {
        double sx;
        double sy;
        double expectedX;
        double expectedY;
    };
    // A factor whose size is below 0.00001 is replaced by +0.00001, even when it was negative:
    // -0.000001 becomes 0.00001. The bound itself is kept with its sign, so -0.00001 stays, and so
    // does an ordinary mirror factor such as -0.5.
    const Case cases[] = {
        {-0.000001, 2, 0.00001, 2},  {0, 0, 0.00001, 0.00001},
        {3, -0.0000099, 3, 0.00001}, {0.00001, -0.00001, 0.00001, -0.00001},
        {-0.5, 1, -0.5, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.sx << ", " << test.sy);
        CQELMain::ResetTransform();
        CQELMain::Scale(test.sx, test.sy);
        EXPECT_EQ(CQELMain::GetTopMatrix().a, test.expectedX);
        EXPECT_EQ(CQELMain::GetTopMatrix().d, test.expectedY);

        CQELMain::ResetTransform();
        // Gives the translation a value of 1 on both axes. ScaleOutput acts after the top and
        // scales the translation too, so tx and ty then show the factors that were really used.
        CQELMain::Offset(1, 1);
        CQELMain::ScaleOutput(test.sx, test.sy);
        EXPECT_EQ(CQELMain::GetTopMatrix().a, test.expectedX);
        EXPECT_EQ(CQELMain::GetTopMatrix().tx, test.expectedX);
        EXPECT_EQ(CQELMain::GetTopMatrix().ty, test.expectedY);
    }
}

// ---- PushInverse ------------------------------------------------------------------

TEST_F(TransformStackTest, PushInverseKeepsTheOffDiagonalSigns) {
    const double angle = std::numbers::pi / 6;
    struct Case {
        const char* name;
        CQELMatrix top;
        CQELMatrix expected;
    };
    // The expected terms are d/D, b/D, c/D and a/D with D = a*d - b*c. The signs of b and c are
    // kept, so a rotation by 30 degrees comes back as itself and not turned the other way. With b
    // and c both 0 the result equals the algebraic inverse, as in the first case: -10/2 = -5 and
    // -20/4 = -5.
    const Case cases[] = {
        {"scale and translation", {2, 0, 0, 4, 10, 20}, {0.5, 0, 0, 0.25, -5, -5}},
        {"rotation by 30 degrees", Rotation(angle), Rotation(angle)},
        // D = 2*5 - 1*3 = 7; translation -(d*tx + c*ty)/D, -(b*tx + a*ty)/D.
        {"general",
         {2, 1, 3, 5, 7, 14},
         {5.0 / 7, 1.0 / 7, 3.0 / 7, 2.0 / 7, -77.0 / 7, -35.0 / 7}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CQELMain::ResetTransform();
        SetTop(test.top);
        // The return value is 1 when the inverse could be formed; the push has happened either
        // way.
        EXPECT_EQ(CQELMain::PushInverse(), 1);
        EXPECT_EQ(CQELMain::GetPushCount(), 1);
        ExpectMatrixNear(CQELMain::GetTopMatrix(), test.expected);
    }
}

TEST_F(TransformStackTest, PushInverseOfSingularMatrixPushesACopy) {
    // The linear part is all zero, so D is 0. The translation is not, so a copy can be told from
    // an identity.
    const CQELMatrix singular{0, 0, 0, 0, 3, 4};
    SetTop(singular);
    const CQELMatrix* base = &CQELMain::GetTopMatrix();
    EXPECT_EQ(CQELMain::PushInverse(), 0);
    // Even with a return value of 0 a slot has been pushed, so the caller owes a pop in both
    // cases.
    EXPECT_EQ(&CQELMain::GetTopMatrix(), base + 1);
    EXPECT_EQ(CQELMain::GetPushCount(), 1);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), singular, 0);
    CQELMain::PopTransform();
    EXPECT_EQ(&CQELMain::GetTopMatrix(), base);
}

// ---- Object transform blocks ---------------------------------------------------

CTransformBlock GeneralBlock() {
    // Each field is set away from its neutral value, so leaving out a step or swapping two terms
    // changes the resulting matrix.
    CTransformBlock block;
    block.pox = 40;
    block.poy = -25;
    block.scx = 2;
    block.scy = 0.5;
    block.rot = 0.7;
    block.orx = 12;
    block.ory = 8;
    block.skx = 0.2;
    block.sky = -0.1;
    return block;
}

// The steps taken from the block itself. kTransformFromIdentity is kept out because it selects the
// starting matrix, and tests add it where needed.
constexpr DWORD kAllSteps =
    kTransformPosition | kTransformOrigin | kTransformRotation | kTransformScale | kTransformSkew;

TEST_F(TransformStackTest, ObjectTransformAppliesStepsAroundTheOrigin) {
    CTransformBlock block;
    block.pox = 100;
    block.poy = 50;
    block.scx = 2;
    block.scy = 3;
    block.orx = 10;
    block.ory = 20;
    struct Case {
        const char* name;
        DWORD flags;
        double expectedX; // of the model point (11, 21)
        double expectedY;
    };
    // The origin is taken off before scaling and put back afterwards: x = (11 - 10)*2 + 10 = 12
    // and y = (21 - 20)*3 + 20 = 23. Without the origin flag the same scale gives 22 and 63.
    // Position comes last, adding (100, 50) to reach (112, 73).
    const Case cases[] = {
        {"nothing", 0, 11, 21},
        {"position", kTransformPosition, 111, 71},
        {"scale about 0", kTransformScale, 22, 63},
        {"scale about the origin", kTransformScale | kTransformOrigin, 12, 23},
        {"all", kTransformPosition | kTransformScale | kTransformOrigin, 112, 73},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        CQELMain::ResetTransform();
        CQELMain::PushObjectTransform(block, test.flags);
        double x;
        double y;
        Apply(CQELMain::GetTopMatrix(), 11, 21, x, y);
        EXPECT_NEAR(x, test.expectedX, kTolerance);
        EXPECT_NEAR(y, test.expectedY, kTolerance);
    }
}

TEST_F(TransformStackTest, ObjectTransformFromIdentityIgnoresTheTop) {
    const CTransformBlock block = GeneralBlock();
    CQELMain::PushObjectTransform(block, kAllSteps);
    // The top was identity before this push, so the result is the block's own matrix, used below
    // as the reference.
    const CQELMatrix own = CQELMain::GetTopMatrix();

    CQELMain::ResetTransform();
    SetTop(kGeneralMatrix);
    CQELMain::PushObjectTransform(block, kAllSteps | kTransformFromIdentity);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), own, 0);
    // Takes the first push off again, so the next one starts from kGeneralMatrix.
    CQELMain::PopTransform();
    CQELMain::PushObjectTransform(block, kAllSteps);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), Multiply(kGeneralMatrix, own));
}

// A push repeated with the same inputs gives the same bits, and a push that
// differs from the one before it in any input (a term of the block, a step,
// the matrix it starts from) gives what that push gives on its own.
TEST_F(TransformStackTest, RepeatedObjectPushesFollowEveryChangedInput) {
    struct Case {
        const char* name;
        std::function<void(CTransformBlock&)> change;
        DWORD flags;
        CQELMatrix from;
    };
    // Differs from kGeneralMatrix in tx alone, so comparing just the linear part of the starting
    // matrix would not be enough to notice the change.
    const CQELMatrix shifted{1.5, 0.25, -0.75, 2.0, 11.0, -20.0};
    const auto same = [](CTransformBlock&) {};
    const Case cases[] = {
        {"the same push", same, kAllSteps, kGeneralMatrix},
        {"position x", [](CTransformBlock& b) { b.pox += 1; }, kAllSteps, kGeneralMatrix},
        {"position y", [](CTransformBlock& b) { b.poy += 1; }, kAllSteps, kGeneralMatrix},
        {"origin x", [](CTransformBlock& b) { b.orx += 1; }, kAllSteps, kGeneralMatrix},
        {"origin y", [](CTransformBlock& b) { b.ory += 1; }, kAllSteps, kGeneralMatrix},
        {"rotation", [](CTransformBlock& b) { b.rot += 0.1; }, kAllSteps, kGeneralMatrix},
        {"scale x", [](CTransformBlock& b) { b.scx += 1; }, kAllSteps, kGeneralMatrix},
        {"scale y", [](CTransformBlock& b) { b.scy += 1; }, kAllSteps, kGeneralMatrix},
        {"skew x", [](CTransformBlock& b) { b.skx += 0.1; }, kAllSteps, kGeneralMatrix},
        {"skew y", [](CTransformBlock& b) { b.sky += 0.1; }, kAllSteps, kGeneralMatrix},
        {"a rotation of minus zero", [](CTransformBlock& b) { b.rot = -0.0; }, kAllSteps,
         kGeneralMatrix},
        {"fewer steps", same, kAllSteps & ~kTransformSkew, kGeneralMatrix},
        {"another starting matrix", same, kAllSteps, shifted},
        {"from identity", same, kAllSteps | kTransformFromIdentity, shifted},
    };
    const CTransformBlock base = GeneralBlock();
    const auto push = [](const CTransformBlock& block, DWORD flags, const CQELMatrix& from) {
        // Each push starts from an emptied level with the given top, so the count is 1 afterwards
        // and the results depend on the arguments and on whatever the previous push left behind.
        CQELMain::ResetTransform();
        SetTop(from);
        CQELMain::PushObjectTransform(block, flags);
        return CQELMain::GetTopMatrix();
    };
    // Compares bits, not values, so even a last-digit difference or a swapped sign of zero counts
    // as a change.
    const auto sameBits = [](const CQELMatrix& a, const CQELMatrix& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    // On its own: after a push that shares none of its inputs.
    const auto pushAlone = [&](const CTransformBlock& block, DWORD flags, const CQELMatrix& from) {
        CTransformBlock unrelated = block;
        // Shifts the position far enough that the preceding push differs from the one under test:
        // 40 becomes 1040.
        unrelated.pox += 1000;
        push(unrelated, flags, from);
        return push(block, flags, from);
    };
    const CQELMatrix baseAlone = pushAlone(base, kAllSteps, kGeneralMatrix);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CTransformBlock changed = base;
        test.change(changed);
        // The reference is taken before the comparisons, since it makes two pushes of its own and
        // would otherwise break up the sequence being tested.
        const CQELMatrix alone = pushAlone(changed, test.flags, test.from);
        // Each way round: the base push after this one, this one after the base.
        EXPECT_TRUE(sameBits(push(base, kAllSteps, kGeneralMatrix), baseAlone));
        EXPECT_TRUE(sameBits(push(changed, test.flags, test.from), alone));
        // This push directly follows an identical one, which covers the repeated case for each
        // entry, not only for the first.
        EXPECT_TRUE(sameBits(push(changed, test.flags, test.from), alone));
        EXPECT_EQ(CQELMain::GetPushCount(), 1);
    }
}

// Object pushes go on past a level's last matrix as plain pushes do: each
// one steps the last matrix on from where the one before left it.
TEST_F(TransformStackTest, ObjectPushesBeyondTheLevelStepTheLastMatrixOn) {
    CTransformBlock block;
    block.pox = 1;
    block.poy = 2;
    // Four more than a level has slots. The top already reaches the last slot at push 15, so with
    // 20 pushes the final five all act on that slot.
    const int pushes = CQELMain::kMatricesPerLevel + 4;
    std::vector<CQELMatrix> expected;
    std::vector<const CQELMatrix*> tops;
    SetTop(kGeneralMatrix);
    // Builds the reference from plain calls and records matrix and address after each push. The
    // copies are needed because the last slot is overwritten repeatedly.
    for (int i = 0; i < pushes; ++i) {
        CQELMain::PushTransform();
        CQELMain::Translate(1, 2);
        expected.push_back(CQELMain::GetTopMatrix());
        tops.push_back(&CQELMain::GetTopMatrix());
    }
    CQELMain::ResetTransform();
    SetTop(kGeneralMatrix);
    for (int i = 0; i < pushes; ++i) {
        SCOPED_TRACE(testing::Message() << "push " << i);
        // Translating by (1, 2) through kGeneralMatrix adds 1.5 - 1.5 = 0 to tx and 0.25 + 4 =
        // 4.25 to ty. Each push past the end must add its 4.25 as well, so ty runs from -20 to 65
        // after 20 pushes.
        CQELMain::PushObjectTransform(block, kTransformPosition);
        EXPECT_EQ(&CQELMain::GetTopMatrix(), tops[size_t(i)]);
        EXPECT_EQ(CQELMain::GetPushCount(), i + 1);
        EXPECT_EQ(std::memcmp(&CQELMain::GetTopMatrix(), &expected[size_t(i)], sizeof(CQELMatrix)),
                  0);
    }
}

TEST_F(TransformStackTest, InverseObjectTransformMapsPointsBack) {
    const CTransformBlock block = GeneralBlock();
    const DWORD flagSets[] = {kAllSteps, kAllSteps & ~kTransformOrigin, kTransformPosition,
                              kTransformRotation | kTransformOrigin,
                              kAllSteps | kTransformFromIdentity};
    for (DWORD flags : flagSets) {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        CQELMain::ResetTransform();
        CQELMain::PushObjectTransform(block, flags);
        const CQELMatrix forward = CQELMain::GetTopMatrix();
        // Removes the forward matrix, so that the inverse is not built on top of it.
        CQELMain::PopTransform();
        // A translation of the top is not part of the inverse.
        CQELMain::Translate(300, -200);
        CQELMain::PushInverseObjectTransform(block, flags);
        EXPECT_EQ(CQELMain::GetPushCount(), 1);
        const CQELMatrix inverse = CQELMain::GetTopMatrix();
        // The forward matrix acts first and the inverse second, so the product must be identity
        // for each set of steps.
        ExpectMatrixNear(Multiply(inverse, forward), CQELMatrix{});
    }
}

TEST_F(TransformStackTest, InverseObjectTransformOfSingularTopStaysFinite) {
    CTransformBlock block;
    block.pox = 5;
    block.poy = 7;
    SetTop(CQELMatrix{1, 1, 1, 1, 0, 0}); // rank one: no inverse
    CQELMain::PushInverseObjectTransform(block, kTransformPosition);
    EXPECT_EQ(CQELMain::GetPushCount(), 1);
    const CQELMatrix& top = CQELMain::GetTopMatrix();
    // A division by the zero determinant would show up as infinity or NaN in one of these terms.
    // The test asks for finite values only and fixes no particular result.
    for (double value : {top.a, top.b, top.c, top.d, top.tx, top.ty})
        EXPECT_TRUE(std::isfinite(value));
}

TEST_F(TransformStackTest, OutputObjectTransformFromIdentityEqualsTheForwardOne) {
    const CTransformBlock block = GeneralBlock();
    CQELMain::PushObjectTransform(block, kAllSteps | kTransformFromIdentity);
    const CQELMatrix forward = CQELMain::GetTopMatrix();
    // Pushed on top of the forward matrix, so this also shows that the flag makes the output form
    // disregard a top that is not identity.
    CQELMain::PushObjectTransformOutput(block, kAllSteps | kTransformFromIdentity);
    ExpectMatrixNear(CQELMain::GetTopMatrix(), forward);
}

TEST_F(TransformStackTest, OutputObjectTransformAppliesAfterTheTop) {
    const CTransformBlock block = GeneralBlock();
    CQELMain::PushObjectTransform(block, kAllSteps);
    const CQELMatrix own = CQELMain::GetTopMatrix();
    CQELMain::ResetTransform();
    SetTop(kGeneralMatrix);
    CQELMain::PushObjectTransformOutput(block, kAllSteps);
    // The operands are the other way round than for PushObjectTransform: the point goes through
    // kGeneralMatrix first and through the block's matrix last.
    ExpectMatrixNear(CQELMain::GetTopMatrix(), Multiply(own, kGeneralMatrix));
}

TEST_F(TransformStackTest, ReversedOutputObjectTransformUndoesPositionAndScale) {
    CTransformBlock block;
    block.pox = 10;
    block.poy = 20;
    block.scx = 4;
    block.scy = 0; // the forward push scales by the minimum factor
    CQELMain::PushObjectTransformOutputReversed(block, kTransformPosition | kTransformScale);
    double x;
    double y;
    // The position is added first and the sum is divided by the scale: x = (2 + 10)/4 = 3. With
    // scy = 0 the divisor is the minimum factor 0.00001, so y = (0.00003 + 20)/0.00001 = 2000003.
    Apply(CQELMain::GetTopMatrix(), 2, 0.00003, x, y);
    EXPECT_NEAR(x, (2 + 10) / 4.0, kTolerance);
    // Dividing by 0.00001 magnifies rounding errors by 100000, so the tolerance is wider than for
    // x.
    EXPECT_NEAR(y, 2000003, 1e-3);
}

// ---- Queries --------------------------------------------------------------------------

TEST_F(TransformStackTest, SkewedAndScaledQueriesReadTheTop) {
    struct Case {
        CQELMatrix top;
        BOOL skewed;
        BOOL scaled;
    };
    // A nonzero b or c alone makes the top skewed, and an a or d other than 1, including -1, makes
    // it scaled. Translation counts for neither.
    const Case cases[] = {
        {{1, 0, 0, 1, 50, 60}, FALSE, FALSE}, {{1, 0.1, 0, 1, 0, 0}, TRUE, FALSE},
        {{1, 0, -0.1, 1, 0, 0}, TRUE, FALSE}, {{2, 0, 0, 1, 0, 0}, FALSE, TRUE},
        {{1, 0, 0, -1, 0, 0}, FALSE, TRUE},
    };
    for (const auto& test : cases) {
        SetTop(test.top);
        // Both sides are turned into bool because a BOOL may be nonzero without being equal to
        // TRUE.
        EXPECT_EQ(bool(CQELMain::IsTransformSkewed()), bool(test.skewed));
        EXPECT_EQ(bool(CQELMain::IsTransformScaled()), bool(test.scaled));
    }
}

} // namespace
