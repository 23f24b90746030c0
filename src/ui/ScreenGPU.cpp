/*
 * Runs a screen whose picture is a captured group in a GPU scene, while a mostly empty clip stands
 * in for it in the display list. Initialising starts the capture and makes the cover; the
 * capture's ready event then creates the clip, and only from there can the group follow it.
 * Preparing switches the screen on and fades the cover in, revealing turns the pointer monitor on,
 * and removing undoes these. The methods share the mediator and the active flag, and they look up
 * the cover and the group by name on each use, so those names must stay as they are.
 */
#include "ui/ScreenGPU.h"

#include "application/Application.h"
#include "application/Chrome.h"
#include "application/global/A.h"
#include "application/global/E.h"
#include "game/display/GPU.h"
#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "ui/Page.h"

#include "platform/core/Log.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace ui {

using application::global::A;
using application::global::E;
using game::display::GPU;
using game::entity::Entity;
using game::scene::EntityManager;
using game::scene::GraphicsLayerMediator;
using platform::Array;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(ScreenGPU, "com.trevalon.ui")

void ScreenGPU::bindMembers(platform::ClassBuilder<ScreenGPU>& b) {
    b.field<&ScreenGPU::create_cover>("create_cover");
    b.field<&ScreenGPU::export_atlasses>("export_atlasses");
    b.field<&ScreenGPU::export_entities>("export_entities");
    b.field<&ScreenGPU::gpu_active>("gpu_active");
    b.field<&ScreenGPU::entity_exclusions>("entity_exclusions");
    b.field<&ScreenGPU::dynamic_inclusions>("dynamic_inclusions");
    b.field<&ScreenGPU::elements_props>("elements_props");
    b.field<&ScreenGPU::graphics>("graphics");
    b.method<&ScreenGPU::enableExporting>("enableExporting");
}

ScreenGPU::ScreenGPU(Page* thisPage, const platform::ClassInfo* thisClipClass, std::string thisName)
    : Screen(thisPage, thisClipClass, std::move(thisName)) {}

// Properties already present are kept, so they can be supplied beforehand, but their proximity
// origin is set to 0, 0 in either case.
void ScreenGPU::beforeBase() {
    display_type = TYPE_GPU;
    if (!elements_props)
        elements_props = Bag::of({{"monitor_interaction", true},
                                  {"monitor_entity_proximity", true},
                                  {"proximity_height", E::height()},
                                  {"proximity_width", E::width()}});
    elements_props->set("proximity_x", 0);
    elements_props->set("proximity_y", 0);
    Super::beforeBase();
}

void ScreenGPU::setVariables() {
    // The base's defaults are replaced, not extended.
    show_cover = false;
    cache_transitions = false;
    ready = false;
}

std::string ScreenGPU::clip_class_name() const {
    // Without a clip class the plain sprite's name is used, so the capture lists below still hold
    // one registered name.
    return clip_class_ ? clip_class_->qualifiedName : platform::Sprite::staticClass().qualifiedName;
}

Ref<Bag> ScreenGPU::graphics_layer_props() const {
    // The same class name goes into both lists: what is captured as a library item is also what is
    // rebuilt as a group.
    return Bag::of({{"library_ids", Value(Array::of({Value(clip_class_name())}))},
                    {"group_ids", Value(Array::of({Value(clip_class_name())}))},
                    {"graphics_props", Value(graphics_props())}});
}

Ref<Bag> ScreenGPU::graphics_props() const {
    return Bag::of({{"entities_props", Value(elements_props)},
                    {"export_textures", export_atlasses},
                    {"export_entities", export_entities},
                    {"export_atlases", export_atlasses},
                    {"export_groups", export_entities},
                    {"clear_capture_entities", false},
                    {"items_not_to_capture", Value(combined_exclusions())},
                    {"groups_not_animating", false}});
}

Ref<Array> ScreenGPU::combined_exclusions() const {
    const bool noDynamic = !dynamic_inclusions || dynamic_inclusions->empty();
    // Null, rather than an empty list, stands for nothing to leave out.
    if (!entity_exclusions && noDynamic) return nullptr;
    // A list of its own: the pipeline empties what it is given.
    Ref<Array> combined = platform::make<Array>();
    if (entity_exclusions)
        for (const Value& v : entity_exclusions->items) combined->push(v);
    if (dynamic_inclusions)
        for (const Value& v : dynamic_inclusions->items) combined->push(v);
    return combined;
}

void ScreenGPU::enableExporting() { export_atlasses = export_entities = true; }

void ScreenGPU::init() {
    // Not the base's init: the clip comes when the capture is ready.
    graphics = tool::MultiEvent::create<GraphicsLayerMediator>(Function::bind(this, &ScreenGPU::doGraphicsEvent),
                                                               graphics_layer_props(), name);
    initCover();
}

void ScreenGPU::doGraphicsEvent(platform::Notice*) {
    // Graphics is also null during destroy, which clears it before tearing the mediator down, so
    // late events stop here.
    if (!graphics) return;
    const std::string& what = graphics->event();
    if (what == game::scene::GraphicsLayer::EVENT_CAPTURE_INSTANCE_CREATED) {
        createEntitiesBeforeClip();
    } else if (what == EVENT_READY) {
        clip_ = platform::make<platform::Sprite>();
        // A second, ordinary instance of the clip class is made just to take the excluded children
        // from it. They move into the empty clip and stay display objects; names that match no
        // child are passed over.
        if (entity_exclusions && clip_class_ && clip_class_->create) {
            Ref<platform::DisplayContainer> fresh = platform::cast<platform::DisplayContainer>(clip_class_->create());
            for (const Value& v : entity_exclusions->items) {
                platform::DisplayObject* child = fresh && v.isString() ? fresh->getChildByName(v.asString()) : nullptr;
                if (child) clip_->addChild(Ref<platform::DisplayObject>(child));
            }
        }
        entitiesReady();
        // The flag is set before the event goes out, so a listener that checks it already finds it
        // true.
        ready = true;
        send(EVENT_READY);
    }
}

// --- Cover ---

void ScreenGPU::initCover() {
    if (!create_cover) return;
    // Without a scene no cover is made, the lookup gives null and sizeCover returns at once.
    createCover(entities());
    sizeCover(cover_entity());
}

void ScreenGPU::createCover(EntityManager* thisScene) {
    if (!thisScene) return;
    // The chrome's alpha is drawn into the square itself. The fades therefore run the entity's
    // alpha between 0 and 1, and 1 shows the cover at the chrome's alpha, not fully opaque.
    application::Chrome* chrome = page_ ? page_->chrome() : nullptr;
    const double colour = chrome ? chrome->cover_colour : 0x222222;
    const double alpha = chrome ? chrome->cover_alpha : 0.8;
    Ref<platform::Clip> square = helpers::Create::square_mc(colour, COVER_SIZE, COVER_SIZE, alpha);
    // The cover_entity lookup depends on this name.
    square->setName("cover");
    thisScene->initTileEntityFromInstance(square.get(), nullptr, "", "cover");
}

void ScreenGPU::sizeCover(Entity* thisCover, EntityManager* thisScene) {
    if (!thisCover) return;
    application::Application* app = page_ ? page_->application() : nullptr;
    // The square is 100 wide and reaches 25 past each edge. For a width of 1000 and a GPU scale of
    // 1 the factor is 1050 / 100 = 10.5, placed from -25 to 1025 before the application's offset
    // is taken off.
    thisCover->setScaleX((E::width() + 50) / COVER_SIZE / GPU::scale);
    thisCover->setScaleY((E::height() + 50) / COVER_SIZE / GPU::scale);
    const double x = -25 - (app ? app->offset_x : 0);
    const double y = -25 - (app ? app->offset_y : 0);
    thisCover->fixed = true;
    thisCover->place(x, y);
    // The hitter is put on the stage and not in the scene, so the scene's own origin is taken out
    // of its position.
    if (Ref<platform::DisplayObject> hit = thisCover->hitter()) {
        EntityManager* scene = thisScene ? thisScene : entities();
        if (scene) {
            hit->setX(hit->x() - scene->x);
            hit->setY(hit->y() - scene->y);
        }
    }
    // The cover starts unseen; prepare fades it in.
    thisCover->alpha = 0;
}

void ScreenGPU::showDynamicCover(bool thisShow, double thisTime) {
    platform::logLine("catch it");
    Entity* cover = cover_entity();
    if (!cover) return;
    if (thisShow) {
        helpers::Animate::tween(cover, Bag::of({{"alpha", 1}}), thisTime, "linear");
        return;
    }
    helpers::Animate::tween(cover, Bag::of({{"alpha", 0}}), thisTime, "linear");
    if (Ref<platform::DisplayObject> hit = cover->hitter()) {
        hit->setVisible(false);
        hit->setAlpha(0);
        helpers::Clip::remove(hit.get());
    }
}

// --- Activity ---

void ScreenGPU::prepare() {
    Super::prepare();
    // The flag has to be set before the update call below, which does nothing for an inactive
    // screen.
    gpu_active = true;
    if (Entity* cover = cover_entity()) {
        // Takes the alpha over from a fade-out still running, whose end
        // then never comes.
        helpers::Animate::tween(cover, Bag::of({{"alpha", 1}}), COVER_FADE_TIME, "linear");
        // The hitter joins the stage with alpha 0: it is there for the pointer, while the cover
        // entity gives the visible fade.
        if (Ref<platform::DisplayObject> hit = cover->hitter()) {
            hit->setVisible(true);
            hit->setAlpha(0);
            if (Ref<platform::Stage> stage = E::stage.lock()) stage->addChild(hit);
        }
    }
    if (game::entity::AnimatedGroup* group = screen_group()) group->alpha = 1;
    update(nullptr);
    send(EVENT_READY);
}

void ScreenGPU::revealed() {
    Super::revealed();
    if (application::InteractionMonitor* monitor = interactions()) monitor->setActive(true);
}

void ScreenGPU::remove() {
    // Pointer input stops first, so the group takes no more clicks while it is being put away.
    if (application::InteractionMonitor* monitor = interactions()) monitor->setActive(false);
    game::entity::AnimatedGroup* group = screen_group();
    if (group) group->control_entities = true;
    Super::remove();
    if (Entity* cover = cover_entity()) {
        // The hitter leaves the stage at once instead of waiting for the fade, so it does not
        // cover what lies below.
        if (Ref<platform::DisplayObject> hit = cover->hitter()) helpers::Clip::remove(hit.get());
        helpers::Animate::tween(cover, Bag::of({{"alpha", 0}}), COVER_FADE_TIME, "linear",
                                Function::bind(this, &ScreenGPU::doCoverFadeComplete));
    }
    if (group) {
        group->animating = true;
        group->alpha = 0;
    }
    gpu_active = false;
}

void ScreenGPU::doCoverFadeComplete() { gpu_active = false; }

// Carries the clip's position over to the group, divided by the application scale: a clip at 300
// with a scale of 2 puts the group at 150. Before the capture is ready there is no clip and
// nothing moves.
void ScreenGPU::update(platform::Notice*) {
    if (!gpu_active || !clip_) return;
    game::entity::AnimatedGroup* group = screen_group();
    if (!group) return;
    group->setX(clip_->x() / A::scale());
    group->setY(clip_->y() / A::scale());
}

void ScreenGPU::placeScene() {
    EntityManager* scene = entities();
    if (!gpu_active || !screen_group() || !clip_ || !scene) return;
    application::Application* app = page_ ? page_->application() : nullptr;
    // With a clip centred at 400 on a stage 800 wide and a native width of 1024, this gives 400 +
    // 112 = 512, the middle of the native width.
    scene->x = clip_->x() + (E::native_width - E::width()) / 2;
    scene->y = clip_->y() - (app ? app->offset_y : 0) + (E::native_height - E::height()) / 2;
}

// --- Lookups ---

EntityManager* ScreenGPU::entities() const { return graphics ? graphics->entities() : nullptr; }

application::InteractionMonitor* ScreenGPU::interactions() const {
    return graphics ? graphics->interactions() : nullptr;
}

Entity* ScreenGPU::get(const std::string& thisName) const {
    EntityManager* scene = entities();
    return scene ? scene->getEntityByName(thisName).get() : nullptr;
}

Entity* ScreenGPU::cover_entity() const { return get("cover"); }

game::entity::AnimatedGroup* ScreenGPU::screen_group() const {
    EntityManager* scene = entities();
    if (!scene) return nullptr;
    // The name is built from the screen's own name, so renaming the screen after the capture loses
    // the group. A group of another type also gives null.
    return dynamic_cast<game::entity::AnimatedGroup*>(scene->getGroup("screen_" + name + "_clip").get());
}

// Adds the GPU offset and takes off the clip's position: 500 with an offset of 20 and a clip at
// 400 becomes 120. Without a clip its position counts as 0.
double ScreenGPU::gpuXToClipX(double thisX) const { return thisX + GPU::offset_x - (clip_ ? clip_->x() : 0); }

double ScreenGPU::gpuYToClipY(double thisY) const { return thisY + GPU::offset_y - (clip_ ? clip_->y() : 0); }

void ScreenGPU::destroy() {
    if (Ref<GraphicsLayerMediator> mediator = graphics) {
        graphics = nullptr;
        mediator->destroy();
    }
    // The lists are emptied and not just let go, so anyone still holding one of them finds it
    // empty afterwards.
    for (Ref<Array>* list : {&entity_exclusions, &dynamic_inclusions}) {
        if (*list) (*list)->clear();
        *list = nullptr;
    }
    elements_props = nullptr;
    Super::destroy();
}

}  // namespace ui
