#pragma once
// The base of every UI unit: a display element built from a data element (one
// element of a parsed XML document, or none) and a property bag.
//
// Construction runs in a fixed order that subclasses rely on: member
// defaults; the event base without handler or bag; the three arguments are
// stored; the element's attributes are written into the bag (an attribute
// wins over a key set in code) and the bag is applied by the plain rule
// (Objects::addProps); the subclass registers its data properties; the bag's
// `pDataTypes` override them; then the subclass's own construction runs in
// its afterBase override (Super's first).
//
// The data-property map sends logical names to lookups in the element, so a
// bag can redirect any name to another attribute, child or kind of lookup.
//
// The unit owns one clip: code-built units share "mc_clip" holding the
// background "mc_bg" with its colour square "bg_colour" and optional border
// bars. Its life cycle runs "loaded", "displayed", "ready", "commenced" and
// "complete" (at most once), each sent by name only. Pointer callbacks or a
// link are hooked on the clip; a link opens only http and https addresses.
//
// Classes named by outside data are looked up only among registered unit
// classes (addUnitClass) and registered display classes; an unknown name
// falls back with one log line.
//
// The content scrolling members (scroll behaviour, scrolled object, drag
// mileages) live in UnitBaseScroll.cpp.

#include "Tools/Scrollbar.h"
#include "tool/MultiEvent.h"
#include "tool/NamedArrayFast.h"

#include "platform/core/Containers.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XML.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace units {

class UnitBase : public tool::MultiEvent {
    PLATFORM_CLASS(UnitBase, tool::MultiEvent)
public:
    using XMLRef = platform::Ref<platform::XML>;
    using BagRef = platform::Ref<platform::Bag>;
    using Fn = platform::Ref<platform::Function>;
    using DisplayRef = platform::Ref<platform::DisplayObject>;
    using Value = platform::Value;
    static constexpr double NaN = __builtin_nan("");

    static constexpr double SCROLL_ACTIVATION_DISTANCE = 3;
    static constexpr const char* LOAD_ERROR = "load_error";
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* DISPLAYED = "displayed";
    static constexpr const char* READY = "ready";
    static constexpr const char* COMMENCED = "commenced";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CLICK = "CLICK";

    // Makes a unit of class T and runs its whole construction.
    template <class T>
    static platform::Ref<T> create(const XMLRef& data = nullptr, const BagRef& props = nullptr) {
        return tool::MultiEvent::create<T>(nullptr, nullptr, data, props);
    }

    // The registry of unit classes that data may name ("unit" attributes).
    using Maker = platform::Ref<UnitBase> (*)(const XMLRef& data, const BagRef& props);
    template <class T>
    static void addUnitClass() {
        platform::ClassRegistry::instance().add<T>();
        unitMakers()[T::staticQualifiedName()] = [](const XMLRef& d, const BagRef& p) -> platform::Ref<UnitBase> {
            return create<T>(d, p);
        };
    }
    static bool isUnitClass(const std::string& qualifiedName);
    // A new unit of the registered class of that name; null when none is.
    static platform::Ref<UnitBase> createByName(const std::string& qualifiedName, const XMLRef& data,
                                                const BagRef& props);

    // A data-property entry: what is looked up, and how.
    struct DataProp {
        std::string name;
        std::string type;
    };

    // --- Settings and data ---
    XMLRef pData;
    BagRef pProps;
    std::string pType;
    Value pId = Value(0);
    BagRef pDataTypes;

    // --- Display and life cycle ---
    Fn pClickFunc;
    Fn over_func;
    Fn out_func;
    Fn pDownFunc;
    bool pLoaded = false;
    double pWidth = 0;
    double pHeight = 0;
    std::string pBehaviour = "none";
    std::string pURLPrefix;
    Fn pLoadedFunc;
    double background_colour = 0xFFFFFF;
    double background_alpha = 0;
    DisplayRef clip;
    std::string pStyle;
    platform::Ref<platform::Rectangle> border_widths;
    platform::Ref<platform::Rectangle> border_colours;
    double scale_x = NaN;
    double scale_y = NaN;
    bool prevent_propagation_click = false;
    bool resize_bg_to_content = true;
    std::string sizing = "scale_min";
    bool create_preloader = true;

    // --- Content scrolling (the parts the other units read) ---
    std::string pScrollBehaviour = "none";
    DisplayRef pScrollObject;
    bool use_new_scroll = false;
    static constexpr int SCROLL_RECORD_LENGTH = 10;
    // A registered clip class for the bar; "" builds the framework's bar.
    std::string pScrollStyle;
    platform::Ref<Tools::Scrollbar> pScrollbar;
    bool pInside = false;
    bool pPanActive = false;
    bool manual_pan = false;
    double scroll_handle_alpha = 1;
    double scroll_track_alpha = 1;
    double scroll_corner_radius = 0;
    double scrollbar_x_offset = 0;
    double scrollbar_y_offset = 0;
    double pScrollSpeed = 10;
    double pCurrentScroll = 0;
    double pCurrentSpeed = 0;
    bool pAutoScroll = false;
    Value pScroll;
    bool lock_scroll_if_opposite_movement = false;

    // Accessors.
    bool loaded() const { return pLoaded; }
    double width() const { return pWidth; }
    void setWidth(double w) { pWidth = w; }
    double height() const { return pHeight; }
    void setHeight(double h) { pHeight = h; }
    Fn loaded_func() const { return pLoadedFunc; }
    const std::string& link() const { return link_; }
    void setLink(const std::string& l) { link_ = l; }
    double fade_length() const { return fade_length_; }
    void setFadeLength(double v) { fade_length_ = v; }
    bool fade() const { return fade_; }
    void setFade(bool v) { fade_ = v; }
    bool has_duration() const { return has_duration_; }
    void setHasDuration(bool v) { has_duration_ = v; }
    DisplayRef preloader() const { return preloader_; }
    void setPreloader(const DisplayRef& p) { preloader_ = p; }
    const std::string& preloader_class() const { return preloader_class_; }
    void setPreloaderClass(const std::string& c) { preloader_class_ = c; }
    double loader_colour() const { return loader_colour_; }
    void setLoaderColour(double c) { loader_colour_ = c; }
    bool show_loader() const { return show_loader_; }
    void setShowLoader(bool v) { show_loader_ = v; }
    const std::string& loading_text() const { return loading_text_; }
    void setLoadingText(const std::string& t) { loading_text_ = t; }
    DisplayRef border() const { return border_; }
    void setBorder(const DisplayRef& b) { border_ = b; }
    double border_colour() const { return border_colour_; }
    void setBorderColour(double c) { border_colour_ = c; }
    double border_width() const { return border_width_; }
    void setBorderWidth(double w) { border_width_ = w; }
    double border_alpha() const { return border_alpha_; }
    void setBorderAlpha(double a) { border_alpha_ = a; }
    platform::Ref<platform::Array> filters() const { return filters_; }
    void setFilters(const platform::Ref<platform::Array>& f) { filters_ = f; }
    double y_shift() const { return y_shift_; }
    void setYShift(double v) { y_shift_ = v; }
    platform::Ref<UnitBase> parent() const { return parent_.lock(); }
    void setParent(const platform::Ref<UnitBase>& p) { parent_ = p; }
    bool displayed() const { return displayed_; }
    bool ready() const { return ready_; }
    void setReady(bool v) { ready_ = v; }
    bool commenced() const { return commenced_; }
    void setCommenced(bool v) { commenced_ = v; }
    bool complete() const { return complete_; }
    void setComplete(bool v) { complete_ = v; }
    const std::string& scroll_orientation() const { return scroll_orientation_; }
    void setScrollOrientation(const std::string& o) { scroll_orientation_ = o; }
    double scrollbar_alpha() const { return scrollbar_alpha_; }
    void setScrollbarAlpha(double v) { scrollbar_alpha_ = v; }
    double scroll_percent_min() const { return scroll_percent_min_; }
    void setScrollPercentMin(double v) { scroll_percent_min_ = v; }
    double scroll_percent_max() const { return scroll_percent_max_; }
    void setScrollPercentMax(double v) { scroll_percent_max_ = v; }
    double scroll_point_min() const { return scroll_point_min_; }
    void setScrollPointMin(double v) { scroll_point_min_ = v; }
    double scroll_point_max() const { return scroll_point_max_; }
    void setScrollPointMax(double v) { scroll_point_max_ = v; }
    bool scroll_force() const { return scroll_force_; }
    void setScrollForce(bool v) { scroll_force_ = v; }
    bool scroll_dynamic() const { return scroll_dynamic_; }
    void setScrollDynamic(bool v) { scroll_dynamic_ = v; }
    double scroll_handle_colour() const { return scroll_handle_colour_; }
    void setScrollHandleColour(double v) { scroll_handle_colour_ = v; }
    double scroll_track_colour() const { return scroll_track_colour_; }
    void setScrollTrackColour(double v) { scroll_track_colour_ = v; }
    double scroll_thickness() const { return scroll_thickness_; }
    void setScrollThickness(double v) { scroll_thickness_ = v; }
    double scroll_arrow_size() const { return scroll_arrow_size_; }
    void setScrollArrowSize(double v) { scroll_arrow_size_ = v; }
    platform::Stage* stage() const { return stage_.get(); }
    void setStage(platform::Stage* s) { stage_ = s; }
    bool scroll_active() const { return scroll_active_; }
    void setScrollActive(bool v) { scroll_active_ = v; }
    // The newer scroller, when the unit handed its scrolling over.
    tool::MultiEvent* scroller() const { return scroll_.get(); }
    // Makes the newer scroller over `content` (its own pointer surface) from
    // the construction bag. The scroller stands above the units and its
    // package sets this at start-up; while it is unset, a unit asked for the
    // newer scroller keeps its own scrolling.
    static std::function<platform::Ref<tool::MultiEvent>(platform::Stage*, const DisplayRef&, const BagRef&)>
        scroller_maker;
    double scroll_ease() const { return scroll_ease_; }
    // Axis accessors: along and across the unit's scrolling axis.
    bool vertical() const { return scroll_orientation_ == "vertical"; }
    double unit_size() const { return vertical() ? pHeight : pWidth; }
    double unit_size_opp() const { return vertical() ? pWidth : pHeight; }
    std::string axis() const { return vertical() ? "y" : "x"; }
    std::string pan_dimension() const { return axis(); }
    std::string axis_opp() const { return vertical() ? "x" : "y"; }
    std::string pan_size() const { return vertical() ? "height" : "width"; }
    double content_size() const { return vertical() ? getContentHeight() : getContentWidth(); }
    double mouse_pos() const;
    double mouse_pos_opp() const;
    double cumulative_scroll_mileage() const { return cumulative_scroll_mileage_; }
    double cumulative_scroll_mileage_opp() const { return cumulative_scroll_mileage_opp_; }
    double content_height() const { return getContentHeight(); }
    double content_width() const { return getContentWidth(); }
    // The clip when it has a timeline.
    platform::Clip* mc() const { return dynamic_cast<platform::Clip*>(clip.get()); }
    // The clip's "mc_bg", else its "myBG", else the clip itself.
    virtual platform::DisplayObject* bg() const;
    platform::DisplayObject* border_top() const;
    bool isDestroyed() const { return destroyed_; }

    // --- Settings and data properties ---
    virtual void initProps(const BagRef& props = nullptr);
    virtual void initDataOverides();
    virtual void registerDataProp(const std::string& name, const std::string& type = "attribute");
    virtual void overrideDataProp(const std::string& name, const std::string& newName,
                                  const std::string& newType = "attribute", bool override = true);
    virtual Value getNode(const std::string& name);
    virtual Value getData(const std::string& name, const XMLRef& element = nullptr, const std::string& type = "",
                          bool useName = false);
    // The attribute's text, or none.
    virtual std::optional<std::string> attribute(const std::string& name, const XMLRef& element = nullptr);
    virtual BagRef addDataAttributesToObject(const XMLRef& element, const BagRef& bag);
    std::optional<DataProp> dataProp(const std::string& name) const;
    // One lookup of the table of lookup kinds, without the map.
    static Value lookUp(const platform::XML* element, const std::string& name, const std::string& type);

    // --- Life cycle ---
    virtual void start();

    // --- Display ---
    virtual double getContentHeight() const;
    virtual double getContentWidth() const;
    virtual void addInteraction();
    virtual void doClick(platform::Notice* notice);
    virtual void doOver(platform::Notice* notice);
    virtual void doOut(platform::Notice* notice);
    virtual void doDown(platform::Notice* notice);
    virtual void doLink(platform::Notice* notice);
    virtual platform::Ref<platform::Clip> createClipBase();
    virtual DisplayRef updateBGColour(bool remake = false);
    virtual void sizeItem(double width = -1, double height = -1);

    // --- Content scrolling ---
    virtual void addScrollBehaviour(const DisplayRef& object);
    virtual void updateScrollRectDimensions(double width = -1, double height = -1);
    void updateScrollRange();
    void setInside() { pInside = true; }
    void setOutside() { pInside = false; }
    void mousePan();
    // The bar's callback: a ratio of the scrollable range.
    void doScroll(double ratio);
    void applyScrollSpeed(double speed = NaN);
    void applyScroll(double position);
    void addNoScrollItem(const std::string& name, const DisplayRef& object);
    bool noScrollItem() const;

    void destroy() override;

    // Whether a link may be opened outside the app: http and https only.
    static bool linkAllowed(const std::string& address);

protected:
    // Members the system keeps out of listings (reached by "_name").
    std::string link_;
    double fade_length_ = 1;
    bool fade_ = true;
    bool has_duration_ = false;
    DisplayRef preloader_;
    std::string preloader_class_;
    double loader_colour_ = NaN;
    bool show_loader_ = true;
    std::string loading_text_;
    DisplayRef border_;
    double border_colour_ = 0;
    double border_width_ = 0;
    double border_alpha_ = 1;
    platform::Ref<platform::Array> filters_;
    double y_shift_ = 0;
    platform::Weak<UnitBase> parent_;
    bool displayed_ = false;
    bool ready_ = false;
    bool commenced_ = false;
    bool complete_ = false;
    std::string scroll_orientation_ = "horizontal";
    double cumulative_scroll_mileage_ = 0;
    double cumulative_scroll_mileage_opp_ = 0;
    double scrollbar_alpha_ = 1;
    double scroll_percent_min_ = 0.45;
    double scroll_percent_max_ = 0.55;
    double scroll_point_min_ = NaN;
    double scroll_point_max_ = NaN;
    bool scroll_force_ = false;
    bool scroll_dynamic_ = true;
    double scroll_handle_colour_ = 0x999999;
    double scroll_track_colour_ = 0xCCCCCC;
    double scroll_thickness_ = 20;
    double scroll_arrow_size_ = 20;
    double scroll_start_mouse_pos_ = 0;
    double scroll_start_ = 0;
    double scroll_ease_ = 0;
    double last_mouse_pos_ = 0;
    double last_mouse_pos_opp_ = 0;
    platform::Weak<platform::Stage> stage_;
    bool scroll_active_ = true;
    platform::Ref<tool::MultiEvent> scroll_;
    platform::Ref<tool::NamedArrayFast> no_scroll_items_;
    std::deque<double> scroll_records_;
    // The stage whose release ends the touch drag in progress.
    platform::Weak<platform::Stage> touch_stage_;

    // Builds the bar (replacing an earlier one).
    virtual void initScrollBars();

    UnitBase(XMLRef data = nullptr, BagRef props = nullptr, std::string type = "unit_base");

    void afterBase() override;
    virtual void initDataProps() {}
    virtual void doLoaded();
    virtual void doDisplayed();
    virtual void doReady();
    virtual void doCommenced();
    virtual void doComplete();
    virtual void createPreloader();
    // The colour square at that size (rebuilt when asked or when it has none).
    DisplayRef sizeBGColour(double width, double height, bool remake = false);
    virtual void initBorder(double width = NaN, double height = NaN);
    // Teardown of the content scrolling, first step of destroy.
    virtual void destroyScrolling();
    static void callWith(const Fn& fn, UnitBase* unit);

private:
    static std::map<std::string, Maker>& unitMakers();
    void startTouchScroll();
    void monitorTouchScroll();
    void doScrollComplete(platform::Notice* notice, bool ease = true);
    void doTouchRelease(platform::Notice* notice) { doScrollComplete(notice, true); }
    void doScrollEase();
    // Ends the touch drag: release listener and drag monitor off.
    void endTouchDrag();
    double scrollPosition() const;
    void setScrollPosition(double position);
    platform::Ref<platform::DisplayObject> makeScrollbarClip();
    DisplayRef makePreloaderWidget();

    std::map<std::string, DataProp> pDataPropMap_;
    bool destroyed_ = false;
};

}  // namespace units
