/*
 * Works through a list of paths with load_index as the position and at most one request held at a
 * time. next() leads to loadNextItem(), directly or after a wait; the answer comes back to
 * itemLoaded() or loadError(), and both return to next(). The call that finds no path left sends
 * "complete". Subclasses can replace the request step and hand their result to addItem() or
 * loadError().
 */
#include "tool/MultiLoader.h"

#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "helpers/Net.h"
#include "helpers/Objects.h"
#include "platform/core/Log.h"
#include "platform/net/NetNotices.h"

#include <algorithm>
#include <cctype>

namespace tool {

using helpers::Listen;
using platform::Function;
using platform::Ref;
using platform::Value;

// getType() returns the address of one of these lists, and callers compare that address to tell
// the kind. Entries must be lower case and without the dot, because getExtension() delivers them
// so: "PNG" in a list would never match.
MultiLoader::Extensions MultiLoader::IMAGE_EXTENSIONS = {"jpg", "jpeg", "gif", "png"};
MultiLoader::Extensions MultiLoader::MOVIECLIP_EXTENSIONS = {"swf"};
MultiLoader::Extensions MultiLoader::TEXT_EXTENSIONS = {"txt", "js", "php", "asp", "py"};
MultiLoader::Extensions MultiLoader::VIDEO_EXTENSIONS = {"flv", "f4v", "f4p", "mp4"};
MultiLoader::Extensions MultiLoader::SOUND_EXTENSIONS = {"mp3", "f4a", "f4b"};
MultiLoader::Extensions MultiLoader::XML_EXTENSIONS = {"xml"};

PLATFORM_DEFINE_CLASS(MultiLoader, "com.trevalon.tool")

void MultiLoader::bindMembers(platform::ClassBuilder<MultiLoader>& b) {
    b.field<&MultiLoader::prefix_path>("prefix_path");
    b.field<&MultiLoader::auto_load>("auto_load");
    b.field<&MultiLoader::load_index>("load_index");
    b.field<&MultiLoader::frame_between_load>("frame_between_load");
    b.field<&MultiLoader::current_item_progress_ratio>("current_item_progress_ratio");
    b.property<&MultiLoader::load_item_path>("load_item_path");
    b.property<&MultiLoader::item_path>("item_path");
    b.property<&MultiLoader::has_more_items_to_load>("has_more_items_to_load");
    b.property<&MultiLoader::last_request_made>("last_request_made");
    b.property<&MultiLoader::length>("length");
    b.property<&MultiLoader::count>("count");
    b.method<&MultiLoader::load>("load");
    b.method<&MultiLoader::get>("get");
    b.method<&MultiLoader::getAt>("getAt");
}

Ref<MultiLoader> MultiLoader::create(const Paths& paths, const Fn& complete, const std::string& prefix,
                                     const Ref<platform::Bag>& props, bool autoLoad) {
    // The handler and bag of MultiEvent are passed as null; this class keeps its own and applies
    // them in applyArguments(), once the base is set up.
    return MultiEvent::create<MultiLoader>(nullptr, nullptr, paths, complete, prefix, props, autoLoad);
}

MultiLoader::MultiLoader(Paths paths, Fn complete, std::string prefix, Ref<platform::Bag> props, bool autoLoad)
    : prefix_path(std::move(prefix)),
      auto_load(autoLoad),
      item_paths_(paths ? std::move(paths) : platform::make<platform::Array>()),
      items_(NamedArrayFast::create()),
      complete_(std::move(complete)),
      props_(std::move(props)) {}

// afterBase() runs for this form too, but with no bag, no callback and auto_load false it does
// nothing until setUp() brings the arguments.
MultiLoader::MultiLoader() : item_paths_(platform::make<platform::Array>()), items_(NamedArrayFast::create()) {}

void MultiLoader::afterBase() {
    MultiEvent::afterBase();
    applyArguments();
}

void MultiLoader::setUp(const Paths& paths, const Fn& complete, const std::string& prefix,
                        const Ref<platform::Bag>& props, bool autoLoad) {
    prefix_path = prefix;
    item_paths_ = paths ? paths : platform::make<platform::Array>();
    auto_load = autoLoad;
    complete_ = complete;
    props_ = props;
    applyArguments();
}

void MultiLoader::applyArguments() {
    // The bag goes first, so that a prefix_path or auto_load it sets is in force before loading
    // starts.
    if (props_) helpers::Objects::addProps(this, props_.get());
    props_ = nullptr;
    if (complete_) listenFor(COMPLETE, complete_);
    if (auto_load) load();
}

void MultiLoader::load() { init(); }

void MultiLoader::init() { next(); }

// Without the wait, loadNextItem() runs inside the caller, so the next request, or "complete", can
// come before addItem() or loadError() returns.
void MultiLoader::next() {
    if (!frame_between_load) {
        loadNextItem();
        return;
    }
    wait_ = helpers::Animate::wait(Function::bind(this, &MultiLoader::loadNextItem), 0.1, wait_);
}

void MultiLoader::loadNextItem() {
    // The index starts at -1, so the first call gives 0. With two paths the third call reaches 2,
    // equal to count(), and ends the series; an empty list ends on the first call.
    ++load_index;
    if (load_index >= count()) {
        allItemsLoaded();
        return;
    }
    const std::string path = load_item_path();
    // Sounds have their own request, every other listed kind goes through a Loader, and an
    // extension in no list is fetched as binary data.
    const Extensions* kind = getType(path);
    Fn done = Function::bind(this, &MultiLoader::itemLoaded);
    Fn error = Function::bind(this, &MultiLoader::loadError);
    Fn progress = Function::bind(this, &MultiLoader::loadProgress);
    current_item_progress_ratio = 0;
    // A refused address is a failed item too, so the series never stalls on one.
    if (kind == &SOUND_EXTENSIONS) {
        sound_ = helpers::Net::loadSound(path, done, error, progress);
    } else if (kind) {
        loader_ = helpers::Net::loadFromURL(path, done, error, progress);
        Listen::listen(loader_->contentLoaderInfo().get(), "securityError", error);
    } else {
        request_ = helpers::Net::loadBinary(path, done, error, progress, error);
    }
}

void MultiLoader::loadProgress(platform::Notice* notice) {
    // When the total is unknown or zero the ratio keeps its last value, which avoids a division by
    // zero; the progress event is sent all the same.
    if (auto* p = dynamic_cast<platform::ProgressNotice*>(notice); p && p->bytesTotal > 0)
        current_item_progress_ratio = p->bytesLoaded / p->bytesTotal;
    sendEvent(EVENT_PROGRESS);
}

void MultiLoader::loadError(platform::Notice* notice) {
    Ref<MultiLoader> keep(this);
    platform::trace("MultiLoader - error loading: " + load_item_path());
    // A failed path adds nothing to items_, so this index is its only lasting record.
    error_indexes.push_back(load_index);
    // Sent before next(), so listeners can still read load_index and load_item_path() of the
    // failed item.
    sendEvent(ERROR);
    if (notice && notice->target()) Listen::removeAll(notice->target());
    cancelRequest();
    next();
}

void MultiLoader::itemLoaded(platform::Notice* notice) {
    platform::trace("MULTILOADER - item loaded: " + load_item_path());
    platform::Notifier* from = notice ? notice->target() : nullptr;
    if (from) Listen::removeAll(from);
    // The kind is worked out again from the path, as it decides which of the three request members
    // holds the result.
    const Extensions* kind = load_item_type();
    Value item;
    if (kind == &SOUND_EXTENSIONS) {
        item = Value(sound_);
    } else if (kind) {
        item = loader_ ? Value(loader_->contentLoaderInfo()->content()) : Value::null();
    } else if (request_) {
        item = request_->data;
    }
    if (request_) request_->close();
    // The references are dropped before addItem(), because that may start the next request, which
    // fills them anew.
    loader_ = nullptr;
    sound_ = nullptr;
    request_ = nullptr;
    addItem(item);
}

// An empty key stands for the full path, which is what get() expects. Passing goOn as false stores
// the item but leaves the call to next() to the caller.
void MultiLoader::addItem(const Value& item, const std::string& key, bool goOn) {
    if (!items_) return;
    items_->add(key.empty() ? load_item_path() : key, item);
    sendEvent(EVENT_ITEM_LOADED);
    if (goOn) next();
}

void MultiLoader::allItemsLoaded() {
    platform::trace("MULTI LOADER - ALL LOADED");
    sendEvent(COMPLETE);
}

Value MultiLoader::get(const std::string& fullPath) const { return items_ ? items_->get(fullPath) : Value::null(); }

Value MultiLoader::getAt(int32_t index) const { return items_ ? items_->getItemAt(index) : Value::null(); }

std::string MultiLoader::getExtension(const std::string& path) {
    // Without a dot the whole path counts as the extension, so a file named just "xml" is of the
    // XML kind. "a.b.PNG" gives "png".
    auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? path : path.substr(dot + 1);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can hold for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

const MultiLoader::Extensions* MultiLoader::getType(const std::string& path) {
    const std::string ext = getExtension(path);
    // The order decides when an extension is in two lists: the first list wins.
    for (const Extensions* list : {&IMAGE_EXTENSIONS, &MOVIECLIP_EXTENSIONS, &TEXT_EXTENSIONS, &VIDEO_EXTENSIONS,
                                   &SOUND_EXTENSIONS, &XML_EXTENSIONS})
        if (std::find(list->begin(), list->end(), ext) != list->end()) return list;
    return nullptr;
}

std::string MultiLoader::item_path() const {
    // Before the first request and after the last item there is no current path, so
    // load_item_path() is then the bare prefix.
    if (!item_paths_ || load_index < 0 || load_index >= count()) return "";
    return platform::toText(item_paths_->at(static_cast<size_t>(load_index)));
}

MultiLoader::Extensions MultiLoader::valid_extensions() {
    // Collected on each call, since the lists can be replaced while the program runs.
    Extensions all;
    for (const Extensions* list : {&IMAGE_EXTENSIONS, &MOVIECLIP_EXTENSIONS, &TEXT_EXTENSIONS, &VIDEO_EXTENSIONS,
                                   &SOUND_EXTENSIONS, &XML_EXTENSIONS})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

// Listeners come off the loader and the sound before they are closed, so closing cannot report
// back to this object.
void MultiLoader::cancelRequest() {
    if (loader_) {
        Listen::removeAll(loader_->contentLoaderInfo().get());
        loader_->close();
    }
    if (sound_) {
        Listen::removeAll(sound_.get());
        sound_->close();
    }
    if (request_) request_->close();
    loader_ = nullptr;
    sound_ = nullptr;
    request_ = nullptr;
}

void MultiLoader::destroy() {
    Ref<MultiLoader> keep(this);
    // The pending wait would otherwise call loadNextItem() after the teardown.
    if (wait_) {
        helpers::Animate::killWait(wait_.get());
        wait_ = nullptr;
    }
    cancelRequest();
    if (items_) items_->destroy();
    // The null is what addItem(), get(), getAt() and length() test, so they do nothing or answer
    // null or 0 from here on.
    items_ = nullptr;
    if (item_paths_) item_paths_->clear();
    item_paths_ = platform::make<platform::Array>();
    complete_ = nullptr;
    MultiEvent::destroy();
}

}  // namespace tool
