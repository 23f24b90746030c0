#pragma once
// A selector that builds its items from the child elements of its data, one
// at a time (an element is built only once the item before it has loaded or
// failed), and lays them out in a content clip "mc_content" as a grid or a
// list: filled along rows or down columns, with fixed or per-item cell
// sizes, margins, gutters, wrapping at the unit's width or height, "centre"
// or "left" placement, and row and column records that later items are
// placed against. When the last item is placed the background takes the
// content's size and the content goes to the unit's scrolling; "loaded" is
// sent by name. Adding or deleting an item lays the whole grid out again;
// one asked for while the grid still loads waits until loading completes.
//
// An item's class is the one its "unit" attribute names, looked up only
// among registered unit classes (UnitBase::addUnitClass), else item_class;
// an unknown name falls back with one log line.
//
// Items that load within their own construction (text units) are all built
// and placed before the grid's construction returns. The chain of steps is
// run as a loop, so a long list does not deepen the stack.

#include "units/UnitSelector.h"

#include "platform/display/Affine.h"
#include "platform/xml/XMLList.h"

#include <map>
#include <optional>
#include <vector>

namespace units {

class UnitGrid : public UnitSelector {
    PLATFORM_CLASS(UnitGrid, UnitSelector)
public:
    static constexpr const char* ITEM_CREATED = "item_created";
    static constexpr const char* ITEM_LOADED = "item_loaded";
    static constexpr const char* LOADED = "loaded";
    static constexpr const char* CUSTOM_EVENT = "custom_event";
    static constexpr const char* DEFAULT_ITEM_CLASS = "com.trevalon.units::UnitImage";

    struct GridPos {
        int32_t column = 0;
        int32_t row = 0;
        bool operator==(const GridPos&) const = default;
    };
    struct PixelPos {
        double x = 0;
        double y = 0;
    };
    struct LineRecord {
        double max_size = 0;  // max_height of a row, max_width of a column
        int32_t max_index = -1;
        double start = 0;  // y of a row, x of a column
        std::vector<int32_t> items;
    };
    struct PositionRecord {
        int32_t id = -1;
        double width = 0;
        double height = 0;
        GridPos grid_pos;
        PixelPos pixel_pos;
    };

    // Settings.
    std::string item_class = DEFAULT_ITEM_CLASS;
    int32_t column_count = -1;
    int32_t row_count = -1;
    std::string orientation = "horizontal";
    double margin_x = 10;
    double margin_y = 10;
    double gutter_x = 5;
    double gutter_y = 5;
    double unit_width = 50;
    double unit_height = 50;
    double item_offset_x = 0;
    double item_offset_y = 0;
    bool wrap = true;
    std::string item_placement = "centre";
    bool use_rects = false;
    bool full_pixel_placement = false;
    bool auto_shrink_v = false;
    bool auto_grow_y = false;
    bool auto_grow_x = false;
    std::string url_prefix;
    std::string crop_style = "none";
    double crop_x = 0.5;
    double crop_y = 0.5;
    std::string path_element_name = "thumb_src";
    std::string path_element_type = "attribute";
    std::string item_name = "item";
    std::string item_type = "list";
    BagRef item_props;
    // Item index (as text) to a bag of extra settings for that item.
    BagRef index_exceptions;
    BagRef text_formats;
    std::string item_format;
    std::string item_default_format;
    platform::Ref<platform::Array> custom_unit_listeners;
    Fn item_init_func;
    bool send_assets = false;
    int32_t item_queued = -1;

    // State.
    platform::Ref<platform::Object> assets() const { return assets_; }
    const std::map<int32_t, LineRecord>& rows() const { return rows_; }
    const std::map<int32_t, LineRecord>& columns() const { return columns_; }
    const std::map<int32_t, PositionRecord>& positions() const { return positions_; }
    int32_t load_index() const { return load_index_; }
    std::optional<GridPos> last_gridpos() const { return last_gridpos_; }
    int32_t loaded_count() const { return loaded_count_; }
    const std::string& custom_event() const { return custom_event_; }
    UnitRef loaded_item() const { return item(load_index_); }
    // The item elements (read once per build, rebuild or deletion).
    platform::Ref<platform::XMLList> list();
    int32_t count();
    platform::Sprite* content() const { return content_.get(); }
    platform::DisplayObject* bg() const override;
    std::string class_name() const { return staticQualifiedName(); }
    bool fixed_grid() const { return sizing == "absolute" || sizing == "scale" || sizing == "crop"; }
    // Whether the items are still being built for the first time.
    bool loading() const { return loading_; }

    void init() override;
    void initClip() override;
    virtual void initUnit();
    virtual void initGrid(int32_t columns, int32_t rows);
    virtual void loadNextElement();
    virtual UnitRef newUnit(const std::string& className, const XMLRef& element, const BagRef& bag);
    // While the grid loads, the item waits and -1 comes back.
    int32_t add(const UnitRef& unit) override;
    virtual void doItemError(platform::Notice* notice);
    virtual void itemLoaded(UnitBase* unit, bool rebuild = false);
    virtual void rebuildGrid(bool refreshScrolling = true);
    virtual void prepareDisplay();
    virtual void doCustomListener(platform::Notice* notice);
    virtual GridPos load_gridpos() const;
    virtual PositionRecord buildInitialPrevious() const;
    virtual PixelPos load_pixelpos(GridPos pos, std::optional<PixelPos> size = std::nullopt) const;
    void doDeleteItem(int32_t index, bool update = true) override;
    double getContentHeight() const override;
    double getContentWidth() const override;
    void destroy() override;

protected:
    UnitGrid(XMLRef data = nullptr, BagRef props = nullptr, std::string type = "unit_grid");
    void initDataProps() override;
    void doLoaded() override;

private:
    enum class Step { None, Build, Place };
    // Runs the chain of building and placing steps as a loop.
    void proceed(Step step);
    void buildElement();
    void placeItem(UnitBase* unit, bool rebuild);
    void loadedCallback(UnitBase* unit) { itemLoaded(unit, false); }
    void runQueued();
    // The items' extent in the grid's clip, ignoring the content's window.
    platform::Box laidOutBounds() const;
    double laidOutWidth() const;
    double laidOutHeight() const;
    void record(std::map<int32_t, LineRecord>& lines, int32_t line, double size, double start, int32_t index);

    platform::Ref<platform::Sprite> content_;
    platform::Ref<platform::XMLList> list_;
    platform::Ref<platform::Object> assets_;
    std::map<int32_t, LineRecord> rows_, columns_;
    std::map<int32_t, PositionRecord> positions_;
    int32_t load_index_ = 0;
    std::optional<GridPos> last_gridpos_;
    int32_t loaded_count_ = 0;
    std::string custom_event_;
    bool loading_ = false;
    bool chaining_ = false;
    Step pending_ = Step::None;
    // Changes asked for while loading: an item to add, or an index to delete.
    struct Queued {
        UnitRef unit;
        int32_t index = -1;
        bool update = true;
    };
    std::vector<Queued> queued_;
};

}  // namespace units
