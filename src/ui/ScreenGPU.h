#pragma once
// A screen drawn through the GPU scene engine. It captures its clip class
// through a GraphicsLayerMediator and keeps the captured group, named
// "screen_" + the screen's name + "_clip" (the clip class must bear that
// name). Its page steps and draws it while `gpu_active`, from prepare until
// remove. A cover entity, a square in the chrome's cover colour and alpha
// sized over the whole screen, fades in over 0.3 s at prepare and out at
// remove; a prepare during the fade-out takes the cover over and keeps the
// screen active. The screen scene's pointer monitor is on only while the
// screen is revealed.
//
// Made with MultiEvent::create<T>(handler, bag, page, clip class, name).

#include "application/InteractionMonitor.h"
#include "game/entity/AnimatedGroup.h"
#include "game/entity/Entity.h"
#include "game/scene/EntityManager.h"
#include "game/scene/GraphicsLayerMediator.h"
#include "ui/Screen.h"

#include "platform/core/Containers.h"

#include <string>

namespace ui {

class ScreenGPU : public Screen {
    PLATFORM_CLASS(ScreenGPU, Screen)
public:
    static constexpr double COVER_FADE_TIME = 0.3;
    static constexpr double COVER_SIZE = 100;

    bool create_cover = true;
    bool export_atlasses = false;
    bool export_entities = false;
    bool gpu_active = false;
    // Instance names of children kept as display objects in the screen's clip.
    platform::Ref<platform::Array> entity_exclusions;
    platform::Ref<platform::Array> dynamic_inclusions = platform::make<platform::Array>();
    platform::Ref<platform::Bag> elements_props;
    platform::Ref<game::scene::GraphicsLayerMediator> graphics;

    void enableExporting();
    // The registered name of the screen's clip class.
    std::string clip_class_name() const;
    virtual platform::Ref<platform::Bag> graphics_layer_props() const;
    virtual platform::Ref<platform::Bag> graphics_props() const;
    platform::Ref<platform::Array> combined_exclusions() const;

    virtual void initCover();
    virtual void sizeCover(game::entity::Entity* thisCover, game::scene::EntityManager* thisScene = nullptr);
    virtual void createCover(game::scene::EntityManager* thisScene);
    virtual void showDynamicCover(bool thisShow = true, double thisTime = COVER_FADE_TIME);

    void prepare() override;
    void remove() override;
    void revealed() override;
    virtual void doCoverFadeComplete();
    void update(platform::Notice* thisEvent = nullptr) override;
    // The scene's origin at the middle of the design area, wherever the page
    // has put the screen's clip; nothing until the screen is active on the GPU
    // with its group, clip and scene.
    void placeScene();

    // The screen scene, its pointer monitor, and what it holds.
    game::scene::EntityManager* entities() const;
    application::InteractionMonitor* interactions() const;
    game::entity::Entity* cover_entity() const;
    game::entity::Entity* get(const std::string& thisName) const;
    game::entity::AnimatedGroup* screen_group() const;
    double gpuXToClipX(double thisX) const;
    double gpuYToClipY(double thisY) const;

    void destroy() override;

protected:
    ScreenGPU(Page* thisPage, const platform::ClassInfo* thisClipClass = nullptr,
              std::string thisName = "BLANK SCREEN");

    void beforeBase() override;
    void setVariables() override;
    void init() override;
    virtual void doGraphicsEvent(platform::Notice* thisEvent);
    virtual void createEntitiesBeforeClip() {}
    virtual void entitiesReady() {}
};

}  // namespace ui
