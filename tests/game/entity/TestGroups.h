#pragma once
// The fixture of group tests: clean pools and physics, and child entities
// with a one-frame atlas of their own.

#include "game/entity/Entity.h"
#include "game/entity/TestAtlas.h"
#include "game/physics/Physics.h"
#include "helpers/Pool.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

class GroupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        helpers::Pool::clear();
        game::physics::Physics::destroy();
    }
    void TearDown() override { game::physics::Physics::destroy(); }

    // A child named `name` on an atlas named `atlas` (the name when empty),
    // with cycles "default" and "other".
    static platform::Ref<game::entity::Entity> child(const std::string& name, const std::string& atlas = "") {
        const std::string atlasName = atlas.empty() ? name : atlas;
        auto e = game::entity::Entity::take();
        e->init("untyped", atlasName,
                game::entity::components::DisplayTexture::create(
                    makeAtlas(1, {{"default", {1}, 0, {}}, {"other", {1}, 0, {}}}, atlasName)),
                platform::Bag::of({{"name", name}}));
        return e;
    }
};

}  // namespace testsupport
