#pragma once
// A numbered set of units (its items) with selection over them.
//
// The selector turns its items' pointer callbacks into notices of its own
// and runs selection: single selection through a request and an activation
// (an outside listener may stand between the two when control_requests is
// off), multiple selection kept as a list of indexes and shown by a tint, an
// optional toggle that deselects the current item, and a delete mode that
// puts a close cross on every item. It owns its items and destroys them. It
// places nothing: its clip is an empty container and an item's clip is not
// put into it.
//
// Every notice goes out through send: the generic "event" first, then the
// name. Items take the indexes 0 to count - 1 without holes; deleting one
// closes the gap, and the indexes the selector keeps (current, last and the
// others) follow the items they name; an index naming the deleted item
// becomes -1. A deletion removes the item's own element from the data.

#include "units/UnitBase.h"

#include "platform/core/Notifier.h"
#include "platform/xml/XMLList.h"

#include <map>
#include <vector>

namespace units {

class UnitSelector : public UnitBase {
    PLATFORM_CLASS(UnitSelector, UnitBase)
public:
    static constexpr const char* SELECT_SINGLE = "select_single";
    static constexpr const char* SELECT_MULTI = "select_multi";
    static constexpr const char* SELECT_DELETE = "mode_delete";
    static constexpr const char* ITEM_OVER = "item_over";
    static constexpr const char* ITEM_DOWN = "item_down";
    static constexpr const char* ITEM_OUT = "item_out";
    static constexpr const char* ITEM_CLICK = "item_click";
    static constexpr const char* REQUEST = "request";
    static constexpr const char* REQUEST_DESELECT = "request_deselect";
    static constexpr const char* SELECT = "select";
    static constexpr const char* ACTIVATED = "activated";
    // Spelt so on purpose: listeners register for this name.
    static constexpr const char* DESELECTED = "deslected";
    static constexpr const char* KILL = "kill";
    static constexpr const char* ITEM_DELETE = "item_delete";

    using UnitRef = platform::Ref<UnitBase>;
    using ItemMap = std::map<int32_t, UnitRef>;

    // Settings.
    bool control_requests = true;
    bool auto_select = false;
    bool add_interaction = true;
    bool item_controls_interaction = false;
    std::string select_style = SELECT_SINGLE;
    std::string last_select_style = SELECT_SINGLE;
    bool select_toggle = false;
    // Called with (item clip, selected) in place of the default tint.
    Fn item_refresh_function;

    // Items and selection.
    const ItemMap& items() const { return items_; }
    void setItems(const ItemMap& items);
    const std::vector<int32_t>& select_list() const { return select_list_; }
    void setSelectList(std::vector<int32_t> list) { select_list_ = std::move(list); }

    // Indexes, -1 meaning none.
    int32_t index_current() const { return current_; }
    int32_t index_last() const { return last_; }
    int32_t index_request() const { return request_; }
    int32_t index_over() const { return over_; }
    int32_t index_out() const { return out_; }
    int32_t index_down() const { return down_; }
    void setIndexDown(int32_t i) { down_ = i; }
    int32_t index_kill() const { return kill_; }
    int32_t index_select() const { return select_; }
    int32_t index_deselect() const { return deselect_; }
    int32_t index_click() const { return click_; }
    int32_t item_count() const { return count_; }
    int32_t end_index() const { return count_ - 1; }

    UnitRef current() const { return item(current_); }
    UnitRef item_last() const { return item(last_); }
    UnitRef item_click() const { return item(click_); }
    UnitRef item_over() const { return item(over_); }
    UnitRef item_out() const { return item(out_); }
    UnitRef down() const { return item(down_); }
    UnitRef item_select() const { return item(select_); }
    UnitRef item_kill() const { return item(kill_); }
    UnitRef request_item() const { return item(request_); }
    UnitRef end_item() const { return item(count_ - 1); }
    XMLRef current_data() const;
    // For each selected index, in list order, a copy of that item's element.
    platform::Ref<platform::XMLList> select_xml_list() const;
    // The same list inside a new element "xml".
    XMLRef select_data() const;
    // The delete cross of an item in delete mode, or null.
    platform::DisplayObject* deleteCross(int32_t index) const;

    virtual void init();
    virtual void initClip();
    virtual void initControl();
    virtual void activateRequest(platform::Notice* notice = nullptr);
    virtual void deactivateRequest(platform::Notice* notice = nullptr);
    virtual int32_t add(const UnitRef& item);
    virtual void addItem(int32_t index, const UnitRef& item);
    virtual void remove(const std::string& name);
    virtual void killItems();
    virtual void killItem(int32_t index);
    virtual bool isSelected(int32_t index) const;
    virtual void refreshItems();
    virtual void itemOver(UnitBase* item);
    virtual void itemOut(UnitBase* item);
    virtual void itemDown(UnitBase* item);
    virtual void itemClick(UnitBase* item);
    virtual void doItemClick(UnitBase* item);
    virtual void next();
    virtual void prev();
    virtual void requestIndex(int32_t index);
    virtual void activateIndex(int32_t index);
    virtual void updateIndexesWithSelection(int32_t index);
    virtual void requestDeselectIndex(int32_t index);
    virtual void deactivateIndex(int32_t index = -1);
    virtual void resetIndexes();
    virtual void selectAll();
    virtual void selectNone();
    virtual void setSelection(std::vector<int32_t> list);
    virtual void refreshSelectionDisplay();
    virtual void refreshSelectionDisplayIndex(int32_t index);
    virtual void refreshSelectionClip(platform::DisplayObject* clip, bool selected);
    virtual void deleteMode();
    virtual void viewMode();
    // By value: viewMode hands in last_select_style, which this changes.
    virtual void setSelectMode(std::string style);
    virtual void itemDeleteClick(platform::Notice* notice);
    virtual void doDeleteItem(int32_t index, bool update = true);
    UnitRef item(int32_t index) const;
    platform::DisplayObject* itemClip(int32_t index) const;
    // The attribute of each selected item's own element, as text or as a number.
    platform::Ref<platform::Array> selectListAttribute(const std::string& name, bool number = false);

    void destroy() override;

protected:
    UnitSelector(XMLRef data = nullptr, BagRef props = nullptr, std::string type = "unit_selector");
    void afterBase() override;

    // Items above the index move down one place (used by deletion).
    void closeGap(int32_t index);

    ItemMap items_;
    std::vector<int32_t> select_list_;
    std::map<int32_t, platform::Ref<platform::DisplayObject>> crosses_;
    int32_t current_ = -1, last_ = -1, click_ = -1, request_ = -1, over_ = -1, out_ = -1, down_ = -1, kill_ = -1,
            deselect_ = -1, select_ = -1;
    int32_t count_ = 0;
};

}  // namespace units
