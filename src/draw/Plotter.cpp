/*
 * Stores each drawing call as an Instruction in one ordered list, changes the stored coordinates
 * in place, and replays them onto a surface on demand. The move, line and curve calls all go
 * through record(); rotate, translate and plot walk the list through eachInstruction(). A
 * transform touches the steps recorded so far, the opening move included, and not those added
 * later.
 */
#include "draw/Plotter.h"

#include "helpers/Numbers.h"
#include "helpers/Pool.h"
#include "helpers/Trig.h"
#include "platform/display/Graphics.h"

#include <string>

namespace draw {

using platform::Ref;

PLATFORM_DEFINE_CLASS(Plotter, "com.trevalon.draw")

void Plotter::bindMembers(platform::ClassBuilder<Plotter>& b) {
    b.field<&Plotter::instructions>("instructions");
    b.method<&Plotter::rotate>("rotate");
}

namespace {

// Entries whose item is not an Instruction are passed over. The callback gets a reference, so its
// changes stay in the record.
template <class Fn>
void eachInstruction(const tool::NamedArrayFast& list, Fn fn) {
    for (const auto& record : list._items) {
        if (Instruction* i = record->item.as<Instruction>()) fn(*i);
    }
}

// Turns (x, y) about the origin through the shared rotation, giving its pooled point back.
void turn(double degrees, double& x, double& y) {
    Ref<platform::Point> p = helpers::Trig::rotatePoint(degrees, 0, 0, x, y);
    // The coordinates are copied out before the point goes back to the pool, where it may be
    // reused.
    x = p->x;
    y = p->y;
    helpers::Pool::setPoint(p);
}

}  // namespace

Plotter::Plotter() : instructions(tool::NamedArrayFast::create(&Instruction::staticClass())) { move(0, 0); }

void Plotter::record(double x, double y, double controlX, double controlY, const char* type) {
    instructions->add("instruction_" + std::to_string(helpers::Numbers::getDynamicId()),
                      platform::make<Instruction>(x, y, controlX, controlY, type));
}

void Plotter::move(double x, double y) { record(x, y, 0, 0, MOVE); }

void Plotter::line(double x, double y) { record(x, y, 0, 0, LINE); }

void Plotter::curve(double x, double y, double controlX, double controlY) { record(x, y, controlX, controlY, CURVE); }

void Plotter::rotate(double degrees) {
    eachInstruction(*instructions, [degrees](Instruction& i) {
        turn(degrees, i.x, i.y);
        turn(degrees, i.control_x, i.control_y);
    });
}

void Plotter::translate(double x, double y) {
    eachInstruction(*instructions, [x, y](Instruction& i) {
        i.x += x;
        i.y += y;
        // Moves and lines shift their control point too, which has no effect, as plot() reads it
        // for curves alone.
        i.control_x += x;
        i.control_y += y;
    });
}

void Plotter::plot(platform::Graphics& graphics) const {
    eachInstruction(*instructions, [&graphics](const Instruction& i) {
        // A step with another type text draws nothing.
        if (i.type == MOVE)
            graphics.moveTo(i.x, i.y);
        else if (i.type == LINE)
            graphics.lineTo(i.x, i.y);
        else if (i.type == CURVE)
            graphics.curveTo(i.control_x, i.control_y, i.x, i.y);
    });
}

}  // namespace draw
