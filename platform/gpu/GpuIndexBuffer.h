#pragma once
// A buffer of 16-bit vertex indices on a GPU context, three to a triangle.

#include "platform/gpu/GpuResource.h"

#include <cstdint>
#include <vector>

namespace platform {

class GpuContext;

class GpuIndexBuffer : public GpuResource {
    PLATFORM_CLASS(GpuIndexBuffer, GpuResource)
public:
    int numIndices() const { return numIndices_; }
    void uploadFromVector(const std::vector<uint16_t>& data, int startOffset, int count);

protected:
    GpuIndexBuffer(GpuContext* owner, int numIndices);

private:
    int numIndices_;
    std::vector<uint8_t> shadow_;  // what was uploaded, once all of it was
    bool shadowWhole_ = false;
    friend class GpuContext;
};

}  // namespace platform
