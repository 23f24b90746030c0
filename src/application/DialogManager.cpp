/*
 * Builds dialogs and runs their entrances and exits as lists of steps on a single queue. show
 * merges layers of settings into one bag, makes the dialog and holds it in new_dialog_ until the
 * last reveal step moves it to dialog_list_, the stack of dialogs that are up. hide runs the
 * removal list on the last of that stack and then calls the waiting completion functions. Both
 * share the queue, so starting one replaces the list the other had running; removing_ and
 * new_dialog_ tell the steps what was under way.
 */
#include "application/DialogManager.h"

#include "application/Application.h"
#include "application/Chrome.h"
#include "application/global/E.h"
#include "helpers/Animate.h"
#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/xml/XML.h"

#include <algorithm>
#include <cmath>

namespace application {

using global::E;
using helpers::Clip;
using helpers::Objects;
using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Value;

PLATFORM_DEFINE_CLASS(DialogManager, "com.trevalon.application")

void DialogManager::bindMembers(platform::ClassBuilder<DialogManager>& b) {
    b.field<&DialogManager::default_cover_speed>("default_cover_speed");
    b.field<&DialogManager::default_tranisition_speed>("default_tranisition_speed");
    b.field<&DialogManager::default_transition_in_ease>("default_transition_in_ease");
    b.field<&DialogManager::default_transition_out_ease>("default_transition_out_ease");
    b.field<&DialogManager::hide_page_on_dialog>("hide_page_on_dialog");
    b.field<&DialogManager::auto_adjust_for_dpi>("auto_adjust_for_dpi");
    b.field<&DialogManager::dynamic_dpi_threshold>("dynamic_dpi_threshold");
    b.field<&DialogManager::dpi>("dpi");
    b.field<&DialogManager::default_dialog_props>("default_dialog_props");
    b.field<&DialogManager::dialog_class>("dialog_class");
}

// The bag is kept until afterBase, where the virtual setVariables can reach a subclass.
DialogManager::DialogManager(Application* app, BagRef bag) : app_(app), pendingBag_(std::move(bag)) {}

void DialogManager::afterBase() {
    Super::afterBase();
    if (pendingBag_) Objects::addProps(this, pendingBag_.get());
    pendingBag_ = nullptr;
    // The hook's values win over the bag.
    setVariables();
    initQueue();
}

// Turns the step methods into three queue lists, where a W marks a point at which the queue stops
// until resume is called. The step before a W starts the animation whose end resumes the queue, so
// a new step placed there has to take over that duty or the list stops.
void DialogManager::initQueue() {
    using M = void (DialogManager::*)();
    auto list = [this](std::initializer_list<M> steps) {
        auto a = platform::make<platform::Array>();
        for (M m : steps) a->push(m ? Value(Function::bind(this, m)) : Value(tool::CycleQueue::wait_here()));
        return a;
    };
    using D = DialogManager;
    M W = nullptr;
    // Used when no dialog is up: the cover is in place and faded in before the clip is attached
    // and slides.
    reveal_queue_no_current_ =
        list({&D::prepareCover, &D::showCover, W, &D::attachNew, &D::revealNew, W, &D::enable, &D::revealComplete});
    // The last dialog slides out and is destroyed before the new one enters. Its steps pass over a
    // dialog that is to stay.
    reveal_queue_ = list({&D::prepareRemoveLast, &D::removeLast, W, &D::destroyLast, &D::prepareCover, &D::showCover, W,
                          &D::attachNew, &D::revealNew, W, &D::enable, &D::revealComplete});
    // The cover fades only after the dialog has slid out, and the dialog is destroyed after both,
    // since removeLastCover still reads its block.
    remove_queue_ =
        list({&D::prepareRemoveLast, &D::removeLast, W, &D::removeLastCover, W, &D::destroyLast, &D::removeComplete});
    // Created idle, as it has no list until show or hide sets one.
    queue_ = tool::CycleQueue::create(Bag::of({{"auto_start", false}}));
}

Chrome* DialogManager::chrome() const {
    Application* a = app_.get();
    return a ? a->chrome() : nullptr;
}

// With no new dialog the question comes from a removal, so the answer is true. Otherwise the new
// dialog's own bag decides whether the one before it goes.
bool DialogManager::remove_last() const {
    return !new_dialog_ || platform::toBoolean(new_dialog_->props()->get("replace_current"));
}

std::string DialogManager::dynamic_dpi() const { return E::dpi() >= dynamic_dpi_threshold ? DPI_HIGH : DPI_STANDARD; }

DialogManager::BagRef DialogManager::dialog_props_standard() {
    // The width is capped at 600 but leaves 50 free on a narrow display: a width of 1024 gives
    // 600, a width of 480 gives 430.
    return Bag::of({{"title_colour", 0x666666},
                    {"message_colour", 0x75756D},
                    {"message_font_size", 15},
                    {"title_font_size", 16},
                    {"match_font_sizes", false},
                    {"margin_horz", 20},
                    {"margin_vert", 20},
                    {"max_width", std::min(600.0, E::width() - 50)},
                    {"min_width", 200},
                    {"font_embed", false}});
}

DialogManager::BagRef DialogManager::dialog_props_high_dpi_additions() {
    // No cap here, so a width of 1536 gives 1486.
    return Bag::of({{"max_width", E::width() - 50},
                    {"min_width", 400},
                    {"message_font_size", 36},
                    {"title_font_size", 40},
                    {"match_font_sizes", false},
                    {"button_font_size", 36},
                    {"margin_horz", 50},
                    {"margin_vert", 50},
                    {"min_button_height", 0},
                    {"min_button_width", 150},
                    {"button_padding", 15},
                    {"send_background_dimensions", true}});
}

DialogManager::BagRef DialogManager::dialog_props_high_dpi() {
    BagRef b = dialog_props_standard();
    Objects::addPropsToObject(b.get(), dialog_props_high_dpi_additions().get());
    return b;
}

// Builds a new bag on each call, so show can write into it without touching the defaults. Later
// layers win: the standard values, the high-dpi additions if they apply, then
// default_dialog_props.
DialogManager::BagRef DialogManager::dialog_props() {
    std::string d = active_dpi();
    BagRef b = d == DPI_HIGH ? dialog_props_high_dpi() : dialog_props_standard();
    Objects::addPropsToObject(b.get(), default_dialog_props.get());
    return b;
}

DialogManager::DialogRef DialogManager::message(const std::string& title, const std::string& message,
                                                const std::string& okText, const Fn& okFunction, double slideSpeed,
                                                bool autoKill, const BagRef& bag, bool mouseBlock) {
    auto b = Bag::of({{"ok_text", okText}, {"cancel_text", ""}});
    Objects::addPropsToObject(b.get(), bag.get());
    return show(title, message, b, okFunction, mouseBlock, autoKill, slideSpeed);
}

DialogManager::DialogRef DialogManager::permission(const std::string& title, const std::string& message,
                                                   const Fn& okFunction, const Fn& cancelFunction, const BagRef& bag,
                                                   double slideSpeed, const std::string& okText,
                                                   const std::string& cancelText, bool mouseBlock) {
    auto b = Bag::of({{"ok_text", okText},
                      {"cancel_text", cancelText},
                      {"ok_function", Value(okFunction)},
                      {"cancel_function", Value(cancelFunction)}});
    Objects::addPropsToObject(b.get(), bag.get());
    // The manager closes the dialog by itself only when no cancel function is given. A caller that
    // passes one gets both functions called as they are and has to call hide.
    return show(title, message, b, okFunction, mouseBlock, !cancelFunction, slideSpeed);
}

DialogManager::DialogRef DialogManager::selection(const std::vector<std::string>& options, const Fn& selectionFunction,
                                                  const std::string& title, const std::string& message,
                                                  const BagRef& bag, double slideSpeed) {
    // The list itself is drawn by the list feature of the dialog; the
    // options travel in the bag as one item each, in order.
    Ref<platform::XML> items = platform::XML::element("xml");
    for (const std::string& o : options) {
        Ref<platform::XML> item = platform::XML::element("item");
        item->append(platform::XML::text(o));
        items->append(item);
    }
    auto b = Bag::of({{"list_data", Value(items)},
                      {"list_edit", false},
                      {"cancel_text", ""},
                      {"ok_text", ""},
                      {"select_function", Value(selectionFunction)}});
    // Only the five keys above can change.
    if (bag)
        for (const std::string& k : bag->keys())
            if (b->has(k) && !bag->get(k).isNullish())
                b->set(k, k == "list_edit" ? Value(platform::toBoolean(bag->get(k))) : bag->get(k));
    // The selection function also goes in as the OK function, which show wraps so that it runs
    // once the dialog has been removed.
    return show(title, message, b, selectionFunction, true, true, slideSpeed);
}

DialogManager::DialogRef DialogManager::show(const std::string& title, const std::string& message, const BagRef& bag,
                                             const Fn& okFunction, bool mouseBlock, bool autoKill, double slideSpeed,
                                             bool replaceCurrent) {
    // Settings go in from weakest to strongest: the defaults, the arguments, then the caller's
    // bag.
    BagRef props = dialog_props();
    props->set("title", title);
    props->set("message", message);
    props->set("create_mouse_block", mouseBlock);
    props->set("slide_speed", slideSpeed);
    Fn ok = okFunction;
    // Without an OK function from the caller, one set in default_dialog_props is used, and it is
    // wrapped in the same way.
    if (!ok) ok = Fn(props->get("ok_function").asFunction());
    if (autoKill) {
        props->set("ok_function", Value(buildRemoveDialogSlide(ok)));
        // A cancel function found in the defaults is left unwrapped; only a missing one is
        // replaced by a plain close.
        if (!props->get("cancel_function").isFunction())
            props->set("cancel_function", Value(buildRemoveDialogSlide(nullptr)));
    } else {
        props->set("ok_function", Value(ok));
    }
    props->set("replace_current", replaceCurrent);
    // Laid on last, so the caller's keys beat the arguments, slide_speed and replace_current among
    // them.
    Objects::addPropsToObject(props.get(), bag.get());

    // A dialog still on its way in is not on the stack yet, so the reveal list would not remove
    // it; it is replaced right here.
    if (new_dialog_ && replaceCurrent) {
        DialogRef old = new_dialog_;
        if (!old->holder()) platform::logLine("weird");
        // The new dialog inherits the block, at full alpha because its fade may have been cut
        // short. The old dialog has to let go of it first, or its destruction would concern the
        // block now in use.
        if (old->mouse_block) {
            props->set("mouse_block", Value(old->mouse_block));
            old->mouse_block->setAlpha(1);
            old->mouse_block = nullptr;
        }
        if (platform::toBoolean(old->props()->get("replace_current"))) destroyLast();
        new_dialog_ = nullptr;
        old->destroy();
        // The replacement has just been made, so the queue must not go on to remove a further
        // dialog from the stack.
        props->set("replace_current", false);
    }
    if (removing_) {
        // The removal is abandoned; its completions still run once the
        // dialog it was removing is gone.
        removing_ = false;
    }
    DialogRef d = create(props);
    // With no dialog class to make, the queue is left alone and the caller gets null.
    if (!d) return d;
    new_dialog_ = d;
    // Slides as a cached bitmap; enable switches the cache off once the dialog stands still.
    d->clip()->setCacheAsBitmap(true);
    // Done before the queue starts, so the clip is already off to the right when attachNew puts it
    // on the stage.
    placeDialogInReadyToRevealPosition(d.get());
    // The list is chosen by what the stack holds now, after any replacement above has changed it.
    queue_->setQueue(has_dialogs() ? reveal_queue_ : reveal_queue_no_current_);
    queue_->restart();
    return d;
}

// Asks for the last dialog to go and returns at once; complete runs when the removal is over.
// Steps that find nothing to animate resume the queue themselves, so the completion functions are
// reached in that case too.
void DialogManager::hide(const Fn& complete) {
    platform::logLine("hide");
    if (complete) complete_functions_.push_back(complete);
    if (new_dialog_) {
        // Has to come before the push below: destroyLast takes the end of the stack, which would
        // then be the pending dialog itself.
        if (platform::toBoolean(new_dialog_->props()->get("replace_current"))) destroyLast();
        dialog_list_.push_back(new_dialog_);
        new_dialog_ = nullptr;
    }
    removing_ = true;
    queue_->setQueue(remove_queue_);
    queue_->restart();
}

// A new dialog of the class of that name, not yet built; none, with a log
// line, when no dialog class is registered under it. The plain dialog is the
// manager's own default and needs no registration: its package names it.
DialogManager::DialogRef DialogManager::newDialog(const std::string& className) const {
    const platform::ClassInfo* info = plain_dialog && className == plain_dialog->qualifiedName
                                          ? plain_dialog
                                          : platform::ClassRegistry::instance().find(className);
    // A class that is not a dialog, or that has no way to be created, is treated like an unknown
    // name, and no object of it is made.
    if (info && info->create && info->isA(DialogBase::staticClass())) return platform::cast<DialogBase>(info->create());
    platform::logLine("DialogManager - unknown dialog class: " + className);
    return nullptr;
}

// While this is null, plainDialogName is empty and create has no last choice to fall back on.
const platform::ClassInfo* DialogManager::plain_dialog = nullptr;

std::string DialogManager::plainDialogName() { return plain_dialog ? plain_dialog->qualifiedName : ""; }

DialogManager::DialogRef DialogManager::create(const BagRef& bag) {
    // The bag's class, else the manager's, else the plain dialog.
    DialogRef d;
    Value named = bag->get("dialog_class");
    // A name that cannot be resolved is logged but does not end the attempt; the next choice is
    // tried.
    if (!named.isNullish() && platform::toText(named) != "") d = newDialog(platform::toText(named));
    if (!d && !dialog_class.empty()) d = newDialog(dialog_class);
    if (std::string plain = plainDialogName(); !d && !plain.empty()) d = newDialog(plain);
    if (!d) {
        platform::logLine("DialogManager - no dialog class to make");
        return nullptr;
    }
    d->construct(platform::toText(bag->get("title")), platform::toText(bag->get("message")), bag);
    if (platform::toBoolean(bag->get("create_mouse_block"))) {
        // A block handed over from a replaced dialog is used as it is; otherwise createCover finds
        // or draws one.
        auto* given = bag->get("mouse_block").as<platform::DisplayObject>();
        d->mouse_block = given ? Ref<platform::DisplayObject>(given) : createCover();
    }
    // A dialog that destroys itself leaves the stack at once.
    // Bound, so the call lapses when the manager is gone first.
    Fn forgetFn = Function::bind(this, &DialogManager::forget);
    // A raw pointer, because the dialog holds this handler: a strong reference inside it would
    // keep the dialog alive through itself.
    DialogBase* raw = d.get();
    d->setDestroyedHandler(Function::of([forgetFn, raw] { forgetFn->call({Value(raw)}); }));
    return d;
}

// Only drops the manager's references and does not destroy. For a dialog already off the stack, as
// after doDestroyLast, it finds nothing and does no harm.
void DialogManager::forget(DialogBase* dialog) {
    if (new_dialog_.get() == dialog) new_dialog_ = nullptr;
    auto it = std::find_if(dialog_list_.begin(), dialog_list_.end(),
                           [dialog](const DialogRef& d) { return d.get() == dialog; });
    if (it != dialog_list_.end()) dialog_list_.erase(it);
}

Ref<platform::DisplayObject> DialogManager::createCover() {
    // The block moves from the last dialog to the new one, so the page stays dimmed while they
    // change places. Clearing it on the old dialog keeps to one owner.
    if (last_has_cover()) {
        DialogRef top = last();
        Ref<platform::DisplayObject> block = top->mouse_block;
        top->mouse_block = nullptr;
        return block;
    }
    Chrome* c = chrome();
    // Without a chrome the colour and alpha fall back to the values a new Chrome starts with.
    double colour = c ? c->cover_colour : 0x222222;
    double alpha = c ? c->cover_alpha : 0.8;
    auto rect = helpers::Create::square(colour, E::width(), E::height(), alpha);
    Ref<platform::DisplayObject> block = Clip::cachedCopy(rect.get(), false, Clip::PLAIN_CONTAINER, 0);
    // The dimming is drawn into the block, so its own alpha runs from 0 to 1. With cover_alpha 0.8
    // a finished fade shows 0.8, and halfway through it shows 0.4.
    block->setAlpha(0);
    block->setName("dialog_cover");
    helpers::Listen::addMouseAbsorb(block.get());
    return block;
}

// Centres the drawn bounds, not the clip's origin: on a stage 1000 wide, bounds 400 wide starting
// at -200 give x 500, so the box covers 300 to 700. The y has no such correction and puts the
// origin at half the height.
Ref<platform::Point> DialogManager::getDialogAtDisplayPosition(DialogBase* dialog) {
    auto box = Clip::boundsSelf(dialog->clip());
    platform::Stage* s = E::stage.get();
    double sw = s ? s->stageWidth() : E::width();
    double x = sw / 2 - box->width / 2 - box->x;
    return platform::make<platform::Point>(x, E::height() / 2);
}

void DialogManager::setDialogAtDisplayPosition(DialogBase* dialog) {
    auto p = getDialogAtDisplayPosition(dialog);
    dialog->clip()->setX(p->x);
    dialog->clip()->setY(p->y);
}

void DialogManager::placeDialogInReadyToRevealPosition(DialogBase* dialog) {
    setDialogAtDisplayPosition(dialog);
    // Sets the left edge of the box at one and a half widths: with a width of 1000 and bounds
    // starting at -200, x is 1700 and the edge lies at 1500.
    dialog->clip()->setX(1.5 * E::width() - Clip::boundsSelf(dialog->clip())->x);
}

// The function given runs after the dialog has gone, not at the click, because it travels through
// hide as a completion. A null one just closes the dialog.
DialogManager::Fn DialogManager::buildRemoveDialogSlide(const Fn& complete) {
    // The bound call lapses with the manager.
    Fn hideNow = Function::bind(this, &DialogManager::hide);
    return Function::of([hideNow, complete] { hideNow->call({Value(complete)}); });
}

void DialogManager::revealDialog(DialogBase* dialog, double speed, const std::string& ease) {
    // NaN means not set, so the dialog's own time comes first, then the argument, then the
    // default. A dialog time of 0 is a real value and shows the dialog without a slide.
    double time = !std::isnan(dialog->slide_speed) ? dialog->slide_speed
                  : !std::isnan(speed)             ? speed
                                                   : default_tranisition_speed;
    setPageVisible(false);
    double x = getDialogAtDisplayPosition(dialog)->x;
    Fn done = Function::bind(queue_.get(), &tool::CycleQueue::resume);
    if (time <= 0) {
        dialog->clip()->setX(x);
        // The queue is waiting for this call, so it is made even though nothing was animated.
        done->call();
        return;
    }
    helpers::Animate::slide(dialog->clip(), x, "x", done, time, ease.empty() ? default_transition_in_ease : ease);
}

// Sends the clip back to the place it entered from. The dialog's own slide_speed is not consulted
// here.
void DialogManager::removeDialog(DialogBase* dialog, double speed, const std::string& ease) {
    double time = !std::isnan(speed) ? speed : default_tranisition_speed;
    double x = 1.5 * E::width() - Clip::boundsSelf(dialog->clip())->x;
    helpers::Animate::slide(dialog->clip(), x, "x", Function::bind(this, &DialogManager::removed), time,
                            ease.empty() ? default_transition_out_ease : ease);
}

// Runs before attachNew, which places the clip by the same route, so the clip ends up over its
// block.
void DialogManager::prepareCover() {
    if (new_has_cover() && chrome()) chrome()->addToStage(new_dialog_->mouse_block.get(), true, true);
}

void DialogManager::showCover() {
    if (new_has_cover())
        helpers::Animate::fade(new_dialog_->mouse_block.get(), 1,
                               Function::bind(queue_.get(), &tool::CycleQueue::resume), default_cover_speed, "linear",
                               false);
    else
        queue_->resume();
}

void DialogManager::attachNew() {
    if (new_dialog_ && chrome()) chrome()->addToStage(new_dialog_->clip(), true, true);
}

void DialogManager::revealNew() {
    if (new_dialog_) revealDialog(new_dialog_.get());
}

void DialogManager::enable() {
    if (new_dialog_) new_dialog_->clip()->setCacheAsBitmap(false);
    // revealDialog hid the page that was current at that time; this looks the page up again and
    // reaches the one that is current now.
    setPageVisible(false);
}

// Hides the page's clip, found by its member name "mc", and not the page object. The flag should
// keep its value from reveal to removal, since showing the page again passes the same test.
void DialogManager::setPageVisible(bool visible) {
    if (!hide_page_on_dialog) return;
    Application* a = app_.get();
    Async* page = a ? a->page() : nullptr;
    if (!page) return;
    if (auto* mc = platform::getMember(*page, "mc").as<platform::DisplayObject>()) mc->setVisible(visible);
}

// The move to the stack comes before the event, so a listener that asks for the last dialog gets
// this one.
void DialogManager::revealComplete() {
    if (new_dialog_) dialog_list_.push_back(new_dialog_);
    new_dialog_ = nullptr;
    send(REVEAL_COMPLETE);
}

void DialogManager::prepareRemoveLast() {
    if (do_remove_last()) last()->clip()->setCacheAsBitmap(true);
}

void DialogManager::removeLast() {
    if (do_remove_last())
        removeDialog(last());
    else
        queue_->resume();
}

void DialogManager::removed() { queue_->resume(); }

void DialogManager::removeLastCover() {
    if (last_has_cover())
        helpers::Animate::fade(last()->mouse_block.get(), 0, Function::bind(queue_.get(), &tool::CycleQueue::resume),
                               default_cover_speed, "linear", false);
    else
        queue_->resume();
}

void DialogManager::destroyLast() {
    if (do_remove_last()) doDestroyLast();
    // A removal abandoned for a reveal still reports to its callers.
    if (!removing_) runCompletions();
}

// The stack must not be empty; destroyLast checks before calling. The dialog is taken off first,
// so its destroyed handler finds a stack already in order, and the local reference keeps it alive
// until destroy returns.
void DialogManager::doDestroyLast() {
    DialogRef d = dialog_list_.back();
    dialog_list_.pop_back();
    d->destroy();
}

void DialogManager::runCompletions() {
    std::vector<Fn> fns;
    // Swapped out before the calls, so a function that calls hide again adds to a new list instead
    // of changing the one being walked.
    fns.swap(complete_functions_);
    for (const Fn& f : fns) f->call();
}

void DialogManager::removeComplete() {
    // Cleared first, so a listener or completion that opens another dialog is not taken to be
    // interrupting a removal.
    removing_ = false;
    send(REMOVE_COMPLETE);
    // Comes before the completions, because one of them may open a dialog that hides the page
    // again.
    setPageVisible(true);
    runCompletions();
}

void DialogManager::destroy() { Super::destroy(); }

}  // namespace application
