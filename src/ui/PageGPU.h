#pragma once
// A page drawn through the GPU scene engine instead of the display tree. It
// captures its clip class through its own capture pipeline, rebuilds the
// page group from the recorded structure once the capture is ready, makes
// its screens and then reports "event_asynchronous_complete", which the
// application's transition waits for.
//
// From the end of its transition-on until its transition-off the page steps
// its scene (zero seconds) and the scenes of its active GPU screens once a
// frame, then clears, draws the page scene, each active screen's scene in
// the order they were added, and presents.
//
// A subclass finds the group's children with getQuick("mc_button_x"): the
// rebuilt group names each child by the group's name, "_" and the child's
// instance name. Pointer callbacks go on the scene's monitor, interactions().

#include "application/InteractionMonitor.h"
#include "game/entity/AnimatedGroup.h"
#include "game/entity/Entity.h"
#include "game/scene/EntityManager.h"
#include "game/scene/GraphicsLayer.h"
#include "ui/Page.h"

#include "platform/core/Containers.h"

#include <cstdint>
#include <string>

namespace ui {

class PageGPU : public Page {
    PLATFORM_CLASS(PageGPU, Page)
public:
    static constexpr const char* EVENT_ASYNCHRONOUS_COMPLETE = "event_asynchronous_complete";

    bool pre_scale = true;
    bool create_clip = false;
    bool export_atlasses = false;
    bool export_entities = false;
    platform::Ref<game::entity::AnimatedGroup> group;
    platform::Ref<game::scene::GraphicsLayer> graphics;

    // Settings read afresh on every call; a subclass may change the object
    // the base gives and return it. Class lists hold registered class names.
    virtual platform::Ref<platform::Array> capture_ids() const;
    virtual platform::Ref<platform::Array> group_ids() const;
    virtual platform::Ref<platform::Bag> texture_props() const;
    virtual platform::Ref<platform::Bag> graphics_props() const;
    virtual platform::Ref<platform::Bag> entities_props() const;
    // The active GPU screens in the order they were added, as a pooled list
    // the caller gives back (helpers::Pool::setArray).
    platform::Ref<platform::Array> screens_to_render() const;

    // The registered name of the page's clip class (the plain clip's without one).
    std::string clip_class_name() const;
    // The page scene and its pointer monitor (null before the pipeline).
    game::scene::EntityManager* entities() const;
    application::InteractionMonitor* interactions() const;

    // Hook: the filters of the page's capture instance; none.
    virtual platform::Value getCaptureFilters(const platform::Value& thisClassName);
    // Flashes the entity: alpha min(alpha, 0.2), back over 0.25 s.
    virtual void doEntityClick(int32_t thisId);

    // The per-frame handler: update(), then render().
    void cycle() override;
    virtual void update();
    virtual void updateEntities();
    virtual void updateScreens();
    virtual void render(bool thisClear = true, bool thisPresent = true);
    virtual void renderEntities(bool thisClear = true, bool thisPresent = true);
    // A list passed in is drawn and not given back to the pool.
    virtual void renderScreens(const platform::Ref<platform::Array>& thisScreens = nullptr);

    Screen* requestScreen(Screen* thisScreen) override;
    void transitionOnComplete() override;
    void transitionOff(bool thisSendComplete = true) override;

    game::entity::Entity* get(const std::string& thisName,
                              const std::string& thisType = game::scene::EntityManager::TYPE_STRING_UNTYPED) const;
    game::entity::Entity* getById(int32_t thisId) const;
    // The group child of that instance name; null without the group.
    game::entity::Entity* getQuick(const std::string& thisName) const;
    void enableExporting();
    double gpuXToClipX(double thisX) const;
    double gpuYToClipX(double thisY) const;

    void destroy() override;

protected:
    PageGPU() = default;

    void setVariables() override;
    void init() override;
    virtual void doGraphicsEvent(platform::Notice* thisEvent);
    virtual void createEntitiesBeforeClip() {}
    virtual void entitiesReady();
    void showCover() override;
    void doScreenRevealUpdate() override {}
    void deActivateScreen() override;

private:
    platform::Ref<platform::Function> cycleFn_;
};

}  // namespace ui
