#include "ProbeUnit.h"

namespace unitstest {

PLATFORM_DEFINE_CLASS(ProbeUnit, "com.trevalon.unitstest", b.field<&ProbeUnit::label>("label");)

}  // namespace unitstest
