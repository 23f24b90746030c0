// Input from the window reaching the stage and the runtime.
#include "platform/runtime/StageInput.h"

#include "platform/display/KeyNotice.h"
#include "platform/display/PointerNotice.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchNotice.h"
#include "platform/runtime/Runtime.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The stage listener and the Runtime listener append to the same list, so the order of its entries
// is the order of delivery. For a key, that shows the runtime being told before the stage.
class StageInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = make<Stage>();
        stage->setSize(100, 100);
        for (const char* t : {"mouseDown", "mouseMove", "mouseUp", "mouseWheel", "touchBegin", "touchMove", "touchEnd",
                              "keyDown", "keyUp"})
            stage->addEventListener(t, record);
        Runtime::instance().addEventListener("keyDown", runtimeKey);
        Runtime::instance().addEventListener("keyUp", runtimeKey);
    }
    // Runtime::instance() outlives the fixture, and runtimeKey captures this. Left registered, it
    // would be called by a later test's key input after this object is gone.
    void TearDown() override {
        Runtime::instance().removeEventListener("keyDown", runtimeKey);
        Runtime::instance().removeEventListener("keyUp", runtimeKey);
    }

    Ref<Stage> stage;
    std::vector<std::string> heard;
    // The notice's dynamic type picks the details to add, and one that is none of the three leaves
    // its bare type. Coordinates are cut to whole numbers, so a wheel notice gives "mouseWheel
    // 12,22 -2".
    Ref<Function> record = Function::of([this](Notice* n) {
        std::string line = n->type;
        if (auto* p = dynamic_cast<PointerNotice*>(n)) {
            line +=
                " " + std::to_string(static_cast<int>(p->stageX)) + "," + std::to_string(static_cast<int>(p->stageY));
            if (n->type == "mouseWheel") line += " " + std::to_string(p->delta);
        } else if (auto* t = dynamic_cast<TouchNotice*>(n)) {
            line += " #" + std::to_string(t->touchPointID) + " " + std::to_string(static_cast<int>(t->stageX)) + "," +
                    std::to_string(static_cast<int>(t->stageY));
        } else if (auto* k = dynamic_cast<KeyNotice*>(n)) {
            line += " " + std::to_string(k->keyCode) + "/" + std::to_string(k->charCode);
        }
        heard.push_back(line);
    });
    // The unchecked cast relies on this listener being registered for keyDown and keyUp only.
    Ref<Function> runtimeKey = Function::of([this](Notice* n) {
        heard.push_back("runtime " + n->type + " " + std::to_string(static_cast<KeyNotice*>(n)->keyCode));
    });
};

TEST_F(StageInputTest, EachKindReachesItsEntryPoint) {
    struct Case {
        StageInput in;
        std::vector<std::string> want;
    };
    // No position is given here. The expected 12,22 is where the Up case just before it left the
    // pointer, so that case must stay directly ahead.
    StageInput wheel{StageInput::Wheel};
    wheel.wheelSteps = -2;
    // A primary touch is heard twice, first as a touch and then as a mouse press or release at the
    // same point. Touch 8 is not primary and gives the touch line alone.
    StageInput primaryBegin{StageInput::TouchBegin, 30, 40, 7};
    primaryBegin.primary = true;
    StageInput primaryEnd{StageInput::TouchEnd, 31, 41, 7};
    primaryEnd.primary = true;
    const Case cases[] = {
        {{StageInput::Move, 10, 20}, {"mouseMove 10,20"}},
        {{StageInput::Down, 11, 21}, {"mouseDown 11,21"}},
        {{StageInput::Up, 12, 22}, {"mouseUp 12,22"}},
        {wheel, {"mouseWheel 12,22 -2"}},
        {primaryBegin, {"touchBegin #7 30,40", "mouseDown 30,40"}},
        {primaryEnd, {"touchEnd #7 31,41", "mouseUp 31,41"}},
        {{StageInput::TouchBegin, 50, 60, 8}, {"touchBegin #8 50,60"}},
        {{StageInput::TouchMove, 51, 61, 8}, {"touchMove #8 51,61"}},
        {{StageInput::KeyDown, 0, 0, 0, 65, 97}, {"runtime keyDown 65", "keyDown 65/97"}},
        {{StageInput::KeyUp, 0, 0, 0, Runtime::kBackKeyCode}, {"runtime keyUp 16777238", "keyUp 16777238/0"}},
    };
    // One stage serves every case and carries its state along, so only the record of what was
    // heard is emptied between them.
    for (const auto& c : cases) {
        heard.clear();
        deliverInput(*stage, c.in);
        EXPECT_EQ(heard, c.want) << c.want[0];
    }
}

}  // namespace
