/*
 * Runs a page that is drawn by the GPU from scenes of entities instead of through the display
 * tree. init() has a GraphicsLayer capture the clip class, and its notices reach
 * doGraphicsEvent(), which builds the page's group, sets up the screens and reports the page
 * ready. Between transitionOnComplete() and transitionOff() each frame updates and then draws the
 * page's scene and those of its active screens. Requesting a screen switches off interaction with
 * the page's entities, and closing it without a successor switches it on again.
 */
#include "ui/PageGPU.h"

#include "application/global/A.h"
#include "application/global/E.h"
#include "game/display/GPU.h"
#include "game/physics/Physics.h"
#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Pool.h"
#include "ui/ScreenGPU.h"

#include "platform/display/Sprite.h"

#include <algorithm>

namespace ui {

using application::global::A;
using application::global::E;
using game::display::GPU;
using game::scene::EntityManager;
using game::scene::GraphicsLayer;
using platform::Array;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(PageGPU, "com.trevalon.ui", b.field<&PageGPU::pre_scale>("pre_scale");
                      b.field<&PageGPU::create_clip>("create_clip");
                      b.field<&PageGPU::export_atlasses>("export_atlasses");
                      b.field<&PageGPU::export_entities>("export_entities"); b.field<&PageGPU::group>("group");
                      b.field<&PageGPU::graphics>("graphics"); b.method<&PageGPU::getQuick>("getQuick");
                      b.method<&PageGPU::enableExporting>("enableExporting");)

namespace {
// This name stands for "no artwork of its own": clip_class_name() falls back to it, and
// doGraphicsEvent() builds no group when it finds it.
const std::string& plainClassName() { return platform::Sprite::staticClass().qualifiedName; }
}  // namespace

void PageGPU::setVariables() {
    Super::setVariables();
    // Set after the base's variables, so that this value holds: the page's picture comes from
    // render(), not from a clip on the stage.
    add_to_stage = false;
}

std::string PageGPU::clip_class_name() const { return clip_class_ ? clip_class_->qualifiedName : plainClassName(); }

Ref<Array> PageGPU::capture_ids() const { return Array::of({Value(clip_class_name())}); }

Ref<Array> PageGPU::group_ids() const { return Array::of({Value(clip_class_name())}); }

Ref<Bag> PageGPU::texture_props() const { return Bag::of({{"edge_grow", 3}}); }

// The capture is made at the application's scale when pre_scale is set, otherwise at 1. The cast
// is needed because the method is const while the bound callback is a non-const member.
Ref<Bag> PageGPU::graphics_props() const {
    auto* self = const_cast<PageGPU*>(this);
    return Bag::of({{"scale", pre_scale ? A::scale() : 1.0},
                    {"export_none", true},
                    {"use_cached", false},
                    {"filter_function", Value(Function::bind(self, &PageGPU::getCaptureFilters))}});
}

Ref<Bag> PageGPU::entities_props() const {
    return Bag::of({{"monitor_entity_proximity", true},
                    {"monitor_interaction", true},
                    {"proximity_width", E::width()},
                    {"proximity_height", E::height()}});
}

Value PageGPU::getCaptureFilters(const Value&) { return Value::null(); }

void PageGPU::init() {
    if (create_clip) initDisplay();
    // The three keys set below go in after graphics_props(), so they replace the same keys in that
    // bag. What is captured and grouped is changed through capture_ids() and group_ids().
    Ref<Bag> settings = graphics_props();
    settings->set("items_to_capture", Value(capture_ids()));
    settings->set("group_items", Value(group_ids()));
    settings->set("groups_not_animating", true);
    // Not the base's init: no screens, no display clip, no one-frame
    // readiness; the page is ready when its capture is.
    graphics = tool::MultiEvent::create<GraphicsLayer>(Function::bind(this, &PageGPU::doGraphicsEvent), settings, name,
                                                       entities_props(), texture_props());
}

void PageGPU::doGraphicsEvent(platform::Notice*) {
    // graphics is assigned only when create() returns, so a notice sent during that call is
    // ignored here, as is one that comes after destroy() has cleared it.
    if (!graphics) return;
    const std::string& what = graphics->event();
    if (what == GraphicsLayer::EVENT_CAPTURE_INSTANCE_CREATED) {
        createEntitiesBeforeClip();
    } else if (what == EVENT_READY) {
        // The plain sprite has nothing to build a group from. group then stays unset and
        // getQuick() returns null, but the page still becomes ready.
        if (clip_class_name() != plainClassName() && graphics->group_builder())
            group = platform::cast<game::entity::AnimatedGroup>(
                graphics->group_builder()->createGroupByStructureFromClass(clip_class_name()));
        entitiesReady();
    }
}

// The order matters to whoever hears the notice: the screen queue already exists and ready is
// already true, so a handler can request a screen at once.
void PageGPU::entitiesReady() {
    initScreens();
    ready = true;
    send(EVENT_ASYNCHRONOUS_COMPLETE);
}

// Null until the graphics layer exists and again after destroy(), so callers test it each time.
EntityManager* PageGPU::entities() const { return graphics ? graphics->entity_manager() : nullptr; }

application::InteractionMonitor* PageGPU::interactions() const {
    return application::InteractionMonitor::of(entities());
}

// The array comes from the pool: the caller clears it and hands it back when done. It lists active
// GPU screens in the order they were registered, which is also the order they are drawn in.
Ref<Array> PageGPU::screens_to_render() const {
    Ref<Array> list = helpers::Pool::array();
    for (const auto& entry : screens_)
        if (auto* s = dynamic_cast<ScreenGPU*>(entry.second.get()); s && s->gpu_active) list->push(Value(entry.second));
    return list;
}

// --- Drawing ---

void PageGPU::transitionOnComplete() {
    Super::transitionOnComplete();
    // Only the per-frame notice is wanted of it; it never joins the display tree.
    if (!clip_) clip_ = platform::make<platform::Sprite>();
    // Kept because killCycle() has to be given the same function that addCycle() got.
    if (!cycleFn_) cycleFn_ = Function::bind(this, &PageGPU::cycle);
    helpers::Listen::addCycle(clip_.get(), cycleFn_);
    // The page now draws each frame itself through render(); transitionOff() sets the flag back.
    GPU::auto_refresh = false;
}

// The frame callback stops before the base reports to the application, so this page draws no more
// frames once the application may replace it.
void PageGPU::transitionOff(bool thisSendComplete) {
    if (clip_ && cycleFn_) helpers::Listen::killCycle(clip_.get(), cycleFn_);
    GPU::auto_refresh = true;
    Super::transitionOff(thisSendComplete);
}

// Updating first means the frame shows the positions just worked out, not those of the frame
// before.
void PageGPU::cycle() {
    update();
    render();
}

void PageGPU::update() {
    updateEntities();
    updateScreens();
}

void PageGPU::updateEntities() {
    // Zero seconds: physics does not advance through the page scene.
    if (EntityManager* scene = entities()) scene->cycle(0, true);
}

void PageGPU::updateScreens() {
    Ref<Array> list = screens_to_render();
    // The loop runs over a separate list, so a screen that is closed or dropped by an update does
    // not upset the walk through screens_.
    for (const Value& v : list->items) {
        Ref<ScreenGPU> s = v.ref<ScreenGPU>();
        if (!s) continue;
        // Unlike the page's own scene, a screen's scene advances by real time. It moves before the
        // screen's update(), which therefore sees the new state.
        if (EntityManager* scene = s->entities()) scene->cycle(game::physics::Physics::seconds_this_interval(), true);
        s->update(nullptr);
    }
    // Emptied before it goes back, so the pooled array does not hold on to the screens.
    list->clear();
    helpers::Pool::setArray(list);
}

void PageGPU::render(bool thisClear, bool thisPresent) {
    // One frame of the page's and its screens' scenes, drawn only where they
    // changed and not at all when nothing did.
    GPU::beginFrame();
    // The page goes first and its screens after it, so they are drawn over it. Each of these draws
    // passes false for clear and present; the caller's wishes are handed to endFrame() once for
    // the whole frame.
    renderEntities(false, false);
    renderScreens();
    GPU::endFrame(thisClear, thisPresent);
}

void PageGPU::renderEntities(bool thisClear, bool thisPresent) {
    EntityManager* scene = entities();
    if (scene && GPU::instance()) GPU::instance()->render(*scene, nullptr, thisClear, thisPresent);
}

// A list passed in stays the caller's and is left as it is; only the list fetched here goes back
// to the pool.
void PageGPU::renderScreens(const Ref<Array>& thisScreens) {
    Ref<Array> list = thisScreens ? thisScreens : screens_to_render();
    for (const Value& v : list->items)
        if (Ref<ScreenGPU> s = v.ref<ScreenGPU>())
            if (EntityManager* scene = s->entities(); scene && GPU::instance())
                GPU::instance()->render(*scene, nullptr, false, false);
    if (!thisScreens) {
        list->clear();
        helpers::Pool::setArray(list);
    }
}

// --- Screens ---

Screen* PageGPU::requestScreen(Screen* thisScreen) {
    // Switched off before the queue restarts, so the page's entities stop responding from the
    // request on, not only once the screen has slid in. deActivateScreen() switches it on again.
    if (application::InteractionMonitor* monitor = interactions()) monitor->setActive(false);
    return Super::requestScreen(thisScreen);
}

void PageGPU::showCover() {
    // The chrome's own cover is not used: a GPU screen lays its own.
    if (new_screen_ && new_screen_->show_cover)
        if (auto* s = dynamic_cast<ScreenGPU*>(new_screen_.get())) s->showDynamicCover();
    // Resumes at once: the screen's own cover does not hold up the queue as the chrome's fade
    // does.
    resumeScreenQueue();
}

void PageGPU::deActivateScreen() {
    // Held here because the base clears screen_, and the screen gets one more update() after it
    // has been taken off.
    Ref<Screen> removed = screen_;
    Super::deActivateScreen();
    if (auto* s = dynamic_cast<ScreenGPU*>(removed.get())) s->update(nullptr);
    // A screen swap keeps the page's entities out of reach under the next one.
    if (new_screen_) return;
    if (application::InteractionMonitor* monitor = interactions()) monitor->setActive(true);
}

// --- Lookups ---

game::entity::Entity* PageGPU::get(const std::string& thisName, const std::string& thisType) const {
    EntityManager* scene = entities();
    return scene ? scene->getEntityByName(thisName, thisType).get() : nullptr;
}

game::entity::Entity* PageGPU::getById(int32_t thisId) const {
    EntityManager* scene = entities();
    return scene ? scene->get(thisId).get() : nullptr;
}

// Entities of the group are looked up with its name as prefix: in a group named "menu", "logo"
// finds "menu_logo".
game::entity::Entity* PageGPU::getQuick(const std::string& thisName) const {
    return group ? get(group->name() + "_" + thisName) : nullptr;
}

// Blinks the clicked entity: its alpha drops to 0.2 and is tweened back to what it was. An entity
// already fainter, say at 0.1, stays at 0.1 and is not brightened by the click.
void PageGPU::doEntityClick(int32_t thisId) {
    game::entity::Entity* e = getById(thisId);
    if (!e) return;
    const double former = e->alpha;
    e->alpha = std::min(former, 0.2);
    helpers::Animate::tween(e, Bag::of({{"alpha", former}}), 0.25, "easeOutBack");
}

void PageGPU::enableExporting() { export_atlasses = export_entities = true; }

// Adds the GPU view's offset and takes off the clip's position: 100 with an offset of 20 and a
// clip at 50 gives 70. Without a clip its position counts as 0.
double PageGPU::gpuXToClipX(double thisX) const { return thisX + GPU::offset_x - (clip_ ? clip_->x() : 0); }

// The vertical counterpart of gpuXToClipX(): it takes a y and returns a y.
double PageGPU::gpuYToClipX(double thisY) const { return thisY + GPU::offset_y - (clip_ ? clip_->y() : 0); }

void PageGPU::destroy() {
    // The frame callback goes first, while clip_ still exists, so no frame is drawn from scenes
    // that are being torn down.
    if (clip_ && cycleFn_) helpers::Listen::killCycle(clip_.get(), cycleFn_);
    group = nullptr;
    if (Ref<GraphicsLayer> layer = graphics) {
        // Cleared before the layer is destroyed, so that entities() gives null and late notices
        // are ignored from here on.
        graphics = nullptr;
        helpers::Listen::callDestroy(Value(layer));
    }
    // These calls act on the GPU class's shared state, not on something this page owns, so other
    // users of it are affected too.
    GPU::destroyManagers();
    GPU::destroyBuffers();
    if (GPU::context) GPU::context->setTextureAt(0, nullptr);
    helpers::Misc::GC();
    Super::destroy();
}

}  // namespace ui
