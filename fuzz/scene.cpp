// A scene's export files read back as a graphics layer reads them: the bytes
// up to the first zero are the group file ("groups_<name>.xml"), the rest the
// entity list ("entities_<name>.xml"). The group structures are registered,
// the entities and groups re-created over a texture manager with two atlases,
// and what the scene then writes must read back into a fresh scene.
#include "fuzz/FuzzSupport.h"

#include "application/global/E.h"
#include "game/display/AnimationAtlas.h"
#include "game/display/GPU.h"
#include "game/physics/Physics.h"
#include "game/scene/EntityManager.h"
#include "game/scene/GroupBuilder.h"
#include "game/scene/SceneExport.h"
#include "helpers/Pool.h"
#include "platform/xml/XML.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using game::display::AnimationAtlas;
using game::display::AnimationCycle;
using game::display::AnimationFrame;
using platform::Ref;
using platform::Value;

// One frame over 40 x 40 pixels about the registration point, and its default cycle.
Ref<AnimationAtlas> atlas(const std::string& character) {
    using application::global::E;
    const double l = -1 - 10 * 2 / E::width(), r = -1 + 30 * 2 / E::width();
    const double t = 1 + 20 * 2 / E::height(), b = 1 - 20 * 2 / E::height();
    AnimationFrame::RawVertex raw = {l, b, 0, 1, l, t, 0, 0, r, t, 1, 0, r, b, 1, 1};
    AnimationAtlas::Frames frames{platform::make<AnimationFrame>(0, platform::Rectangle::of(0, 0, 40, 40),
                                                                 platform::Rectangle::of(0, 0, 1, 1), raw,
                                                                 platform::Rectangle::of(-10, -20, 40, 40))};
    auto cycles = AnimationAtlas::makeCycles();
    cycles->add("default", Value(platform::make<AnimationCycle>("default", std::vector<int32_t>{1}, 0,
                                                                platform::Rectangle::of(0, 0, 10, 10))));
    return platform::make<AnimationAtlas>(character, 3, std::move(frames), cycles);
}

Ref<game::display::TextureManager> textures() {
    static const Ref<game::display::TextureManager> manager = [] {
        auto m = game::display::GPU::instance()->new_textures();
        m->addAtlases(tool::NamedArrayFast::create());
        for (const char* name : {"ball", "tree"}) m->_atlases->add(name, Value(atlas(name)));
        return m;
    }();
    return manager;
}

// A scene with its builder and export, torn down with it.
struct Scene {
    Scene()
        : scene(platform::make<game::scene::EntityManager>(textures())), builder(scene.get()), files(*scene, builder) {}
    ~Scene() { scene->destroy(false); }
    Ref<game::scene::EntityManager> scene;
    game::scene::GroupBuilder builder;
    game::scene::SceneExport files;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startSystem();
    const auto* text = reinterpret_cast<const char*>(data);
    const auto* zero = static_cast<const char*>(std::memchr(text, 0, size));
    const std::string groups(text, zero ? static_cast<size_t>(zero - text) : size);
    const std::string entities = zero ? std::string(zero + 1, text + size) : std::string();
    {
        Scene from;
        if (Ref<platform::XML> root = platform::XML::parse(groups)) from.builder.addGroupStructures(*root);
        if (Ref<platform::XML> root = platform::XML::parse(entities)) {
            from.files.createEntitiesFromXML(*root, 1 + (size % 3));
            Scene to;
            to.files.createEntitiesFromXML(*from.files.entities_xml(), 1);
        }
    }
    game::physics::Physics::destroy();
    helpers::Pool::clear();
    return 0;
}
