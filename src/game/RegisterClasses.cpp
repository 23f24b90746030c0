#include "game/RegisterClasses.h"

#include "game/behaviour/BehaviourBase.h"
#include "game/display/BitmapText.h"
#include "game/entity/Entity.h"
#include "helpers/Clip.h"

namespace game {

// None of this package's classes is named by data or the shell yet; the
// entity makes its behaviour (when its bag asks for one) through this maker,
// and rasterised copies show their text fields as bitmap texts.
void registerClasses() {
    entity::Entity::behaviour_maker = &behaviour::BehaviourBase::make;
    helpers::Clip::text_replacer = [](platform::TextField* field) -> platform::Ref<platform::DisplayObject> {
        return display::BitmapText::create(platform::Ref<platform::TextField>(field))->clip;
    };
}

}  // namespace game
