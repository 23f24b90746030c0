// The vector plotter: recording, turning and shifting a path, and replaying it.
#include "draw/Plotter.h"

#include "helpers/Numbers.h"
#include "platform/display/Graphics.h"

#include <gtest/gtest.h>

#include <string>

using draw::Instruction;
using draw::Plotter;
using platform::Graphics;

namespace {

// The index must exist and hold an Instruction, since the result is dereferenced unchecked. The
// reference is good only while the plotter keeps that item.
const Instruction& instructionAt(const Plotter& p, int i) { return *p.instructions->getItemAt(i).as<Instruction>(); }

// The default tolerance of 0 demands exact numbers; turned points pass 1e-9 because sine and
// cosine round.
void expectInstruction(const Instruction& i, const std::string& type, double x, double y, double cx, double cy,
                       double tolerance = 0) {
    EXPECT_EQ(type, i.type);
    EXPECT_NEAR(x, i.x, tolerance);
    EXPECT_NEAR(y, i.y, tolerance);
    EXPECT_NEAR(cx, i.control_x, tolerance);
    EXPECT_NEAR(cy, i.control_y, tolerance);
}

}  // namespace

// The constructor records this move itself, so in the tests below the first instruction a caller
// adds is at index 1.
TEST(Plotter, StartsWithAMoveToTheOrigin) {
    const auto pRef = platform::make<Plotter>();
    Plotter& p = *pRef;
    ASSERT_EQ(1, p.instructions->length());
    expectInstruction(instructionAt(p, 0), "move", 0, 0, 0, 0);
}

TEST(Plotter, RecordsInOrderUnderDynamicIds) {
    // Read before the plotter is made, because the constructor's own move takes the first id. The
    // counter is shared and keeps growing, so the names are checked relative to it.
    const int32_t next = helpers::Numbers::pDynamicId;
    const auto pRef = platform::make<Plotter>();
    Plotter& p = *pRef;
    p.line(1, 2);
    p.curve(10, 0, 5, -5);
    p.move(3, 4);
    p.move();
    ASSERT_EQ(5, p.instructions->length());
    expectInstruction(instructionAt(p, 1), "line", 1, 2, 0, 0);
    expectInstruction(instructionAt(p, 2), "curve", 10, 0, 5, -5);
    expectInstruction(instructionAt(p, 3), "move", 3, 4, 0, 0);
    expectInstruction(instructionAt(p, 4), "move", 0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ("instruction_" + std::to_string(next + i), p.instructions->getName(i));
    EXPECT_EQ(next + 5, helpers::Numbers::pDynamicId);
}

TEST(Plotter, TranslateShiftsEndAndControlPoints) {
    const auto pRef = platform::make<Plotter>();
    Plotter& p = *pRef;
    p.curve(10, 0, 5, -5);
    p.translate(1, 2);
    // All four numbers shift whatever the type, so even the control point that a move does not use
    // goes from (0, 0) to (1, 2).
    expectInstruction(instructionAt(p, 0), "move", 1, 2, 1, 2);
    expectInstruction(instructionAt(p, 1), "curve", 11, 2, 6, -3);
    // Without arguments the shift is zero.
    p.translate();
    expectInstruction(instructionAt(p, 1), "curve", 11, 2, 6, -3);
}

TEST(Plotter, RotateTurnsClockwiseAboutTheOrigin) {
    const auto pRef = platform::make<Plotter>();
    Plotter& p = *pRef;
    p.line(10, 0);
    p.curve(0, 10, 10, 10);
    // With y pointing down, 90 degrees takes (x, y) to (-y, x): (10, 0) becomes (0, 10), and the
    // curve's control point (10, 10) becomes (-10, 10).
    p.rotate(90);
    expectInstruction(instructionAt(p, 0), "move", 0, 0, 0, 0);
    expectInstruction(instructionAt(p, 1), "line", 0, 10, 0, 0, 1e-9);
    expectInstruction(instructionAt(p, 2), "curve", -10, 0, -10, 10, 1e-9);
    // The stored points themselves were turned, so the opposite angle brings them back, apart from
    // rounding.
    p.rotate(-90);
    expectInstruction(instructionAt(p, 1), "line", 10, 0, 0, 0, 1e-9);
}

// The surface's own fill opens with a move to wherever its pen stood; the
// plotter's records follow it. Read before endFill, which closes the outline.
TEST(Plotter, PlotReplaysMovesLinesAndCurves) {
    const auto pRef = platform::make<Plotter>();
    Plotter& p = *pRef;
    p.line(10, 0);
    p.line(10, 10);
    p.curve(0, 10, 10, 20);
    const auto gRef = platform::make<Graphics>();
    Graphics& g = *gRef;
    // The pen is parked away from the origin so that the fill's opening move can be told from the
    // plotter's own move to (0, 0).
    g.moveTo(50, 50);
    g.beginFill(0xFF0000);
    p.plot(g);

    ASSERT_EQ(1u, g.elements().size());
    const auto& path = g.elements()[0].path;
    // One opening move from the fill plus the plotter's four records.
    ASSERT_EQ(5u, path.size());
    using Op = Graphics::Op;
    EXPECT_EQ(Op::Move, path[0].op);
    EXPECT_EQ(50, path[0].x[0]);
    EXPECT_EQ(Op::Move, path[1].op) << "no segment from where the pen stood";
    EXPECT_EQ(0, path[1].x[0]);
    EXPECT_EQ(0, path[1].y[0]);
    EXPECT_EQ(Op::Line, path[2].op);
    EXPECT_EQ(10, path[2].x[0]);
    EXPECT_EQ(0, path[2].y[0]);
    EXPECT_EQ(Op::Line, path[3].op);
    EXPECT_EQ(10, path[3].x[0]);
    EXPECT_EQ(10, path[3].y[0]);
    // The quadratic from (10, 10) through (10, 20) to (0, 10), as a cubic.
    EXPECT_EQ(Op::Curve, path[4].op);
    // Each cubic control point lies two thirds of the way from its end point to the quadratic's
    // control point: y is 10 + 2/3 * (20 - 10) = 16.67 for both, and the second x is 0 + 2/3 * 10
    // = 6.67.
    EXPECT_DOUBLE_EQ(10, path[4].x[0]);
    EXPECT_DOUBLE_EQ(10 + 2.0 / 3 * 10, path[4].y[0]);
    EXPECT_DOUBLE_EQ(0 + 2.0 / 3 * 10, path[4].x[1]);
    EXPECT_DOUBLE_EQ(10 + 2.0 / 3 * 10, path[4].y[1]);
    EXPECT_EQ(0, path[4].x[2]);
    EXPECT_EQ(10, path[4].y[2]);
}

TEST(Plotter, UnknownTypesDrawNothingAndPlotCanRepeat) {
    const auto pRef = platform::make<Plotter>();
    Plotter& p = *pRef;
    p.line(5, 5);
    // The type is compared when plotting, so changing it after recording turns this line into a
    // record that is skipped.
    p.instructions->getItemAt(1).as<Instruction>()->type = "arc";
    p.line(7, 0);
    const auto gRef = platform::make<Graphics>();
    Graphics& g = *gRef;
    g.beginFill(0);
    p.plot(g);
    p.plot(g);
    // Both replays fall under the same fill and therefore share one path.
    const auto& path = g.elements()[0].path;
    using Op = Graphics::Op;
    // The fill's move, then a move and a line for each replay: 1 + 2 * 2 = 5. The skipped record
    // adds nothing, and plotting leaves the recorded list intact for the second pass.
    const Op expected[] = {Op::Move, Op::Move, Op::Line, Op::Move, Op::Line};
    ASSERT_EQ(5u, path.size());
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(expected[i], path[i].op) << i;
    EXPECT_EQ(7, path[2].x[0]);
    EXPECT_EQ(7, path[4].x[0]);
}
