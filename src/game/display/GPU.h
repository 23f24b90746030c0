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

namespace game::scene {
class ITexturedLayout;
}

namespace game::display {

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

    // Settings.
    static double clear_colour;  // 0xAARRGGBB; a 24-bit colour clears with alpha 0
    static bool auto_refresh;
    static double scale;
    static int32_t offset_x, offset_y;
    static int32_t offset_x_addition, offset_y_addition;
    static double application_scale;
    static double application_offset_x, application_offset_y;
    static bool use_depth, use_alpha, use_world_transform, use_tiling;
    static std::string smoothing;
    static double max_texture_size;
    static bool do_debug;
    static bool grab_frame, grab_frame_on_present;
    // False: batches are written and uploaded but not drawn, so the main
    // thread's own cost of a frame can be measured apart from the driver's.
    static bool draw_batches;

    // State.
    static platform::Ref<platform::GpuContext> context;
    static platform::GpuSlot* stage_3d;
    static platform::Weak<platform::Stage> stage;
    static platform::Ref<platform::GpuProgram> shader_program;
    static double SHADER_VERSION;
    // Empty once destroyed; the next set-up starts from the identity again.
    static std::optional<Matrix> view_matrix;
    static platform::Ref<platform::PixelBuffer> freeze_frame;
    static platform::Ref<platform::Shape> debug_clip;
    static double WIDTH();
    static double HEIGHT();
    static bool IS_DEVICE();
    static platform::Ref<platform::Rectangle> stage_rect();
    static const platform::Ref<GPU>& instance();

    // Vertex and index storage; the layout is the renderer's.
    static constexpr int _max_object_count = 1000;
    static constexpr int QUAD_BYTES = 96;
    static int _items_per_vertice;
    static std::vector<float> _vertex_data;
    static platform::Ref<platform::ByteArray> _vertexes_bytes;
    static int _vertex_upload_length;
    static std::vector<uint16_t> _indexes;
    static int _index_upload_length;
    static platform::Ref<platform::GpuVertexBuffer> _vertex_buffer;
    static platform::Ref<platform::GpuIndexBuffer> _index_buffer;
    // Floats of attributes 0, 1 and 2 (the third is declared and never bound).
    static std::array<int, 3> _attribute_lengths;
    static int32_t e;
    static int32_t _last_texture_index, _last_manager_index;

    // The context.
    static void getContext(platform::Stage* stage = nullptr);
    static void contextReturned();
    // The slot's error notice: its number and text go to `feedback` and the log.
    static void creationError(platform::Notice* notice);
    // Where the context code's messages go; empty unless a caller sets it.
    static std::function<void(const std::string& message, bool clear)> feedback_hook;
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
    // settings at their defaults, size unfrozen (tests).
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
    void render(scene::ITexturedLayout& scene, const std::vector<platform::Ref<TextureManager>>* managers = nullptr,
                bool clear = true, bool present = true, bool reset = true);

private:
    static void firstUse();
};

}  // namespace game::display
