/*
 * Parses the app descriptor once and serves its parts from one cached record. Each accessor goes
 * through descriptor(), which fills the cache on first use; reset() empties it.
 */
#include "globals/C.h"

#include "platform/runtime/Runtime.h"

#include <optional>

namespace globals {

namespace {

struct Descriptor {
    platform::Ref<platform::XML> document;
    std::string ns;
    std::string id;
    std::string version;
};

std::optional<Descriptor>& cached() {
    static std::optional<Descriptor> d;
    return d;
}

const Descriptor& descriptor() {
    std::optional<Descriptor>& d = cached();
    if (!d) {
        // The record exists before the parse, so a failed parse is cached too, with empty strings,
        // and isn't retried until reset().
        d.emplace();
        d->document = platform::XML::parse(platform::Runtime::instance().applicationDescriptor());
        if (d->document) {
            d->ns = d->document->namespaceURI();
            // Elements of another namespace that happen to share the names are not the descriptor's.
            if (auto id = d->document->child("id", d->ns)) d->id = id->toText();
            if (auto version = d->document->child("versionNumber", d->ns)) d->version = version->toText();
        }
    }
    return *d;
}

}  // namespace

platform::XML* C::DESCRIPTOR() { return descriptor().document.get(); }
const std::string& C::ns() { return descriptor().ns; }
const std::string& C::APP_ID() { return descriptor().id; }
const std::string& C::VERSION() { return descriptor().version; }

// References and the pointer handed out earlier die with the record.
void C::reset() { cached().reset(); }

}  // namespace globals
