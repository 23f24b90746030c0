/*
 * Sets up a stage and form for each test, plays scripts on the stage as input records and notes
 * the events that come back. The stage is also put in the global E::stage for the length of a test
 * and the earlier one restored afterwards. Tests first make a form, then create fields, register
 * them, and move the focus or play a script. Fields must be on the stage, directly or inside a
 * clip, for input to reach them.
 */
#pragma once
// A stage with a form over text fields, and a scripted session played on it
// the way the runtime plays one: each key pressed and released, typed text
// handed over as text without keys, taps as a press and a release.

#include "ui/form/Form.h"

#include "application/global/E.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Script.h"
#include "platform/runtime/StageInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace formtest {

using platform::make;
using platform::Ref;
using platform::TextField;
using ui::form::Form;
using ui::form::InputItem;

// The box runs from x 10 to 210 and is 24 high, which the tests' tap points and keyboard sums rely
// on. The field is not yet on a stage.
inline Ref<TextField> field(const char* name, double y, const std::string& text = "", uint32_t colour = 0x333333) {
    auto f = make<TextField>();
    f->setName(name);
    f->setType("input");
    f->setX(10);
    f->setY(y);
    f->setWidth(200);
    f->setHeight(24);
    f->setText(text);
    f->setTextColor(colour);
    return f;
}

// Records the names a notifier sends, each once per delivery.
struct Heard {
    std::vector<std::string> names;
    std::vector<Ref<platform::Function>> keep;
    void on(platform::Notifier& n, std::initializer_list<const char*> types) {
        for (const char* t : types) {
            std::string name = t;
            // The listener writes through this, so a recorder must stay at its address while the
            // notifier can still send to it.
            auto fn = platform::Function::of([this, name](platform::Notice*) { names.push_back(name); });
            keep.push_back(fn);
            n.addEventListener(t, fn);
        }
    }
};

struct FormStage : ::testing::Test {
    Ref<platform::Stage> stage = make<platform::Stage>();
    Ref<Form> form;
    platform::Weak<platform::Stage> savedStage;

    // The previous global stage is saved before it is replaced. The keyboard tests reckon from the
    // height of 960.
    void SetUp() override {
        savedStage = application::global::E::stage;
        application::global::E::stage = stage.get();
        stage->setSize(540, 960);
    }
    void TearDown() override {
        // The form goes while the global stage is still its own; restoring the global first would
        // tear it down against another stage.
        if (form) form->destroy();
        application::global::E::stage = savedStage;
    }
    // Replaces the member without destroying the form it held, so a test that makes several
    // destroys each one first.
    Ref<Form> makeForm(const Ref<platform::Bag>& bag = nullptr) {
        form = Form::build(bag);
        return form;
    }
    Ref<TextField> placed(const char* name, double y, const std::string& text = "") {
        auto f = field(name, y, text);
        stage->addChild(f);
        return f;
    }

    // A script that fails to parse or holds another command ends this method but not the calling
    // test, which runs on to its own checks.
    void play(const std::string& script) {
        std::vector<platform::ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(platform::parseScript(script, "form.txt", commands, error)) << error;
        using K = platform::ScriptCommand::Kind;
        using In = platform::StageInput;
        for (const auto& c : commands) {
            switch (c.kind) {
                case K::Key: {
                    // Backspace, Tab and Enter carry their code as the character too; other keys
                    // send 0, since typed characters arrive as text records.
                    uint32_t ch = c.keyCode == 8 || c.keyCode == 9 || c.keyCode == 13 ? c.keyCode : 0;
                    In in{In::KeyDown, 0, 0, 0, c.keyCode, ch};
                    in.shift = c.shift;
                    platform::deliverInput(*stage, in);
                    // The release reuses the record of the press, so key, character and shift are
                    // the same in both.
                    in.kind = In::KeyUp;
                    platform::deliverInput(*stage, in);
                    break;
                }
                case K::Type: {
                    In in{In::Text};
                    in.text = c.text;
                    platform::deliverInput(*stage, in);
                    break;
                }
                case K::Tap:
                    platform::deliverInput(*stage, In{In::Down, c.x, c.y});
                    platform::deliverInput(*stage, In{In::Up, c.x, c.y});
                    break;
                default:
                    FAIL() << "the form sessions use keys, typing and taps only";
            }
        }
    }
};

}  // namespace formtest
