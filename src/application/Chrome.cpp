#include "application/Chrome.h"

#include "application/Application.h"
#include "application/global/A.h"
#include "application/global/E.h"
#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Stage.h"
#include "platform/display/TextFormat.h"

namespace application {

using global::A;
using global::E;
using helpers::Clip;
using platform::Function;
using platform::Ref;

PLATFORM_DEFINE_CLASS(Chrome, "com.trevalon.application", b.field<&Chrome::cover_colour>("cover_colour");
                      b.field<&Chrome::cover_alpha>("cover_alpha"); b.field<&Chrome::rescale>("rescale");
                      b.field<&Chrome::show_feedback>("show_feedback");
                      b.field<&Chrome::trace_feedback>("trace_feedback"); b.field<&Chrome::load_bar>("load_bar");
                      b.method<&Chrome::fadeCover>("fadeCover");
                      b.method<&Chrome::scaleAndPosition>("scaleAndPosition");)

Chrome::Chrome(Application* app, Ref<platform::Bag> bag)
    : pendingApp_(app),
      pendingBag_(std::move(bag)),
      coverDoneFn_(Function::bind(this, &Chrome::fadeCoverComplete)),
      killFreezeFn_(Function::bind(this, &Chrome::killFreeze)) {}

void Chrome::afterBase() {
    Super::afterBase();
    // The hook ran once already, before the application was known.
    _app = pendingApp_;
    if (pendingBag_) helpers::Objects::addProps(this, pendingBag_.get());
    pendingBag_ = nullptr;
    init();
}

void Chrome::init() {
    setVariables();
    initClip();
    initButtons();
    initDialogManager();
    initLoadBar();
    scaleAndPosition(false);
}

platform::Stage* Chrome::stage() const { return E::stage.get(); }
Application* Chrome::app() const { return _app.get(); }

void Chrome::initClip() {
    if (!_clip) _clip = createDefaultClip();
    _clip->setName("chrome_clip");
}

Ref<platform::Clip> Chrome::createDefaultClip() {
    auto clip = platform::make<platform::Clip>();
    auto bar = platform::make<platform::Sprite>();
    bar->setName("mc_top");
    double w = stage() ? stage()->stageWidth() : E::width();
    auto bg = helpers::Create::square(0xCCCCCC, w, 60);
    bg->setName("mc_bg");
    bar->addChild(bg);
    auto title = platform::make<platform::TextField>();
    auto format =
        platform::make<platform::TextFormat>(platform::Value("Arial"), platform::Value(18), platform::Value(0u));
    format->setAlign("center");
    title->setDefaultTextFormat(format);
    title->setText("Title");
    title->setName("txt_title");
    title->setX((w - title->width()) / 2);
    bar->addChild(title);
    clip->addChild(bar);
    return clip;
}

void Chrome::initLoadBar() {
    double adjust = A::dpi_scale_adjust();
    double w = platform::toInt32(E::width() / 2 * adjust);
    double h = platform::toInt32(30 * A::scale() * adjust);
    load_bar = Tools::PowerBar::create(
        "LOADING", 100, 0, w, h,
        platform::Bag::of({{"font_colour", 0xFFFFFF}, {"font_size", 12 * A::scale()}, {"show_name", false}}));
    platform::DisplayContainer* c = load_bar->clip();
    c->setY(platform::toInt32(E::height() - 50 * A::scale() * adjust));
    c->setX(platform::toInt32((E::width() - c->width()) / 2));
}

void Chrome::addToStage(platform::DisplayObject* object, bool overrideOverlay, bool overrideChrome,
                        bool overrideFeedback) {
    platform::Stage* s = stage();
    if (!s || !object) return;
    auto onStage = [s](platform::DisplayObject* o) { return o && o->parent() == s; };
    if (onStage(_clip.get()) && !overrideChrome) return Clip::addUnder(object, _clip.get());
    if (onStage(_overlay.get()) && !overrideOverlay) return Clip::addUnder(object, _overlay.get());
    if (onStage(_feedback.get()) && !overrideFeedback) return Clip::addUnder(object, _feedback.get());
    s->addChild(Ref<platform::DisplayObject>(object));
}

platform::DisplayContainer* Chrome::cover() {
    if (!_cover) {
        auto rect = helpers::Create::square(cover_colour, E::width(), E::height());
        _cover = Clip::cachedCopy(rect.get(), false, Clip::PLAIN_CONTAINER, 0);
        if (_cover) _cover->setName("chrome_cover");
    }
    return _cover.get();
}

void Chrome::setCover(const Ref<platform::DisplayContainer>& c) {
    // One cover at a time: the one replaced leaves the tree.
    if (_cover && _cover != c) Clip::remove(_cover.get());
    _cover = c;
}

platform::DisplayContainer* Chrome::activateCover(const Fn& click, double alpha, const Fn& shown, double speed) {
    platform::DisplayContainer* c = cover();
    if (!c) return nullptr;
    // One click handler: the one of an earlier activation goes.
    if (coverClick_) c->removeEventListener("click", coverClick_);
    coverClick_ = click;
    if (click) {
        c->setMouseEnabled(true);
        c->setMouseChildren(true);
        c->addEventListener("click", click, false, 0, false);
    } else {
        Clip::noMouse(c);
    }
    if (!(c->visible() && c->stage())) c->setAlpha(0);
    double target = alpha == -1 ? cover_alpha : alpha;
    addToStage(c, true, true);
    c->setVisible(true);
    helpers::Animate::fade(c, target, shown, speed, "linear", false);
    return c;
}

void Chrome::activateMouseBlockCover(double alpha, const Fn& shown, double speed) {
    activateCover(nullptr, alpha, shown, speed);
    if (_cover) helpers::Listen::addMouseAbsorb(_cover.get());
}

platform::DisplayContainer* Chrome::mouseCover(bool block, bool overrideOverlay, double alpha, double speed) {
    platform::DisplayContainer* c = cover();
    if (!c) return nullptr;
    if (block)
        helpers::Listen::addMouseAbsorb(c);
    else
        Clip::noMouse(c);
    addToStage(c, overrideOverlay);
    c->setVisible(true);
    helpers::Animate::fade(c, alpha, nullptr, speed, "linear", false);
    return c;
}

bool Chrome::fadeCover(double speed) {
    if (!_cover || !_cover->parent()) return false;
    helpers::Listen::removeAll(_cover.get());
    coverClick_ = nullptr;
    helpers::Animate::fade(_cover.get(), 0, coverDoneFn_, speed, "linear", false);
    return true;
}

void Chrome::fadeCoverComplete() {
    if (_cover) Clip::remove(_cover.get());
    send(COVER_REMOVED);
}

void Chrome::setOverlay(const Ref<platform::DisplayContainer>& o) {
    if (_overlay) Clip::remove(_overlay.get());
    _overlay = o;
    if (_overlay) addToStage(_overlay.get());
}

void Chrome::scaleAndPosition(bool force) {
    if (!rescale && !force) return;
    if (Application* app = _app.get()) {
        if (rescale) Clip::scale(_clip.get(), app->scale());
        _clip->setX(app->offset_x);
        _clip->setY(app->offset_y);
    }
    if (platform::DisplayContainer* c = cover()) {
        c->setWidth(E::width());
        c->setHeight(E::height());
    }
}

platform::TextField* Chrome::feedback() {
    if (!_feedback) {
        _feedback = platform::make<platform::TextField>();
        _feedback->setName("feedback_field");
        auto format =
            platform::make<platform::TextFormat>(platform::Value("Arial"), platform::Value(20), platform::Value(0u));
        format->setAlign("left");
        _feedback->setDefaultTextFormat(format);
        _feedback->setWordWrap(true);
        _feedback->setMultiline(true);
        _feedback->setWidth(stage() ? stage()->stageWidth() : E::width());
        _feedback->setBackground(true);
        _feedback->setBackgroundColor(0xFFFFFF);
        _feedback->setMouseEnabled(false);
        _feedback->setText("_feedback");
        if (show_feedback) showFeedbackField();
    }
    return _feedback.get();
}

void Chrome::showFeedbackField() {
    if (platform::Stage* s = stage()) s->addChild(_feedback);
}

void Chrome::addFeedback(const platform::Value& value) {
    platform::TextField* f = feedback();
    f->setText(f->text() + "\n" + platform::toText(value));
    if (show_feedback) showFeedbackField();
    if (trace_feedback) platform::logLine(platform::toText(value));
}

void Chrome::setFeedback(const platform::Value& value, bool html) {
    platform::TextField* f = feedback();
    if (html)
        f->setHtmlText(platform::toText(value));
    else
        f->setText(platform::toText(value));
    if (show_feedback) showFeedbackField();
    if (trace_feedback) platform::logLine(platform::toText(value));
}

void Chrome::setFreezeFrameData(const Ref<platform::PixelBuffer>& data) {
    _freeze_frame = platform::make<platform::Bitmap>(data);
    addToStage(_freeze_frame.get());
}

platform::PixelBuffer* Chrome::freeze_frame_data() const {
    return _freeze_frame ? _freeze_frame->bitmapData() : nullptr;
}

void Chrome::destroy_freeze_frame(double time) {
    if (_freeze_frame) helpers::Animate::fade(_freeze_frame.get(), 0, killFreezeFn_, time, "linear", false);
}

void Chrome::killFreeze() {
    if (!_freeze_frame) return;
    Clip::remove(_freeze_frame.get());
    if (platform::PixelBuffer* data = _freeze_frame->bitmapData()) data->dispose();
    _freeze_frame = nullptr;
}

platform::DisplayObject* Chrome::top() const { return _clip ? Clip::child(_clip.get(), "mc_top") : nullptr; }

namespace {
platform::DisplayObject* inTop(platform::DisplayObject* top, const char* name) {
    auto* c = dynamic_cast<platform::DisplayContainer*>(top);
    return c ? Clip::child(c, name) : nullptr;
}
}  // namespace

platform::DisplayObject* Chrome::top_bg() const { return inTop(top(), "mc_bg"); }
platform::TextField* Chrome::title_field() const {
    return dynamic_cast<platform::TextField*>(inTop(top(), "txt_title"));
}
platform::DisplayObject* Chrome::button_exit() const { return inTop(top(), "mc_button_exit"); }

void Chrome::setTitle(const std::string& text) {
    if (platform::TextField* f = title_field()) f->setText(text);
}

// The default top bar has no exit button: then it reads as hidden and
// showing it does nothing.
bool Chrome::show_exit() const { return button_exit() && button_exit()->visible(); }
void Chrome::setShowExit(bool show) {
    if (platform::DisplayObject* b = button_exit()) b->setVisible(show);
}

void Chrome::showTop(bool show, double speed) {
    platform::DisplayObject* t = top();
    if (!t) return;
    helpers::Animate::tween(t, platform::Bag::of({{"y", show ? 0.0 : -t->height()}}), speed, "easeOutCubic");
}

void Chrome::showSplash(bool visible, double speed) {
    if (Application* app = _app.get()) app->showSplash(visible, speed);
}

void Chrome::showLoader() {
    load_bar->setPercent(0);
    if (platform::Stage* s = stage()) s->addChild(Ref<platform::DisplayObject>(load_bar->clip()));
}

void Chrome::updateLoadPercent(double fraction) { load_bar->setPercent(fraction); }

void Chrome::hideLoader() { Clip::remove(load_bar->clip()); }

}  // namespace application
