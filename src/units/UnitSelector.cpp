/*
 * Holds a set of units by index and turns pointer actions on them into stored indexes and notices.
 * Each handler stores its index first and then sends the notice, so listeners read the index from
 * the selector. Selecting takes two steps: a request stores the wanted index and sends REQUEST,
 * and activateIndex makes it current, called by the selector's own listener or by outside code. A
 * separate list holds the multiple selection, and delete mode puts a cross on each item's clip.
 * Several loops run from 0 to count_ - 1, so indexes should have no gaps; closeGap restores this
 * after a deletion.
 */
#include "units/UnitSelector.h"

#include "helpers/Colours.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/X.h"

#include "platform/core/Convert.h"
#include "platform/xml/XMLList.h"

#include <algorithm>

namespace units {

using helpers::Listen;
using platform::DisplayContainer;
using platform::DisplayObject;
using platform::Function;
using platform::Ref;
using platform::XML;

PLATFORM_DEFINE_CLASS(UnitSelector, "com.trevalon.units")

void UnitSelector::bindMembers(platform::ClassBuilder<UnitSelector>& b) {
    b.field<&UnitSelector::control_requests>("control_requests");
    b.field<&UnitSelector::auto_select>("auto_select");
    b.field<&UnitSelector::add_interaction>("add_interaction");
    b.field<&UnitSelector::item_controls_interaction>("item_controls_interaction");
    b.field<&UnitSelector::select_style>("select_style");
    b.field<&UnitSelector::last_select_style>("last_select_style");
    b.field<&UnitSelector::select_toggle>("select_toggle");
    b.field<&UnitSelector::item_refresh_function>("item_refresh_function");
    b.property<&UnitSelector::index_current>("index_current");
    b.property<&UnitSelector::index_last>("index_last");
    b.property<&UnitSelector::index_request>("index_request");
    b.property<&UnitSelector::index_over>("index_over");
    b.property<&UnitSelector::index_out>("index_out");
    // index_down is the one index bound with a setter; the others are bound for reading. Some
    // values further down have two names, such as current and item_current.
    b.property<&UnitSelector::index_down, &UnitSelector::setIndexDown>("index_down");
    b.property<&UnitSelector::index_kill>("index_kill");
    b.property<&UnitSelector::index_select>("index_select");
    b.property<&UnitSelector::index_deselect>("index_deselect");
    b.property<&UnitSelector::index_click>("index_click");
    b.property<&UnitSelector::item_count>("item_count");
    b.property<&UnitSelector::end_index>("end_index");
    b.property<&UnitSelector::current>("current");
    b.property<&UnitSelector::current>("item_current");
    b.property<&UnitSelector::item_last>("item_last");
    b.property<&UnitSelector::item_click>("item_click");
    b.property<&UnitSelector::item_over>("item_over");
    b.property<&UnitSelector::item_over>("over");
    b.property<&UnitSelector::item_out>("item_out");
    b.property<&UnitSelector::item_out>("out");
    b.property<&UnitSelector::down>("down");
    b.property<&UnitSelector::item_select>("item_select");
    b.property<&UnitSelector::item_kill>("item_kill");
    b.property<&UnitSelector::request_item>("request_item");
    b.property<&UnitSelector::end_item>("end_item");
    b.property<&UnitSelector::current_data>("current_data");
    b.property<&UnitSelector::select_xml_list>("select_xml_list");
    b.property<&UnitSelector::select_data>("select_data");
    b.method<&UnitSelector::next>("next");
    b.method<&UnitSelector::prev>("prev");
    b.method<&UnitSelector::requestIndex>("requestIndex");
    b.method<&UnitSelector::activateIndex>("activateIndex");
    b.method<&UnitSelector::deactivateIndex>("deactivateIndex");
    b.method<&UnitSelector::selectAll>("selectAll");
    b.method<&UnitSelector::selectNone>("selectNone");
    b.method<&UnitSelector::deleteMode>("deleteMode");
    b.method<&UnitSelector::viewMode>("viewMode");
    b.method<&UnitSelector::setSelectMode>("setSelectMode");
}

UnitSelector::UnitSelector(XMLRef data, BagRef props, std::string type)
    : UnitBase(std::move(data), std::move(props), std::move(type)) {}

// The base set-up goes first, then the virtual init(), which a constructor could not pass on to a
// subclass.
void UnitSelector::afterBase() {
    Super::afterBase();
    init();
}

void UnitSelector::init() {
    initClip();
    initControl();
}

void UnitSelector::initClip() {
    auto c = platform::make<platform::Clip>();
    c->setName("mc_unit_grid_" + platform::toText(pId));
    clip = c;
}

void UnitSelector::initControl() {
    // The flag is read once, at set-up. When it is off, a request changes nothing by itself, and
    // an outside listener can decide whether to call activateIndex.
    if (!control_requests) return;
    listenFor(REQUEST, Function::bind(this, &UnitSelector::activateRequest));
    listenFor(REQUEST_DESELECT, Function::bind(this, &UnitSelector::deactivateRequest));
}

// The index comes from the stored field, not from the notice, so it must be set before the notice
// is sent.
void UnitSelector::activateRequest(platform::Notice*) { activateIndex(request_); }
void UnitSelector::deactivateRequest(platform::Notice*) { deactivateIndex(deselect_); }

void UnitSelector::setItems(const ItemMap& items) {
    // The map is taken as it is: unlike addItem, this sets no callbacks and no pId, and the
    // pointer handlers depend on both.
    items_ = items;
    count_ = static_cast<int32_t>(items_.size());
}

// --- Items ---

int32_t UnitSelector::add(const UnitRef& item) {
    // The next index is the count, which is the first free one as long as the indexes run from 0
    // without gaps.
    const int32_t index = count_;
    addItem(index, item);
    return index;
}

void UnitSelector::addItem(int32_t index, const UnitRef& item) {
    if (!item) return;
    if (add_interaction) {
        // One callback object per item: an item's teardown ends its own callbacks only.
        item->over_func = Function::bind(this, &UnitSelector::itemOver);
        item->out_func = Function::bind(this, &UnitSelector::itemOut);
        item->pDownFunc = Function::bind(this, &UnitSelector::itemDown);
        item->pClickFunc = Function::bind(this, &UnitSelector::itemClick);
        // With item_controls_interaction the item switches itself on later, as UnitImage does once
        // it is loaded or displayed.
        if (!item_controls_interaction) item->addInteraction();
    }
    // pId must equal the map key, because the pointer handlers read the index back from it. The
    // index should be a free one, since the count goes up with each item stored.
    item->pId = Value(index);
    items_[index] = item;
    ++count_;
}

void UnitSelector::remove(const std::string&) {}

void UnitSelector::killItem(int32_t index) {
    auto it = items_.find(index);
    if (it == items_.end()) return;
    // This reference keeps the unit alive through the notice and its teardown. KILL goes out while
    // the item is still in the map, so listeners can look it up by kill_.
    UnitRef doomed = it->second;
    kill_ = index;
    send(KILL);
    Listen::callDestroy(Value(doomed), true);
    // Erased by key, not by the iterator found above, because a listener may have changed the map
    // meanwhile. The other items keep their indexes; doDeleteItem calls closeGap for that.
    items_.erase(index);
    --count_;
}

void UnitSelector::killItems() {
    // The indexes are copied first because killItem erases from the map being walked. The reset
    // comes last, since each killItem sets kill_ again.
    std::vector<int32_t> indexes;
    for (auto& [i, unit] : items_) indexes.push_back(i);
    for (int32_t i : indexes) killItem(i);
    items_.clear();
    count_ = 0;
    select_list_.clear();
    resetIndexes();
}

UnitSelector::UnitRef UnitSelector::item(int32_t index) const {
    // find is used because operator[] would add an empty entry for an unknown index. An index such
    // as -1 gives null.
    auto it = items_.find(index);
    return it == items_.end() ? nullptr : it->second;
}

DisplayObject* UnitSelector::itemClip(int32_t index) const {
    UnitRef unit = item(index);
    return unit ? unit->clip.get() : nullptr;
}

UnitBase::XMLRef UnitSelector::current_data() const {
    UnitRef unit = current();
    return unit ? unit->pData : nullptr;
}

platform::Ref<platform::XMLList> UnitSelector::select_xml_list() const {
    // Elements follow the order of selection, not of index: picking 3 and then 1 lists 3 first.
    // They are copies, so work on the list leaves the items' own data alone. Items without data
    // are skipped.
    auto list = platform::make<platform::XMLList>();
    for (int32_t i : select_list_)
        if (UnitRef unit = item(i); unit && unit->pData) list->nodes.push_back(unit->pData->copy());
    return list;
}

UnitBase::XMLRef UnitSelector::select_data() const {
    auto list = select_xml_list();
    return helpers::X::listToXML(list.get(), "xml");
}

platform::Ref<platform::Array> UnitSelector::selectListAttribute(const std::string& name, bool number) {
    auto out = platform::make<platform::Array>();
    // Unlike select_xml_list, this keeps one entry per selected index, with null for a missing
    // item or attribute, so positions match the selection list.
    for (int32_t i : select_list_) {
        UnitRef unit = item(i);
        auto text = unit ? unit->attribute(name) : std::nullopt;
        if (!text)
            out->push(Value::null());
        else if (number)
            out->push(platform::textToNumber(*text));
        else
            out->push(*text);
    }
    return out;
}

// --- Pointer ---

void UnitSelector::refreshItems() {
    // A copy: a listener may change the items.
    ItemMap snapshot = items_;
    // Each item gets an over and an out notice, which lets listeners redraw it against the new
    // current index. With three items that makes six notices, and over_ and out_ both end at 2.
    for (auto& [i, unit] : snapshot) {
        itemOver(unit.get());
        itemOut(unit.get());
    }
}

void UnitSelector::itemOver(UnitBase* item) {
    over_ = platform::toInt32(item->pId);
    send(ITEM_OVER);
}

void UnitSelector::itemOut(UnitBase* item) {
    out_ = platform::toInt32(item->pId);
    send(ITEM_OUT);
}

void UnitSelector::itemDown(UnitBase* item) {
    down_ = platform::toInt32(item->pId);
    send(ITEM_DOWN);
}

// Both scroll axes are checked, and a distance of exactly SCROLL_ACTIVATION_DISTANCE still counts
// as a click.
void UnitSelector::itemClick(UnitBase* item) {
    // A press that became a touch drag is no click.
    if (pScrollBehaviour == "touch" && (cumulative_scroll_mileage_ > SCROLL_ACTIVATION_DISTANCE ||
                                        cumulative_scroll_mileage_opp_ > SCROLL_ACTIVATION_DISTANCE))
        return;
    doItemClick(item);
}

void UnitSelector::doItemClick(UnitBase* item) {
    // The index is copied at once and the item is not used after this line, so the steps below do
    // not depend on its still being there.
    click_ = platform::toInt32(item->pId);
    if (select_style == SELECT_DELETE) {
        // Deletion goes through the crosses.
    } else if (select_style == SELECT_MULTI) {
        // A click flips membership: with 2 and 5 selected, clicking 2 leaves 5, and clicking 2
        // again gives 5, 2. current_ is not involved, and only the clicked item is redrawn.
        select_ = click_;
        auto at = std::find(select_list_.begin(), select_list_.end(), click_);
        if (at != select_list_.end())
            select_list_.erase(at);
        else
            select_list_.push_back(click_);
        refreshSelectionDisplayIndex(click_);
    } else if (select_toggle && click_ == current_) {
        // Clicking the current item asks to deselect it when select_toggle is on; otherwise it is
        // requested again like any other.
        requestDeselectIndex(click_);
    } else {
        requestIndex(click_);
    }
    // Sent in every style, delete mode included, and after any request has been made.
    send(ITEM_CLICK);
}

// --- Request and activation ---

void UnitSelector::next() { requestIndex(current_ >= count_ - 1 ? 0 : current_ + 1); }
void UnitSelector::prev() { requestIndex(current_ > 0 ? current_ - 1 : count_ - 1); }

void UnitSelector::requestIndex(int32_t index) {
    request_ = index;
    send(REQUEST);
}

void UnitSelector::activateIndex(int32_t index) {
    // The indexes change before any notice goes out, so listeners called by refreshItems and
    // ACTIVATED already see the new current item.
    updateIndexesWithSelection(index);
    refreshItems();
    send(ACTIVATED);
}

void UnitSelector::updateIndexesWithSelection(int32_t index) {
    // The old current index is saved before it is overwritten, and the request is closed: from 1
    // to 3 gives last 1, current 3, request -1.
    last_ = current_;
    current_ = index;
    request_ = -1;
}

void UnitSelector::requestDeselectIndex(int32_t index) {
    deselect_ = index;
    send(REQUEST_DESELECT);
}

// The argument is not used: whatever is current is cleared and becomes the last index.
void UnitSelector::deactivateIndex(int32_t) {
    last_ = current_;
    current_ = -1;
    request_ = -1;
    refreshItems();
    send(DESELECTED);
}

// -1 means no item; real indexes start at 0.
void UnitSelector::resetIndexes() { current_ = request_ = click_ = down_ = over_ = out_ = kill_ = -1; }

// --- Multiple selection ---

bool UnitSelector::isSelected(int32_t index) const {
    return std::find(select_list_.begin(), select_list_.end(), index) != select_list_.end();
}

void UnitSelector::selectAll() {
    select_list_.clear();
    // Depends on indexes that run from 0 without gaps, as does refreshSelectionDisplay.
    for (int32_t i = 0; i < count_; ++i) select_list_.push_back(i);
    refreshSelectionDisplay();
}

void UnitSelector::selectNone() {
    select_list_.clear();
    refreshSelectionDisplay();
}

void UnitSelector::setSelection(std::vector<int32_t> list) {
    // The list is taken unchecked; an index with no item or no clip is passed over when the
    // display is refreshed.
    select_list_ = std::move(list);
    refreshSelectionDisplay();
}

void UnitSelector::refreshSelectionDisplay() {
    for (int32_t i = 0; i < count_; ++i) refreshSelectionDisplayIndex(i);
}

void UnitSelector::refreshSelectionDisplayIndex(int32_t index) {
    DisplayObject* c = itemClip(index);
    if (!c) return;
    // A set item_refresh_function replaces the built-in tint completely and gets the clip and its
    // selected state.
    if (item_refresh_function)
        item_refresh_function->call({Value(c), Value(isSelected(index))});
    else
        refreshSelectionClip(c, isSelected(index));
}

void UnitSelector::refreshSelectionClip(DisplayObject* clip, bool selected) {
    if (selected)
        helpers::Colours::tintClip(clip, 0, 0.2);
    else
        helpers::Colours::tintClip(clip, NaN);
}

// --- Styles and deletion ---

void UnitSelector::deleteMode() { setSelectMode(SELECT_DELETE); }
// Goes back to the style saved by the last change: entering delete mode from multiple selection
// saves that style, and this restores it.
void UnitSelector::viewMode() { setSelectMode(last_select_style); }

DisplayObject* UnitSelector::deleteCross(int32_t index) const {
    auto it = crosses_.find(index);
    return it == crosses_.end() ? nullptr : it->second.get();
}

// The style must be passed by value: viewMode hands in last_select_style, which is overwritten
// below before style is read.
void UnitSelector::setSelectMode(std::string style) {
    const std::string old = select_style;
    last_select_style = old;
    select_style = style;
    if (old != SELECT_DELETE && style == SELECT_DELETE) {
        crosses_.clear();
        for (int32_t i = 0; i < count_; ++i) {
            auto* holder = dynamic_cast<DisplayContainer*>(itemClip(i));
            if (!holder) continue;
            auto cross = helpers::Create::close();
            cross->setName("mc_edit_delete");
            cross->setY(2);
            // The cross goes 2 from the right edge: on a 120 wide item a 16 wide cross gets x 102.
            // The width is read before the cross is added, so the cross cannot affect it.
            cross->setX(holder->width() - cross->width() - 2);
            // The cross carries its item's index for itemDeleteClick, and closeGap rewrites it
            // when items move up.
            cross->setDynamic("index", Value(i));
            Listen::addActions(cross.get(), Function::bind(this, &UnitSelector::itemDeleteClick));
            holder->addChild(cross);
            // A container's children get pointer notices of their own only with this on, so the
            // cross needs it; leaving delete mode turns it off again.
            holder->setMouseChildren(true);
            crosses_[i] = cross;
        }
    } else if (old == SELECT_DELETE && style != SELECT_DELETE) {
        for (auto& [i, cross] : crosses_) {
            Listen::destroy(Value(cross));
            if (auto* holder = dynamic_cast<DisplayContainer*>(itemClip(i))) holder->setMouseChildren(false);
        }
        crosses_.clear();
    }
    // Single selection uses current_, so the list is emptied. Other styles keep it, and a multiple
    // selection outlasts a spell in delete mode.
    if (style == SELECT_SINGLE) select_list_.clear();
    refreshSelectionDisplay();
}

void UnitSelector::itemDeleteClick(platform::Notice* notice) {
    auto* cross = notice ? dynamic_cast<platform::Object*>(notice->currentTarget()) : nullptr;
    if (!cross) return;
    // Read at click time, so it is the item's present index even after earlier deletions.
    Value index = cross->getDynamic("index");
    if (index.isNullish()) return;
    doDeleteItem(platform::toInt32(index));
}

void UnitSelector::doDeleteItem(int32_t index, bool) {
    UnitRef doomed = item(index);
    if (!doomed) return;
    kill_ = index;
    // ITEM_DELETE goes out while the item and its element are still in place. killItem sends KILL
    // later, after the element has left the data.
    send(ITEM_DELETE);
    // The item's own element leaves the data, whatever else the data holds.
    if (doomed->pData && pData && doomed->pData->parent() == pData.get()) doomed->pData->removeFromParent();
    // The item and its cross must be gone before closeGap runs, since the next item takes over
    // this very index.
    killItem(index);
    crosses_.erase(index);
    closeGap(index);
}

void UnitSelector::closeGap(int32_t index) {
    std::vector<int32_t> kept;
    for (int32_t i : select_list_) {
        // Deleting 1 turns the selection 3, 1, 0 into 2, 0.
        if (i == index) continue;
        kept.push_back(i > index ? i - 1 : i);
    }
    select_list_ = std::move(kept);

    // New maps are filled because map keys cannot be changed in place. pId and the cross's index
    // move along with the key, as the pointer handlers read them.
    ItemMap moved;
    std::map<int32_t, Ref<DisplayObject>> movedCrosses;
    for (auto& [i, unit] : items_) {
        const int32_t to = i > index ? i - 1 : i;
        unit->pId = Value(to);
        moved[to] = unit;
    }
    for (auto& [i, cross] : crosses_) {
        const int32_t to = i > index ? i - 1 : i;
        cross->setDynamic("index", Value(to));
        movedCrosses[to] = cross;
    }
    items_ = std::move(moved);
    crosses_ = std::move(movedCrosses);

    // Each index keeps naming the item it named; one that named the deleted item names none.
    for (int32_t* at : {&current_, &last_, &click_, &request_, &over_, &out_, &down_, &deselect_, &select_}) {
        if (*at == index)
            *at = -1;
        else if (*at > index)
            *at -= 1;
    }
}

void UnitSelector::destroy() {
    if (isDestroyed()) return;
    // Tearing down the items could release the last outside reference to this selector, so it
    // holds itself until the end.
    Ref<UnitSelector> keep(this);
    // The items are moved out first, so code run by their teardown finds the selector empty. A
    // moved-from map has no guaranteed content, hence the clear. No KILL is sent here, unlike in
    // killItems.
    ItemMap doomed = std::move(items_);
    items_.clear();
    for (auto& [i, unit] : doomed) Listen::callDestroy(Value(unit), true);
    count_ = 0;
    crosses_.clear();
    Super::destroy();
}

}  // namespace units
