/*
 * Binds the fields of a recorded path step by name, so that the platform's class system can reach
 * them.
 */
#include "draw/Instruction.h"

namespace draw {

PLATFORM_DEFINE_CLASS(Instruction, "com.trevalon.draw")

void Instruction::bindMembers(platform::ClassBuilder<Instruction>& b) {
    b.field<&Instruction::x>("x");
    b.field<&Instruction::y>("y");
    b.field<&Instruction::control_x>("control_x");
    b.field<&Instruction::control_y>("control_y");
    b.field<&Instruction::type>("type");
}

}  // namespace draw
