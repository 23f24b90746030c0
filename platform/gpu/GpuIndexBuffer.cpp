/*
 * Checks a range of 16-bit indices and copies it into the driver's buffer, unless sameAsHeld
 * reports nothing new.
 */
#include "platform/gpu/GpuIndexBuffer.h"

#include "platform/gpu/BufferShadow.h"
#include "platform/gpu/GpuGl.h"

namespace platform {

using namespace gpugl;

PLATFORM_DEFINE_CLASS_NO_MEMBERS(GpuIndexBuffer, "platform.gpu")

GpuIndexBuffer::GpuIndexBuffer(GpuContext* owner, int numIndices)
    : GpuResource(owner, Kind::Buffer), numIndices_(numIndices) {}

void GpuIndexBuffer::uploadFromVector(const std::vector<uint16_t>& data, int startOffset, int count) {
    if (!usable("index upload")) return;
    // startOffset counts indices in this buffer, not in data, which is read from its first
    // element.
    if (startOffset < 0 || count < 0 || startOffset + count > numIndices_ || data.size() < static_cast<size_t>(count)) {
        gpuLog("index upload out of range: start " + std::to_string(startOffset) + ", count " + std::to_string(count) +
               " of " + std::to_string(numIndices_));
        return;
    }
    if (count == 0) return;
    // Leaving before aboutToChange keeps the stamp, so draws held back stay so and the frame can
    // still match.
    if (sameAsHeld(shadow_, shadowWhole_, static_cast<size_t>(numIndices_) * 2, static_cast<size_t>(startOffset) * 2,
                   data.data(), static_cast<size_t>(count) * 2))
        return;
    aboutToChange();
    // An index takes two bytes: startOffset 6 with count 3 writes bytes 12 to 17.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name_);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(startOffset) * 2, static_cast<GLsizeiptr>(count) * 2,
                    data.data());
}

}  // namespace platform
