/*
 * Starts the plain shell application on a fresh stage for a test and hands over its dialog
 * manager. SetUp builds entry, application and manager in that order, and a test then moves time
 * itself by calling frame(), so queue steps and slides can be pinned to counted frames. TearDown
 * removes the tweens first, then lets go of the objects, the environment record and the runtime,
 * and deletes the store folder last.
 */
#pragma once
// The shell on the recorder's 1080 x 1920 stage with its dialog manager,
// frames run one at a time, and dialogs built from the standard style.
#include "application/Application.h"
#include "application/Chrome.h"
#include "application/DialogManager.h"
#include "application/air/MainAir.h"
#include "application/global/E.h"
#include "platform/display/Stage.h"
#include "platform/loop/FrameLoop.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"
#include "ui/Dialog.h"

#include "FreshShell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace shelltest {

using application::DialogManager;
using application::global::E;
using platform::Bag;
using platform::Function;
using platform::make;
using platform::Ref;
using platform::Runtime;
using ui::Dialog;

struct Dialogs : ::testing::Test {
    std::string dir;
    Ref<platform::Stage> stage;
    Ref<application::air::MainAir> entry;
    // Not owned: it is reached through the application behind `entry` and must not be used after
    // that is released.
    DialogManager* manager = nullptr;

    void SetUp() override {
        dir = shelltest::freshShell("dialogs", stage);
        entry = make<application::air::MainAir>();
        entry->setTotalFrames(1);
        entry->_app_class_name = shelltest::plainApplication();
        entry->initDefault();
        stage->addChildAt(entry, 0);
        frame();
        ASSERT_TRUE(entry->app());
        manager = entry->app()->chrome()->dialogs();
        ASSERT_TRUE(manager);
    }
    void TearDown() override {
        platform::Tweener::removeAllTweens();
        entry = nullptr;
        if (stage) stage->removeChildren();
        stage = nullptr;
        E::reset();
        Runtime::instance().reset();
        std::filesystem::remove_all(dir);
    }
    static void frame() { platform::FrameLoop::instance().runFrame(); }
    // The function keeps a reference to `n`, so the counter has to outlive the frames that may
    // call it.
    static Ref<Function> count(int& n) {
        return Function::of([&n] { ++n; });
    }
    // The dialog bag of the standard style with these keys laid over it.
    Ref<Dialog> standard(const std::string& title, const std::string& message,
                         std::initializer_list<Bag::Entry> keys = {}) {
        auto bag = manager->dialog_props();
        for (const auto& k : keys) bag->set(k.first, k.second);
        // This goes round the manager's queue, so the layout can be measured without running a
        // frame.
        return Dialog::create(title, message, bag);
    }
};

}  // namespace shelltest
