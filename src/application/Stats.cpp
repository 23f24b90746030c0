/*
 * Measures the frame rate and memory use and draws both in a panel that fits its text. onFrame
 * counts frames until at least a second has passed, then works out the rate, reads the memory
 * source and calls show, which rewrites the text and resizes the background.
 */
#include "application/Stats.h"

#include "helpers/Create.h"
#include "helpers/Misc.h"
#include "helpers/Numbers.h"
#include "platform/core/Convert.h"
#include "platform/loop/FrameLoop.h"

#include <cmath>

namespace application {

using platform::Function;

namespace {

constexpr double kBackground = 0x000022;
constexpr double kText = 0x33FF66;
constexpr double kFontSize = 14;
constexpr double kPadding = 4;

}  // namespace

PLATFORM_DEFINE_CLASS_NO_MEMBERS(Stats, "com.trevalon.application")

Stats::Stats() : memorySource_(&helpers::Misc::processMemory), frameFn_(Function::bind(this, &Stats::onFrame)) {
    setName("stats");
    // A monitor never takes a press meant for the app below it.
    setMouseEnabled(false);
    setMouseChildren(false);
    // A unit square that show stretches to the text's size; it is added before the field so that
    // it lies behind it.
    bg_ = helpers::Create::square(kBackground, 1, 1, 0.8);
    addChild(bg_);
    field_ = helpers::Create::field("", kFontSize, kText);
    field_->setX(kPadding);
    field_->setY(kPadding);
    addChild(field_);
    windowStart_ = platform::FrameLoop::instance().millisecondsSinceStart();
    memory_ = memorySource_();
    // Needs the background, the field and the first memory reading, so it comes after all three.
    show();
    addEventListener("enterFrame", frameFn_);
}

void Stats::setMemorySource(MemorySource source) {
    // An empty source puts the process reading back, so memorySource_ can be called without a
    // test.
    memorySource_ = source ? std::move(source) : MemorySource(&helpers::Misc::processMemory);
    memory_ = memorySource_();
    show();
}

void Stats::onFrame() {
    ++frames_;
    double now = platform::FrameLoop::instance().millisecondsSinceStart();
    double elapsed = now - windowStart_;
    if (elapsed < 1000) return;
    // Divides by the time that really passed, as a window rarely ends on exactly 1000 ms: 45
    // frames in 1200 ms give 37.5.
    fps_ = frames_ * 1000.0 / elapsed;
    frames_ = 0;
    windowStart_ = now;
    memory_ = memorySource_();
    show();
}

void Stats::show() {
    std::string rate = std::isnan(fps_) ? "--" : platform::numberToText(helpers::Numbers::roundTo(fps_, 1));
    field_->setText("FPS " + rate + "\rMEM " +
                    helpers::Misc::formatMemory(memory_, helpers::Misc::MEGABYTES, 1, false) + " MB");
    bg_->setWidth(field_->width() + 2 * kPadding);
    bg_->setHeight(field_->height() + 2 * kPadding);
}

}  // namespace application
