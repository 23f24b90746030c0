#pragma once
// A buffer of vertices on a GPU context: numVertices of data32PerVertex
// 32-bit values each, read by the shaders' attributes va0 .. va7.

#include "platform/gpu/GpuResource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class GpuContext;

class GpuVertexBuffer : public GpuResource {
    PLATFORM_CLASS(GpuVertexBuffer, GpuResource)
public:
    int numVertices() const { return numVertices_; }
    int data32PerVertex() const { return data32PerVertex_; }
    // Vertices [startVertex, startVertex + numVertices) from `data`, which
    // holds numVertices * data32PerVertex floats.
    void uploadFromVector(const std::vector<float>& data, int startVertex, int numVertices);
    // The same from little-endian bytes, starting at byteOffset of `bytes`.
    void uploadFromBytes(const std::vector<uint8_t>& bytes, size_t byteOffset, int startVertex, int numVertices);
    // The same from `size` little-endian bytes at `bytes`.
    void uploadFromBytes(const uint8_t* bytes, size_t size, int startVertex, int numVertices) {
        upload(bytes, size, startVertex, numVertices);
    }

protected:
    GpuVertexBuffer(GpuContext* owner, int numVertices, int data32PerVertex);

private:
    void upload(const void* data, size_t available, int startVertex, int numVertices);
    int numVertices_;
    int data32PerVertex_;
    std::vector<uint8_t> shadow_;  // what was uploaded, once all of it was
    bool shadowWhole_ = false;
    friend class GpuContext;
};

}  // namespace platform
