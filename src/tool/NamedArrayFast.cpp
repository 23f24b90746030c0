/*
 * Keeps an ordered list of name and value records that can be read by name, by position or by
 * random draw, and dumped as arrays, text or XML. The vector _items is the source; keys_ (name to
 * position) and names_array are derived from it, so code that shifts or renames records has to
 * rebuild them through updateKeys and refreshNames. Editing the public _items directly skips both
 * steps. Records circulate through a shared pool, which is why names and items are copied out
 * before a record is given back.
 */
#include "tool/NamedArrayFast.h"

#include "helpers/Arrays.h"
#include "helpers/Listen.h"
#include "helpers/Misc.h"
#include "helpers/Objects.h"
#include "helpers/Pool.h"
#include "helpers/X.h"
#include "platform/core/Random.h"

#include <cmath>

namespace tool {

using platform::Array;
using platform::Ref;
using platform::Value;

// Read once per collection, in construct, where it seeds both use_keys_ and
// update_names_on_change. Changing it later affects only collections built afterwards.
bool NamedArrayFast::default_use_keys = false;

PLATFORM_DEFINE_CLASS(NamedArrayFast, "com.trevalon.tool")

void NamedArrayFast::bindMembers(platform::ClassBuilder<NamedArrayFast>& b) {
    b.field<&NamedArrayFast::overwrite>("overwrite");
    b.field<&NamedArrayFast::pool>("pool");
    b.field<&NamedArrayFast::allow_pool_after_contructor>("allow_pool_after_contructor");
    b.field<&NamedArrayFast::type_name>("type_name");
    b.field<&NamedArrayFast::fast_destroy>("fast_destroy");
    b.field<&NamedArrayFast::update_names_on_change>("update_names_on_change");
    b.property<&NamedArrayFast::use_keys, &NamedArrayFast::setUseKeys>("use_keys");
    b.property<&NamedArrayFast::length>("length");
    b.property<&NamedArrayFast::xml>("xml");
    b.property<&NamedArrayFast::xml_names>("xml_names");
    // The bound form takes no arguments and ends in destroy(true, false), so fast_destroy decides
    // how the items are destroyed.
    b.method<&NamedArrayFast::destroyDefault>("destroy");
}

Ref<NamedArrayFast> NamedArrayFast::create(const platform::ClassInfo* type, const Ref<platform::Bag>& bag,
                                           const std::string& simpleType) {
    auto c = platform::make<NamedArrayFast>();
    c->construct(type, bag, simpleType);
    return c;
}

void NamedArrayFast::construct(const platform::ClassInfo* type, const Ref<platform::Bag>& bag,
                               const std::string& simpleType) {
    // The defaults go in before the bag is applied, so a bag can override either flag for a single
    // collection.
    update_names_on_change = default_use_keys;
    use_keys_ = default_use_keys;
    if (bag) helpers::Objects::addProps(this, bag.get());
    type_ = type;
    simpleType_ = simpleType;
    // Set after the bag, so a type_name given there does not survive. A class wins over
    // simpleType: no class with "Number" gives "Number", and neither gives "Object".
    type_name = type ? type->name : simpleType.empty() ? std::string("Object") : simpleType;
    // Without this flag both stay null for now: names_array is made by the first call of names(),
    // keys_ by the first updateKeys.
    if (update_names_on_change) {
        names_array = helpers::Pool::array();
        keys_ = platform::make<platform::Bag>();
    }
    // Overwrites whatever the bag put in pool; a bag that wants unpooled records has to set
    // allow_pool_after_contructor to false.
    pool = allow_pool_after_contructor;
}

// Filters rather than converts: with a declared class, a value that is not an object of that class
// or a subclass comes back as null. Without one, everything passes unchanged.
Value NamedArrayFast::castToType(const Value& v) const {
    if (!type_) return v;
    platform::Object* o = v.asObject();
    if (!o || !o->classInfo().isA(*type_)) return Value::null();
    return v;
}

void NamedArrayFast::refreshNames() {
    if (update_names_on_change) names();
}

// Replaces the item in place when the name is found, in which case position plays no part in where
// it goes. Otherwise a position from 0 to length() - 1 inserts there, and any other appends: with
// 3 records, position 1 shifts two records up, while 3 or -1 adds at the end.
int32_t NamedArrayFast::add(const std::string& name, const Value& item, int32_t position, bool duplicate) {
    // Asking for a duplicate, or turning overwrite off, skips the lookup altogether, so such an
    // add does not search the list.
    int32_t found = (!duplicate && overwrite) ? getIndex(name) : -1;
    if (found >= 0) {
        _items[static_cast<size_t>(found)]->item = item;
    } else {
        Ref<NamedArrayItem> rec = pool ? NamedArrayItem::take(name, item) : platform::make<NamedArrayItem>(name, item);
        if (position != -1 && position >= 0 && position < length())
            _items.insert(_items.begin() + position, rec);
        else
            _items.push_back(rec);
    }
    // An insertion moves every later record, so the whole index is rebuilt instead of adding one
    // entry.
    if (use_keys_) updateKeys();
    refreshNames();
    return position != -1 ? position : length() - 1;
}

// An absent name is ignored. Neither names nor positions change here, so the derived data needs no
// rebuild.
void NamedArrayFast::change(const std::string& name, const Value& item) {
    int32_t i = getIndex(name);
    if (i >= 0) _items[static_cast<size_t>(i)]->item = item;
}

int32_t NamedArrayFast::replaceAt(const Value& item, int32_t position) {
    if (position < 0 || position >= length()) return position;
    // Copied, not referenced: removeAt gives the record back to the pool, and take may hand out
    // that same record and rename it.
    std::string name = _items[static_cast<size_t>(position)]->name;
    removeAt(position);
    Ref<NamedArrayItem> rec = pool ? NamedArrayItem::take(name, item) : platform::make<NamedArrayItem>(name, item);
    // If the last record was replaced, position now equals the shortened length, which is end()
    // and still a valid place to insert.
    _items.insert(_items.begin() + position, rec);
    if (use_keys_) updateKeys();
    return position;
}

void NamedArrayFast::merge(const NamedArrayFast& other) {
    // Copying the vector keeps the loop valid when other is this same collection, since add may
    // grow _items while it runs.
    auto records = other._items;
    for (auto& r : records) add(r->name, r->item);
    refreshNames();
}

// Moves a record to just before the one now at `to`. In a, b, c, d, moving 1 to 3 takes out b,
// lowers the target to 2 and gives a, c, b, d; moving 3 to 1 needs no correction and gives a, d,
// b, c. A target outside the shortened list puts the record last, and a bad `from` changes nothing
// and returns 0.
int32_t NamedArrayFast::moveTo(int32_t from, int32_t to) {
    if (from < 0 || from >= length()) return 0;
    std::string name = _items[static_cast<size_t>(from)]->name;
    Value item = removeAt(from);
    int32_t point = from < to ? to - 1 : to;
    Ref<NamedArrayItem> rec = pool ? NamedArrayItem::take(name, item) : platform::make<NamedArrayItem>(name, item);
    if (point < 0 || point >= length()) {
        _items.push_back(rec);
        point = length() - 1;
    } else {
        _items.insert(_items.begin() + point, rec);
    }
    if (use_keys_) updateKeys();
    refreshNames();
    return point;
}

// The index is a shortcut for hits only: a name it lacks is still searched for in _items, so a
// miss costs a full scan. keys_ is tested as well because setUseKeys turns the flag on without
// building the index.
int32_t NamedArrayFast::getIndex(const std::string& name) const {
    if (use_keys_ && keys_ && keys_->has(name)) return platform::toInt32(keys_->get(name));
    for (size_t i = 0; i < _items.size(); ++i)
        if (_items[i]->name == name) return static_cast<int32_t>(i);
    return -1;
}

// Differs from getIndex in keyed mode, where a missing index or entry means -1 at once, with no
// scan.
int32_t NamedArrayFast::getIndexOld(const std::string& name) const {
    if (use_keys_) return keys_ && keys_->has(name) ? platform::toInt32(keys_->get(name)) : -1;
    return getIndex(name);
}

// Null stands both for an absent name and for a stored null; exists tells them apart.
Value NamedArrayFast::get(const std::string& name) const {
    int32_t i = getIndex(name);
    return i >= 0 ? _items[static_cast<size_t>(i)]->item : Value::null();
}

std::string NamedArrayFast::getName(int32_t position) const {
    if (position < 0 || position >= length()) return "";
    return _items[static_cast<size_t>(position)]->name;
}

NamedArrayItem* NamedArrayFast::getAt(int32_t position) const {
    if (position < 0 || position >= length()) return nullptr;
    return _items[static_cast<size_t>(position)].get();
}

Value NamedArrayFast::getItemAt(int32_t position) const {
    if (position < 0 || position >= length()) return Value::null();
    return _items[static_cast<size_t>(position)]->item;
}

// Applies the declared class, unlike getItemAt, so a last item of another class reads as null.
Value NamedArrayFast::getLastItem() const {
    if (_items.empty()) return Value::null();
    return castToType(_items.back()->item);
}

// Refills and returns one shared array. A caller that keeps the result sees it change on the next
// call, or on the next refreshNames when update_names_on_change is set.
Ref<Array> NamedArrayFast::names() {
    if (!names_array) names_array = helpers::Pool::array();
    names_array->clear();
    for (auto& r : _items) names_array->push(r->name);
    return names_array;
}

std::string NamedArrayFast::getNames() const {
    std::string out;
    for (size_t i = 0; i < _items.size(); ++i) {
        if (i) out += ",";
        out += _items[i]->name;
    }
    return out;
}

// Each call fills an array of its own, so a later dump does not rewrite an earlier one as names()
// does.
Ref<Array> NamedArrayFast::item_dump() const {
    Ref<Array> a = helpers::Pool::array();
    for (auto& r : _items) a->push(r->item);
    return a;
}

// Scales the draw by the size and rounds down: 0.7 with 5 records is 3.5, so index 3. An empty
// collection gives -1, which callers must not use as an index.
int32_t NamedArrayFast::getRandomIndex() const {
    if (_items.empty()) return -1;
    return static_cast<int32_t>(std::floor(platform::random01() * static_cast<double>(_items.size())));
}

Value NamedArrayFast::getRandomItemInline() const {
    if (_items.empty()) return Value::null();
    if (use_keys_ && keys_)
        return castToType(get(platform::toText(helpers::Objects::selectRandKeyInline(Value(keys_)))));
    return castToType(get(_items[static_cast<size_t>(getRandomIndex())]->name));
}

Value NamedArrayFast::getRandomItem(bool, const std::string& exclude) const {
    if (_items.empty()) return Value::null();
    if (use_keys_ && keys_)
        return castToType(get(platform::toText(helpers::Objects::selectRandKey(Value(keys_), false, exclude))));
    // Exclusion applies only with two or more records. With one, the redraw below could never find
    // another index and would not end.
    int32_t excluded = -1;
    if (_items.size() >= 2)
        for (size_t i = 0; i < _items.size(); ++i)
            if (_items[i]->name == exclude) {
                excluded = static_cast<int32_t>(i);
                break;
            }
    int32_t i = getRandomIndex();
    while (excluded >= 0 && i == excluded) i = getRandomIndex();
    return castToType(get(_items[static_cast<size_t>(i)]->name));
}

// Takes the record out without destroying its item, which is returned. An out-of-range position
// gives null, and remove relies on that: an absent name arrives here as -1.
Value NamedArrayFast::removeAt(int32_t position) {
    if (position < 0 || position >= length()) return Value::null();
    Ref<NamedArrayItem> rec = _items[static_cast<size_t>(position)];
    _items.erase(_items.begin() + position);
    // Must be read before rec->pool(), which empties the record.
    Value item = rec->item;
    if (use_keys_) updateKeys();
    refreshNames();
    rec->pool();
    return item;
}

void NamedArrayFast::clear() {
    // Going from the end keeps the remaining positions valid and avoids shifting records. The
    // items are dropped, not destroyed.
    for (int32_t i = length() - 1; i >= 0; --i) removeAt(i);
}

void NamedArrayFast::updateKeys() {
    keys_ = helpers::Pool::object();
    // Emptied before filling, so no entry from an earlier use of the bag can pass for a record of
    // this collection.
    keys_->clear();
    for (size_t i = 0; i < _items.size(); ++i) keys_->set(_items[i]->name, static_cast<int32_t>(i));
}

Ref<NamedArrayFast> NamedArrayFast::clone() const {
    auto c = create(type_, nullptr, simpleType_);
    for (auto& r : _items) c->add(r->name, r->item);
    return c;
}

// Each record takes one of three forms: the item's own xml member renamed to type_name, an element
// with a simple value as content, or a dump of the object. The simple form carries no name;
// xml_names lists those.
Ref<platform::XML> NamedArrayFast::xml() const {
    using platform::XML;
    Ref<XML> root = XML::element("NamedArrayFast");
    for (auto& r : _items) {
        const Value& item = r->item;
        platform::Object* o = item.asObject();
        Ref<XML> child;
        if (o && platform::hasMember(*o, "xml")) {
            // An item with an XML form of its own (a nested collection, say).
            child = platform::getMember(*o, "xml").ref<XML>();
            if (child) {
                child->setAttribute("name", r->name);
                child->setName(type_name);
            }
        } else if (item.isSimple()) {
            child = XML::element(type_name);
            helpers::X::setContent(child.get(), item);
        } else if (o) {
            child = helpers::X::instanceToXML(item, type_name);
            if (platform::hasMember(*o, "name")) {
                Value name = platform::getMember(*o, "name");
                if (!name.isNullish()) child->setAttribute("name", platform::toText(name));
            }
        }
        if (!child) {
            // No item (or no XML form): an empty element keeps the record's place and name.
            child = XML::element(type_name);
            child->setAttribute("name", r->name);
        }
        root->append(child);
    }
    return root;
}

Ref<platform::XML> NamedArrayFast::xml_names() const {
    using platform::XML;
    Ref<XML> root = XML::element("NamedArrayFast");
    // Worked out from the declared type again, so assigning the type_name field alters xml but not
    // this dump, while setType alters this one only.
    std::string typeName = type_ ? type_->name : simpleType_.empty() ? std::string("Object") : simpleType_;
    for (auto& r : _items) {
        Ref<XML> child = XML::element(typeName);
        helpers::X::setContent(child.get(), Value(r->name));
        root->append(child);
    }
    return root;
}

void NamedArrayFast::destroy(bool fast, bool override) {
    // Destroying items or listeners may release the last outside reference; this one keeps the
    // collection alive until the end.
    Ref<NamedArrayFast> keep(this);
    // The fast argument counts only together with override; destroy(false) on its own still
    // follows fast_destroy.
    bool flag = override ? fast : fast_destroy;
    for (size_t i = _items.size(); i-- > 0;) {
        // An item's destroy may remove other records. If 5 records shrink to 3 while index 4 is
        // handled, index 3 is skipped and the walk goes on at 2.
        if (i >= _items.size()) continue;
        Ref<NamedArrayItem> rec = _items[i];
        helpers::Listen::callDestroy(rec->item, flag);
        if (pool) rec->pool();
    }
    keys_ = nullptr;
    _items.clear();
    // The array returned by names() goes back to the pool here, so nobody should hold on to it
    // past destroy.
    if (names_array) helpers::Pool::setArray(names_array);
    names_array = nullptr;
    helpers::Listen::destroy(Value(this));
    type_ = nullptr;
}

}  // namespace tool
