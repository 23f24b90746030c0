/*
 * Keeps the life of a driver object: its name, the context generation it belongs to, and a stamp
 * for its contents. Subclasses ask usable before driver work and call aboutToChange before
 * altering contents.
 */
#include "platform/gpu/GpuResource.h"

#include "platform/gpu/GlHost.h"
#include "platform/gpu/GpuGl.h"

namespace platform {

using namespace gpugl;

PLATFORM_DEFINE_CLASS(GpuResource, "platform.gpu")

void GpuResource::bindMembers(ClassBuilder<GpuResource>& b) { b.method<&GpuResource::dispose>("dispose"); }

namespace {
// Shared by all resources and incremented before use, so the first stamp is 1 and 0 can mark an
// empty slot in a recorded op.
uint64_t lastStamp = 0;
}  // namespace

GpuResource::GpuResource(GpuContext* owner, Kind kind)
    : owner_(owner), generation_(owner ? owner->generation_ : 0), stamp_(++lastStamp), kind_(kind) {}

GpuResource::~GpuResource() { freeName(); }

void GpuResource::aboutToChange() {
    // Held-back draws must run while the old contents are still there, hence before the new stamp.
    if (GpuContext* c = owner_.get()) c->settleDeferred();
    stamp_ = ++lastStamp;
}

bool GpuResource::alive() const {
    GpuContext* c = owner_.get();
    return !disposed_ && c && c->alive() && generation_ == glhost::generation();
}

bool GpuResource::usable(const char* what) const {
    if (alive()) return true;
    gpuLog(std::string(what) + " on a disposed object or a lost context");
    return false;
}

// Clears name_ in every case, so a second call, as from the destructor after dispose, deletes
// nothing.
void GpuResource::freeName() {
    // Names of a lost context went with it.
    if (name_ && glhost::exists() && generation_ == glhost::generation()) {
        aboutToChange();
        GLuint n = name_;
        switch (kind_) {
            case Kind::Buffer:
                glDeleteBuffers(1, &n);
                break;
            case Kind::Texture:
                glDeleteTextures(1, &n);
                break;
            case Kind::Program:
                glDeleteProgram(n);
                break;
        }
    }
    name_ = 0;
}

void GpuResource::dispose() {
    freeName();
    disposed_ = true;
}

}  // namespace platform
