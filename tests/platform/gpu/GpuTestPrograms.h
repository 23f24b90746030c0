#pragma once
// Programs the GPU tests share.

namespace gputest {

// Positions from the first attribute, texture coordinates from the second.
inline const char* const kVertex = R"(
attribute vec2 va0;
attribute vec2 va1;
varying vec2 uv;
void main() { uv = va1; gl_Position = vec4(va0, 0.0, 1.0); }
)";

// The texture on sampler 0 at those coordinates, opaque.
inline const char* const kOpaqueTextured = R"(
precision mediump float;
varying vec2 uv;
uniform sampler2D fs0;
void main() { gl_FragColor = vec4(texture2D(fs0, uv).rgb, 1.0); }
)";

}  // namespace gputest
