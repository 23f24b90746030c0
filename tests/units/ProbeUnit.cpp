/*
 * Registers both probe classes and binds the two ProbeUnit members that a bag or attribute sets by
 * name.
 */
#include "ProbeUnit.h"

namespace unitstest {

PLATFORM_DEFINE_CLASS(ProbeUnit, "com.trevalon.unitstest")

void ProbeUnit::bindMembers(platform::ClassBuilder<ProbeUnit>& b) {
    b.field<&ProbeUnit::label>("label");
    b.field<&ProbeUnit::late>("late");
}

PLATFORM_DEFINE_CLASS_NO_MEMBERS(OtherProbe, "com.trevalon.unitstest")

}  // namespace unitstest
