/*
 * Turns a list of display classes into atlas textures and scene entities, one class at a time, or
 * restores the same result from sheets and XML files saved earlier. init builds the managers, then
 * picks a path: the cached path runs from importer notices through sheet upload, atlases, groups
 * and entities, while the capture path runs a two-step queue. Both paths advance by callbacks on
 * later cycles, so deferred steps test destroyed_ before touching members. Each path ends by
 * setting ready and sending EVENT_READY. If the importer reports failure, control crosses over to
 * the capture path.
 */
#include "game/scene/GraphicsLayer.h"

#include "application/global/E.h"
#include "game/display/GPU.h"
#include "game/scene/SceneExport.h"
#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Cycle.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "helpers/air/FilesAirWrapper.h"

#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"
#include "platform/xml/XML.h"

#include <algorithm>
#include <cmath>

namespace game::scene {

using application::global::E;
using helpers::air::FilesAirWrapper;
using platform::Array;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(GraphicsLayer, "com.trevalon.game.scene")

void GraphicsLayer::bindMembers(platform::ClassBuilder<GraphicsLayer>& b) {
    // The strings are the names under which these members are registered, separate from the C++
    // identifiers, so renaming a member in code leaves its registered name alone as long as the
    // string is kept.
    b.field<&GraphicsLayer::x>("x");
    b.field<&GraphicsLayer::y>("y");
    b.field<&GraphicsLayer::scale>("scale");
    b.field<&GraphicsLayer::texture_manager>("texture_manager");
    b.field<&GraphicsLayer::spritesheet_importer>("spritesheet_importer");
    b.field<&GraphicsLayer::debug_clip>("debug_clip");
    b.field<&GraphicsLayer::entities_props>("entities_props");
    b.field<&GraphicsLayer::entity_props>("entity_props");
    b.field<&GraphicsLayer::texture_props>("texture_props");
    b.field<&GraphicsLayer::items_to_capture>("items_to_capture");
    b.field<&GraphicsLayer::items_not_to_capture>("items_not_to_capture");
    b.field<&GraphicsLayer::items_that_tile>("items_that_tile");
    b.field<&GraphicsLayer::group_items>("group_items");
    b.field<&GraphicsLayer::font_items>("font_items");
    b.field<&GraphicsLayer::cache_exists>("cache_exists");
    b.field<&GraphicsLayer::use_cached>("use_cached");
    b.field<&GraphicsLayer::auto_upload>("auto_upload");
    b.field<&GraphicsLayer::export_textures>("export_textures");
    b.field<&GraphicsLayer::export_entities>("export_entities");
    b.field<&GraphicsLayer::export_atlases>("export_atlases");
    b.field<&GraphicsLayer::export_groups>("export_groups");
    b.field<&GraphicsLayer::groups_not_animating>("groups_not_animating");
    b.field<&GraphicsLayer::export_all>("export_all");
    b.field<&GraphicsLayer::export_none>("export_none");
    b.field<&GraphicsLayer::clear_capture_entities>("clear_capture_entities");
    b.field<&GraphicsLayer::pool>("pool");
    b.field<&GraphicsLayer::texture_layout_orientation>("texture_layout_orientation");
    b.field<&GraphicsLayer::additional_element_scale>("additional_element_scale");
    b.field<&GraphicsLayer::group_bake_bg>("group_bake_bg");
    b.field<&GraphicsLayer::filter_function>("filter_function");
    b.field<&GraphicsLayer::capture_index>("capture_index");
    b.field<&GraphicsLayer::capture_instance>("capture_instance");
    b.field<&GraphicsLayer::manager_list>("manager_list");
    b.field<&GraphicsLayer::classrefs>("classrefs");
    b.field<&GraphicsLayer::exceptions>("exceptions");
    // These two are registered as properties because they are computed from the capture and
    // importer state when read; there is no field behind them to set.
    b.property<&GraphicsLayer::all_entity_manager_captured>("all_entity_manager_captured");
    b.property<&GraphicsLayer::percent_entity_manager_captured>("percent_entity_manager_captured");
    b.method<&GraphicsLayer::updatePosition>("updatePosition");
    b.method<&GraphicsLayer::cacheCreationComplete>("cacheCreationComplete");
    b.method<&GraphicsLayer::exportData>("exportData");
    b.method<&GraphicsLayer::destroyImporter>("destroyImporter");
}

namespace {
// Frozen at first use, as the engine freezes the screen size.
struct FirstSize {
    double width = E::width();
    double height = E::height();
};
// The static is built on the first call and takes both sizes together, so asking for the width
// alone also fixes the height. Later changes in E are not seen here.
const FirstSize& firstSize() {
    static const FirstSize size;
    return size;
}

// Gives an empty string for a null list or an entry that is not a string, so callers need no type
// check of their own. The index is cast to an unsigned type, so it must not be negative.
std::string nameAt(const Ref<Array>& list, int32_t i) {
    Value v = list ? list->at(static_cast<size_t>(i)) : Value();
    return v.isString() ? v.asString() : std::string();
}
}  // namespace

double GraphicsLayer::WIDTH() { return firstSize().width; }
double GraphicsLayer::HEIGHT() { return firstSize().height; }

GraphicsLayer::GraphicsLayer(std::string thisName, Ref<Bag> thisEntitiesProps, Ref<Bag> thisTextureProps)
    : Async(std::move(thisName)),
      entities_props(std::move(thisEntitiesProps)),
      texture_props(std::move(thisTextureProps)),
      manager_list(platform::make<Array>()),
      classrefs(platform::make<Bag>()),
      exceptions(platform::make<Bag>()) {
    // Each bound function is made once and kept, because stopping a listener or removing a pending
    // cycle call is done with the same function object that was registered. Binding again at the
    // point of removal would give a different object.
    createCacheFn_ = Function::bind(this, &GraphicsLayer::createCache);
    captureNextFn_ = Function::bind(this, &GraphicsLayer::captureNext);
    managerEventFn_ = Function::bind(this, &GraphicsLayer::doManagerEvent);
    importerEventFn_ = Function::bind(this, &GraphicsLayer::doImporterEvents);
    uploadNextFn_ = Function::bind(this, &GraphicsLayer::uploadNextSheet);
    registerGroupsFn_ = Function::bind(this, &GraphicsLayer::registerGroups);
    cachedReadyFn_ = Function::bind(this, &GraphicsLayer::cachedReady);
}

void GraphicsLayer::setVariables() {
    // The WIDTH call below is made only for its side effect: it fixes the screen size now, if
    // nothing has asked for it before.
    Super::setVariables();
    (void)WIDTH();
}

void GraphicsLayer::init() {
    // The order settles a conflict: with both flags set, export_none runs last and turns
    // everything off. With neither set, the four separate flags stand as the caller left them.
    if (export_all) export_textures = export_entities = export_atlases = export_groups = true;
    if (export_none) export_textures = export_entities = export_atlases = export_groups = false;
    initElements();
    // The queue's steps in order: captureAtlases resumes the queue itself, either at once or
    // through captureNext after the last item, and only then does cacheCreationComplete run. A new
    // step placed between them must also call resume, or the layer never becomes ready.
    capture_functions_ = Array::of({Function::bind(this, &GraphicsLayer::captureAtlases),
                                    Function::bind(this, &GraphicsLayer::cacheCreationComplete)});
    // The queue is built before the cached path is tried, and without starting, because a failed
    // import calls createCache, which starts this same queue.
    capture_queue_ = tool::CycleQueue::create(Bag::of({{"auto_wait_between_functions", true}, {"auto_start", false}}),
                                              capture_functions_);
    // Readiness comes from the end of the capture or of the cached path,
    // never from the base's one-frame check.
    if (!tryCached()) helpers::Cycle::next(createCacheFn_);
}

void GraphicsLayer::initElements() {
    // A texture manager supplied beforehand is kept and set up like a new one; otherwise the GPU
    // makes one.
    if (!texture_manager) texture_manager = display::GPU::instance()->new_textures();
    texture_manager->name = name;
    // These defaults come before texture_props, so the caller's bag can override them, the name
    // included. Turning export_own_spritesheets on there is what opens the cached path and the
    // file export.
    texture_manager->export_own_spritesheets = false;
    texture_manager->convert_buffer_to_bytes = true;
    if (texture_props) helpers::Objects::addProps(texture_manager.get(), texture_props.get());
    // The list holds a reference of its own, which destroy uses to tear the manager down after the
    // texture_manager member has been cleared.
    manager_list->push(Value(texture_manager));
    entity_manager_ = platform::make<EntityManager>(texture_manager, entities_props);
    // Set after construction, so it replaces any name given in entities_props. The saved group and
    // entity files are looked up by this name.
    entity_manager_->name = name;
    // The builder receives a bare pointer, so it must not be used once entity_manager_ has been
    // released.
    group_builder_ = std::make_unique<GroupBuilder>(entity_manager_.get());
    // Applied after texture_props, so a non-empty orientation wins over the same setting in that
    // bag.
    if (!texture_layout_orientation.empty())
        texture_manager->favour_node_collapse_dimension = texture_layout_orientation;
}

void GraphicsLayer::updatePosition(double thisX, double thisY) {
    x = thisX;
    y = thisY;
    // A position given before init or after destroy is still stored in x and y, but nothing is
    // passed on.
    if (!entity_manager_) return;
    entity_manager_->x = -thisX;
    entity_manager_->y = thisY;
}

// --- Capture ---

void GraphicsLayer::createCache() {
    if (destroyed_) return;
    // Only the bytes notice is of use here: a listener of every notice would
    // have the manager make a cropped copy of each sheet for nobody.
    texture_manager->listenFor(display::TextureManager::EVENT_EXPORT_READY_BYTES, managerEventFn_);
    capture_queue_->start();
}

// First queue step. Without a list there is nothing to wait for and the queue goes on at once;
// with one, the queue stays paused until captureNext has gone through every item.
void GraphicsLayer::captureAtlases() {
    if (destroyed_) return;
    if (items_to_capture) {
        sortSpriteReferences();
        helpers::Cycle::next(captureNextFn_);
    } else {
        capture_queue_->resume();
    }
}

void GraphicsLayer::sortSpriteReferences() {
    if (!items_to_capture) return;
    // Reorders the caller's own array in place, largest area first; classes of equal area keep the
    // order they were given in.
    std::stable_sort(items_to_capture->items.begin(), items_to_capture->items.end(),
                     [this](const Value& a, const Value& b) {
                         return sortSpriteSizes(a.isString() ? a.asString() : "", b.isString() ? b.asString() : "") < 0;
                     });
}

// Compares by the area of a throwaway instance, destroyed as soon as it is measured. Sizes 100 x
// 50 and 40 x 40 give 5000 and 1600, so the first sorts ahead with -1. A class that cannot be made
// counts as 0 and goes last. Instances are made for every comparison, so constructors of listed
// classes run many times before capture begins.
int GraphicsLayer::sortSpriteSizes(const std::string& a, const std::string& b) {
    auto area = [](const std::string& className) {
        const platform::ClassInfo* info = platform::ClassRegistry::instance().find(className);
        Ref<platform::DisplayObject> o =
            info && info->create ? platform::cast<platform::DisplayObject>(info->create()) : nullptr;
        double result = o ? o->width() * o->height() : 0;
        if (o) helpers::Listen::destroy(Value(o));
        return result;
    };
    double areaA = area(a);
    double areaB = area(b);
    return areaA > areaB ? -1 : (areaA < areaB ? 1 : 0);
}

// Prefers an instance kept in clip_pool and otherwise makes a new one. The result is null when the
// class is unregistered, has no create function or does not make a display object; captureNext
// then skips that item.
Ref<platform::DisplayObject> GraphicsLayer::getSpriteInstance(const std::string& thisClassName) {
    Value pooled = entity_manager_->clip_pool->get(thisClassName);
    if (Ref<platform::DisplayObject> o = pooled.ref<platform::DisplayObject>()) return o;
    const platform::ClassInfo* info = platform::ClassRegistry::instance().find(thisClassName);
    if (!info || !info->create) {
        platform::logLine("GraphicsLayer - no class registered as \"" + thisClassName + "\"");
        return nullptr;
    }
    return platform::cast<platform::DisplayObject>(info->create());
}

bool GraphicsLayer::listed(const Ref<Array>& thisList, const std::string& thisName) const {
    return thisList && thisList->indexOf(Value(thisName)) >= 0;
}

void GraphicsLayer::captureNext() {
    if (destroyed_) return;
    // The index moves on before it is used, so during a step it names the item being captured, and
    // it equals the item count once the list is used up.
    ++capture_index;
    const int32_t count = items_to_capture ? items_to_capture->length() : 0;
    if (capture_index >= count) {
        // releaseLists drops items_to_capture, so from here capture_done_ is what tells the
        // progress getters that all is captured. It is set before resume because the next queue
        // step may lead listeners to ask.
        releaseLists();
        capture_done_ = true;
        capture_queue_->resume();
        return;
    }
    const std::string className = nameAt(items_to_capture, capture_index);
    Ref<Bag> exception = exceptions ? exceptions->get(className).ref<Bag>() : nullptr;
    Ref<platform::DisplayObject> instance = getSpriteInstance(className);
    if (instance) {
        // With pool on, the clip is stored under its class name, so a later request for that class
        // gets this instance instead of a new one.
        if (pool) entity_manager_->clip_pool->set(className, Value(instance));
        capture_instance = instance;
        send(EVENT_CAPTURE_INSTANCE_CREATED);
        // A listener may call destroy while the notice is sent, which clears entity_manager_ and
        // the lists used below. The same test follows EVENT_CAPTURE for the same reason.
        if (destroyed_) return;
        // A listener may have replaced the instance.
        instance = capture_instance;
    }
    if (instance) {
        // An exception's scale replaces the layer's scale, while additional_element_scale
        // multiplies either. With scale 2, an exception of 1.5 and an additional 1.2 the clip gets
        // 1.8; without the exception it gets 2.4. A scale of 0 or a non-number in the exception is
        // ignored.
        double s = scale;
        if (exception) {
            Value es = exception->get("scale");
            if (es.isNumber() && es.asNumber() != 0) s = es.asNumber();
        }
        helpers::Clip::scale(instance.get(), s * additional_element_scale);
        // The function is called with the class name and is expected to return an array of
        // filters; any other result reaches setFilters as null.
        if (filter_function) instance->setFilters(filter_function->call({Value(className)}).ref<Array>());
        // An even whole width keeps the texels of a centred clip on whole pixels.
        double width = std::floor(instance->width() + 0.5);
        // A width of 33.2 rounds to 33 and becomes 34; 100.4 rounds to 100 and stays. Setting the
        // width changes only the horizontal scale, so it is copied to the vertical one to keep the
        // proportions.
        if (std::fmod(width, 2) != 0) width += 1;
        instance->setWidth(width);
        instance->setScaleY(instance->scaleX());

        Ref<Bag> tiled = Bag::of({{"tiled", listed(items_that_tile, className)}});
        // A class named in both lists is treated as a font, since that test comes first. The
        // fourth argument, false, is thisDestroy: the clip stays this method's to destroy or keep.
        if (listed(font_items, className)) {
            entity_manager_->initFontFromInstance(instance.get(), false, -1, false, false, tiled);
        } else if (listed(group_items, className)) {
            auto* clip = dynamic_cast<platform::Clip*>(instance.get());
            std::vector<std::string> exclusions;
            if (items_not_to_capture)
                for (const Value& v : items_not_to_capture->items)
                    if (v.isString()) exclusions.push_back(v.asString());
            // A listed group that is not a Clip yields no entities, but the step still reports
            // progress and moves on.
            if (clip)
                group_builder_->initAnimatedGroupFromInstance(clip, "", helpers::Pool::object(), "", nullptr,
                                                              !groups_not_animating, exclusions, {}, group_bake_bg);
        } else {
            entity_manager_->initEntityFromInstance(instance.get(), false, -1, false, false, tiled);
        }
    }
    // Sent for items that gave no instance too, so listeners get one notice per list entry and one
    // bad class name does not stall the capture.
    send(EVENT_CAPTURE);
    if (destroyed_) return;
    // The next step is booked through a timer, not called directly, so the stack does not grow
    // with the list. The handle is kept so that destroy can cancel the wait.
    wait_handle_ = helpers::Animate::wait(captureNextFn_, CAPTURE_INTERVAL, wait_handle_);
    if (!pool && instance) {
        // Cleared before the clip is torn down, so neither releaseLists nor destroy will tear it
        // down a second time.
        if (capture_instance == instance) capture_instance = nullptr;
        helpers::Listen::destroy(Value(instance));
    }
}

void GraphicsLayer::releaseLists() {
    // The arrays came from outside and are emptied, not just let go, so a caller must not expect
    // to reuse them after capture. font_items is left for destroy.
    for (Ref<Array>* list : {&items_to_capture, &items_that_tile, &items_not_to_capture, &group_items}) {
        if (*list) (*list)->clear();
        *list = nullptr;
    }
    if (Ref<platform::DisplayObject> last = capture_instance) {
        capture_instance = nullptr;
        // The pool must not hand out a torn-down clip later.
        if (entity_manager_)
            for (const std::string& key : entity_manager_->clip_pool->keys())
                if (entity_manager_->clip_pool->get(key).ref<platform::DisplayObject>() == last)
                    entity_manager_->clip_pool->remove(key);
        helpers::Listen::destroy(Value(last));
    }
}

// Last queue step. The buffer is uploaded first, then files are written while the entities still
// exist, and only then may the entities be cleared.
void GraphicsLayer::cacheCreationComplete() {
    if (destroyed_) return;
    if (auto_upload && texture_manager) texture_manager->uploadCurrentBufferToTexture();
    exportData();
    // exportData leaves early when export_textures is off, before its own clearing, so this call
    // covers that case.
    if (clear_capture_entities && entity_manager_) entity_manager_->killAllEntities();
    ready = true;
    send(EVENT_READY);
}

bool GraphicsLayer::all_entity_manager_captured() const {
    if (capture_done_) return true;
    return items_to_capture && capture_index >= items_to_capture->length();
}

double GraphicsLayer::percent_entity_manager_captured() const {
    if (cache_exists) return spritesheet_importer ? spritesheet_importer->percent_loaded() : 0;
    // Once the lists are released the capture is complete.
    if (capture_done_) return 1;
    // Counts finished items: at index 1 of 4 the second item is in hand and the result is 0.25.
    // The empty test also keeps the division away from zero.
    if (!items_to_capture || items_to_capture->empty() || capture_index <= 0) return 0;
    return static_cast<double>(capture_index) / items_to_capture->length();
}

// --- Export ---

void GraphicsLayer::exportData() {
    // export_textures governs the whole method: with it off, neither atlases, groups nor entities
    // are written, whatever their own flags say.
    if (!export_textures || !texture_manager || !entity_manager_) return;
    if (texture_manager->export_own_spritesheets) {
        SceneExport files(*entity_manager_, *group_builder_);
        if (export_atlases) texture_manager->exportAtlases();
        if (export_groups) files.exportGroups();
        if (export_entities) files.exportEntities();
    }
    if (clear_capture_entities) entity_manager_->killAllEntities();
}

void GraphicsLayer::doManagerEvent(platform::Notice* thisEvent) {
    if (destroyed_ || !thisEvent) return;
    auto* manager = dynamic_cast<display::TextureManager*>(thisEvent->target());
    // The notice only leads to the manager; what happened is read from the manager's current
    // event.
    if (!manager || manager->event() != display::TextureManager::EVENT_EXPORT_READY_BYTES) return;
    if (export_textures && manager->export_source_bytes) {
        // The name is the layer's own, not outside input; the saver keeps it
        // inside the data folder.
        const std::string file = "texture_" + manager->name + "_" + std::to_string(manager->packers.size()) + ".tex";
        // A manager named menu with 2 packers saves to texture_menu_2.tex in the atlases folder.
        // The packer count in the name keeps successive sheets from overwriting each other as
        // packers are added.
        FilesAirWrapper::save(manager->export_source_bytes, file, "atlases");
    }
    helpers::Misc::GC();
}

// --- Cached path ---

bool GraphicsLayer::tryCached() {
    // Answers true only when an import has been started; false sends init to a fresh capture. This
    // must run after initElements, which resets export_own_spritesheets and then lets
    // texture_props turn it on.
    if (!use_cached || !texture_manager || !texture_manager->export_own_spritesheets) return false;
    platform::Ref<platform::File> location = FilesAirWrapper::getFile(texture_manager->export_directory);
    if (!location) return false;
    spritesheet_importer = tool::MultiEvent::create<display::SpritesheetImporter>(
        nullptr, nullptr, location, name, platform::make<Bag>(), Bag::of({{"store_bitmapdata", true}}));
    if (!spritesheet_importer->atlases_found()) {
        destroyImporter();
        return false;
    }
    // Listening starts before loading, so a notice sent during loadAtlases is not missed.
    spritesheet_importer->listen(importerEventFn_);
    spritesheet_importer->loadAtlases();
    cache_exists = true;
    return true;
}

void GraphicsLayer::doImporterEvents(platform::Notice* thisEvent) {
    if (destroyed_ || !spritesheet_importer) return;
    const std::string& what = spritesheet_importer->event();
    if (what == display::SpritesheetImporter::EVENT_SPRITESHEET_LOADED) {
        send(EVENT_CAPTURE);
    } else if (what == display::SpritesheetImporter::EVENT_COMPLETE) {
        cachedInit();
    } else if (what == display::SpritesheetImporter::EVENT_FAIL) {
        // Falls back to a full capture. Clearing cache_exists makes the progress getter count
        // captured items again instead of asking the importer.
        spritesheet_importer->noListen(importerEventFn_);
        cache_exists = false;
        createCache();
    }
    (void)thisEvent;
}

void GraphicsLayer::cachedInit() {
    // The sheets came from files, so turning this off keeps exportData from writing them out
    // again.
    texture_manager->export_own_spritesheets = false;
    helpers::Cycle::next(uploadNextFn_);
}

// Uploads one sheet per cycle and books itself again until texture_sizes is empty. Sizes and
// sheets are taken in step, one of each per call, so a null sheet is skipped but still uses up its
// size.
void GraphicsLayer::uploadNextSheet() {
    if (destroyed_ || !spritesheet_importer) return;
    if (!spritesheet_importer->texture_sizes.empty()) {
        Ref<platform::Rectangle> size = spritesheet_importer->texture_sizes.front();
        spritesheet_importer->texture_sizes.erase(spritesheet_importer->texture_sizes.begin());
        Value sheet = spritesheet_importer->next_spritesheet();
        // Byte data is rewound so that the upload reads from its start, and cleared afterwards to
        // free the memory before the next sheet.
        if (Ref<platform::ByteArray> bytes = sheet.ref<platform::ByteArray>()) bytes->setPosition(0);
        if (!sheet.isNullish()) texture_manager->uploadSpritesheet(sheet, size->width, size->height);
        if (Ref<platform::ByteArray> bytes = sheet.ref<platform::ByteArray>()) bytes->clear();
        helpers::Cycle::next(uploadNextFn_);
        return;
    }
    sheetsLoaded();
}

void GraphicsLayer::sheetsLoaded() {
    spritesheet_importer->override_manager_id = texture_manager->id;
    texture_manager->addAtlases(spritesheet_importer->atlases());
    helpers::Cycle::next(registerGroupsFn_);
}

// A missing folder and a missing file both give an empty string, which the callers treat as having
// no XML.
std::string GraphicsLayer::readElementFile(const std::string& thisFileName) const {
    platform::Ref<platform::File> folder = FilesAirWrapper::getFolder(entity_manager_->export_directory);
    platform::Ref<platform::File> file = folder ? folder->resolvePath(thisFileName) : nullptr;
    return file && file->exists() ? FilesAirWrapper::openString(file) : std::string();
}

// Groups are registered before entities are loaded. Missing or unreadable group data is logged and
// passed over, so the layer still reaches its ready state.
void GraphicsLayer::registerGroups() {
    if (destroyed_) return;
    if (export_groups) {
        const std::string text = readElementFile("groups_" + entity_manager_->name + ".xml");
        Ref<platform::XML> root = text.empty() ? nullptr : platform::XML::parse(text);
        if (!root) {
            platform::logLine("ERROR - no group structures to register");
        } else {
            group_builder_->addGroupStructures(*root);
        }
    }
    if (export_entities)
        entityStep();
    else
        helpers::Cycle::next(cachedReadyFn_);
}

void GraphicsLayer::entityStep() { loadSavedEntities(); }

void GraphicsLayer::loadSavedEntities() {
    const std::string text = readElementFile("entities_" + entity_manager_->name + ".xml");
    Ref<platform::XML> root = text.empty() ? nullptr : platform::XML::parse(text);
    if (root) {
        SceneExport files(*entity_manager_, *group_builder_);
        files.createEntitiesFromXML(*root, scale);
    } else {
        platform::logLine("ERROR");
    }
    // Booked whether or not the entity file could be read, because nothing else on this path makes
    // the layer ready.
    helpers::Cycle::next(cachedReadyFn_);
}

void GraphicsLayer::cachedReady() {
    if (destroyed_) return;
    ready = true;
    send(EVENT_READY);
}

// --- Teardown ---

void GraphicsLayer::destroyImporter() {
    if (!spritesheet_importer) return;
    Ref<display::SpritesheetImporter> importer = spritesheet_importer;
    // The member is cleared first, so a notice arriving during teardown finds no importer and
    // doImporterEvents returns; the local reference keeps the importer alive until destroy
    // returns.
    spritesheet_importer = nullptr;
    importer->noListen(importerEventFn_);
    importer->destroy();
}

void GraphicsLayer::destroy() {
    if (destroyed_) return;
    // Set before anything is released, so a nested destroy call returns at once and callbacks
    // triggered by the teardown do nothing.
    destroyed_ = true;
    // Holds the layer alive to the end of this method, even if the releases below drop the last
    // outside reference to it.
    Ref<GraphicsLayer> keep(this);
    // Whatever falls due later finds nothing to do.
    for (const Ref<Function>* fn :
         {&createCacheFn_, &captureNextFn_, &uploadNextFn_, &registerGroupsFn_, &cachedReadyFn_})
        helpers::Cycle::onceRemove(*fn);
    if (wait_handle_) helpers::Animate::killWait(wait_handle_.get());
    wait_handle_ = nullptr;
    if (texture_manager)
        texture_manager->noListenFor(display::TextureManager::EVENT_EXPORT_READY_BYTES, managerEventFn_);
    if (entity_manager_) entity_manager_->destroy();
    entity_manager_ = nullptr;
    group_builder_.reset();
    filter_function = nullptr;
    texture_manager = nullptr;
    if (manager_list)
        for (const Value& v : manager_list->items)
            if (Ref<display::TextureManager> m = v.ref<display::TextureManager>()) m->destroy();
    manager_list = nullptr;
    if (items_to_capture) items_to_capture->clear();
    items_to_capture = nullptr;
    entities_props = entity_props = texture_props = nullptr;
    if (debug_clip) helpers::Listen::destroy(Value(debug_clip));
    debug_clip = nullptr;
    destroyImporter();
    classrefs = exceptions = nullptr;
    if (capture_queue_) capture_queue_->destroy();
    capture_queue_ = nullptr;
    for (Ref<Array>* list : {&capture_functions_, &font_items, &group_items, &items_that_tile, &items_not_to_capture}) {
        if (*list) {
            (*list)->clear();
            // These arrays go back to the shared pool and may be handed to other code, so nobody
            // outside should keep using a list once it was given to the layer.
            helpers::Pool::setArray(*list);
        }
        *list = nullptr;
    }
    if (capture_instance) helpers::Listen::destroy(Value(capture_instance));
    capture_instance = nullptr;
    Super::destroy();
}

}  // namespace game::scene
