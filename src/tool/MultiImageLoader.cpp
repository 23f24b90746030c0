/*
 * Loads numbered pictures one at a time, with the length of images_ as the only position counter.
 * loadNextItem() makes a request, loaded() or failed() ends it, and store() appends the result and
 * asks for the next. Since a placeholder is appended too, numbering moves on after a failure that
 * is tolerated.
 */
#include "tool/MultiImageLoader.h"

#include "helpers/Bitmaps.h"
#include "helpers/Listen.h"
#include "helpers/Net.h"
#include "helpers/Objects.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"

namespace tool {

using helpers::Listen;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(MultiImageLoader, "com.trevalon.tool")

void MultiImageLoader::bindMembers(platform::ClassBuilder<MultiImageLoader>& b) {
    b.field<&MultiImageLoader::auto_load>("auto_load");
    b.field<&MultiImageLoader::default_width>("default_width");
    b.field<&MultiImageLoader::default_height>("default_height");
    b.field<&MultiImageLoader::zero_based>("zero_based");
    b.field<&MultiImageLoader::append_index>("append_index");
    b.field<&MultiImageLoader::store_bitmapdata>("store_bitmapdata");
    b.field<&MultiImageLoader::continue_on_error>("continue_on_error");
    b.field<&MultiImageLoader::fail_listener>("fail_listener");
    b.field<&MultiImageLoader::timeout_length>("timeout_length");
    b.property<&MultiImageLoader::load_image_path>("load_image_path");
    b.property<&MultiImageLoader::load_index>("load_index");
    b.property<&MultiImageLoader::item_number>("item_number");
    b.property<&MultiImageLoader::has_more_items_to_load>("has_more_items_to_load");
    b.property<&MultiImageLoader::length>("length");
    b.method<&MultiImageLoader::load>("load");
}

Ref<MultiImageLoader> MultiImageLoader::create(const std::string& prefix, double count, const std::string& extension,
                                               const Fn& complete, const Fn& fail, bool autoLoad,
                                               const Ref<platform::Bag>& props) {
    return MultiEvent::create<MultiImageLoader>(nullptr, nullptr, prefix, count, extension, complete, fail, autoLoad,
                                                props);
}

MultiImageLoader::MultiImageLoader(std::string prefix, double count, std::string extension, Fn complete, Fn fail,
                                   bool autoLoad, Ref<platform::Bag> props)
    : auto_load(autoLoad),
      fail_listener(std::move(fail)),
      prefix_(std::move(prefix)),
      count_(count),
      extension_(std::move(extension)),
      complete_(std::move(complete)),
      props_(std::move(props)),
      images_(platform::make<platform::Array>()) {}

// The bag is applied after the fail listener has switched continue_on_error off, so its value
// wins, and before auto_load is read, so it can start the loading as well.
void MultiImageLoader::afterBase() {
    MultiEvent::afterBase();
    if (fail_listener) {
        continue_on_error = false;
        listenFor(FAIL, fail_listener);
    }
    if (props_) helpers::Objects::addProps(this, props_.get());
    props_ = nullptr;
    if (complete_) listenFor(COMPLETE, complete_);
    if (auto_load) load();
}

void MultiImageLoader::load() { loadNextItem(); }

// With prefix "pic", extension "png" and two pictures stored, the third path is "pic3.png", or
// "pic2.png" when zero_based is set. Without append_index every request has the same path.
std::string MultiImageLoader::load_image_path() const {
    return prefix_ + (append_index ? std::to_string(item_number()) : "") + "." + extension_;
}

void MultiImageLoader::loadNextItem() {
    if (!images_) return;
    // A count of 0 sends "complete" on the first load(). The count is a double compared with a
    // whole index, so 2.5 gives three pictures: 0, 1 and 2 are below it.
    if (!has_more_items_to_load()) {
        sendEvent(COMPLETE);
        return;
    }
    loader_ = helpers::Net::loadFromURL(load_image_path(), Function::bind(this, &MultiImageLoader::loaded),
                                        Function::bind(this, &MultiImageLoader::failed), nullptr, true, timeout_length);
    // A refused address is a failed picture too, so the series never stalls on one.
    Listen::listen(loader_->contentLoaderInfo().get(), "securityError",
                   Function::bind(this, &MultiImageLoader::failed));
}

void MultiImageLoader::closeLoader() {
    // Taken out of loader_ before closing, so a call that comes back here during close() finds
    // nothing left to close.
    Ref<platform::Loader> loader = std::move(loader_);
    if (!loader) return;
    loader->close();
    Listen::removeAll(loader->contentLoaderInfo().get());
}

void MultiImageLoader::loaded(platform::Notice*) {
    // closeLoader() empties loader_, so this reference keeps the loader for reading its content
    // afterwards.
    Ref<platform::Loader> loader = loader_;
    closeLoader();
    auto* bitmap = loader ? dynamic_cast<platform::Bitmap*>(loader->content()) : nullptr;
    // Content that is not a Bitmap is stored as null, which still fills its place and lets the
    // series advance.
    store(bitmap ? Value(bitmap) : Value::null());
}

void MultiImageLoader::failed(platform::Notice*) {
    closeLoader();
    // Nothing is appended here, so the pictures already loaded stay and a later load() asks for
    // the same number again.
    if (!continue_on_error) {
        sendEvent(FAIL);
        return;
    }
    // Built before store(), which would move the number on. A failed third picture of prefix "pic"
    // is titled "3: pic3.png".
    const std::string title = std::to_string(item_number()) + ": " + load_image_path();
    store(Value(helpers::Bitmaps::dummy(default_width, default_height, title, false)));
}

void MultiImageLoader::store(const Value& image) {
    if (!images_) return;
    auto* bitmap = dynamic_cast<platform::Bitmap*>(image.asObject());
    if (store_bitmapdata && bitmap)
        images_->push(Value(bitmap->bitmapData()));
    else
        images_->push(image);
    loadNextItem();
}

void MultiImageLoader::destroy() {
    Ref<MultiImageLoader> keep(this);
    closeLoader();
    // The list is shared with whoever got it from images(), so they see it emptied too. The null
    // that follows makes loadNextItem() and store() return at once.
    if (images_) images_->clear();
    images_ = nullptr;
    fail_listener = nullptr;
    complete_ = nullptr;
    MultiEvent::destroy();
}

}  // namespace tool
