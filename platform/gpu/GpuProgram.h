#pragma once
// A shader program on a GPU context. Shader text is GLSL ES, written against
// these names:
//   attributes  va0 .. va7           (setVertexBufferAt index)
//   constants   uniform vec4 vc[N];  (vertex constant registers, N <= 128)
//               uniform vec4 fc[N];  (fragment constant registers, N <= 28)
//   samplers    uniform sampler2D fs0 .. fs7;  (setTextureAt index)

#include "platform/gpu/GpuResource.h"

#include <cstdint>
#include <string>

namespace platform {

class GpuContext;

class GpuProgram : public GpuResource {
    PLATFORM_CLASS(GpuProgram, GpuResource)
public:
    // Compiles and links; false (with the driver's message in error()) when
    // the text does not build or does not fit the context's profile.
    bool upload(const std::string& vertexText, const std::string& fragmentText);
    const std::string& error() const { return error_; }
    void dispose() override;

protected:
    explicit GpuProgram(GpuContext* owner) : GpuResource(owner, Kind::Program) {}

private:
    std::string error_;
    int vcLocation_ = -1, vcCount_ = 0;
    int fcLocation_ = -1, fcCount_ = 0;
    bool linked_ = false;
    uint64_t uploadedConstants_ = 0;  // the context's constant serial last sent
    friend class GpuContext;
};

}  // namespace platform
