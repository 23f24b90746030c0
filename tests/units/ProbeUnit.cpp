#include "ProbeUnit.h"

namespace unitstest {

// clang-format off
PLATFORM_DEFINE_CLASS(ProbeUnit, "com.trevalon.unitstest",
    b.field<&ProbeUnit::label>("label");
    b.field<&ProbeUnit::late>("late");
)

PLATFORM_DEFINE_CLASS(OtherProbe, "com.trevalon.unitstest", )
// clang-format on

}  // namespace unitstest
