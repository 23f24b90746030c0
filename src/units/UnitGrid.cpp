/*
 * Builds and places the items with one cursor, load_index_, which names the item being worked on.
 * The first load runs from init through initUnit into proceed, whose Build step makes a unit; once
 * that unit has loaded or failed, itemLoaded checks it against the cursor and placeItem positions
 * it, writes the records and moves the cursor on. rebuildGrid resets cursor and records and sends
 * the existing units through placeItem again. After the last item doLoaded sizes the background,
 * sets up scrolling and, after a first load, replays waiting changes. Positions depend on the
 * records of earlier items, so placing has to follow index order.
 */
#include "units/UnitGrid.h"

#include "Tools/Assets.h"
#include "helpers/Clip.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"

#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/xml/XMLList.h"

#include <algorithm>
#include <cmath>

namespace units {

using helpers::Listen;
using platform::Bag;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Function;
using platform::Ref;
using platform::Value;
using platform::XML;

PLATFORM_DEFINE_CLASS(UnitGrid, "com.trevalon.units")

void UnitGrid::bindMembers(platform::ClassBuilder<UnitGrid>& b) {
    b.field<&UnitGrid::item_class>("item_class");
    b.field<&UnitGrid::column_count>("column_count");
    b.field<&UnitGrid::row_count>("row_count");
    b.field<&UnitGrid::orientation>("orientation");
    b.field<&UnitGrid::margin_x>("margin_x");
    b.field<&UnitGrid::margin_y>("margin_y");
    b.field<&UnitGrid::gutter_x>("gutter_x");
    b.field<&UnitGrid::gutter_y>("gutter_y");
    b.field<&UnitGrid::unit_width>("unit_width");
    b.field<&UnitGrid::unit_height>("unit_height");
    b.field<&UnitGrid::item_offset_x>("item_offset_x");
    b.field<&UnitGrid::item_offset_y>("item_offset_y");
    b.field<&UnitGrid::wrap>("wrap");
    b.field<&UnitGrid::item_placement>("item_placement");
    b.field<&UnitGrid::use_rects>("use_rects");
    b.field<&UnitGrid::full_pixel_placement>("full_pixel_placement");
    b.field<&UnitGrid::auto_shrink_v>("auto_shrink_v");
    b.field<&UnitGrid::auto_grow_y>("auto_grow_y");
    b.field<&UnitGrid::auto_grow_x>("auto_grow_x");
    b.field<&UnitGrid::url_prefix>("url_prefix");
    b.field<&UnitGrid::crop_style>("crop_style");
    b.field<&UnitGrid::crop_x>("crop_x");
    b.field<&UnitGrid::crop_y>("crop_y");
    b.field<&UnitGrid::path_element_name>("path_element_name");
    b.field<&UnitGrid::path_element_type>("path_element_type");
    b.field<&UnitGrid::item_name>("item_name");
    b.field<&UnitGrid::item_type>("item_type");
    b.field<&UnitGrid::item_props>("item_props");
    b.field<&UnitGrid::index_exceptions>("index_exceptions");
    b.field<&UnitGrid::text_formats>("text_formats");
    b.field<&UnitGrid::item_format>("item_format");
    b.field<&UnitGrid::item_default_format>("item_default_format");
    b.field<&UnitGrid::custom_unit_listeners>("custom_unit_listeners");
    b.field<&UnitGrid::item_init_func>("item_init_func");
    b.field<&UnitGrid::send_assets>("send_assets");
    b.field<&UnitGrid::item_queued>("item_queued");
    // State is bound through its getters, whereas the settings above bind the members themselves.
    b.property<&UnitGrid::assets>("assets");
    b.property<&UnitGrid::load_index>("load_index");
    b.property<&UnitGrid::loaded_count>("loaded_count");
    b.property<&UnitGrid::custom_event>("custom_event");
    b.property<&UnitGrid::loaded_item>("loaded_item");
    b.property<&UnitGrid::content>("content");
    b.property<&UnitGrid::class_name>("class_name");
    b.property<&UnitGrid::fixed_grid>("fixed_grid");
    b.method<&UnitGrid::rebuildGrid>("rebuildGrid");
}

UnitGrid::UnitGrid(XMLRef data, BagRef props, std::string type)
    : UnitSelector(std::move(data), std::move(props), std::move(type)) {}

// "item" is what list() asks for to find the elements, with name and type taken from item_name and
// item_type; "unit" is what buildElement asks of an element to learn its class.
void UnitGrid::initDataProps() {
    registerDataProp("unit", "attribute");
    registerDataProp("item", "list");
    overrideDataProp("item", item_name, item_type);
}

void UnitGrid::init() {
    Super::init();
    // The store has to exist before initUnit, because units may be built within that call and
    // buildElement puts assets_ in their bags when send_assets is set.
    assets_ = platform::make<Tools::Assets>();
    initUnit();
}

void UnitGrid::initClip() {
    clip = createClipBase();
    clip->setName("mc_unit_grid_" + platform::toText(pId));
    sizeBGColour(pWidth, pHeight);
    content_ = platform::make<platform::Sprite>();
    content_->setName("mc_content");
    if (auto* holder = dynamic_cast<DisplayContainer*>(clip.get())) holder->addChild(content_);
    // The window needs both sizes: with either at 0 the grid takes its size from the content, and
    // a window of zero width or height would show nothing. doLoaded and getContentHeight check for
    // its absence.
    if (pWidth != 0 && pHeight != 0 && !use_new_scroll)
        content_->setScrollRect(platform::Rectangle::of(0, 0, pWidth, pHeight));
}

DisplayObject* UnitGrid::bg() const {
    auto* holder = dynamic_cast<DisplayContainer*>(clip.get());
    return holder ? holder->getChildByName("mc_bg") : nullptr;
}

// The list is cached until list_ is set to null, which initUnit, rebuildGrid and doDeleteItem do
// so that the data is read again. When the data gives no list an empty one is stored, so callers
// can use the result without a null test.
platform::Ref<platform::XMLList> UnitGrid::list() {
    if (!list_) {
        Value found = getData("item");
        auto* l = found.as<platform::XMLList>();
        list_ = l ? Ref<platform::XMLList>(l) : platform::make<platform::XMLList>();
    }
    return list_;
}

int32_t UnitGrid::count() { return static_cast<int32_t>(list()->length()); }

void UnitGrid::initUnit() {
    list_ = nullptr;
    initGrid(column_count, row_count);
    // Set before the first step because units that load during construction can carry the grid
    // through to doLoaded inside proceed; setting it afterwards would leave the grid marked as
    // loading for good.
    loading_ = true;
    if (count() > 0)
        proceed(Step::Build);
    else
        doLoaded();
}

void UnitGrid::initGrid(int32_t columns, int32_t rows) {
    rows_.clear();
    columns_.clear();
    positions_.clear();
    // One given count decides the fill direction. With both given, or both -1, orientation keeps
    // its configured value.
    if (columns != -1 && rows == -1)
        orientation = "horizontal";
    else if (rows != -1 && columns == -1)
        orientation = "vertical";
    // Held as a double so that the divisions below keep their fraction for ceil: 7 items in 3
    // columns give 2.33, hence 3 rows, where integer division would give 2.
    const double n = count();
    // These counts are kept for owners; wrapping reads only the given count.
    if (orientation == "vertical")
        column_count = platform::toInt32(std::ceil(n / row_count));
    else
        row_count = platform::toInt32(std::ceil(n / column_count));
}

// --- Building and placing ---

void UnitGrid::proceed(Step step) {
    pending_ = step;
    if (chaining_) return;
    chaining_ = true;
    while (pending_ != Step::None && !isDestroyed()) {
        const Step now = pending_;
        // Cleared before the step runs, since the step may itself ask for the next one and
        // clearing later would lose that request.
        pending_ = Step::None;
        if (now == Step::Build) {
            buildElement();
        } else if (UnitRef next = item(load_index_)) {
            placeItem(next.get(), true);
        } else {
            doLoaded();
        }
    }
    chaining_ = false;
}

void UnitGrid::loadNextElement() { proceed(Step::Build); }

UnitGrid::UnitRef UnitGrid::newUnit(const std::string& className, const XMLRef& element, const BagRef& bag) {
    return UnitBase::createByName(className, element, bag);
}

// Settings go into the bag in rising order of priority, so moving a block changes which value
// wins. The unit is then made, given a first position, registered and, if it is already loaded,
// placed.
void UnitGrid::buildElement() {
    XMLRef element = list()->at(static_cast<size_t>(load_index_));
    if (!element) {
        doLoaded();
        return;
    }
    // Kept in a local so that the bag's pId and the slot given to addItem agree, whatever the
    // unit's construction or a listener does in between.
    const int32_t index = load_index_;
    auto bag = platform::make<Bag>();
    bag->set("pWidth", unit_width);
    bag->set("pHeight", unit_height);
    bag->set("pSizing", sizing);
    bag->set("pLoadedFunc", Function::bind(this, &UnitGrid::loadedCallback));
    bag->set("pThumbMode", true);
    bag->set("pDataTypes",
             Bag::of({{"image_thumb", Bag::of({{"name", path_element_name}, {"type", path_element_type}})}}));
    bag->set("pId", index);
    bag->set("pURLPrefix", url_prefix);
    bag->set("crop_style", crop_style);
    bag->set("crop_x", crop_x);
    bag->set("crop_y", crop_y);
    bag->set("cache", true);
    const auto addAll = [&](const Bag* from, bool skipNulls) {
        if (!from) return;
        for (const auto& [key, value] : from->entries)
            if (!skipNulls || !value.isNullish()) bag->set(key, value);
    };
    // Applied here so that the null tests on the text formats below see the grid's own values, and
    // again after them so that item_props also wins over the element's attributes. A null in
    // item_props does overwrite what was there.
    addAll(item_props.get(), false);
    addDataAttributesToObject(element, bag);
    if (text_formats && element->hasAttribute("text_format"))
        bag->set("text_format", text_formats->get(element->attribute("text_format")));
    const auto formatNamed = [&](const std::string& name) { return text_formats ? text_formats->get(name) : Value(); };
    if (bag->get("pTextFormat").isNullish()) bag->set("pTextFormat", formatNamed(item_format));
    if (bag->get("default_format").isNullish()) bag->set("default_format", formatNamed(item_default_format));
    addAll(item_props.get(), false);
    // Applied after both passes of item_props, with nulls skipped. If item_props has crop_x 0.3
    // and the entry "4" has crop_x 0.8, item 4 gets 0.8; a null in that entry would leave it at
    // 0.3.
    if (index_exceptions) addAll(index_exceptions->get(std::to_string(index)).asBag(), true);
    // No unit class in this system takes the store as an argument: it goes in the bag.
    if (send_assets) bag->set("assets", assets_);

    // Outside data names the class: only registered unit classes are made.
    std::string className = item_class;
    const Value named = getData("unit", element);
    if (named.isString() && !named.asString().empty()) {
        if (isUnitClass(named.asString()))
            className = named.asString();
        else
            platform::logLine("UnitGrid - unknown unit class: " + named.asString() + ", using " + item_class);
    }
    // item_class is a setting too, so it gets the same test; the last resort is the base unit
    // class.
    if (!isUnitClass(className)) {
        platform::logLine("UnitGrid - unknown item class: " + className);
        className = UnitBase::staticQualifiedName();
    }
    UnitRef unit = newUnit(className, element, bag);
    // Making a unit can call back into other code, so the grid may have been destroyed by the time
    // newUnit returns.
    if (!unit || isDestroyed()) return;

    Listen::listen(unit.get(), LOAD_ERROR, Function::bind(this, &UnitGrid::doItemError));
    if (custom_unit_listeners)
        for (const Value& name : custom_unit_listeners->items)
            Listen::listen(unit.get(), platform::toText(name), Function::bind(this, &UnitGrid::doCustomListener));
    dispatch(ITEM_CREATED);
    // placeItem's wrap test reads the clip's current x or y, so the clip needs its unwrapped
    // position before the unit is placed.
    if (DisplayObject* c = unit->clip.get()) {
        const PixelPos first = load_pixelpos(load_gridpos(), PixelPos{c->width(), c->height()});
        c->setX(first.x);
        c->setY(first.y);
    }
    // Registration has to come before itemLoaded, which ignores a unit that item() does not return
    // for its id.
    addItem(index, unit);
    if (unit->clip && content_) content_->addChild(unit->clip);
    // A unit that finished during construction called back before it was registered, and that call
    // was ignored; this one takes its place.
    if (unit->pLoaded) itemLoaded(unit.get());
}

// A failed item is placed like a loaded one, so one bad image does not stop the chain. If the
// notice did not come from a unit, null is passed on and ignored.
void UnitGrid::doItemError(platform::Notice* notice) {
    auto* unit = notice ? dynamic_cast<UnitBase*>(notice->currentTarget()) : nullptr;
    itemLoaded(unit);
}

void UnitGrid::itemLoaded(UnitBase* unit, bool rebuild) {
    if (!unit || isDestroyed()) return;
    const int32_t id = platform::toInt32(unit->pId);
    // A unit the grid has not registered (it calls back within its own
    // construction) or that is not the one being placed.
    if (item(id).get() != unit || id != load_index_) return;
    placeItem(unit, rebuild);
}

// The first item of a line fixes its start; later ones can only raise max_size. Ties go to the
// later item: sizes 40, 60, 60 for items 0, 1, 2 leave max_size 60 and max_index 2.
void UnitGrid::record(std::map<int32_t, LineRecord>& lines, int32_t line, double size, double start, int32_t index) {
    auto [at, made] = lines.try_emplace(line);
    LineRecord& r = at->second;
    if (made) r.start = start;
    if (size >= r.max_size) {
        r.max_size = size;
        r.max_index = index;
    }
    r.items.push_back(index);
}

void UnitGrid::placeItem(UnitBase* unit, bool rebuild) {
    // The init function and the listeners called below may drop the last outside reference to the
    // unit or the grid, so both are held until the method returns.
    Ref<UnitBase> keep(unit);
    Ref<UnitGrid> keepSelf(this);
    DisplayObject* c = unit->clip.get();
    // A size set on the unit comes before the clip's measured size, and 0 counts as not set.
    const double w = unit->pWidth != 0 ? unit->pWidth : (c ? c->width() : 0);
    const double h = unit->pHeight != 0 ? unit->pHeight : (c ? c->height() : 0);
    if (item_init_func) item_init_func->call({Value(this), Value(unit)});

    GridPos pos = load_gridpos();
    // An item that already starts a row (or column) does not wrap again: that
    // would leave an empty row, and the rows after it would lose their records.
    if (wrap && c) {
        if (orientation != "vertical") {
            // With pWidth 200 and margin_x 10, a 50 wide item at x 150 needs 150 + 50 + 10 = 210,
            // so it moves to column 0 of the next row. A pWidth of 0 turns this test off.
            if (pos.column != 0 && pWidth != 0 && c->x() + c->width() + margin_x > pWidth)
                pos = GridPos{0, pos.row + 1};
        } else if (pos.row != 0 && pHeight != 0 && c->y() + h + margin_y > pHeight) {
            pos = GridPos{pos.column + 1, 0};
        }
    }
    // Worked out while load_index_ still names this item, because load_pixelpos takes the record
    // at load_index_ - 1 as its neighbour.
    const PixelPos at = load_pixelpos(pos, PixelPos{w, h});
    if (c) {
        c->setX(at.x);
        c->setY(at.y);
    }
    const int32_t id = load_index_;
    positions_[id] = PositionRecord{id, w, h, pos, at};
    record(rows_, pos.row, h, at.y, id);
    record(columns_, pos.column, w, at.x, id);

    // Height only grows here: with pHeight 200, an item whose bottom is at 230 and margin_y 10
    // raise it to 240, and the scroll window has to follow.
    if (auto_grow_y && c) {
        const double bottom = helpers::Clip::bottom(c, content_.get()) + margin_y;
        if (bottom > pHeight) {
            pHeight = bottom;
            updateScrollRectDimensions();
        }
    }
    last_gridpos_ = pos;
    ++loaded_count_;
    // Sent before the cursor moves, so that loaded_item() still returns the item just placed while
    // listeners run.
    dispatch(ITEM_LOADED);
    ++load_index_;
    if (isDestroyed()) return;
    // The larger count is used because the two can differ: during a first build there are more
    // elements than units, while units given to add may have no element in the list.
    if (load_index_ >= std::max(count(), item_count()))
        doLoaded();
    else
        proceed(rebuild ? Step::Place : Step::Build);
}

// Gives the cell after the last placed one, or {0, 0} when none is placed. With column_count 3 in
// horizontal order, {2, 0} is followed by {0, 1}. A count of -1 sets no limit, which leaves line
// breaks to placeItem's wrap test.
UnitGrid::GridPos UnitGrid::load_gridpos() const {
    if (!last_gridpos_) return GridPos{};
    GridPos next = *last_gridpos_;
    if (orientation != "vertical") {
        ++next.column;
        if (column_count != -1 && next.column >= column_count) next = GridPos{0, next.row + 1};
    } else {
        ++next.row;
        if (row_count != -1 && next.row >= row_count) next = GridPos{next.column + 1, 0};
    }
    return next;
}

// Stands in for the record before the first item, set one cell back so that its position plus its
// size lands on the margin: with margin_x 10 and unit_width 50, x is -40 and -40 + 50 = 10.
// "centre" moves it on by half a cell.
UnitGrid::PositionRecord UnitGrid::buildInitialPrevious() const {
    PositionRecord p;
    p.width = unit_width;
    p.height = unit_height;
    p.pixel_pos = PixelPos{margin_x - unit_width, margin_y - unit_height};
    if (item_placement == "centre") {
        p.pixel_pos.x += unit_width / 2;
        p.pixel_pos.y += unit_height / 2;
    }
    return p;
}

// A unit_width or unit_height of 0 means that items keep their own size. Without a size argument
// there is nothing to centre, so the row and column records are used instead.
UnitGrid::PixelPos UnitGrid::load_pixelpos(GridPos pos, std::optional<PixelPos> size) const {
    const double W = unit_width == 0 && size ? size->x : unit_width;
    const double H = unit_height == 0 && size ? size->y : unit_height;
    auto prev = positions_.find(load_index_ - 1);
    const PositionRecord P = prev != positions_.end() ? prev->second : buildInitialPrevious();
    auto row = rows_.find(pos.row - 1);
    auto column = columns_.find(pos.column - 1);
    const bool centred = item_placement == "centre" && size.has_value();
    // The origin of the cell when cells share one size: column 2 with margin_x 10, width 50 and
    // gutter_x 5 starts at 10 + 2 * 55 = 120.
    const double x0 = margin_x + pos.column * (W + gutter_x);
    const double y0 = margin_y + pos.row * (H + gutter_y);

    PixelPos out;
    if (orientation != "vertical") {
        // Without a common width, x continues from the right edge of the previous item; column 0
        // has no neighbour in its row and uses the margin.
        out.x = unit_width == 0 && pos.column != 0 ? P.pixel_pos.x + P.width + gutter_x : x0;
        if (centred)
            out.y = unit_height == 0 ? P.pixel_pos.y + P.height + gutter_y : y0;
        else
            out.y = row != rows_.end() ? row->second.start + row->second.max_size + gutter_y : margin_y;
    } else {
        if (centred)
            out.x = pos.column * (W + gutter_x) + (W - size->x) / 2;
        else
            out.x = column != columns_.end() ? column->second.start + column->second.max_size + gutter_x : margin_x;
        out.y = unit_height == 0 && pos.row != 0 ? P.pixel_pos.y + P.height + gutter_y : y0;
    }
    out.x += item_offset_x;
    out.y += item_offset_y;
    // Shifts the clip so that the edge of its drawn bounds, not its origin, meets the cell: bounds
    // starting at x -20 with scale 0.5 move it 10 to the right. In buildElement the unit is not
    // registered yet, so this first applies when placeItem asks.
    if (use_rects)
        if (UnitRef placed = item(load_index_); placed && placed->clip) {
            const DisplayObject* c = placed->clip.get();
            auto self = helpers::Clip::boundsSelf(c);
            out.x -= self->x * c->scaleX();
            out.y -= self->y * c->scaleY();
        }
    // Rounding comes last so that offsets and bounds cannot bring a fraction back.
    if (full_pixel_placement) {
        out.x = helpers::Numbers::round(out.x);
        out.y = helpers::Numbers::round(out.y);
    }
    return out;
}

// --- Completion, rebuild and changes ---

void UnitGrid::doLoaded() {
    const double contentWidth = laidOutWidth();
    double visible = laidOutHeight();
    if (content_)
        if (auto window = content_->scrollRect()) visible = std::min(window->height, visible);
    const double width = pWidth != 0 ? pWidth : contentWidth + 2 * margin_x;
    // With auto_shrink_v the visible part sets the height: content 300 high in a 200 high window
    // with margin_y 10 gives 220.
    const double height = pHeight == 0 || auto_shrink_v ? visible + 2 * margin_y : pHeight;
    sizeBGColour(width, height);
    addScrollBehaviour(content_);
    pLoaded = true;
    prepareDisplay();
    Super::doLoaded();
    if (loading_ && !isDestroyed()) {
        // Cleared before the replay, because add and doDeleteItem would otherwise put the same
        // changes back in the queue. The rebuilds they cause come back to doLoaded, and the
        // cleared flag keeps them from starting another replay.
        loading_ = false;
        runQueued();
    }
}

// An item_queued of -1 means no item is chosen. As doLoaded calls this, a rebuild activates the
// queued item again.
void UnitGrid::prepareDisplay() {
    if (!auto_select || item_queued == -1) return;
    platform::logLine("THIS ITEM QUEUED = " + std::to_string(item_queued));
    activateIndex(item_queued);
}

// Lays out the existing units without making new ones. An empty grid returns before the background
// and scrolling are touched.
void UnitGrid::rebuildGrid(bool refreshScrolling) {
    Ref<UnitGrid> keep(this);
    list_ = nullptr;
    last_gridpos_.reset();
    load_index_ = 0;
    loaded_count_ = 0;
    rows_.clear();
    columns_.clear();
    positions_.clear();
    if (item_count() == 0) return;
    // The chain starts only if item 0 has pId 0, since itemLoaded compares pId with the reset
    // cursor; later items are fetched by index in proceed.
    if (UnitRef first = item(0)) itemLoaded(first.get(), true);
    if (refreshScrolling && !isDestroyed()) addScrollBehaviour(content_);
}

// Replays the changes in the order they were asked for; an entry without a unit is a deletion.
// When this runs inside proceed's loop, a rebuild places item 0 and leaves the rest to a pending
// step, so several changes can share one full layout afterwards.
void UnitGrid::runQueued() {
    auto waiting = std::move(queued_);
    queued_.clear();
    for (Queued& q : waiting) {
        if (isDestroyed()) return;
        if (q.unit)
            add(q.unit);
        else
            doDeleteItem(q.index, q.update);
    }
}

int32_t UnitGrid::add(const UnitRef& unit) {
    if (!unit) return -1;
    if (loading_) {
        queued_.push_back(Queued{unit, -1, true});
        return -1;
    }
    const int32_t index = Super::add(unit);
    if (DisplayObject* c = unit->clip.get()) {
        // A first position as loading gives one, so the rebuild's wrap test
        // sees where the item would go rather than where it was made.
        const PixelPos first = load_pixelpos(load_gridpos(), PixelPos{c->width(), c->height()});
        c->setX(first.x);
        c->setY(first.y);
        if (content_) content_->addChild(unit->clip);
    }
    // The new unit may change the size of its row or column, so the grid is laid out again before
    // the items are refreshed.
    rebuildGrid();
    refreshItems();
    return index;
}

void UnitGrid::doDeleteItem(int32_t index, bool update) {
    if (loading_) {
        queued_.push_back(Queued{nullptr, index, update});
        return;
    }
    Super::doDeleteItem(index, update);
    list_ = nullptr;
    // With update false the position records stay as they were until rebuildGrid is called, so a
    // caller deleting several items can ask for one layout at the end.
    if (update) rebuildGrid();
}

void UnitGrid::doCustomListener(platform::Notice* notice) {
    if (!notice) return;
    // Stored before the dispatch, so that a CUSTOM_EVENT listener can read custom_event() to learn
    // which of the unit's events arrived.
    custom_event_ = notice->type;
    dispatch(CUSTOM_EVENT);
}

// --- Measuring ---

platform::Box UnitGrid::laidOutBounds() const {
    if (!content_) return {};
    // The items' extent, whatever part of it the window shows.
    const platform::Affine toParent = content_->toParent();
    platform::Box box = content_->contentBounds(true).transformed(toParent);
    for (int i = 0; i < content_->numChildren(); ++i) {
        const DisplayObject* c = content_->getChildAt(i);
        // The child's transform is chained with the content's, so that boxes from different
        // children are joined in the same coordinates, those of the grid's clip.
        box.add(c->boundsIn(c->toParent().then(toParent), true));
    }
    return box;
}

double UnitGrid::laidOutWidth() const {
    const platform::Box box = laidOutBounds();
    return box.empty() ? 0 : box.width();
}

double UnitGrid::laidOutHeight() const {
    const platform::Box box = laidOutBounds();
    return box.empty() ? 0 : box.height();
}

// With a window set, the result is at least the window's height, so short content still fills it.
// A scale_y that is not a number means no scaling.
double UnitGrid::getContentHeight() const {
    if (!content_) return 0;
    double h = laidOutHeight();
    if (auto window = content_->scrollRect())
        h = std::max({h, window->height, helpers::Clip::boundsStage(content_.get())->height});
    if (!std::isnan(scale_y)) h *= scale_y;
    return h;
}

// Content narrower than pWidth reports its own rounded width; otherwise the width on the stage is
// used, with one margin_x added.
double UnitGrid::getContentWidth() const {
    if (!content_) return 0;
    const double w = laidOutWidth();
    if (w < pWidth) return helpers::Numbers::round(w);
    return helpers::Clip::boundsStage(content_.get())->width + margin_x;
}

void UnitGrid::destroy() {
    if (isDestroyed()) return;
    item_init_func = nullptr;
    // A list of our own: the caller's list is not emptied.
    custom_unit_listeners = platform::make<platform::Array>();
    custom_event_.clear();
    // Releases the units still waiting to be added, which the queue holds by reference.
    queued_.clear();
    Super::destroy();
}

}  // namespace units
