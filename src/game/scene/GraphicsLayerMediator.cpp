/*
 * Fills the layer's property bag from the id lists, the exceptions bag and a bound filter
 * callback, creates the layer from it and answers two of the layer's events. init makes sure the
 * three bags exist, then setUpLayer writes into them and creates the layer, so the id lists must
 * be set before init runs. From then on doGraphicsEvent drives the mediator until destroy lets go
 * of the layer.
 */
#include "game/scene/GraphicsLayerMediator.h"

#include "helpers/Listen.h"

namespace game::scene {

using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(GraphicsLayerMediator, "com.trevalon.game.scene")

void GraphicsLayerMediator::bindMembers(platform::ClassBuilder<GraphicsLayerMediator>& b) {
    b.field<&GraphicsLayerMediator::graphics>("graphics");
    b.field<&GraphicsLayerMediator::graphics_props>("graphics_props");
    b.field<&GraphicsLayerMediator::entities_props>("entities_props");
    b.field<&GraphicsLayerMediator::texture_props>("texture_props");
    b.field<&GraphicsLayerMediator::library_ids>("library_ids");
    b.field<&GraphicsLayerMediator::group_ids>("group_ids");
    b.field<&GraphicsLayerMediator::font_ids>("font_ids");
    b.field<&GraphicsLayerMediator::exceptions>("exceptions");
    b.property<&GraphicsLayerMediator::entities>("entities");
    b.property<&GraphicsLayerMediator::interactions>("interactions");
}

GraphicsLayerMediator::GraphicsLayerMediator(std::string thisName)
    : Async(std::move(thisName)), exceptions(platform::make<Bag>()) {}

void GraphicsLayerMediator::init() {
    // Bags given at creation are kept; setUpLayer writes into graphics_props without a null check,
    // so one must exist by then.
    if (!graphics_props) graphics_props = platform::make<Bag>();
    if (!entities_props) entities_props = platform::make<Bag>();
    if (!texture_props) texture_props = platform::make<Bag>();
    setUpLayer();
}

void GraphicsLayerMediator::setUpLayer() {
    // A null list is left out, so an entry of that name already in graphics_props stays in force.
    if (library_ids) graphics_props->set("items_to_capture", Value(library_ids));
    if (group_ids) graphics_props->set("group_items", Value(group_ids));
    if (font_ids) graphics_props->set("font_items", Value(font_ids));
    graphics_props->set("filter_function", Value(Function::bind(this, &GraphicsLayerMediator::getCaptureFilters)));
    graphics_props->set("exceptions", Value(exceptions));
    graphics = tool::MultiEvent::create<GraphicsLayer>(Function::bind(this, &GraphicsLayerMediator::doGraphicsEvent),
                                                       graphics_props, name, entities_props, texture_props);
}

Value GraphicsLayerMediator::getCaptureFilters(const Value&) { return Value::null(); }

void GraphicsLayerMediator::doGraphicsEvent(platform::Notice*) {
    // The member is assigned when create returns and nulled in destroy, so a notice outside that
    // span is ignored.
    if (!graphics) return;
    const std::string& what = graphics->event();
    if (what == EVENT_READY) {
        // The hook runs before the flag and the notice, so listeners find its work done.
        atlasesReady();
        ready = true;
        send(EVENT_READY);
    } else if (what == GraphicsLayer::EVENT_CAPTURE_INSTANCE_CREATED) {
        send(GraphicsLayer::EVENT_CAPTURE_INSTANCE_CREATED);
    }
}

EntityManager* GraphicsLayerMediator::entities() const { return graphics ? graphics->entity_manager() : nullptr; }

application::InteractionMonitor* GraphicsLayerMediator::interactions() const {
    return application::InteractionMonitor::of(entities());
}

void GraphicsLayerMediator::destroy() {
    graphics_props = entities_props = texture_props = nullptr;
    for (Ref<platform::Array>* list : {&library_ids, &group_ids}) {
        if (*list) (*list)->clear();
        *list = nullptr;
    }
    // The local reference keeps the layer alive while the member is already null, so notices sent
    // during its destroy are dropped.
    if (Ref<GraphicsLayer> layer = graphics) {
        graphics = nullptr;
        layer->destroy();
    }
    Super::destroy();
}

}  // namespace game::scene
