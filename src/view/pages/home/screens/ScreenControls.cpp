/*
 * Helpers without state that work on the screen passed to them. The version is written during the
 * graphics events, while the group and the controls are handled once the entities are ready. Each
 * step returns quietly when something it needs is absent.
 */
#include "view/pages/home/screens/ScreenControls.h"

#include "globals/C.h"
#include "helpers/Clip.h"

#include "platform/core/Log.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"

namespace view::pages::home::screens {

// A version of 1.2 gives "Halvorine: V 1.2".
std::string ScreenControls::versionLine() { return VERSION_PREFIX + globals::C::VERSION(); }

void ScreenControls::writeVersion(ui::ScreenGPU& thisScreen) {
    game::scene::GraphicsLayerMediator* mediator = thisScreen.graphics.get();
    game::scene::GraphicsLayer* layer = mediator ? mediator->graphics.get() : nullptr;
    if (!layer) return;
    // The cast gives null both for no instance and for one that is not a container, so the field
    // is looked up only in a real container.
    auto* instance = dynamic_cast<platform::DisplayContainer*>(layer->capture_instance.get());
    platform::TextField* field = instance ? helpers::Clip::field(instance, VERSION_FIELD) : nullptr;
    if (!field) return;
    field->setText(versionLine());
    platform::logLine("we got a live one");
}

void ScreenControls::takeOverGroup(ui::ScreenGPU& thisScreen) {
    game::entity::AnimatedGroup* group = thisScreen.screen_group();
    if (!group) return;
    group->update(true);
    group->control_entities = false;
}

void ScreenControls::wire(ui::ScreenGPU& thisScreen, const std::string& thisName, const std::string& thisEvent,
                          const platform::Ref<platform::Function>& thisAction) {
    application::InteractionMonitor* monitor = thisScreen.interactions();
    game::entity::Entity* control = thisScreen.get(thisName);
    // Listening needs both the monitor and the control, so one test covers the two.
    if (!monitor || !control) return;
    monitor->listenTo(control, thisEvent, thisAction);
    control->monitor_proximity = true;
}

}  // namespace view::pages::home::screens
