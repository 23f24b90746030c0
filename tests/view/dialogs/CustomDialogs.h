#pragma once
// What the app's dialog tests start from: the shell's application on a
// 1080 by 1920 stage at scale 1, a fresh store and sound registry, the app's
// dialog manager beside the chrome's, and a stand-in browser for the links.
#include "application/Application.h"
#include "application/FreshShell.h"
#include "application/air/MainAir.h"
#include "application/global/A.h"
#include "application/global/E.h"
#include "globals/C.h"
#include "helpers/S.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Stage.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"
#include "support/StandInBrowser.h"
#include "view/dialogs/DialogManagerCustom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace dialogstest {

struct CustomDialogs : testsupport::StandInBrowser {
    std::string dir;
    platform::Ref<platform::Stage> stage;
    platform::Ref<application::air::MainAir> entry;
    platform::Ref<application::DialogManager> manager;

    void SetUp() override {
        StandInBrowser::SetUp();
        dir = shelltest::freshShell("view-dialogs", stage);
        helpers::S::reset();
        globals::C::reset();
        entry = platform::make<application::air::MainAir>();
        entry->setTotalFrames(1);
        entry->_app_class_name = shelltest::plainApplication();
        entry->initDefault();
        stage->addChildAt(entry, 0);
        frame();
        ASSERT_TRUE(entry->app());
        application::global::A::setScale(1);
        manager = view::dialogs::DialogManagerCustom::build(entry->app());
    }
    void TearDown() override {
        if (manager) manager->destroy();
        manager = nullptr;
        platform::Tweener::removeAllTweens();
        entry = nullptr;
        if (stage) stage->removeChildren();
        stage = nullptr;
        helpers::S::reset();
        application::global::E::reset();
        platform::Runtime::instance().reset();
        std::filesystem::remove_all(dir);
        StandInBrowser::TearDown();
    }
    static void frame() { platform::FrameLoop::instance().runFrame(); }
    // Frames until the manager's reveal or removal has run its course.
    void settle() {
        for (int f = 0; f < 120 && manager->has_new_dialog(); ++f) frame();
        platform::FrameLoop::instance().runFrames(60);
    }
    static void press(platform::DisplayObject* button) {
        button->dispatchEvent(platform::make<platform::PointerNotice>("click"));
    }
};

}  // namespace dialogstest
