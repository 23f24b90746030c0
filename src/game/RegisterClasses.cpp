#include "game/RegisterClasses.h"

#include "game/behaviour/BehaviourBase.h"
#include "game/entity/Entity.h"

namespace game {

// None of this package's classes is named by data or the shell yet; the
// entity makes its behaviour (when its bag asks for one) through this maker.
void registerClasses() { entity::Entity::behaviour_maker = &behaviour::BehaviourBase::make; }

}  // namespace game
