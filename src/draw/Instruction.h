#pragma once
// One recorded step of a plotter's path: where it ends and, for a curve, its
// control point.

#include "platform/core/ClassInfo.h"

#include <string>

namespace draw {

class Instruction : public platform::Object {
    PLATFORM_CLASS(Instruction, platform::Object)
public:
    Instruction() = default;
    Instruction(double x, double y, double control_x = 0, double control_y = 0, std::string type = "line")
        : x(x), y(y), control_x(control_x), control_y(control_y), type(std::move(type)) {}

    double x = 0;
    double y = 0;
    double control_x = 0;
    double control_y = 0;
    std::string type = "line";
};

}  // namespace draw
