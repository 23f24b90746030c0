// GPU's instance part: the registry of texture managers and the batched
// quad renderer.
#include "game/display/GPU.h"
#include "game/display/ITexturedLayout.h"
#include "game/display/TextureManager.h"
#include "game/entity/Entity.h"
#include "game/entity/components/DisplayTexture.h"

#include "application/global/E.h"
#include "helpers/Listen.h"
#include "helpers/Pool.h"
#include "platform/core/Log.h"

#include <cstring>
#include <typeinfo>

namespace game::display {

using platform::Ref;

namespace {

// Most items are plain entities: an exact type check spares the full cast
// for each of them, every frame; groups and other kinds still take the cast.
entity::Entity* entityOf(const platform::Value& item) {
    // A null object skips the typeid test, since typeid on a dereferenced null pointer throws, and
    // comes back as null from the cast below.
    platform::Object* o = item.asObject();
    if (o) {
        const std::type_info& type = typeid(*o);
        if (type == typeid(platform::detail::Made<entity::Entity>) || type == typeid(entity::Entity))
            return static_cast<entity::Entity*>(o);
    }
    return dynamic_cast<entity::Entity*>(o);
}

}  // namespace

GPU::GPU() = default;
GPU::~GPU() = default;

Ref<TextureManager> GPU::textures() {
    if (texture_managers.empty()) return new_textures();
    return texture_managers.front();
}

Ref<TextureManager> GPU::new_textures() {
    Ref<TextureManager> manager = tool::MultiEvent::create<TextureManager>();
    texture_managers.push_back(manager);
    return manager;
}

Ref<TextureManager> GPU::removeTextureManager(int32_t id) {
    // The decrement sits inside the test because the index is unsigned: three managers are visited
    // as 2, 1, 0 and the loop stops without wrapping.
    for (size_t i = texture_managers.size(); i-- > 0;) {
        if (texture_managers[i]->id != id) continue;
        // Holding a reference here keeps the manager alive once the registry's own is erased.
        Ref<TextureManager> found = texture_managers[i];
        texture_managers.erase(texture_managers.begin() + static_cast<std::ptrdiff_t>(i));
        return found;
    }
    return nullptr;
}

void GPU::destroyTextureManager(int32_t id) {
    Ref<TextureManager> found = removeTextureManager(id);
    if (found) helpers::Listen::callDestroy(platform::Value(found));
}

// Each pass looks up the last manager's id, and the search also starts at the end, so exactly that
// manager goes even when ids repeat, and the loop finishes.
void GPU::clearTextures() {
    while (!texture_managers.empty()) destroyTextureManager(texture_managers.back()->id);
    platform::logLine("GPU - TEXTURE length = " + std::to_string(texture_managers.size()));
}

// The scene's whole entity list is walked once per sheet, and an entity is written only in the
// pass of its own sheet. Quads therefore come out in sheet order first and scene order second.
// Without a context nothing happens, not even the grid's timestamp update.
void GPU::render(ITexturedLayout& scene, const std::vector<Ref<TextureManager>>* managers, bool clearFirst,
                 bool presentAfter, bool reset) {
    using entity::Entity;
    using entity::components::DisplayTexture;
    if (!context) return;
    if (do_debug && !debug_clip) {
        debug_clip = platform::make<platform::Shape>();
        platform::Stage* s = stage.get() ? stage.get() : application::global::E::stage.get();
        if (s) s->addChild(debug_clip);
    }
    // Forgetting the last manager makes the first batch bind its sheet again. The index passed to
    // drawBatch is a position in the list in use, so the same number can mean another manager in
    // another call.
    if (reset) _last_manager_index = -1;
    proximity::Proximity* grid = scene.monitor_entity_proximity ? scene.proximity.get() : nullptr;
    if (grid) grid->updateTimestamp();
    // Collecting a frame, the clear, the draws and the present are its end's.
    const bool collecting = state_._collecting;
    if (collecting) clearFirst = presentAfter = false;
    if (clearFirst) clear();
    // After the clear: clearing the overlay's drawing also drops its line style.
    if (debug_clip) debug_clip->graphics()->lineStyle(1, 0xFFFF00);

    const std::vector<Ref<TextureManager>>& list = managers ? *managers : texture_managers;
    tool::NamedArrayFast* types = scene.entities.get();
    const int32_t count = scene.entity_count;
    const double sx = scene.x, sy = scene.y, sceneAlpha = scene.alpha;
    const double ox = static_cast<double>(offset_x) + offset_x_addition;
    const double oy = static_cast<double>(offset_y) + offset_y_addition;
    const double W = WIDTH(), H = HEIGHT();
    const double hitShiftX = application_offset_x / application_scale;
    const double hitShiftY = application_offset_y / application_scale;
    double px = 0, py = 0;
    Ref<platform::Rectangle> rect = helpers::Pool::rectangle();
    platform::ByteArray* memory = _vertexes_bytes.get();

    // A scene without an entity list skips every loop but still reaches the freeze frame and the
    // present below.
    bool ended = types == nullptr;
    for (size_t m = 0; m < list.size() && !ended; ++m) {
        TextureManager& manager = *list[m];
        const int32_t M = manager.id, sheets = manager.length();
        for (int32_t t = 0; t < sheets && !ended; ++t) {
            e = 0;
            int32_t written = 0;  // quads of this sheet over all its batches
            Ref<platform::GpuTexture> texture = manager.getTexture(t);
            for (const auto& typeItem : types->_items) {
                auto* ofType = typeItem->item.as<tool::NamedArrayFast>();
                if (!ofType) continue;
                for (const auto& entityItem : ofType->_items) {
                    auto* entity = entityOf(entityItem->item);
                    DisplayTexture* d = entity ? entity->display_texture.get() : nullptr;
                    // This test precedes both the quad and the hit rectangle, so an entity that
                    // fails it gets neither in this pass.
                    if (!d || !d->atlas || d->atlas->manager_id != M || !d->_frame || !d->_frame->hasPixels()) continue;
                    const double ex = entity->x(), ey = entity->y(), ez = entity->z();
                    if (scene.parallax) {
                        // Depth 0.5 gives a factor of 0 and no parallax shift; depth 1 gives 1 and
                        // depth 0 gives -1.
                        double k = 2 * ez - 1;
                        if (scene.parallax_ignore_zone_width) {
                            // Subtracting ox here cancels the one added to X below. For an entity
                            // that isn't fixed, X becomes ex + sx * (1 - k) plus its own offset:
                            // depth 1 stays still while depth 0 moves at twice the scroll.
                            px = -(sx * k) - ox;
                        } else {
                            // Whole screen widths to the entity, rounded towards zero. With W =
                            // 1000 and ex = 2500, q is 2, so the shift vanishes when sx is -2000
                            // and grows as the scene scrolls away from there.
                            double q = std::trunc(ex / W);
                            px = -k * (q * W + sx);
                        }
                        py = (-sy - H) * k;
                    }
                    if (t == d->_texture_index && entity->alpha > 0 && entity->show) {
                        // A full batch is drawn before the next quad, so no
                        // quad is ever written past the vertex memory.
                        if (e == _max_object_count) {
                            drawBatch(texture.get(), t, static_cast<int32_t>(m), e);
                            e = 0;
                        }
                        const platform::Point* offset = d->_offset.get();
                        // A fixed entity leaves out only the scene's scroll; the parallax shift
                        // and the global offset still apply.
                        const double X = ex + (offset ? offset->x : 0) + (entity->fixed ? 0 : sx) + px + ox;
                        const double Y = ey + (offset ? offset->y : 0) + (entity->fixed ? 0 : sy) + py + oy;
                        // Slot e starts at byte 96 * e, so the third quad goes to byte 192. While
                        // collecting, e stays 0: every quad lands at byte 0, where the copy below
                        // reads it, and neither drawBatch call is reached.
                        d->getBytesInline(memory, static_cast<uint32_t>(QUAD_BYTES * e), X, Y, ez, d->rotation,
                                          entity->alpha * sceneAlpha);
                        if (collecting) {
                            // Kept for the frame's end; the slot is written afresh by the next quad.
                            auto& q = state_._collected.emplace_back();
                            q.sheet = texture;
                            q.sheetIndex = t;
                            q.managerIndex = static_cast<int32_t>(m);
                            // The copy needs the collected array to hold a full 96 bytes, which is
                            // 24 four-byte floats.
                            std::memcpy(q.quad.data(), memory->data(), QUAD_BYTES);
                        } else {
                            ++e;
                        }
                        ++written;
                    }
                    // An index of -1 matches no sheet for drawing, yet still lets the entity enter
                    // its hit rectangle.
                    if (grid && entity->monitor_proximity && (d->_texture_index == -1 || d->_texture_index == t)) {
                        const platform::Rectangle* hit = entity->hitter_offset().get();
                        double w = hit ? hit->width : 0, h = hit ? hit->height : 0;
                        double hx = ex - entity->hitter_offset_left() + sx + hitShiftX;
                        double hy = ey - entity->hitter_offset_top() + sy + hitShiftY;
                        // A negative width is turned round so that the rectangle covers the same
                        // span: x 100 with width -30 becomes x 70 with width 30.
                        if (w < 0) {
                            hx += w;
                            w = -w;
                        }
                        if (scale != 1) {
                            hx *= scale;
                            hy *= scale;
                            w *= scale;
                            h *= scale;
                        }
                        rect->x = hx;
                        rect->y = hy;
                        rect->width = w;
                        rect->height = h;
                        grid->addToZones(entity->id, *rect);
                        if (debug_clip) debug_clip->graphics()->drawRect(hx, hy, w, h);
                    }
                    // Once one sheet has taken as many quads as the scene has entities, later
                    // sheets are skipped. The check follows the hit rectangle so that the last
                    // entity still gets its own. Without the count > 0 test, a count of 0 would
                    // end the walk at the first undrawn entity.
                    if (written == count && count > 0) ended = true;
                    if (ended) break;
                }
                if (ended) break;
            }
            // Leaving the loops early still passes through here, so a partly filled batch is drawn
            // before the sheet loop ends.
            if (e > 0) drawBatch(texture.get(), t, static_cast<int32_t>(m), e);
        }
    }
    // The capture comes after the last draw and before the present. While collecting, the request
    // stays set, as nothing has been drawn yet.
    if (grab_frame && !collecting) {
        sendFreezeFrame();
        grab_frame = false;
    }
    if (presentAfter) present();
    // The one pooled rectangle was refilled for each entity; it mustn't be used after this.
    helpers::Pool::setRectangle(rect);
}

}  // namespace game::display
