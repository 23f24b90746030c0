#pragma once
// The ordered name-to-value collection. Order is significant (iteration,
// dumps, drawing order); names may repeat and a lookup returns the first
// record of a name; adding under a present name replaces its item unless a
// duplicate is asked for. Only destroy destroys items.
//
// The record vector is public: the scene walks it every frame.

#include "tool/NamedArrayItem.h"

#include "platform/core/Containers.h"
#include "platform/xml/XML.h"

#include <string>
#include <vector>

namespace tool {

class NamedArrayFast : public platform::Object {
    PLATFORM_CLASS(NamedArrayFast, platform::Object)
public:
    static bool default_use_keys;

    NamedArrayFast() = default;
    // The declared item type: a class, or null for any value; `simpleType`
    // names a simple type ("Number", "String"...) when the items are simple.
    static platform::Ref<NamedArrayFast> create(const platform::ClassInfo* type = nullptr,
                                                const platform::Ref<platform::Bag>& bag = nullptr,
                                                const std::string& simpleType = "");
    void construct(const platform::ClassInfo* type, const platform::Ref<platform::Bag>& bag,
                   const std::string& simpleType);
    void initDefault() override { construct(nullptr, nullptr, ""); }

    std::vector<platform::Ref<NamedArrayItem>> _items;
    bool overwrite = true;
    bool pool = true;
    bool allow_pool_after_contructor = true;
    std::string type_name;
    bool fast_destroy = true;
    bool update_names_on_change = false;

    int32_t add(const std::string& name, const platform::Value& item, int32_t position = -1, bool duplicate = false);
    void change(const std::string& name, const platform::Value& item);
    int32_t replaceAt(const platform::Value& item, int32_t position);
    void merge(const NamedArrayFast& other);
    int32_t moveTo(int32_t from, int32_t to);

    int32_t getIndex(const std::string& name) const;
    int32_t getIndexOld(const std::string& name) const;
    bool exists(const std::string& name) const { return getIndex(name) >= 0; }
    platform::Value get(const std::string& name) const;
    platform::Value getOld(const std::string& name) const { return get(name); }
    platform::Value getNewer(const std::string& name) const { return get(name); }
    template <class T>
    platform::Ref<T> getAs(const std::string& name) const {
        return get(name).ref<T>();
    }
    std::string getName(int32_t position) const;
    NamedArrayItem* getAt(int32_t position) const;
    platform::Value getItemAt(int32_t position) const;
    const platform::Value& getItemFast(int32_t position) const { return _items[static_cast<size_t>(position)]->item; }
    // The item at a position that exists, as a T, or null when it is of
    // another class: checked along the reflected class chain, which costs a
    // few compares where the language's cast walks the whole hierarchy (the
    // per-frame walks read every item this way).
    template <class T>
    T* getItemFastAs(int32_t position) const {
        static const platform::ClassInfo& type = T::staticClass();
        platform::Object* o = getItemFast(position).asObject();
        return o && o->classInfo().isA(type) ? static_cast<T*>(o) : nullptr;
    }
    platform::Value getLastItem() const;
    platform::Value last() const { return getLastItem(); }
    int32_t length() const { return static_cast<int32_t>(_items.size()); }
    platform::Ref<platform::Array> names();
    std::string getNames() const;
    platform::Ref<platform::Array> item_dump() const;
    int32_t getRandomIndex() const;
    platform::Value getRandomItemInline() const;
    platform::Value getRandomItem(bool remove = false, const std::string& exclude = "") const;

    platform::Value removeAt(int32_t position);
    platform::Value remove(const std::string& name) { return removeAt(getIndex(name)); }
    void clear();
    void updateKeys();
    platform::Ref<NamedArrayFast> clone() const;
    // Dumps rooted at "NamedArrayFast": one element per record, named after
    // the item type (xml), or holding the record's name (xml_names).
    platform::Ref<platform::XML> xml() const;
    platform::Ref<platform::XML> xml_names() const;
    void destroy(bool fast = true, bool override = false);
    void destroyDefault() { destroy(true, false); }

    bool use_keys() const { return use_keys_; }
    void setUseKeys(bool v) { use_keys_ = v; }
    const platform::ClassInfo* type() const { return type_; }
    void setType(const platform::ClassInfo* t) { type_ = t; }

private:
    platform::Value castToType(const platform::Value& v) const;
    void refreshNames();
    const platform::ClassInfo* type_ = nullptr;
    std::string simpleType_;
    bool use_keys_ = default_use_keys;
    platform::Ref<platform::Bag> keys_;
    platform::Ref<platform::Array> names_array;
};

}  // namespace tool
