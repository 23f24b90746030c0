#pragma once
// Builds a GPU screen's capture pipeline from id lists and relays its
// notices: the layer's "event_ready" makes the mediator ready (after the
// `atlasesReady` hook) and "event_capture_instance_created" is passed on.
// The id lists are handed to the layer, not copied: it sorts them in place
// and empties them when its capture ends.

#include "application/Async.h"
#include "application/InteractionMonitor.h"
#include "game/scene/GraphicsLayer.h"

#include "platform/core/Containers.h"

#include <string>

namespace game::scene {

class GraphicsLayerMediator : public application::Async {
    PLATFORM_CLASS(GraphicsLayerMediator, application::Async)
public:
    // Made with MultiEvent::create<GraphicsLayerMediator>(handler, bag, name).
    platform::Ref<GraphicsLayer> graphics;
    platform::Ref<platform::Bag> graphics_props;
    platform::Ref<platform::Bag> entities_props;
    platform::Ref<platform::Bag> texture_props;
    platform::Ref<platform::Array> library_ids;
    platform::Ref<platform::Array> group_ids;
    platform::Ref<platform::Array> font_ids;
    platform::Ref<platform::Bag> exceptions;

    // The filters of each capture instance; none by default.
    virtual platform::Value getCaptureFilters(const platform::Value& thisClassName);
    // The layer's scene and that scene's pointer monitor.
    EntityManager* entities() const;
    application::InteractionMonitor* interactions() const;

    void destroy() override;

protected:
    explicit GraphicsLayerMediator(std::string thisName = "");

    void init() override;
    virtual void atlasesReady() {}

private:
    void setUpLayer();
    void doGraphicsEvent(platform::Notice* thisEvent);
};

}  // namespace game::scene
