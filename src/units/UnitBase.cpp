/*
 * Gives a unit its settings, its access to the XML data, its life cycle events, its background and
 * border, its mouse handling and its clean-up. After construction, afterBase merges the data's
 * attributes into the settings, applies them and fills the map that getData consults.
 * createClipBase returns a clip without storing it; the other display methods work on the clip
 * field, and bg() decides which object inside it they size. The life cycle methods set their flag
 * before they dispatch, so a listener sees the new state. destroy takes effect once.
 */
#include "units/UnitBase.h"

#include "Tools/Colours.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Net.h"
#include "helpers/Objects.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "platform/xml/XMLList.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace units {

using helpers::Create;
using helpers::Listen;
using platform::Bag;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Function;
using platform::Ref;
using platform::Value;
using platform::XML;

PLATFORM_DEFINE_CLASS(UnitBase, "com.trevalon.units")

void UnitBase::bindMembers(platform::ClassBuilder<UnitBase>& b) {
    // Where a name appears twice, as with "_link" and "link", the underscored entry binds the
    // stored field and the plain one the getter and setter. An entry with one accessor, such as
    // "loaded", is bound without a setter. The strings are independent of the C++ names, so
    // renaming a member does not rename what is bound.
    b.field<&UnitBase::pData>("pData");
    b.field<&UnitBase::pProps>("pProps");
    b.field<&UnitBase::pType>("pType");
    b.field<&UnitBase::pId>("pId");
    b.field<&UnitBase::pDataTypes>("pDataTypes");
    b.field<&UnitBase::pClickFunc>("pClickFunc");
    b.field<&UnitBase::over_func>("over_func");
    b.field<&UnitBase::out_func>("out_func");
    b.field<&UnitBase::pDownFunc>("pDownFunc");
    b.field<&UnitBase::pLoaded>("pLoaded");
    b.property<&UnitBase::loaded>("loaded");
    b.field<&UnitBase::pWidth>("pWidth");
    b.property<&UnitBase::width, &UnitBase::setWidth>("width");
    b.field<&UnitBase::pHeight>("pHeight");
    b.property<&UnitBase::height, &UnitBase::setHeight>("height");
    b.field<&UnitBase::pBehaviour>("pBehaviour");
    b.field<&UnitBase::pURLPrefix>("pURLPrefix");
    b.field<&UnitBase::pLoadedFunc>("pLoadedFunc");
    b.property<&UnitBase::loaded_func>("loaded_func");
    b.field<&UnitBase::background_colour>("background_colour");
    b.field<&UnitBase::background_alpha>("background_alpha");
    b.field<&UnitBase::link_>("_link");
    b.property<&UnitBase::link, &UnitBase::setLink>("link");
    b.field<&UnitBase::fade_length_>("_fade_length");
    b.property<&UnitBase::fade_length, &UnitBase::setFadeLength>("fade_length");
    b.field<&UnitBase::fade_>("_fade");
    b.property<&UnitBase::fade, &UnitBase::setFade>("fade");
    b.field<&UnitBase::has_duration_>("_has_duration");
    b.property<&UnitBase::has_duration, &UnitBase::setHasDuration>("has_duration");
    b.field<&UnitBase::clip>("clip");
    b.field<&UnitBase::pStyle>("pStyle");
    b.field<&UnitBase::preloader_>("_preloader");
    b.property<&UnitBase::preloader, &UnitBase::setPreloader>("preloader");
    b.field<&UnitBase::preloader_class_>("_preloader_class");
    b.property<&UnitBase::preloader_class, &UnitBase::setPreloaderClass>("preloader_class");
    b.field<&UnitBase::loader_colour_>("_loader_colour");
    b.property<&UnitBase::loader_colour, &UnitBase::setLoaderColour>("loader_colour");
    b.field<&UnitBase::show_loader_>("_show_loader");
    b.property<&UnitBase::show_loader, &UnitBase::setShowLoader>("show_loader");
    b.field<&UnitBase::loading_text_>("_loading_text");
    b.property<&UnitBase::loading_text, &UnitBase::setLoadingText>("loading_text");
    b.field<&UnitBase::border_>("_border");
    b.property<&UnitBase::border, &UnitBase::setBorder>("border");
    b.field<&UnitBase::border_colour_>("_border_colour");
    b.property<&UnitBase::border_colour, &UnitBase::setBorderColour>("border_colour");
    b.field<&UnitBase::border_width_>("_border_width");
    b.property<&UnitBase::border_width, &UnitBase::setBorderWidth>("border_width");
    b.field<&UnitBase::border_alpha_>("_border_alpha");
    b.property<&UnitBase::border_alpha, &UnitBase::setBorderAlpha>("border_alpha");
    b.field<&UnitBase::border_widths>("border_widths");
    b.field<&UnitBase::border_colours>("border_colours");
    b.field<&UnitBase::filters_>("_filters");
    b.property<&UnitBase::filters, &UnitBase::setFilters>("filters");
    b.field<&UnitBase::y_shift_>("_y_shift");
    b.property<&UnitBase::y_shift, &UnitBase::setYShift>("y_shift");
    b.property<&UnitBase::parent, &UnitBase::setParent>("parent");
    b.field<&UnitBase::displayed_>("_displayed");
    b.property<&UnitBase::displayed>("displayed");
    b.field<&UnitBase::ready_>("_ready");
    b.property<&UnitBase::ready, &UnitBase::setReady>("ready");
    b.field<&UnitBase::commenced_>("_commenced");
    b.property<&UnitBase::commenced, &UnitBase::setCommenced>("commenced");
    b.field<&UnitBase::complete_>("_complete");
    b.property<&UnitBase::complete, &UnitBase::setComplete>("complete");
    b.field<&UnitBase::scale_x>("scale_x");
    b.field<&UnitBase::scale_y>("scale_y");
    b.field<&UnitBase::prevent_propagation_click>("prevent_propagation_click");
    b.field<&UnitBase::resize_bg_to_content>("resize_bg_to_content");
    b.field<&UnitBase::sizing>("sizing");
    b.field<&UnitBase::create_preloader>("create_preloader");
    b.field<&UnitBase::pScrollBehaviour>("pScrollBehaviour");
    b.field<&UnitBase::pScrollObject>("pScrollObject");
    b.field<&UnitBase::scroll_orientation_>("_scroll_orientation");
    b.property<&UnitBase::scroll_orientation, &UnitBase::setScrollOrientation>("scroll_orientation");
    b.field<&UnitBase::use_new_scroll>("use_new_scroll");
    b.field<&UnitBase::cumulative_scroll_mileage_>("_cumulative_scroll_mileage");
    b.field<&UnitBase::cumulative_scroll_mileage_opp_>("_cumulative_scroll_mileage_opp");
    b.field<&UnitBase::pScrollStyle>("pScrollStyle");
    b.field<&UnitBase::pScrollbar>("pScrollbar");
    b.field<&UnitBase::pInside>("pInside");
    b.field<&UnitBase::pPanActive>("pPanActive");
    b.field<&UnitBase::manual_pan>("manual_pan");
    b.field<&UnitBase::scrollbar_alpha_>("_scrollbar_alpha");
    b.property<&UnitBase::scrollbar_alpha, &UnitBase::setScrollbarAlpha>("scrollbar_alpha");
    b.field<&UnitBase::scroll_percent_min_>("_scroll_percent_min");
    b.property<&UnitBase::scroll_percent_min, &UnitBase::setScrollPercentMin>("scroll_percent_min");
    b.field<&UnitBase::scroll_percent_max_>("_scroll_percent_max");
    b.property<&UnitBase::scroll_percent_max, &UnitBase::setScrollPercentMax>("scroll_percent_max");
    b.field<&UnitBase::scroll_point_min_>("_scroll_point_min");
    b.property<&UnitBase::scroll_point_min, &UnitBase::setScrollPointMin>("scroll_point_min");
    b.field<&UnitBase::scroll_point_max_>("_scroll_point_max");
    b.property<&UnitBase::scroll_point_max, &UnitBase::setScrollPointMax>("scroll_point_max");
    b.field<&UnitBase::scroll_force_>("_scroll_force");
    b.property<&UnitBase::scroll_force, &UnitBase::setScrollForce>("scroll_force");
    b.field<&UnitBase::scroll_dynamic_>("_scroll_dynamic");
    b.property<&UnitBase::scroll_dynamic, &UnitBase::setScrollDynamic>("scroll_dynamic");
    b.field<&UnitBase::scroll_handle_colour_>("_scroll_handle_colour");
    b.property<&UnitBase::scroll_handle_colour, &UnitBase::setScrollHandleColour>("scroll_handle_colour");
    b.field<&UnitBase::scroll_handle_alpha>("scroll_handle_alpha");
    b.field<&UnitBase::scroll_track_colour_>("_scroll_track_colour");
    b.property<&UnitBase::scroll_track_colour, &UnitBase::setScrollTrackColour>("scroll_track_colour");
    b.field<&UnitBase::scroll_track_alpha>("scroll_track_alpha");
    b.field<&UnitBase::scroll_corner_radius>("scroll_corner_radius");
    b.field<&UnitBase::scroll_thickness_>("_scroll_thickness");
    b.property<&UnitBase::scroll_thickness, &UnitBase::setScrollThickness>("scroll_thickness");
    b.field<&UnitBase::scroll_arrow_size_>("_scroll_arrow_size");
    b.property<&UnitBase::scroll_arrow_size, &UnitBase::setScrollArrowSize>("scroll_arrow_size");
    b.field<&UnitBase::scroll_start_mouse_pos_>("_scroll_start_mouse_pos");
    b.field<&UnitBase::scroll_start_>("_scroll_start");
    b.field<&UnitBase::scroll_ease_>("_scroll_ease");
    b.field<&UnitBase::scrollbar_x_offset>("scrollbar_x_offset");
    b.field<&UnitBase::scrollbar_y_offset>("scrollbar_y_offset");
    b.field<&UnitBase::last_mouse_pos_>("_last_mouse_pos");
    b.field<&UnitBase::last_mouse_pos_opp_>("_last_mouse_pos_opp");
    b.field<&UnitBase::pScrollSpeed>("pScrollSpeed");
    b.field<&UnitBase::pCurrentScroll>("pCurrentScroll");
    b.field<&UnitBase::pCurrentSpeed>("pCurrentSpeed");
    b.field<&UnitBase::pAutoScroll>("pAutoScroll");
    b.field<&UnitBase::pScroll>("pScroll");
    b.property<&UnitBase::stage, &UnitBase::setStage>("stage");
    b.field<&UnitBase::scroll_active_>("_scroll_active");
    b.property<&UnitBase::scroll_active, &UnitBase::setScrollActive>("scroll_active");
    b.field<&UnitBase::lock_scroll_if_opposite_movement>("lock_scroll_if_opposite_movement");
    b.property<&UnitBase::unit_size>("unit_size");
    b.property<&UnitBase::unit_size_opp>("unit_size_opp");
    b.property<&UnitBase::axis>("axis");
    b.property<&UnitBase::axis_opp>("axis_opp");
    b.property<&UnitBase::pan_dimension>("pan_dimension");
    b.property<&UnitBase::pan_size>("pan_size");
    b.property<&UnitBase::content_size>("content_size");
    b.property<&UnitBase::mouse_pos>("mouse_pos");
    b.property<&UnitBase::mouse_pos_opp>("mouse_pos_opp");
    b.method<&UnitBase::updateScrollRange>("updateScrollRange");
    b.method<&UnitBase::doScroll>("doScroll");
    b.method<&UnitBase::applyScroll>("applyScroll");
    b.property<&UnitBase::content_height>("content_height");
    b.property<&UnitBase::content_width>("content_width");
    b.property<&UnitBase::bg>("bg");
    b.property<&UnitBase::border_top>("border_top");
    b.property<&UnitBase::mc>("mc");
    b.method<&UnitBase::start>("start");
    b.method<&UnitBase::addInteraction>("addInteraction");
    b.method<&UnitBase::sizeItem>("sizeItem");
    b.method<&UnitBase::destroy>("destroy");
}

// The map is a local static, created on first use, so a registration cannot run before it exists.
// The reference lets registration and lookup share the one map.
std::map<std::string, UnitBase::Maker>& UnitBase::unitMakers() {
    static std::map<std::string, Maker> makers;
    return makers;
}

// makePreloaderWidget and StyleClip::create ask this to keep units out of the plain display
// objects they make from a name.
bool UnitBase::isUnitClass(const std::string& qualifiedName) { return unitMakers().count(qualifiedName) > 0; }

// A name that was not registered gives null, so the caller has to test the result.
Ref<UnitBase> UnitBase::createByName(const std::string& qualifiedName, const XMLRef& data, const BagRef& props) {
    auto it = unitMakers().find(qualifiedName);
    return it == unitMakers().end() ? nullptr : it->second(data, props);
}

UnitBase::UnitBase(XMLRef data, BagRef props, std::string type)
    : pData(std::move(data)), pProps(std::move(props)), pType(std::move(type)) {}

// The order counts: the settings go in first because pDataTypes is one of the bound fields they
// can name, and initDataOverides comes last so that its entries replace those registered before
// it.
void UnitBase::afterBase() {
    Super::afterBase();
    initProps();
    initDataProps();
    initDataOverides();
}

// --- Settings and data properties ---

namespace {
// Cuts up to and including the first colon: "a:width" gives "width", and a name without a colon
// comes back unchanged.
std::string localNameOf(const std::string& name) {
    const auto colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}
}  // namespace

// The argument wins over pProps, and a new bag serves when both are null. The attributes are
// written into the chosen bag itself before it is applied, so an attribute beats a setting of the
// same name and the owner of the bag sees the added entries.
void UnitBase::initProps(const BagRef& props) {
    BagRef bag = props ? props : pProps ? pProps : platform::make<Bag>();
    addDataAttributesToObject(pData, bag);
    helpers::Objects::addProps(this, bag.get());
}

// The first registration of a name stays and later ones are ignored. Replacing an entry takes
// overrideDataProp with its override flag set.
void UnitBase::registerDataProp(const std::string& name, const std::string& type) {
    if (!pDataPropMap_.count(name)) pDataPropMap_[name] = DataProp{name, type};
}

// The key is the logical name that callers of getData use; the entry holds the name and type
// really looked up. Without the override flag this only fills a gap.
void UnitBase::overrideDataProp(const std::string& name, const std::string& newName, const std::string& newType,
                                bool override) {
    if (override || !pDataPropMap_.count(name)) pDataPropMap_[name] = DataProp{newName, newType};
}

// Each key of pDataTypes is a logical name whose value is a bag with "name" and "type"; values
// that are not bags are skipped. For example, "title" with name "heading" and type "node" makes
// getData("title") read the child node "heading". Name and type are replaced together, so an entry
// has to give both.
void UnitBase::initDataOverides() {
    if (!pDataTypes) return;
    for (const auto& [logical, entry] : pDataTypes->entries) {
        Bag* e = entry.asBag();
        if (!e) continue;
        overrideDataProp(logical, platform::toText(e->get("name")), platform::toText(e->get("type")), true);
    }
}

std::optional<UnitBase::DataProp> UnitBase::dataProp(const std::string& name) const {
    auto it = pDataPropMap_.find(name);
    if (it == pDataPropMap_.end()) return std::nullopt;
    return it->second;
}

// The type decides where to look and what kind of value comes back: a string for "attribute" and
// "node_name", an XML node for "node" and "text", an XMLList for "list". A null element, a missing
// attribute or node and an unknown type all give null, so a missing attribute can be told from an
// empty one.
Value UnitBase::lookUp(const XML* element, const std::string& name, const std::string& type) {
    if (!element) return Value::null();
    if (type == "attribute") {
        if (!element->hasAttribute(name)) return Value::null();
        return Value(element->attribute(name));
    }
    if (type == "node") {
        Ref<XML> child = element->child(name);
        return child ? Value(child) : Value::null();
    }
    if (type == "list") return Value(platform::make<platform::XMLList>(element->elements(name)));
    // The result is the first text child as a node, not its string; later text children are not
    // looked at.
    if (type == "text") {
        for (const Ref<XML>& c : element->children())
            if (c->isText()) return Value(c);
        return Value::null();
    }
    if (type == "node_name") return Value(element->name());
    return Value::null();
}

// A null element means the unit's own pData. A registered entry always supplies the type, even
// against the type argument, while useName only keeps the given name. With "title" registered as
// node "heading", asking for attribute "title" reads the node "heading", or the node "title" when
// useName is set.
Value UnitBase::getData(const std::string& name, const XMLRef& element, const std::string& type, bool useName) {
    const XML* e = element ? element.get() : pData.get();
    auto entry = dataProp(name);
    const std::string& kind = entry ? entry->type : type;
    const std::string& lookedUp = (useName || !entry) ? name : entry->name;
    return lookUp(e, lookedUp, kind);
}

// The "node" type holds only for a name without an entry in the data-prop map; a registered type
// takes precedence in getData.
Value UnitBase::getNode(const std::string& name) { return getData(name, nullptr, "node", true); }

// Reads the element directly, past the data-prop map, so renamed or retyped entries have no effect
// here. A missing attribute gives nullopt, an empty one an empty string.
std::optional<std::string> UnitBase::attribute(const std::string& name, const XMLRef& element) {
    const XML* e = element ? element.get() : pData.get();
    if (!e || !e->hasAttribute(name)) return std::nullopt;
    return e->attribute(name);
}

// Prefixes are cut from the names, so two attributes that differ only in their prefix share one
// key and the later one stays. Values go in as text. With a null element the bag comes back as it
// was.
UnitBase::BagRef UnitBase::addDataAttributesToObject(const XMLRef& element, const BagRef& bag) {
    if (element && bag)
        for (const XML::Attribute& a : element->attributes()) bag->set(localNameOf(a.name), Value(a.value));
    return bag;
}

// --- Life cycle ---

void UnitBase::callWith(const Fn& fn, UnitBase* unit) {
    if (fn) fn->call({Value(unit)});
}

// The callback may release the last outside reference to this unit, so keep holds it until the
// event has gone out. The callback runs before the LOADED listeners.
void UnitBase::doLoaded() {
    Ref<UnitBase> keep(this);
    pLoaded = true;
    callWith(pLoadedFunc, this);
    dispatch(LOADED);
}

// A unit without a duration has nothing to wait for, so READY, COMMENCED and COMPLETE follow at
// once and in this order. With has_duration_ set, only DISPLAYED goes out here and the later steps
// have to be triggered elsewhere.
void UnitBase::doDisplayed() {
    displayed_ = true;
    dispatch(DISPLAYED);
    if (has_duration_) return;
    doReady();
    doCommenced();
    doComplete();
}

void UnitBase::doReady() {
    ready_ = true;
    dispatch(READY);
}

void UnitBase::doCommenced() {
    commenced_ = true;
    dispatch(COMMENCED);
}

// Unlike doReady and doCommenced, this one is guarded: while complete_ is set, a further call
// dispatches nothing. start and doDisplayed can therefore both reach it and COMPLETE still goes
// out once.
void UnitBase::doComplete() {
    if (complete_) return;
    complete_ = true;
    dispatch(COMPLETE);
}

// The base unit has nothing to play, so starting it completes it.
void UnitBase::start() { doComplete(); }

// --- Display ---

DisplayObject* UnitBase::bg() const {
    // "mc_bg" is tried before "myBG". When neither child exists, or the clip is no container, the
    // clip itself counts as the background, so a caller that resizes the result then resizes the
    // whole clip. Without a clip the result is null.
    auto* container = dynamic_cast<DisplayContainer*>(clip.get());
    if (!container) return clip.get();
    if (DisplayObject* b = container->getChildByName("mc_bg")) return b;
    if (DisplayObject* b = container->getChildByName("myBG")) return b;
    return clip.get();
}

// Finds the strip that createClipBase names "border_top". The result is null when there was no top
// border or the background cannot hold children.
DisplayObject* UnitBase::border_top() const {
    auto* container = dynamic_cast<DisplayContainer*>(bg());
    return container ? container->getChildByName("border_top") : nullptr;
}

// Builds the clip and its background from the current pWidth, pHeight, colours and border widths,
// so these have to be set beforehand. The result is not stored in the clip field; that is left to
// the caller.
Ref<platform::Clip> UnitBase::createClipBase() {
    auto mc = platform::make<platform::Clip>();
    mc->setName("mc_clip");
    auto back = platform::make<platform::Sprite>();
    back->setName("mc_bg");
    mc->addChild(back);

    // No clip yet: this only builds the square, which goes to the bottom of "mc_bg".
    back->addChildAt(updateBGColour(true), 0);

    // The rectangle serves as four edge values: y is the top, height the bottom, x the left and
    // width the right. border_colours uses the same slots. An edge of width 0 or less is not
    // drawn.
    if (border_widths) {
        const auto colours = border_colours ? border_colours : platform::make<platform::Rectangle>();
        // The mask keeps the low 24 bits, so 0xFF336699 becomes 0x336699.
        const auto colourOf = [](double c) { return static_cast<uint32_t>(platform::toUint32(c) & 0xFFFFFF); };
        if (border_widths->y > 0) {
            auto top = Create::square_mc(colours->y, pWidth, border_widths->y);
            top->setName("border_top");
            back->addChild(top);
        }
        if (border_widths->height > 0) {
            auto bottom = Create::square_mc(colours->height, pWidth, border_widths->height);
            // The bottom strip begins where the square ends: at a height of 100 it starts at y
            // 100, below the square.
            bottom->setY(pHeight);
            back->addChild(bottom);
        }
        platform::Graphics& g = *back->graphics();
        if (border_widths->width > 0) {
            g.lineStyle(border_widths->width, colourOf(colours->width));
            g.moveTo(pWidth, 0);
            g.lineTo(pWidth, pHeight);
        }
        if (border_widths->x > 0) {
            g.lineStyle(border_widths->x, colourOf(colours->x));
            g.moveTo(0, pHeight);
            g.lineTo(0, 0);
        }
    }

    back->setAlpha(background_alpha);
    // The size is set again after the borders are in, because they extend what the background
    // holds. An unset unit size or an empty background is left alone.
    if (pWidth > 0 && back->width() > 0) back->setWidth(pWidth);
    if (pHeight > 0 && back->height() > 0) back->setHeight(pHeight);
    back->setCacheAsBitmap(true);
    return mc;
}

UnitBase::DisplayRef UnitBase::updateBGColour(bool remake) { return sizeBGColour(pWidth, pHeight, remake); }

// Without a clip, or with a background that cannot hold children, there is no old square to find
// and the new one is only returned; the caller then has to place it. The colour is read only when
// a square is built, so a changed background_colour shows only with remake set or after a square
// of no size.
UnitBase::DisplayRef UnitBase::sizeBGColour(double width, double height, bool remake) {
    auto* back = clip ? dynamic_cast<DisplayContainer*>(bg()) : nullptr;
    DisplayRef square = back ? DisplayRef(back->getChildByName("bg_colour")) : nullptr;
    // A square of no size cannot be stretched: it is rebuilt instead.
    if (remake || !square || square->width() == 0 || square->height() == 0) {
        if (square) Listen::destroy(Value(square));
        square = Create::square(background_colour, width, height);
        square->setName("bg_colour");
        // Index 0 puts the square beneath the border strips and other children of the background.
        if (back) back->addChildAt(square, 0);
    } else {
        square->setWidth(width);
        square->setHeight(height);
    }
    // A scale left on the background would multiply the square's new size: a width of 100 under a
    // scale of 2 would show as 200. Where bg() falls back to the clip, the clip's own scale is
    // reset.
    if (DisplayObject* b = clip ? bg() : nullptr) {
        b->setScaleX(1);
        b->setScaleY(1);
    }
    return square;
}

// A named class is used if it is registered, can be created, is not a unit and yields a display
// object. Any other name is logged and the standard preloader takes its place, so a wrong name
// still gives a widget.
UnitBase::DisplayRef UnitBase::makePreloaderWidget() {
    if (!preloader_class_.empty()) {
        const platform::ClassInfo* info = platform::ClassRegistry::instance().find(preloader_class_);
        if (info && info->create && !isUnitClass(info->qualifiedName)) {
            Ref<platform::Object> made = info->create();
            if (auto* widget = dynamic_cast<DisplayObject*>(made.get())) {
                DisplayRef p(widget);
                // NaN stands for no colour chosen, which leaves the widget untinted; 0 is a real
                // colour, black.
                if (!std::isnan(loader_colour_)) Tools::Colours::tintClip(p.get(), loader_colour_, 1);
                return p;
            }
        }
        platform::logLine("UnitBase - unknown preloader class: " + preloader_class_);
    }
    if (!std::isnan(loader_colour_)) return Create::preloader(true, true, 18, 5, 2.75, loader_colour_);
    return Create::preloader();
}

// With create_preloader off, preloader_ is not touched. With show_loader_ off, or a clip that
// cannot hold children, the widget is made and kept but not attached. The clip therefore has to
// exist before this call if the widget is to show.
void UnitBase::createPreloader() {
    if (!create_preloader) return;
    preloader_ = makePreloaderWidget();
    preloader_->setName("myLoaderDumb");
    if (!show_loader_) return;
    auto* holder = dynamic_cast<DisplayContainer*>(clip.get());
    if (!holder) return;
    holder->addChild(preloader_);
    preloader_->setVisible(true);
    preloader_->setAlpha(1);
    // The widget's origin goes to the middle of the unit as sized now: 200 by 100 gives 100, 50.
    // sizeItem does not move it afterwards.
    preloader_->setX(pWidth / 2);
    preloader_->setY(pHeight / 2);
    // A widget without a title keeps its own text.
    Value title = platform::getMember(*preloader_, "myText");
    if (auto* field = title.as<platform::TextField>()) field->setText("Loading...");
}

// A value of -1 keeps that dimension, so sizeItem(-1, 50) changes only the height. The fields are
// set first, since the background takes its size from them, and the scroll rectangle is updated
// last.
void UnitBase::sizeItem(double width, double height) {
    if (width != -1) pWidth = width;
    if (height != -1) pHeight = height;
    if (DisplayObject* b = bg()) {
        b->setWidth(pWidth);
        b->setHeight(pHeight);
    }
    updateScrollRectDimensions();
}

// A border width of 0 draws nothing, and NaN for a dimension takes the unit's own. Unlike the
// edges in createClipBase, this is one frame around the unit, kept in border_.
void UnitBase::initBorder(double width, double height) {
    if (border_width_ == 0) return;
    auto* holder = dynamic_cast<DisplayContainer*>(clip.get());
    if (!holder) return;
    if (std::isnan(width)) width = pWidth;
    if (std::isnan(height)) height = pHeight;
    auto frame = platform::make<platform::Sprite>();
    frame->graphics()->lineStyle(border_width_, static_cast<uint32_t>(platform::toUint32(border_colour_) & 0xFFFFFF));
    // The stroke is centred on its path, so the path is widened by one border width and moved back
    // by half. With width 100 and border 4 it runs from -2 to 102, and the stroke covers -4 to 0
    // and 100 to 104, just outside the unit.
    frame->graphics()->drawRect(0, 0, width + border_width_, height + border_width_);
    frame->setX(-border_width_ / 2);
    frame->setY(-border_width_ / 2);
    frame->setAlpha(border_alpha_);
    // At index 0 the frame lies behind the clip's other children.
    holder->addChildAt(frame, 0);
    border_ = frame;
}

// Without a scroll rectangle the clip's own height counts. With one, the largest of clip height,
// rectangle height and height on the stage is taken: 300, 200 and 800 give 800. No clip gives 0.
double UnitBase::getContentHeight() const {
    if (!clip) return 0;
    double h = clip->height();
    if (auto rect = clip->scrollRect()) {
        const double onStage = helpers::Clip::boundsStage(clip.get())->height;
        h = std::max({h, rect->height, onStage});
    }
    return h;
}

double UnitBase::getContentWidth() const {
    if (!clip) return 0;
    double w = clip->width();
    if (auto rect = clip->scrollRect()) {
        const double onStage = helpers::Clip::boundsStage(clip.get())->width;
        w = std::max({w, rect->width, onStage});
    }
    return w;
}

// Needs the clip, so it has to run after the clip is set. Listeners are added only for functions
// present now: one first set later is not heard, while a replaced one takes effect, as the
// handlers read the field on each call. A click function takes precedence over a link, which is
// then not opened.
void UnitBase::addInteraction() {
    if (!clip) return;
    DisplayObject* c = clip.get();
    if (over_func) Listen::addOver(c, Function::bind(this, &UnitBase::doOver));
    if (out_func) Listen::addOut(c, Function::bind(this, &UnitBase::doOut));
    if (pDownFunc) Listen::addDown(c, Function::bind(this, &UnitBase::doDown));
    if (pClickFunc)
        Listen::addClick(c, Function::bind(this, &UnitBase::doClick));
    else if (!link_.empty())
        Listen::addClick(c, Function::bind(this, &UnitBase::doLink));
}

// CLICK listeners run before the click function, and propagation is stopped only after both. The
// notice may be null.
void UnitBase::doClick(platform::Notice* notice) {
    dispatch(CLICK);
    callWith(pClickFunc, this);
    if (prevent_propagation_click && notice) notice->stopImmediatePropagation();
}

void UnitBase::doOver(platform::Notice*) { callWith(over_func, this); }
void UnitBase::doOut(platform::Notice*) { callWith(out_func, this); }
void UnitBase::doDown(platform::Notice*) { callWith(pDownFunc, this); }

// The scheme is compared in lower case, so "HTTPS" passes. The colon must be followed by two
// slashes, and an address without a colon, such as a relative path, is refused.
bool UnitBase::linkAllowed(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return (scheme == "http" || scheme == "https") && address.compare(colon, 3, "://") == 0;
}

void UnitBase::doLink(platform::Notice*) {
    // CLICK goes out before the link is examined, so listeners hear the click even if the link is
    // refused. The value "send_event" asks for that event alone.
    dispatch(CLICK);
    if (link_ == "send_event") return;
    // The link comes from data: only web addresses leave the app.
    if (!linkAllowed(link_)) {
        platform::logLine("UnitBase - refused link: " + link_);
        return;
    }
    helpers::Net::link(link_, "_blank");
}

// The flag is set before anything is torn down, so a nested or repeated call returns at once. keep
// holds the unit alive in case the clean-up drops the last outside reference.
void UnitBase::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Ref<UnitBase> keep(this);
    // Scrolling is taken down while the clip still exists.
    destroyScrolling();
    pClickFunc = nullptr;
    over_func = nullptr;
    out_func = nullptr;
    // The preloader is destroyed on its own because it may never have been attached to the clip.
    if (preloader_) Listen::destroy(Value(preloader_));
    if (clip) Listen::destroy(Value(clip));
    Super::destroy();
}

}  // namespace units
