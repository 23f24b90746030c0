/*
 * Writes vertex data into a range of a GL buffer that already has its storage. The vector
 * overloads reduce their input to a pointer and a count of readable bytes, and upload does the
 * checks and the driver call for them.
 */
#include "platform/gpu/GpuVertexBuffer.h"

#include "platform/gpu/BufferShadow.h"
#include "platform/gpu/GpuGl.h"

namespace platform {

using namespace gpugl;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuVertexBuffer, "platform.gpu")

GpuVertexBuffer::GpuVertexBuffer(GpuContext* owner, int numVertices, int data32PerVertex)
    : GpuResource(owner, Kind::Buffer), numVertices_(numVertices), data32PerVertex_(data32PerVertex) {}

void GpuVertexBuffer::upload(const void* data, size_t available, int startVertex, int numVertices) {
    if (!usable("vertex upload")) return;
    size_t stride = static_cast<size_t>(data32PerVertex_) * 4;
    // With 4 vertices of 5 values the stride is 20 bytes: start 1, count 3 needs 60 bytes and
    // fits, while start 2, count 3 ends at 5 and is refused whole, not clipped.
    if (startVertex < 0 || numVertices < 0 || startVertex + numVertices > numVertices_ ||
        available < stride * numVertices) {
        gpuLog("vertex upload out of range: start " + std::to_string(startVertex) + ", count " +
               std::to_string(numVertices) + " of " + std::to_string(numVertices_));
        return;
    }
    if (numVertices == 0) return;
    const size_t bytes = stride * static_cast<size_t>(numVertices);
    // A match ends here, before aboutToChange and any GL call.
    if (sameAsHeld(shadow_, shadowWhole_, stride * static_cast<size_t>(numVertices_), stride * startVertex, data,
                   bytes))
        return;
    aboutToChange();
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(stride * startVertex), static_cast<GLsizeiptr>(bytes), data);
}

void GpuVertexBuffer::uploadFromVector(const std::vector<float>& data, int startVertex, int numVertices) {
    upload(data.data(), data.size() * 4, startVertex, numVertices);
}

void GpuVertexBuffer::uploadFromBytes(const std::vector<uint8_t>& bytes, size_t byteOffset, int startVertex,
                                      int numVertices) {
    // Tested before the subtraction below, which is unsigned and would wrap to a huge size. An
    // offset equal to the size passes with 0 bytes left.
    if (byteOffset > bytes.size()) {
        gpuLog("vertex upload: byte offset past the end");
        return;
    }
    upload(bytes.data() + byteOffset, bytes.size() - byteOffset, startVertex, numVertices);
}

}  // namespace platform
