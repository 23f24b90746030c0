#pragma once
// The scene engine's one point of contact with the GPU context.
//
// Its state is static: it requests the context on the stage's first GPU
// display slot, sets up the back buffer, blending, constants and the one
// shader program every quad is drawn with, holds the view matrix of the zoom
// modes, clears and presents frames (by itself, every frame, while
// `auto_refresh` is on and no page draws), takes freeze frames and tears it
// all down. The one instance, `GPU::instance()`, carries the notices
// "context_available" and "freeze_frame" (sent by those names only), the
// registry of texture managers and the batched quad renderer.
//
// `WIDTH` and `HEIGHT` are the screen's size at the class's first use and
// never change: the back buffer, the renderer's clip units and the raw
// vertices of captured frames all rely on one fixed size.
//
// The vertex memory `_vertexes_bytes` is installed as the process's fast
// memory (platform/core/FastMemory.h); quad writers store floats into it by
// byte offset, little-endian, in the layout the renderer draws.

#include "game/display/SceneDamage.h"

#include "platform/core/ByteArray.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Notifier.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuIndexBuffer.h"
#include "platform/gpu/GpuProgram.h"
#include "platform/gpu/GpuSlot.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/GpuVertexBuffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace game::display {

class ITexturedLayout;
class TextureManager;

class GPU : public platform::Notifier {
    PLATFORM_CLASS(GPU, platform::Notifier)
public:
    static constexpr const char* CONTEXT_AVAILABLE = "context_available";
    static constexpr const char* FREEZE_FRAME = "freeze_frame";
    static constexpr const char* GPU_ZOOM_ADJUST = "gpu_zoom_adjust";
    static constexpr const char* GPU_ZOOM_TOP_LEFT = "gpu_zoom_top";
    static constexpr const char* GPU_ZOOM_NATIVE = "gpu_zoom_native";
    static constexpr const char* GPU_ZOOM_NONE = "gpu_zoom_none";
    static constexpr int MINIMUM_ITEMS_PER_VERTICE = 3;
    static constexpr int MINIMUM_COORD_PROP_LENGTH = 4;
    static constexpr int MINIMUM_UV_PROP_LENGTH = 4;
    // The capability profiles asked for, in this order.
    static const std::vector<std::string>& PROFILES();

    using Matrix = std::array<float, 16>;  // column-major
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // Every value that a reset brings back, with its default written once
    // here; the names below are the public spellings of its members.
    struct State {
        static constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Settings.
        double clear_colour = 0;  // 0xAARRGGBB; a 24-bit colour clears with alpha 0
        bool auto_refresh = false;
        double scale = 1;
        int32_t offset_x = 0, offset_y = 0;
        int32_t offset_x_addition = 0, offset_y_addition = 0;
        double application_scale = 1;
        double application_offset_x = 1, application_offset_y = 1;
        bool use_depth = false, use_alpha = true, use_world_transform = true, use_tiling = true;
        std::string smoothing = "none";
        double max_texture_size = 4096;
        bool do_debug = false;
        bool grab_frame = false, grab_frame_on_present = false;
        // False: batches are written and uploaded but not drawn, so the main
        // thread's own cost of a frame can be measured apart from the driver's.
        bool draw_batches = true;
        // The context.
        platform::Ref<platform::GpuContext> context;
        platform::GpuSlot* stage_3d = nullptr;
        platform::Weak<platform::Stage> stage;
        platform::Ref<platform::GpuProgram> shader_program;
        double SHADER_VERSION = 3;
        // Empty once destroyed; the next set-up starts from the identity again.
        std::optional<Matrix> view_matrix = identity;
        platform::Ref<platform::PixelBuffer> freeze_frame;
        platform::Ref<platform::Shape> debug_clip;
        // Vertex and index storage; the layout is the renderer's.
        int _items_per_vertice = 3;
        std::vector<float> _vertex_data;
        platform::Ref<platform::ByteArray> _vertexes_bytes;
        int _vertex_upload_length = 0;
        std::vector<uint16_t> _indexes;
        platform::Ref<platform::GpuVertexBuffer> _vertex_buffer;
        platform::Ref<platform::GpuIndexBuffer> _index_buffer;
        // Floats of attributes 0, 1 and 2 (the third is declared and never bound).
        std::array<int, 3> _attribute_lengths = {3, 0, 0};
        int32_t e = 0;
        int32_t _last_texture_index = -1, _last_manager_index = -1;
        // A frame drawn only where it changed (beginFrame to endFrame): the
        // quads of its scenes collected in draw order, then compared with
        // the last such frame's.
        struct Collected {
            platform::Ref<platform::GpuTexture> sheet;
            int32_t sheetIndex = 0, managerIndex = 0;
            std::array<float, SceneDamage::kFloatsPerQuad> quad{};
        };
        bool _collecting = false;
        std::vector<Collected> _collected;
        SceneDamage _damage;
        const platform::GpuContext* _damage_context = nullptr;
        uint64_t _damage_presents = 0;
        uint64_t _frames_unchanged = 0;
        // Where the context code's messages go; empty unless a caller sets it.
        std::function<void(const std::string& message, bool clear)> feedback_hook;
    };

private:
    static State state_;

public:
    // Settings.
    static inline auto& clear_colour = state_.clear_colour;
    static inline auto& auto_refresh = state_.auto_refresh;
    static inline auto& scale = state_.scale;
    static inline auto& offset_x = state_.offset_x;
    static inline auto& offset_y = state_.offset_y;
    static inline auto& offset_x_addition = state_.offset_x_addition;
    static inline auto& offset_y_addition = state_.offset_y_addition;
    static inline auto& application_scale = state_.application_scale;
    static inline auto& application_offset_x = state_.application_offset_x;
    static inline auto& application_offset_y = state_.application_offset_y;
    static inline auto& use_depth = state_.use_depth;
    static inline auto& use_alpha = state_.use_alpha;
    static inline auto& use_world_transform = state_.use_world_transform;
    static inline auto& use_tiling = state_.use_tiling;
    static inline auto& smoothing = state_.smoothing;
    static inline auto& max_texture_size = state_.max_texture_size;
    static inline auto& do_debug = state_.do_debug;
    static inline auto& grab_frame = state_.grab_frame;
    static inline auto& grab_frame_on_present = state_.grab_frame_on_present;
    static inline auto& draw_batches = state_.draw_batches;

    // State.
    static inline auto& context = state_.context;
    static inline auto& stage_3d = state_.stage_3d;
    static inline auto& stage = state_.stage;
    static inline auto& shader_program = state_.shader_program;
    static inline auto& SHADER_VERSION = state_.SHADER_VERSION;
    static inline auto& view_matrix = state_.view_matrix;
    static inline auto& freeze_frame = state_.freeze_frame;
    static inline auto& debug_clip = state_.debug_clip;
    static double WIDTH();
    static double HEIGHT();
    static bool IS_DEVICE();
    static platform::Ref<platform::Rectangle> stage_rect();
    static const platform::Ref<GPU>& instance();

    // Vertex and index storage; the layout is the renderer's.
    static constexpr int _max_object_count = 1000;
    static constexpr int QUAD_BYTES = 96;
    // Indices of a full batch: six a quad.
    static constexpr int _index_upload_length = 6 * _max_object_count;
    static inline auto& _items_per_vertice = state_._items_per_vertice;
    static inline auto& _vertex_data = state_._vertex_data;
    static inline auto& _vertexes_bytes = state_._vertexes_bytes;
    static inline auto& _vertex_upload_length = state_._vertex_upload_length;
    static inline auto& _indexes = state_._indexes;
    static inline auto& _vertex_buffer = state_._vertex_buffer;
    static inline auto& _index_buffer = state_._index_buffer;
    static inline auto& _attribute_lengths = state_._attribute_lengths;
    static inline auto& e = state_.e;
    static inline auto& _last_texture_index = state_._last_texture_index;
    static inline auto& _last_manager_index = state_._last_manager_index;

    // The context.
    static void getContext(platform::Stage* stage = nullptr);
    static void contextReturned();
    // The slot's error notice: its number and text go to `feedback` and the log.
    static void creationError(platform::Notice* notice);
    static inline auto& feedback_hook = state_.feedback_hook;
    static void feedback(const std::string& message, bool clear = false);
    static void initContext(bool depth = false, bool alpha = false);
    static void setDepthAndAlpha(bool depth = false, bool alpha = false, bool tiling = false);
    static void updateViewMatrix(const std::optional<Matrix>& matrix = std::nullopt);
    static void dispatchContext();
    static std::string profle();
    static std::string getBufferTypeFromLength(int length);
    static double getRenderScale(const std::string& dimension = "x");
    static void setGPUZoom(const std::string& mode);

    // Frames.
    static double red();
    static double green();
    static double blue();
    static double alpha();
    static void clear(double red = NaN, double green = NaN, double blue = NaN, double alpha = NaN);
    static void refresh(double red = NaN, double green = NaN, double blue = NaN, double alpha = NaN);
    static void present();
    static void clearBuffers();
    static platform::Ref<platform::PixelBuffer> frame();
    static void sendFreezeFrame();
    // One frame of several scenes drawn only where it changed: between the
    // two, render collects the scenes' quads (and enters their hit
    // rectangles) without drawing; endFrame works out what differs from the
    // last frame drawn so, tells the context, then clears, draws the quads
    // in the order collected and presents. A frame that changed nothing is
    // neither drawn nor presented. Without the clear or the present the
    // frame is drawn whole.
    static void beginFrame();
    static void endFrame(bool clear = true, bool present = true);
    // How many frames endFrame left undrawn, nothing having changed.
    static uint64_t framesUnchanged() { return state_._frames_unchanged; }
    static void grab_freeze_frame() { grab_frame = true; }
    static void grab_freeze_frame_on_present() { grab_frame_on_present = true; }

    // Teardown.
    static void kill();
    // The bind cache forgotten and the registry emptied (the flag has no effect).
    static void destroyManagers(bool ignored = true);
    static void destroy();
    static void destroyShaders();
    static void destroyBuffers();
    static void destroyCycle();
    static void destroyFreeze();

    // One draw of quads 0 to quads - 1 of the vertex memory from `sheet`. The
    // sheet is bound on sampler 0 only when it or its manager differs from
    // the last bound; the buffers are made on the first draw, the whole
    // memory is uploaded each time and the index list once.
    static void drawBatch(platform::GpuTexture* sheet, int32_t sheetIndex, int32_t managerIndex, int32_t quads);

    // The texts of the three fragment programs and the vertex program, in the
    // edition for `version` (1, or 2 and up).
    static std::string vertexProgram(int version);
    static std::string fragmentProgram(bool depth, int version);

    // Back to the state before the class's first use: context forgotten,
    // settings at their defaults, size unfrozen (tests). The vertex memory
    // stays the process's fast memory, zeroed.
    static void reset();

    GPU();
    ~GPU() override;

    // The registry of texture managers, in registration order.
    std::vector<platform::Ref<TextureManager>> texture_managers;
    // The first registered manager; with none, a new registered one.
    platform::Ref<TextureManager> textures();
    // A new manager with an empty name, appended to the registry.
    platform::Ref<TextureManager> new_textures();
    // Takes out the last registered manager of that id; null when none.
    platform::Ref<TextureManager> removeTextureManager(int32_t id);
    // Takes it out as above, then tears it down; nothing when none matches.
    void destroyTextureManager(int32_t id);
    // Tears every manager down, last first, and empties the registry.
    void clearTextures();

    // Draws the scene's entities as batched quads: by manager (the given list,
    // else the registry), then by sheet, one draw call per sheet that has
    // quads, and enters the hit rectangle of every entity that monitors
    // proximity into the scene's grid, drawn or not. More than a batch of
    // quads on one sheet is drawn in further batches.
    void render(ITexturedLayout& scene, const std::vector<platform::Ref<TextureManager>>* managers = nullptr,
                bool clear = true, bool present = true, bool reset = true);

private:
    static void firstUse();
};

}  // namespace game::display
