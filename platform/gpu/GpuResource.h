#pragma once
// What is made on a GPU context: buffers, textures and programs. Each is dead
// once its context is disposed or lost. GL types stay in the .cpp files.

#include "platform/core/ClassInfo.h"

#include <cstdint>

namespace platform {

class GpuContext;

// Everything made on a context; dead once the context is disposed or lost.
class GpuResource : public Object {
    PLATFORM_CLASS(GpuResource, Object)
public:
    using Factory = GpuContext;  // resources are made on a context
    ~GpuResource() override;
    virtual void dispose();
    // False once disposed or once its context is gone.
    bool alive() const;
    // Unique to this object and what it holds: a new one at every change.
    uint64_t stamp() const { return stamp_; }

protected:
    enum class Kind : uint8_t { Buffer, Texture, Program };
    GpuResource(GpuContext* owner, Kind kind);
    bool usable(const char* what) const;  // alive, else logs one line
    void freeName();
    // Called before what the driver holds of it changes: draws its context
    // holds back are made first, and its stamp changes.
    void aboutToChange();
    Weak<GpuContext> owner_;
    uint64_t generation_ = 0;
    // Unique to this object and what it holds: a new one at every change.
    uint64_t stamp_;
    uint32_t name_ = 0;  // the driver's object name
    Kind kind_;
    bool disposed_ = false;
    friend class GpuContext;
};

}  // namespace platform
