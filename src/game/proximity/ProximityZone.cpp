#include "game/proximity/ProximityZone.h"

namespace game::proximity {

PLATFORM_DEFINE_CLASS(ProximityZone, "com.trevalon.game.proximity", b.field<&ProximityZone::timestamp>("timestamp");)

}  // namespace game::proximity
