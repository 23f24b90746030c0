#pragma once
// Records a path of moves, lines and quadratic curves, turns and shifts it as
// a whole, and replays it onto a drawing surface. Every path starts with a
// move to the origin, so nothing is drawn from wherever the pen stood before.

#include "draw/Instruction.h"
#include "tool/NamedArrayFast.h"

namespace platform {
class Graphics;
}

namespace draw {

class Plotter : public platform::Object {
    PLATFORM_CLASS(Plotter, platform::Object)
public:
    static constexpr const char* MOVE = "move";
    static constexpr const char* LINE = "line";
    static constexpr const char* CURVE = "curve";

    Plotter();

    // The records in recording order, each under "instruction_" and a dynamic id.
    platform::Ref<tool::NamedArrayFast> instructions;

    void move(double x = 0, double y = 0);
    void line(double x, double y);
    // The end point comes first, then the control point.
    void curve(double x, double y, double controlX, double controlY);
    // Turns every end and control point about (0, 0), clockwise on screen for
    // a positive angle.
    void rotate(double degrees);
    void translate(double x = 0, double y = 0);
    // Replays the records; begins no fill, sets no line style, closes nothing.
    void plot(platform::Graphics& graphics) const;

private:
    void record(double x, double y, double controlX, double controlY, const char* type);
};

}  // namespace draw
