/*
 * Owns the single GPU context and the state around it: shader, vertex and index buffers, view
 * matrix and frame capture. getContext() asks the slot for a context, contextReturned() sets it up
 * through initContext(), and listeners on instance() then hear that it is available. Quads are
 * written to one shared vertex memory, which drawBatch() uploads and draws. Between beginFrame()
 * and endFrame() quads are collected instead, so that a frame equal to the last one can be
 * skipped. kill(), destroy() and reset() undo progressively different parts of this, and the state
 * is static, so they act for the whole program.
 */
#include "game/display/GPU.h"

#include "application/global/E.h"
#include "helpers/Colours.h"
#include "helpers/Listen.h"
#include "platform/core/Convert.h"
#include "platform/core/FastMemory.h"
#include "platform/core/Log.h"
#include "platform/gpu/GpuErrorNotice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game::display {

using application::global::E;
using platform::make;
using platform::Ref;

PLATFORM_DEFINE_CLASS(GPU, "com.trevalon.game.display", )

namespace {

constexpr GPU::Matrix kIdentity = GPU::State::identity;
// A quad is 4 vertices of 6 floats, 96 bytes, so this holds 1,000 quads.
constexpr uint32_t kVertexBytes = GPU::_max_object_count * GPU::QUAD_BYTES;  // 96,000

struct FirstUse {
    bool done = false;
    double width = 0, height = 0;
    bool is_device = false;
    Ref<platform::Rectangle> stage_rect;
    Ref<GPU> instance;
};
FirstUse& firstUseState() {
    static FirstUse state;
    return state;
}

// The per-frame ticker "GPU_cycle" and the slot's two connections, which are
// made once and stay for the life of the program.
Ref<platform::Sprite>& ticker() {
    static Ref<platform::Sprite> cycle;
    return cycle;
}
// One Function kept for the life of the program, because removeEventListener has to be given the
// same one that was added. The ticks do nothing while there is no context.
const Ref<platform::Function>& onTick() {
    static const Ref<platform::Function> fn = platform::Function::of([](platform::Notice*) {
        if (GPU::auto_refresh && GPU::context) GPU::refresh();
    });
    return fn;
}
const Ref<platform::Function>& onContextCreated() {
    static const Ref<platform::Function> fn = platform::Function::of([](platform::Notice*) { GPU::contextReturned(); });
    return fn;
}
const Ref<platform::Function>& onCreationError() {
    static const Ref<platform::Function> fn =
        platform::Function::of([](platform::Notice* n) { GPU::creationError(n); });
    return fn;
}

// Scales a channel of 0 to 255 to the 0 to 1 range that clearing takes; 255 gives 1, and a larger
// value is capped there.
double channel(const char* name) {
    return std::min(1.0, helpers::Colours::seperateHexChannel(GPU::clear_colour, name) / 255.0);
}

Ref<platform::ByteArray> newVertexMemory() {
    auto bytes = make<platform::ByteArray>();
    bytes->setEndian(platform::ByteArray::kLittleEndian);
    bytes->setLength(kVertexBytes);
    return bytes;
}

}  // namespace

const std::vector<std::string>& GPU::PROFILES() {
    static const std::vector<std::string> profiles = {"baseline", "baselineExtended", "standard", "standardExtended"};
    return profiles;
}

GPU::State GPU::state_;

// Reads the stage size and device kind once, on the first call that needs them. They then stay
// fixed until reset(), even if the values in E change.
void GPU::firstUse() {
    FirstUse& f = firstUseState();
    if (f.done) return;
    // Set before the values are read, so a call that comes back here while they are being read
    // returns at once.
    f.done = true;
    f.width = E::width();
    f.height = E::height();
    f.is_device = E::is_device();
    f.stage_rect = platform::Rectangle::of(0, 0, f.width, f.height);
    f.instance = make<GPU>();
    // The quad writers may store before any context exists; the memory has
    // its full size from the start, so no store can land outside it.
    if (!_vertexes_bytes) _vertexes_bytes = newVertexMemory();
    platform::FastMemory::select(_vertexes_bytes);
}

double GPU::WIDTH() {
    firstUse();
    return firstUseState().width;
}
double GPU::HEIGHT() {
    firstUse();
    return firstUseState().height;
}
bool GPU::IS_DEVICE() {
    firstUse();
    return firstUseState().is_device;
}
Ref<platform::Rectangle> GPU::stage_rect() {
    firstUse();
    return firstUseState().stage_rect;
}
const Ref<GPU>& GPU::instance() {
    firstUse();
    return firstUseState().instance;
}

// The context ------------------------------------------------------------

void GPU::getContext(platform::Stage* thisStage) {
    firstUse();
    // Without a stage of its own the caller gets the application's.
    stage = platform::Weak<platform::Stage>(thisStage ? thisStage : E::stage.get());
    if (!ticker()) {
        ticker() = make<platform::Sprite>();
        ticker()->setName("GPU_cycle");
        ticker()->addEventListener("enterFrame", onTick());
    }
    // A live context is not asked for again; its arrival is just announced once more, so that a
    // late listener hears of it.
    if (context && context->alive()) {
        dispatchContext();
        return;
    }
    stage_3d = &platform::GpuSlot::first();
    // The same Function each time, so a second request adds no second delivery.
    stage_3d->addEventListener("contextCreated", onContextCreated());
    stage_3d->addEventListener("error", onCreationError());
    stage_3d->requestContext(PROFILES());
}

void GPU::contextReturned() {
    platform::logLine("context returned");
    platform::GpuContext* granted = stage_3d ? stage_3d->context() : nullptr;
    // Must be read before context is overwritten, since the old value is what tells a replacement
    // from a first context.
    bool again = context != nullptr;
    context = Ref<platform::GpuContext>(granted);
    if (!context) {
        platform::logLine("context is null");
        feedback("3D CONTEXT IS NULL");
        return;
    }
    std::string profile = context->profile();
    // Higher profiles get 3 and the rest 1; initContext() turns these into shader text version 2
    // or 1.
    SHADER_VERSION = profile == "standard" || profile == "standardExtended" ? 3 : 1;
    platform::logLine(context->driverInfo());
    feedback("driver info - " + context->driverInfo());
    if (again) {
        // A context after a loss: everything made on the old one is dead, so
        // the buffers are made again on the next draw and the first batch
        // binds its sheet afresh. The texture managers upload their sheets
        // again on "context_available".
        destroyBuffers();
        destroyShaders();
        _last_texture_index = -1;
        _last_manager_index = -1;
    }
    // Setup comes before the announcement, so listeners find the back buffer, constants and
    // program in place.
    initContext(use_depth, use_alpha);
    dispatchContext();
}

void GPU::creationError(platform::Notice* notice) {
    auto* error = dynamic_cast<platform::GpuErrorNotice*>(notice);
    std::string text = error ? std::to_string(error->errorID) + ": " + error->text : "unknown error";
    // Without a context nothing can be drawn; say so once, where it can be
    // seen: to the user as well as in the trace.
    platform::logLine("GPU - no context could be had: " + text);
    platform::tellUser("no graphics: no GPU context could be had (" + text + ")");
    feedback(text);
}

void GPU::feedback(const std::string& message, bool clear) {
    if (feedback_hook) feedback_hook(message, clear);
}

// Sets the vertex layout and, with a context, the back buffer and depth test. Only the depth
// choice has an effect; alpha and tiling end up on whatever is passed. Without a context the
// settings are just stored, and initContext() applies them later.
void GPU::setDepthAndAlpha(bool depth, bool alpha, bool tiling) {
    (void)alpha, (void)tiling;
    use_depth = depth;
    use_alpha = true;
    use_tiling = true;
    _items_per_vertice = 6;
    _attribute_lengths = {3, 3, 4};
    _vertex_data.assign(static_cast<size_t>(_max_object_count) * 6 * 4, 0.0f);
    // The length counts vertices, not floats: 24,000 floats at 6 each make 4,000.
    _vertex_upload_length = static_cast<int>(_vertex_data.size()) / 6;
    if (!context) return;
    context->configureBackBuffer(static_cast<int>(WIDTH()), static_cast<int>(HEIGHT()), 0, use_depth);
    state_._damage.invalidate();  // new back buffers hold nothing
    // With depth on, an equal depth still passes, so of two quads at one depth the later one
    // shows. With it off, drawing order alone decides.
    if (use_depth)
        context->setDepthTest(true, "lessEqual");
    else
        context->setDepthTest(false, "always");
}

void GPU::initContext(bool depth, bool alpha) {
    firstUse();
    setDepthAndAlpha(depth, alpha);
    // The memory is replaced only when its size is wrong, so what the quad writers have stored is
    // normally kept.
    if (!_vertexes_bytes || _vertexes_bytes->length() != _vertex_data.size() * 4) _vertexes_bytes = newVertexMemory();
    platform::FastMemory::select(_vertexes_bytes);
    if (!context) return;
    context->setBlendFactors("sourceAlpha", "oneMinusSourceAlpha");
    context->enableErrorChecking = false;
    // A new context knows none of the old constants, so the stored matrix is sent again; if none
    // was set, this stores the identity.
    updateViewMatrix(view_matrix);
    int version = SHADER_VERSION >= 2 ? 2 : 1;
    destroyShaders();
    shader_program = context->createProgram();
    if (!shader_program->upload(vertexProgram(version), fragmentProgram(use_depth, version)))
        platform::logLine("GPU - the shader program did not build: " + shader_program->error());
    context->setProgramConstantsFromVector(platform::GpuProgramType::Fragment, 0, {0.001f, 1, 0, 100});
    context->setProgram(shader_program.get());
}

// The matrix is stored even without a context, for initContext() to send once there is one. An
// empty argument means the identity.
void GPU::updateViewMatrix(const std::optional<Matrix>& matrix) {
    view_matrix = matrix ? *matrix : kIdentity;
    if (context) context->setProgramConstantsFromMatrix(platform::GpuProgramType::Vertex, 0, *view_matrix, true);
}

void GPU::dispatchContext() { instance()->dispatch(CONTEXT_AVAILABLE); }

std::string GPU::profle() {
    platform::GpuContext* c = stage_3d ? stage_3d->context() : nullptr;
    return c ? c->profile() : "";
}

std::string GPU::getBufferTypeFromLength(int length) {
    switch (length) {
        case 2:
            return "float2";
        case 3:
            return "float3";
        case 4:
            return "float4";
        default:
            return "";
    }
}

double GPU::getRenderScale(const std::string&) { return 1; }

// Sets the scale, the whole-number offsets and the view matrix for a zoom mode. Modes that do not
// scale put back 1 and the identity; a mode not listed does that too but leaves the offsets as
// they were.
void GPU::setGPUZoom(const std::string& mode) {
    Matrix m = kIdentity;
    scale = 1;
    double s = application_scale;
    double W = E::width(), H = E::height();
    // Half the space left beside the scaled native area: a width of 1000 with a native width of
    // 400 at scale 2 gives 100. It is negative when the area is larger than the window.
    double dx = (W - E::native_width * s) / 2, dy = (H - E::native_height * s) / 2;
    if (mode == GPU_ZOOM_ADJUST) {
        scale = s;
        m[0] = m[5] = static_cast<float>(s);
        offset_x = platform::toInt32(E::offset_x() - (dx - application_offset_x) / s);
        offset_y = platform::toInt32(E::offset_y() - (dy - application_offset_y) / s);
    } else if (mode == GPU_ZOOM_TOP_LEFT) {
        scale = s;
        m[0] = m[5] = static_cast<float>(s);
        // The matrix scales about the centre of clip space, and this offset makes up for it. At
        // width 1000 and scale 2 it is 500 - 250 = 250, and the point at 250 lands at (250 - 500)
        // * 2 + 500 = 0, the left edge.
        offset_x = platform::toInt32(W / 2 - (W / 2) / s);
        offset_y = platform::toInt32(H / 2 - (H / 2) / s);
    } else if (mode == GPU_ZOOM_NATIVE) {
        offset_x = platform::toInt32(application_offset_x);
        offset_y = platform::toInt32(application_offset_y);
    } else if (mode == GPU_ZOOM_NONE) {
        offset_x = 0;
        offset_y = 0;
    }
    updateViewMatrix(m);
}

// Draws the first quads of the shared vertex memory with one sheet. The caller must have written
// them from the start of that memory; a call without a context or quads does nothing.
void GPU::drawBatch(platform::GpuTexture* sheet, int32_t sheetIndex, int32_t managerIndex, int32_t quads) {
    if (!context || quads <= 0) return;
    // The sheet is bound only when it differs from the last batch's. Code that replaces or unbinds
    // textures must set these indexes back to -1, or a stale binding would be kept.
    if (sheetIndex != _last_texture_index || managerIndex != _last_manager_index) {
        context->setTextureAt(0, sheet);
        _last_texture_index = sheetIndex;
        _last_manager_index = managerIndex;
    }
    constexpr int kVertices = _max_object_count * 4;
    // Buffers are made on first use and again when they have died with their context, so no other
    // code has to prepare them.
    if (!_vertex_buffer || !_vertex_buffer->alive())
        _vertex_buffer = context->createVertexBuffer(kVertices, 6, "dynamicDraw");
    // The whole memory goes up each time, however few quads are drawn; the draw call limits what
    // shows.
    _vertex_buffer->uploadFromBytes(_vertexes_bytes->data(), _vertexes_bytes->length(), 0, kVertices);
    if (!_index_buffer || !_index_buffer->alive()) {
        _indexes.resize(static_cast<size_t>(_index_upload_length));
        for (int i = 0; i < _max_object_count; ++i) {
            // Two triangles share the diagonal from corner 0 to corner 2. Quad 2 uses vertices 8
            // to 11 and gets 8, 9, 10, 10, 11, 8. The largest index, 3,999, fits 16 bits.
            const int order[6] = {0, 1, 2, 2, 3, 0};
            for (int k = 0; k < 6; ++k)
                _indexes[static_cast<size_t>(i * 6 + k)] = static_cast<uint16_t>(4 * i + order[k]);
        }
        _index_buffer = context->createIndexBuffer(_index_upload_length);
        _index_buffer->uploadFromVector(_indexes, 0, _index_upload_length);
    }
    context->setVertexBufferAt(0, _vertex_buffer.get(), 0, platform::GpuVertexFormat::Float3);
    context->setVertexBufferAt(1, _vertex_buffer.get(), 3, platform::GpuVertexFormat::Float3);
    // Two triangles a quad, so 3 quads draw 6; the cap keeps the count inside the index buffer.
    if (draw_batches) context->drawTriangles(_index_buffer.get(), 0, 2 * std::min(quads, int32_t{_max_object_count}));
}

// The programs ------------------------------------------------------------
//
// Written in GLSL ES against the platform's names: attributes va0 (x, y, z)
// and va1 (u, v, alpha), vertex constants vc[0..3] holding the view matrix
// by rows, fragment constant fc[0] = (0.001, 1, 0, 100), sampler fs0. The
// sheet's filtering is linear without mipmaps; the `smoothing` word is kept
// in the program's text as the sample's option.

std::string GPU::vertexProgram(int version) {
    std::string body = R"(
uniform vec4 vc[4];
void main() {
    vec4 p = vec4(va0, 1.0);
    gl_Position = vec4(dot(vc[0], p), dot(vc[1], p), dot(vc[2], p), dot(vc[3], p));
    carried = va1;
}
)";
    // The version directive has to open the program's text, so it comes before all else. Version 2
    // text uses in and out where version 1 uses attribute and varying.
    if (version >= 2) return "#version 300 es\nin vec3 va0;\nin vec3 va1;\nout vec3 carried;" + body;
    return "attribute vec3 va0;\nattribute vec3 va1;\nvarying vec3 carried;" + body;
}

std::string GPU::fragmentProgram(bool depth, int version) {
    std::string sample = "    vec4 c = " + std::string(version >= 2 ? "texture" : "texture2D") +
                         "(fs0, carried.xy);  // linear, " + smoothing + "\n";
    // The third carried value is the quad's alpha. With depth it darkens or brightens the colour,
    // and nearly transparent pixels are dropped so that they write no depth. Without depth it
    // fades, except that in version 2 a value above 1 brightens instead: 1.5 turns a colour of 0.5
    // into 0.75.
    std::string ops;
    if (depth)
        ops = "    c.rgb *= carried.z;\n    if (c.a - fc[0].x < 0.0) discard;\n";
    else if (version >= 2)
        ops = "    if (carried.z > fc[0].y) c.rgb *= carried.z; else c.a *= carried.z;\n";
    else
        ops = "    c.a *= carried.z;\n";
    std::string head = "precision mediump float;\nuniform vec4 fc[1];\nuniform sampler2D fs0;\n";
    if (version >= 2)
        return "#version 300 es\n" + head + "in vec3 carried;\nout vec4 colour;\nvoid main() {\n" + sample + ops +
               "    colour = c;\n}\n";
    return head + "varying vec3 carried;\nvoid main() {\n" + sample + ops + "    gl_FragColor = c;\n}\n";
}

// Frames ------------------------------------------------------------------

double GPU::red() { return channel("red"); }
double GPU::green() { return channel("green"); }
double GPU::blue() { return channel("blue"); }
double GPU::alpha() { return channel("alpha"); }

// NaN stands for a channel not given, which is then taken from clear_colour. The debug drawing is
// wiped even when there is no context.
void GPU::clear(double r, double g, double b, double a) {
    if (debug_clip) debug_clip->graphics()->clear();
    if (!context) return;
    context->clear(std::isnan(r) ? red() : r, std::isnan(g) ? green() : g, std::isnan(b) ? blue() : b,
                   std::isnan(a) ? alpha() : a);
}

void GPU::refresh(double r, double g, double b, double a) {
    clear(r, g, b, a);
    present();
}

void GPU::present() {
    if (!context) return;
    if (grab_frame_on_present) {
        // Lowered before the capture, so a listener that asks again during the dispatch gets the
        // next present.
        grab_frame_on_present = false;
        // The capture reads the back buffer, whose content cannot be relied on once it has been
        // presented.
        sendFreezeFrame();
    }
    context->present();
}

void GPU::beginFrame() {
    state_._collecting = true;
    state_._collected.clear();
}

// Draws the quads collected since beginFrame(), or skips the frame when nothing in it changed. The
// result depends on the same context and present count as last time; otherwise the comparison
// starts over and the frame is drawn in full.
void GPU::endFrame(bool clearFirst, bool presentAfter) {
    if (!state_._collecting) return;
    state_._collecting = false;
    auto& list = state_._collected;
    // With nothing to draw on, the quads are dropped rather than kept for a later frame.
    if (!context || !_vertexes_bytes) {
        list.clear();
        return;
    }
    SceneDamage& damage = state_._damage;
    // Pixels drawn by anyone else, or another context, leave nothing to compare with.
    if (state_._damage_context != context.get() || state_._damage_presents != context->presentCount())
        damage.invalidate();
    damage.begin(view_matrix.value_or(State::identity), context->backBufferWidth(), context->backBufferHeight(),
                 clear_colour);
    // The sheet's stamp goes in with the quad, so the comparison does not rest on the vertices
    // alone; a quad without a sheet counts as stamp 0.
    for (const auto& q : list) damage.add(q.sheet ? q.sheet->stamp() : 0, q.quad.data());
    const platform::WindowBox box = damage.end();
    // Without its own clear and present the frame is not one that can be compared.
    const bool comparable = clearFirst && presentAfter;
    if (!comparable) damage.invalidate();
    // An empty box means no pixel would change. A wanted capture or the debug clip still forces
    // the drawing. The skipped frame presents nothing, so the stored present count stays valid for
    // the next comparison.
    if (comparable && box.empty() && !grab_frame && !grab_frame_on_present && !debug_clip) {
        ++state_._frames_unchanged;
        list.clear();
        return;
    }
    if (comparable) context->setFrameDamage(box.x0, box.y0, box.x1, box.y1);
    if (clearFirst) clear();
    // The batches the renderer would have drawn: runs of one sheet, a batch at most.
    _last_manager_index = -1;
    uint8_t* memory = _vertexes_bytes->data();
    for (size_t i = 0; i < list.size();) {
        const auto& first = list[i];
        int32_t quads = 0;
        // Only neighbours in the list share a batch, which keeps the drawing order: sheets A, A,
        // B, A make three batches. A run of 2,500 quads from one sheet is split into 1,000, 1,000
        // and 500.
        for (; i < list.size() && quads < _max_object_count && list[i].sheet == first.sheet &&
               list[i].sheetIndex == first.sheetIndex && list[i].managerIndex == first.managerIndex;
             ++i, ++quads)
            std::memcpy(memory + static_cast<size_t>(QUAD_BYTES) * static_cast<size_t>(quads), list[i].quad.data(),
                        QUAD_BYTES);
        drawBatch(first.sheet.get(), first.sheetIndex, first.managerIndex, quads);
    }
    e = 0;
    list.clear();
    // Taken after the last batch and before the present, while the finished picture is in the back
    // buffer.
    if (grab_frame) {
        sendFreezeFrame();
        grab_frame = false;
    }
    if (presentAfter) present();
    state_._damage_context = context.get();
    // Read after the present so that it includes this frame's own; any further present by other
    // code makes the next comparison fail.
    state_._damage_presents = context->presentCount();
}

// Unbinds each slot's buffer and texture, so that none is still in use when destroy() disposes of
// the buffers.
void GPU::clearBuffers() {
    if (!context) return;
    for (int i = 0; i < platform::GpuContext::kSlots; ++i) {
        context->setVertexBufferAt(i, nullptr);
        context->setTextureAt(i, nullptr);
    }
}

Ref<platform::PixelBuffer> GPU::frame() {
    auto bitmap =
        make<platform::PixelBuffer>(static_cast<int>(WIDTH()), static_cast<int>(HEIGHT()), false, 0xFF000000u);
    // Without a context the picture comes back with only its starting fill, at the stage size.
    if (context) context->drawToBitmapData(*bitmap);
    return bitmap;
}

void GPU::sendFreezeFrame() {
    // Stored before the dispatch, so listeners can read freeze_frame at once.
    freeze_frame = frame();
    instance()->dispatch(FREEZE_FRAME);
}

// Teardown ----------------------------------------------------------------

void GPU::kill() {
    // Clearing and letting go of the textures need the context, so both come before it is disposed
    // of. The ticker and the slot's listeners stay; with a null context the ticks do nothing.
    clear();
    destroyManagers();
    if (context) context->dispose(true);
    context = nullptr;
}

void GPU::destroy() {
    // Bindings go first, then the buffers and the program they were used with.
    clearBuffers();
    destroyBuffers();
    destroyShaders();
    clear(0, 0, 0, 0);
    destroyManagers();
    if (context) context->dispose(false);
    // Listeners are removed while the pointer is still set, and from the old instance before a new
    // one replaces it. The slot's listeners go too, so getContext() adds them again.
    helpers::Listen::removeAll(context.get());
    helpers::Listen::removeAll(stage_3d);
    helpers::Listen::removeAll(instance().get());
    destroyCycle();
    context = nullptr;
    // Dropping the matrix makes the next initContext() start from the identity.
    view_matrix.reset();
    destroyFreeze();
    firstUseState().instance = make<GPU>();
}

void GPU::destroyShaders() {
    if (shader_program) shader_program->dispose();
    shader_program = nullptr;
}

void GPU::destroyBuffers() {
    if (_vertex_buffer) _vertex_buffer->dispose();
    if (_index_buffer) _index_buffer->dispose();
    _vertex_buffer = nullptr;
    _index_buffer = nullptr;
}

void GPU::destroyCycle() {
    if (ticker()) ticker()->removeEventListener("enterFrame", onTick());
    ticker() = nullptr;
}

void GPU::destroyFreeze() {
    if (freeze_frame) freeze_frame->dispose();
    freeze_frame = nullptr;
}

void GPU::destroyManagers(bool) {
    // Texture indexes no longer stand for live sheets, so the next batch has to bind its own.
    _last_texture_index = -1;
    _last_manager_index = -1;
    // Read straight from the state, not through instance(), so a teardown before the first use
    // creates nothing.
    if (firstUseState().instance) firstUseState().instance->clearTextures();
}

void GPU::reset() {
    // Back to before the first request: the slot's connections go too.
    platform::GpuSlot::first().removeEventListener("contextCreated", onContextCreated());
    platform::GpuSlot::first().removeEventListener("error", onCreationError());
    destroyBuffers();
    destroyShaders();
    destroyCycle();
    destroyFreeze();
    if (debug_clip && debug_clip->parent()) debug_clip->parent()->removeChild(debug_clip.get());
    // The memory stays installed as the fast memory: quad writers may still
    // hold it, so it is kept and only its contents go.
    Ref<platform::ByteArray> memory = std::move(_vertexes_bytes);
    state_ = State{};
    _vertexes_bytes = std::move(memory);
    // The next firstUse() reads the stage size again and makes a new instance, but keeps the
    // vertex memory because the pointer is not null.
    firstUseState() = FirstUse{};
    if (_vertexes_bytes) std::fill(_vertexes_bytes->data(), _vertexes_bytes->data() + _vertexes_bytes->length(), 0);
}

}  // namespace game::display
