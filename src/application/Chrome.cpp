/*
 * Builds its parts in afterBase, once the application and the bag are known, then serves
 * placement, cover, feedback, freeze-frame and loading requests on them. The cover and the
 * feedback field are made on first request and kept, so later calls reuse them. The cover, the
 * overlay and the freeze frame get their depth from addToStage, which looks at what is on the
 * stage at that moment; the feedback field and the loading bar go straight onto the stage. Fades
 * of the cover and the freeze frame end in bound completions that take the faded object out of the
 * tree.
 */
#include "application/Chrome.h"

#include "application/Application.h"
#include "application/DialogManager.h"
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

PLATFORM_DEFINE_CLASS(Chrome, "com.trevalon.application")

void Chrome::bindMembers(platform::ClassBuilder<Chrome>& b) {
    b.field<&Chrome::cover_colour>("cover_colour");
    b.field<&Chrome::cover_alpha>("cover_alpha");
    b.field<&Chrome::rescale>("rescale");
    b.field<&Chrome::show_feedback>("show_feedback");
    b.field<&Chrome::trace_feedback>("trace_feedback");
    b.field<&Chrome::load_bar>("load_bar");
    b.method<&Chrome::fadeCover>("fadeCover");
    b.method<&Chrome::scaleAndPosition>("scaleAndPosition");
}

// Only stores its arguments and binds the two fade completions. Setup waits for afterBase, because
// a virtual call made here would not reach a subclass's initClip or initLoadBar.
Chrome::Chrome(Application* app, Ref<platform::Bag> bag)
    : pendingApp_(app),
      pendingBag_(std::move(bag)),
      coverDoneFn_(Function::bind(this, &Chrome::fadeCoverComplete)),
      killFreezeFn_(Function::bind(this, &Chrome::killFreeze)) {}

void Chrome::afterBase() {
    Super::afterBase();
    // The hook ran once already, before the application was known.
    app_ = pendingApp_;
    // The bag goes in before init, so values such as rescale and cover_colour are already in force
    // when the parts are built. setVariables runs after it and can still override them.
    if (pendingBag_) helpers::Objects::addProps(this, pendingBag_.get());
    pendingBag_ = nullptr;
    init();
}

// initClip has to come before scaleAndPosition, which uses clip_ without a test. In the same way
// showLoader, updateLoadPercent and hideLoader rely on initLoadBar having left a bar in load_bar.
void Chrome::init() {
    setVariables();
    initClip();
    initButtons();
    initDialogManager();
    initLoadBar();
    scaleAndPosition(false);
}

platform::Stage* Chrome::stage() const { return E::stage.get(); }
Application* Chrome::app() const { return app_.get(); }

void Chrome::initClip() {
    // A clip preset by a subclass is kept as it is, apart from its name.
    if (!clip_) clip_ = createDefaultClip();
    clip_->setName("chrome_clip");
}

// The names given here are lookup keys: top, top_bg and title_field find the parts as mc_top,
// mc_bg and txt_title. A clip that lacks one of them makes that getter return null.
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

Ref<DialogManager> Chrome::defaultDialogManager(Application* app) {
    return tool::MultiEvent::create<DialogManager>(nullptr, nullptr, app, nullptr);
}

void Chrome::initDialogManager() {
    // A null maker leaves the chrome without a dialog manager, a case addToStage allows for.
    if (dialog_manager_class) dialog_manager_ = dialog_manager_class(app_.get());
}

void Chrome::initLoadBar() {
    double adjust = A::dpi_scale_adjust();
    // The sizes are cut to whole numbers: a width of 1025 with an adjustment of 1 gives 512.5,
    // hence 512.
    double w = platform::toInt32(E::width() / 2 * adjust);
    double h = platform::toInt32(30 * A::scale() * adjust);
    load_bar = Tools::PowerBar::create(
        "LOADING", 100, 0, w, h,
        platform::Bag::of({{"font_colour", 0xFFFFFF}, {"font_size", 12 * A::scale()}, {"show_name", false}}));
    platform::DisplayContainer* c = load_bar->clip();
    c->setY(platform::toInt32(E::height() - 50 * A::scale() * adjust));
    // Centred by the measured width of the finished clip rather than by w. With a stage width of
    // 1000 and a clip 520 wide, x is 240.
    c->setX(platform::toInt32((E::width() - c->width()) / 2));
}

// Tries the layers in a fixed order and puts the object under the first one that is on the stage
// and not overridden: chrome clip, overlay, feedback field, last dialog. An override only skips
// its own layer, so with the overlay and chrome overridden the object still lands under a visible
// feedback field. With none of them in the way it goes on top of the stage.
void Chrome::addToStage(platform::DisplayObject* object, bool overrideOverlay, bool overrideChrome,
                        bool overrideFeedback) {
    platform::Stage* s = stage();
    if (!s || !object) return;
    auto onStage = [s](platform::DisplayObject* o) { return o && o->parent() == s; };
    if (onStage(clip_.get()) && !overrideChrome) return Clip::addUnder(object, clip_.get());
    if (onStage(overlay_.get()) && !overrideOverlay) return Clip::addUnder(object, overlay_.get());
    if (onStage(feedback_.get()) && !overrideFeedback) return Clip::addUnder(object, feedback_.get());
    if (DialogBase* top = dialog_manager_ ? dialog_manager_->last().get() : nullptr; top && top->clip()->stage()) {
        // The dialog's block lies beneath its clip, so going under the block keeps the object out
        // from between the two.
        platform::DisplayObject* block = top->mouse_block.get();
        return Clip::addUnder(object, block && block->stage() ? block : top->clip());
    }
    s->addChild(Ref<platform::DisplayObject>(object));
}

// If the copy cannot be made, cover_ stays null and the next call tries again, so callers have to
// test the result.
platform::DisplayContainer* Chrome::cover() {
    if (!cover_) {
        // In the colour it had when the chrome was placed, if it was placed.
        auto rect = helpers::Create::square(placed_cover_colour_.value_or(cover_colour), E::width(), E::height());
        cover_ = Clip::cachedCopy(rect.get(), false, Clip::PLAIN_CONTAINER, 0);
        if (cover_) cover_->setName("chrome_cover");
    }
    return cover_.get();
}

// Does not put the new cover on the stage; activateCover or mouseCover does that. After a null,
// cover() makes a fresh one when next asked.
void Chrome::setCover(const Ref<platform::DisplayContainer>& c) {
    // One cover at a time: the one replaced leaves the tree.
    if (cover_ && cover_ != c) Clip::remove(cover_.get());
    cover_ = c;
}

// Shows the cover over the overlay and the chrome and fades it to the wanted alpha. It can be
// called again while the cover is up, to change the click handler or the alpha.
platform::DisplayContainer* Chrome::activateCover(const Fn& click, double alpha, const Fn& shown, double speed) {
    platform::DisplayContainer* c = cover();
    if (!c) return nullptr;
    // One click handler: the one of an earlier activation goes. It is held
    // in the listener registry, so that fadeCover's removal of every
    // listener of the cover reaches it too.
    if (coverClick_) helpers::Listen::removeListener(c, "click", coverClick_);
    coverClick_ = click;
    if (click) {
        c->setMouseEnabled(true);
        c->setMouseChildren(true);
        helpers::Listen::listen(c, "click", click);
    } else {
        Clip::noMouse(c);
    }
    // Only a cover not yet showing starts from 0. One already up at 0.8 and asked for 0.5 fades
    // from 0.8 without a flash.
    if (!(c->visible() && c->stage())) c->setAlpha(0);
    // An alpha of -1 stands for cover_alpha, so 0 remains usable as a real value.
    double target = alpha == -1 ? cover_alpha : alpha;
    addToStage(c, true, true);
    c->setVisible(true);
    helpers::Animate::fade(c, target, shown, speed, "linear", false);
    return c;
}

void Chrome::activateMouseBlockCover(double alpha, const Fn& shown, double speed) {
    activateCover(nullptr, alpha, shown, speed);
    // Has to follow activateCover, which without a click handler calls noMouse on the cover.
    if (cover_) helpers::Listen::addMouseAbsorb(cover_.get());
}

// With its default alpha of 0 the cover is there but unseen, and block decides whether it absorbs
// the mouse. It stays under the chrome clip when that is on the stage, so the top bar is not
// covered.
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

// Returns false when no cover is in the tree. No fade starts then and COVER_REMOVED is not sent,
// so a caller that waits for the event should look at the result first.
bool Chrome::fadeCover(double speed) {
    if (!cover_ || !cover_->parent()) return false;
    // Listeners go before the fade starts, so a click during the fade no longer reaches the
    // handler.
    helpers::Listen::removeAll(cover_.get());
    coverClick_ = nullptr;
    helpers::Animate::fade(cover_.get(), 0, coverDoneFn_, speed, "linear", false);
    return true;
}

// The cover leaves the tree but stays in cover_ for the next activation.
void Chrome::fadeCoverComplete() {
    if (cover_) Clip::remove(cover_.get());
    send(COVER_REMOVED);
}

void Chrome::setOverlay(const Ref<platform::DisplayContainer>& o) {
    if (overlay_) Clip::remove(overlay_.get());
    overlay_ = o;
    if (overlay_) addToStage(overlay_.get());
}

// With rescale off, force still moves the clip to the application's offsets but leaves its scale
// alone. A cover already made is stretched to the current size even when the application is gone.
void Chrome::scaleAndPosition(bool force) {
    if (!rescale && !force) return;
    if (Application* app = app_.get()) {
        if (rescale) Clip::scale(clip_.get(), app->scale());
        clip_->setX(app->offset_x);
        clip_->setY(app->offset_y);
    }
    // A cover not made yet is made at the stage's size when first asked for:
    // a full-stage picture is not drawn for an app that never shows it.
    if (!cover_ && !placed_cover_colour_) placed_cover_colour_ = cover_colour;
    if (cover_) {
        cover_->setWidth(E::width());
        cover_->setHeight(E::height());
    }
}

platform::TextField* Chrome::feedback() {
    if (!feedback_) {
        feedback_ = platform::make<platform::TextField>();
        feedback_->setName("feedback_field");
        auto format =
            platform::make<platform::TextFormat>(platform::Value("Arial"), platform::Value(20), platform::Value(0u));
        format->setAlign("left");
        feedback_->setDefaultTextFormat(format);
        feedback_->setWordWrap(true);
        feedback_->setMultiline(true);
        feedback_->setWidth(stage() ? stage()->stageWidth() : E::width());
        feedback_->setBackground(true);
        feedback_->setBackgroundColor(0xFFFFFF);
        feedback_->setMouseEnabled(false);
        // This text stays as the first line under addFeedback, so a first message "a" reads
        // "_feedback", then "a". setFeedback replaces it.
        feedback_->setText("_feedback");
        if (show_feedback) showFeedbackField();
    }
    return feedback_.get();
}

// Bypasses addToStage, which would put the field under the chrome clip.
void Chrome::showFeedbackField() {
    if (platform::Stage* s = stage()) s->addChild(feedback_);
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
    freeze_frame_ = platform::make<platform::Bitmap>(data);
    addToStage(freeze_frame_.get());
}

platform::PixelBuffer* Chrome::freeze_frame_data() const {
    return freeze_frame_ ? freeze_frame_->bitmapData() : nullptr;
}

// The bitmap stays in place until the fade's completion calls killFreeze.
void Chrome::destroy_freeze_frame(double time) {
    if (freeze_frame_) helpers::Animate::fade(freeze_frame_.get(), 0, killFreezeFn_, time, "linear", false);
}

// Disposes the pixel buffer as well, so a pointer taken from freeze_frame_data must not be used
// afterwards. A second call finds no bitmap and returns.
void Chrome::killFreeze() {
    if (!freeze_frame_) return;
    Clip::remove(freeze_frame_.get());
    if (platform::PixelBuffer* data = freeze_frame_->bitmapData()) data->dispose();
    freeze_frame_ = nullptr;
}

platform::DisplayObject* Chrome::top() const { return clip_ ? Clip::child(clip_.get(), "mc_top") : nullptr; }

namespace {
// The cast gives null both for a missing top bar and for one that cannot hold children, so the
// getters below need no test of their own.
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
    // Hiding moves the bar up by its own height, so a bar 60 high ends at y -60. It stays in the
    // tree and can slide back.
    helpers::Animate::tween(t, platform::Bag::of({{"y", show ? 0.0 : -t->height()}}), speed, "easeOutCubic");
}

void Chrome::showSplash(bool visible, double speed) {
    if (Application* app = app_.get()) app->showSplash(visible, speed);
}

void Chrome::showLoader() {
    // The same bar is used for each load, so what the last one left is cleared before it shows.
    load_bar->setPercent(0);
    if (platform::Stage* s = stage()) s->addChild(Ref<platform::DisplayObject>(load_bar->clip()));
}

void Chrome::updateLoadPercent(double fraction) { load_bar->setPercent(fraction); }

void Chrome::hideLoader() { Clip::remove(load_bar->clip()); }

}  // namespace application
