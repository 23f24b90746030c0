#pragma once
// The capture pipeline of one GPU page or screen. When made it takes a new
// texture manager from the GPU's registry and makes one scene over it; from
// the next frame it captures the clip classes on its list, largest first and
// at most one every 0.05 seconds, each as an entity, a font or a group with
// a recorded timeline. When the list is done the last sheet is uploaded, the
// capture's entities are optionally cleared and "event_ready" goes out.
//
// Classes are named by their registered names (the clip library registers
// one per symbol file). The export and cached-import paths write and read
// the "atlases" and "elements" folders; the app leaves both switched off.
//
// A capture step that falls due after the layer was destroyed does nothing:
// destroy cancels the pending frame callbacks and waits.

#include "application/Async.h"
#include "game/display/SpritesheetImporter.h"
#include "game/display/TextureManager.h"
#include "game/scene/EntityManager.h"
#include "game/scene/GroupBuilder.h"
#include "tool/CycleQueue.h"

#include "platform/core/Containers.h"
#include "platform/core/Function.h"
#include "platform/display/DisplayObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game::scene {

class GraphicsLayer : public application::Async {
    PLATFORM_CLASS(GraphicsLayer, application::Async)
public:
    static constexpr const char* EVENT_CAPTURE = "event_capture";
    static constexpr const char* EVENT_CAPTURE_INSTANCE_CREATED = "event_capture_instance_created";
    static constexpr double CAPTURE_INTERVAL = 0.05;
    // The environment's screen size when the class was first used.
    static double WIDTH();
    static double HEIGHT();

    // Made with MultiEvent::create<GraphicsLayer>(handler, bag, name,
    // entitiesProps, textureProps); a bag holding `entities_props` or
    // `texture_props` replaces the two given ones.

    double x = 0;
    double y = 0;
    double scale = 1;
    platform::Ref<display::TextureManager> texture_manager;
    platform::Ref<display::SpritesheetImporter> spritesheet_importer;
    platform::Ref<platform::DisplayObject> debug_clip;
    platform::Ref<platform::Bag> entities_props;
    platform::Ref<platform::Bag> entity_props;
    platform::Ref<platform::Bag> texture_props;
    // Lists of registered class names (items_not_to_capture: instance names).
    platform::Ref<platform::Array> items_to_capture;
    platform::Ref<platform::Array> items_not_to_capture;
    platform::Ref<platform::Array> items_that_tile;
    platform::Ref<platform::Array> group_items;
    platform::Ref<platform::Array> font_items;
    bool cache_exists = false;
    bool use_cached = true;
    bool auto_upload = true;
    bool export_textures = true;
    bool export_entities = true;
    bool export_atlases = true;
    bool export_groups = true;
    bool groups_not_animating = false;
    bool export_all = false;
    bool export_none = false;
    bool clear_capture_entities = true;
    bool pool = true;
    std::string texture_layout_orientation;
    double additional_element_scale = 1;
    bool group_bake_bg = false;
    // Called with the class name; answers an Array of filters, or null for none.
    platform::Ref<platform::Function> filter_function;
    int32_t capture_index = -1;
    platform::Ref<platform::DisplayObject> capture_instance;
    // The texture managers of this layer (its one manager).
    platform::Ref<platform::Array> manager_list;
    platform::Ref<platform::Bag> classrefs;
    // Class name to a bag; a non-zero `scale` there replaces `scale`.
    platform::Ref<platform::Bag> exceptions;

    // Stores x and y; the scene's x offset becomes -x, its y offset +y.
    virtual void updatePosition(double thisX, double thisY);
    virtual void cacheCreationComplete();
    virtual void exportData();
    virtual void destroyImporter();

    EntityManager* entity_manager() const { return entity_manager_.get(); }
    const platform::Ref<EntityManager>& entity_manager_ref() const { return entity_manager_; }
    // The scene's group captures and structures (null once destroyed).
    GroupBuilder* group_builder() const { return group_builder_.get(); }
    // Final: read every frame by the progress hook.
    bool all_entity_manager_captured() const;
    double percent_entity_manager_captured() const;

    void destroy() override;

protected:
    GraphicsLayer(std::string thisName = "", platform::Ref<platform::Bag> thisEntitiesProps = nullptr,
                  platform::Ref<platform::Bag> thisTextureProps = nullptr);

    void setVariables() override;
    void init() override;
    virtual void doImporterEvents(platform::Notice* thisEvent);
    virtual void createCache();
    virtual void captureAtlases();
    virtual void captureNext();
    // The pooled instance of the class in the scene's clip pool, else a new one.
    virtual platform::Ref<platform::DisplayObject> getSpriteInstance(const std::string& thisClassName);
    virtual void sortSpriteReferences();
    // Negative when a comes first (the larger area), positive when b does.
    virtual int sortSpriteSizes(const std::string& a, const std::string& b);
    virtual void cachedInit();
    virtual void loadSavedEntities();
    virtual void initElements();
    virtual void doManagerEvent(platform::Notice* thisEvent);

private:
    bool tryCached();
    void cachedReady();
    void uploadNextSheet();
    void sheetsLoaded();
    void registerGroups();
    std::string readElementFile(const std::string& thisFileName) const;
    void entityStep();
    bool listed(const platform::Ref<platform::Array>& thisList, const std::string& thisName) const;
    void releaseLists();

    platform::Ref<EntityManager> entity_manager_;
    std::unique_ptr<GroupBuilder> group_builder_;
    platform::Ref<platform::Object> wait_handle_;
    bool capture_done_ = false;
    platform::Ref<platform::Array> capture_functions_;
    platform::Ref<tool::CycleQueue> capture_queue_;
    platform::Ref<platform::Function> createCacheFn_;
    platform::Ref<platform::Function> captureNextFn_;
    platform::Ref<platform::Function> managerEventFn_;
    platform::Ref<platform::Function> importerEventFn_;
    platform::Ref<platform::Function> uploadNextFn_;
    platform::Ref<platform::Function> registerGroupsFn_;
    platform::Ref<platform::Function> cachedReadyFn_;
    bool destroyed_ = false;
};

}  // namespace game::scene
