/*
 * Builds a dialog box from a property bag, lays it out in one pass and reports the user's choice.
 * construct() copies the bag into the fields and runs init(), which has the clip made, stacks
 * title, message, list and buttons downward, then fits the background to them. The title, message,
 * buttons, background and cross are found by name inside the "mc_holder" sprite, so built and
 * editor-drawn clips share one layout. The press handlers send their events, then destroy the
 * dialog or call its callback. destroy() does its teardown once and calls its handler last.
 */
#include "ui/Dialog.h"

#include "ui/DialogBackground.h"
#include "ui/DialogButton.h"

#include "helpers/Clip.h"
#include "helpers/Create.h"
#include "helpers/Listen.h"
#include "helpers/Objects.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"

#include <cmath>

namespace ui {

using helpers::Clip;
using helpers::Create;
using platform::Bag;
using platform::Function;
using platform::Ref;

PLATFORM_DEFINE_CLASS(Dialog, "com.trevalon.ui")

void Dialog::bindMembers(platform::ClassBuilder<Dialog>& b) {
    // Each string is the key under which a property bag sets the field, so changing one breaks
    // callers without a compile error.
    b.field<&Dialog::ok_text>("ok_text");
    b.field<&Dialog::cancel_text>("cancel_text");
    b.field<&Dialog::close_button>("close_button");
    b.field<&Dialog::ok_function>("ok_function");
    b.field<&Dialog::cancel_function>("cancel_function");
    b.field<&Dialog::close_ok>("close_ok");
    b.field<&Dialog::cancel_ok>("cancel_ok");
    // This field and mouse_block are inherited, and are bound here so that a bag can set them too.
    b.field<&Dialog::slide_speed>("slide_speed");
    b.field<&Dialog::mouse_block>("mouse_block");
    b.field<&Dialog::title_font_size>("title_font_size");
    b.field<&Dialog::title_colour>("title_colour");
    b.field<&Dialog::title_font>("title_font");
    b.field<&Dialog::title_bold>("title_bold");
    b.field<&Dialog::align_title>("align_title");
    b.field<&Dialog::message_font_size>("message_font_size");
    b.field<&Dialog::message_colour>("message_colour");
    b.field<&Dialog::message_font>("message_font");
    b.field<&Dialog::message_bold>("message_bold");
    b.field<&Dialog::align>("align");
    b.field<&Dialog::message_line_height>("message_line_height");
    b.field<&Dialog::message_letter_spacing>("message_letter_spacing");
    b.field<&Dialog::render_as_html>("render_as_html");
    b.field<&Dialog::font_embed>("font_embed");
    b.field<&Dialog::match_font_sizes>("match_font_sizes");
    b.field<&Dialog::button_font_size>("button_font_size");
    b.field<&Dialog::button_font_colour>("button_font_colour");
    b.field<&Dialog::button_font>("button_font");
    b.field<&Dialog::button_bold>("button_bold");
    b.field<&Dialog::button_bg_colour>("button_bg_colour");
    b.field<&Dialog::button_corner_radius>("button_corner_radius");
    b.field<&Dialog::button_stroke_width>("button_stroke_width");
    b.field<&Dialog::button_stroke_colour>("button_stroke_colour");
    b.field<&Dialog::min_button_width>("min_button_width");
    b.field<&Dialog::min_button_height>("min_button_height");
    b.field<&Dialog::button_padding>("button_padding");
    b.field<&Dialog::bg_colour>("bg_colour");
    b.field<&Dialog::bg_stroke_colour>("bg_stroke_colour");
    b.field<&Dialog::bg_stroke_width>("bg_stroke_width");
    b.field<&Dialog::corner_radius>("corner_radius");
    b.field<&Dialog::width>("width");
    b.field<&Dialog::min_width>("min_width");
    b.field<&Dialog::max_width>("max_width");
    b.field<&Dialog::margin_horz>("margin_horz");
    b.field<&Dialog::margin_vert>("margin_vert");
    b.field<&Dialog::title_space_below>("title_space_below");
    b.field<&Dialog::message_space_below>("message_space_below");
    b.field<&Dialog::reposition_title>("reposition_title");
    b.field<&Dialog::reposition_message>("reposition_message");
    b.field<&Dialog::reposition_holder>("reposition_holder");
    b.field<&Dialog::max_message_height>("max_message_height");
    b.field<&Dialog::clip_class>("clip_class");
    b.field<&Dialog::background_class>("background_class");
    b.field<&Dialog::send_background_dimensions>("send_background_dimensions");
    b.field<&Dialog::close_class>("close_class");
    b.field<&Dialog::button_class>("button_class");
    b.field<&Dialog::close_cross_bg_colour>("close_cross_bg_colour");
    b.field<&Dialog::close_cross_colour>("close_cross_colour");
    b.field<&Dialog::close_cross_bg_size>("close_cross_bg_size");
    b.field<&Dialog::close_cross_size>("close_cross_size");
    b.field<&Dialog::close_cross_bg_stroke_colour>("close_cross_bg_stroke_colour");
    b.field<&Dialog::close_cross_stroke_width>("close_cross_stroke_width");
    b.field<&Dialog::close_cross_bg_stroke_width>("close_cross_bg_stroke_width");
    b.field<&Dialog::is_input>("is_input");
    b.field<&Dialog::input_type>("input_type");
    b.field<&Dialog::input_bg_colour>("input_bg_colour");
    b.field<&Dialog::input_border_colour>("input_border_colour");
    b.field<&Dialog::list_data>("list_data");
    b.field<&Dialog::list_height>("list_height");
    b.field<&Dialog::list_font_size>("list_font_size");
    b.field<&Dialog::list_edit>("list_edit");
    b.field<&Dialog::list_props>("list_props");
    b.field<&Dialog::list_item_props>("list_item_props");
    b.field<&Dialog::list_as_dropdown>("list_as_dropdown");
    b.field<&Dialog::list_dropdown_default>("list_dropdown_default");
    // Unlike the class names above, this is a function: addEditButton() calls it to get the
    // button.
    b.field<&Dialog::edit_class>("edit_class");
    b.field<&Dialog::select_function>("select_function");
    b.field<&Dialog::selection_made>("selection_made");
}

Ref<Dialog> Dialog::create(const std::string& title, const std::string& message, const BagRef& bag) {
    Ref<Dialog> d = platform::make<Dialog>();
    d->construct(title, message, bag);
    return d;
}

// The bag must reach the fields before init() runs, because building and measuring read the texts,
// sizes and colours from there.
void Dialog::construct(const std::string& title, const std::string& message, const BagRef& bag) {
    title_ = title;
    message_ = message;
    // A null bag becomes an empty one, so the lookup below has something to ask. A given bag is
    // shared with the caller, not copied.
    props_ = bag ? bag : platform::make<Bag>();
    form_ = ui::form::Form::build();
    helpers::Objects::addProps(this, props_.get());
    // Without a say of the bag, the cross comes with a two-button dialog.
    platform::Value close = props_->get("close_button");
    // The bag is asked instead of the field, since false in the field could mean either a missing
    // key or an explicit false. With no such key and cancel_text "", this is true && false, so no
    // cross is shown.
    close_button = close.isNullish() ? ok_visible() && cancel_visible() : platform::toBoolean(close);
    init();
    // Cancel is raised first and OK second, which leaves OK in front where the two overlap.
    Clip::bringToFront(cancel());
    Clip::bringToFront(ok());
}

// Null until clip_ is set and has its "mc_holder" child, so nothing can be added through it before
// then.
platform::Sprite* Dialog::holder() const {
    return clip_ ? dynamic_cast<platform::Sprite*>(Clip::child(clip_.get(), "mc_holder")) : nullptr;
}

namespace {
platform::DisplayObject* inHolder(const Dialog& d, const char* name) {
    platform::Sprite* h = d.holder();
    return h ? Clip::child(h, name) : nullptr;
}

// A new instance of the class a bag names for one of the built parts, when a
// class of that kind is registered under the name; else none, with a log
// line, and the dialog builds the part itself.
template <class T>
Ref<T> partOfClass(const std::string& className, const char* key) {
    // The kind is tested on the class record before create() runs, so a class of the wrong kind is
    // never instantiated.
    const platform::ClassInfo* info = platform::ClassRegistry::instance().find(className);
    if (info && info->create && info->isA(T::staticClass()))
        if (Ref<T> made = platform::cast<T>(info->create())) return made;
    // Unregistered, not creatable, wrong kind and an empty result all end here. For button_class
    // "Foo" the line reads "Dialog - unknown button_class: Foo".
    platform::logLine("Dialog - unknown " + std::string(key) + ": " + className);
    return nullptr;
}
}  // namespace

// dynamic_cast passes null through, so no holder, no such child and a child of another type all
// give null.
platform::TextField* Dialog::title_field() const {
    return dynamic_cast<platform::TextField*>(inHolder(*this, "txt_title"));
}
platform::TextField* Dialog::message_field() const {
    return dynamic_cast<platform::TextField*>(inHolder(*this, "txt_message"));
}
platform::DisplayObject* Dialog::bg() const { return inHolder(*this, "mc_bg"); }
platform::DisplayObject* Dialog::close() const { return inHolder(*this, "mc_close"); }
platform::DisplayObject* Dialog::edit() const { return inHolder(*this, "mc_button_edit"); }

// Finds the button or builds it, so a call can add a child to the holder. Code that only wants to
// look must use Clip::child(), as destroy() does.
platform::DisplayObject* Dialog::ok() {
    platform::DisplayObject* b = inHolder(*this, "mc_button_ok");
    return b ? b : buildOK();
}

platform::DisplayObject* Dialog::cancel() {
    platform::DisplayObject* b = inHolder(*this, "mc_button_cancel");
    return b ? b : buildCancel();
}

bool Dialog::has_message() const {
    // An input field counts even when empty: the buttons go below it.
    if (is_input) return true;
    // A missing field counts as no message, and init() then leaves out message_space_below.
    platform::TextField* f = message_field();
    return f && f->text() != "";
}

// Makes a new field at each call. buildClip() uses it twice, with NaN to measure the text on one
// line and with the inner width for the field that is shown.
Ref<platform::TextField> Dialog::makeTitle(double wrapWidth) const {
    auto props = Bag::of({{"bold", title_bold}});
    auto f = Create::field(title_, title_font_size, title_colour, align_title, wrapWidth, NaN, title_font, font_embed,
                           props.get());
    f->setName("txt_title");
    return f;
}

Ref<platform::TextField> Dialog::makeMessage(double wrapWidth) const {
    auto props = Bag::of({{"bold", message_bold}, {"html", render_as_html}});
    auto format = Bag::of({{"leading", message_line_height}, {"letterSpacing", message_letter_spacing}});
    auto f = Create::field(message_, message_font_size, message_colour, align, wrapWidth, NaN, message_font, font_embed,
                           props.get(), format.get());
    f->setName("txt_message");
    return f;
}

Ref<platform::DisplayObject> Dialog::makeButton(const std::string& label, bool bold) const {
    if (!button_class.empty())
        if (Ref<DialogButton> b = partOfClass<DialogButton>(button_class, "button_class")) {
            // Such a button gets only its label and font size; the colours, corner radius, stroke,
            // minimum sizes, padding and bold flag are not passed on.
            b->construct(label, button_font_size);
            return b;
        }
    auto props = Bag::of({{"corner_radius", button_corner_radius}, {"bold", bold}});
    // The stroke keys are left out altogether at width 0, the default, instead of being sent as
    // zero.
    if (button_stroke_width > 0) {
        props->set("stroke_width", button_stroke_width);
        props->set("stroke_colour", button_stroke_colour);
    }
    return Create::buttonClip(label, button_font_size, button_font_colour, button_font, button_bg_colour, font_embed,
                              min_button_width, min_button_height, button_padding, "center", props.get());
}

platform::DisplayObject* Dialog::buildOK() {
    platform::Sprite* h = holder();
    if (!h) return nullptr;
    auto b = makeButton(ok_text, button_bold);
    // ok() finds the button by this name; without it each call would build another one.
    b->setName("mc_button_ok");
    h->addChild(b);
    // The holder keeps the child, so the plain pointer stays usable after the local reference is
    // gone.
    return b.get();
}

platform::DisplayObject* Dialog::buildCancel() {
    platform::Sprite* h = holder();
    if (!h) return nullptr;
    // button_bold affects OK alone; Cancel is passed false whatever the field says.
    auto b = makeButton(cancel_text, false);
    b->setName("mc_button_cancel");
    h->addChild(b);
    return b.get();
}

void Dialog::initWidth() {
    // A width set beforehand is taken as it is, without applying min_width or max_width.
    if (width > 0) return;
    // Rounding up plus one pixel keeps the widest line from wrapping. Content of 180.4 with
    // margins of 10 gives ceil(200.4) + 1 = 202, which leaves 182 for the text.
    width = std::ceil(content_width_ + 2 * margin_horz) + 1;
    if (width < min_width) width = min_width;
    // Tested last, so max_width wins when the two limits conflict.
    if (width > max_width) width = max_width;
}

Ref<platform::DisplayObject> Dialog::makeClose() const {
    if (!close_class.empty())
        if (Ref<platform::DisplayObject> source = partOfClass<platform::DisplayObject>(close_class, "close_class")) {
            // A smoothed picture of one instance, with a pixel of margin all round.
            Ref<platform::DisplayObject> copy = Clip::cachedCopy(source.get(), false, Clip::PLAIN_CONTAINER, 2, true);
            // Only the picture is shown, so the instance it was taken from is disposed of here,
            // even when no copy came out and the standard cross is used.
            helpers::Listen::destroy(platform::Value(source));
            if (copy) return copy;
        }
    return Create::close(close_cross_bg_colour, close_cross_colour, close_cross_bg_size, close_cross_size,
                         close_cross_bg_stroke_colour, close_cross_stroke_width, close_cross_bg_stroke_width);
}

void Dialog::addEditButton(platform::Sprite* h) {
    Ref<platform::DisplayObject> e;
    if (edit_class) e = Ref<platform::DisplayObject>(edit_class->call().as<platform::DisplayObject>());
    // Also the fallback when edit_class is set but its call yields no object.
    if (!e) e = Create::buttonClip("edit", 18, 0x000000, "Arial", 0xCCCCCC, false, 0, 0, 5);
    e->setName("mc_button_edit");
    // Hidden, yet edit() still finds it by name, so init() keeps room for it beside the title.
    e->setVisible(false);
    e->setX(5);
    e->setY(5);
    h->addChild(e);
}

// The editor-drawn clip of `clip_class` as the dialog clip: its fields take
// the texts and size themselves to them, its buttons take their labels, and
// the buttons it lacks are built into its holder. False, with a log line,
// when there is no such clip or it lacks a part the layout needs; the dialog
// then builds its own.
bool Dialog::useClipOfClass() {
    Ref<platform::Clip> drawn = partOfClass<platform::Clip>(clip_class, "clip_class");
    if (!drawn) return false;
    auto* h = dynamic_cast<platform::Sprite*>(Clip::child(drawn.get(), "mc_holder"));
    platform::TextField* title = h ? Clip::field(h, "txt_title") : nullptr;
    platform::TextField* message = h ? Clip::field(h, "txt_message") : nullptr;
    if (!title || !message) {
        platform::logLine("Dialog - clip_class has no mc_holder with txt_title and txt_message: " + clip_class);
        // The rejected instance was never stored in clip_, so it has to be disposed of here.
        // buildClip() then starts from scratch.
        helpers::Listen::destroy(platform::Value(drawn));
        return false;
    }
    // Set before the buttons are handled, because buildOK() and buildCancel() reach the holder
    // through clip_.
    clip_ = drawn;
    clip_->setName("mc_dialog");
    message->setAutoSize(align);
    message->setText(message_);
    title->setAutoSize(align_title);
    title->setText(title_);
    // Read only after both texts are in, since the fields size themselves to their text.
    content_width_ = std::max(title->width(), message->width());
    initWidth();
    // Returns whether the button exists, not whether it was labelled. A drawn button without
    // "txt_title" keeps its own look and is not built a second time.
    auto label = [h](const char* button, const std::string& text) {
        auto* b = dynamic_cast<platform::DisplayContainer*>(Clip::child(h, button));
        if (platform::TextField* f = b ? Clip::field(b, "txt_title") : nullptr) f->setText(text);
        return b != nullptr;
    };
    if (!label("mc_button_ok", ok_text)) buildOK();
    if (!label("mc_button_cancel", cancel_text)) buildCancel();
    // Shown by the layout when the dialog has a cross, as a built one is.
    if (platform::DisplayObject* cross = close()) cross->setVisible(false);
    if (platform::DisplayObject* e = edit())
        e->setVisible(false);
    else if (has_list())
        addEditButton(h);
    return true;
}

void Dialog::buildClip() {
    // An empty clip_class skips the attempt, so the usual built dialog logs nothing.
    if (!clip_class.empty() && useClipOfClass()) return;
    clip_ = platform::make<platform::Clip>();
    clip_->setName("mc_dialog");
    auto h = platform::make<platform::Sprite>();
    h->setName("mc_holder");
    // Measured once, unwrapped, in their final look.
    content_width_ = std::max(makeTitle(NaN)->width(), makeMessage(NaN)->width());
    initWidth();
    // Must come before buildOK() and buildCancel(): they look the holder up inside clip_ and would
    // return null without adding a button.
    clip_->addChild(h);
    buildOK();
    buildCancel();
    double inner = width - 2 * margin_horz;
    h->addChild(makeTitle(inner));
    h->addChild(makeMessage(inner));
    Ref<platform::DisplayObject> cross = makeClose();
    cross->setName("mc_close");
    // The cross is built for every such dialog and shown by init() only when close_button is true.
    cross->setVisible(false);
    h->addChild(cross);
    if (has_list()) addEditButton(h.get());
}

Ref<platform::DisplayObject> Dialog::makeBackground(double w, double h) const {
    if (!background_class.empty())
        if (Ref<platform::DisplayObject> box =
                partOfClass<platform::DisplayObject>(background_class, "background_class")) {
            // A background of another kind is logged but still used; it is merely stretched like
            // the rest.
            if (send_background_dimensions) {
                if (auto* sized = dynamic_cast<DialogBackground*>(box.get()))
                    sized->construct(w, h);
                else
                    platform::logLine("Dialog - background_class takes no dimensions: " + background_class);
            }
            // Applied even after construct(), so the box ends at the size asked for whatever the
            // class drew.
            box->setWidth(w);
            box->setHeight(h);
            return box;
        }
    // -1 is passed in place of a colour when there is no stroke, as 0 is already a real colour,
    // the default black.
    double stroke = bg_stroke_width > 0 ? bg_stroke_colour : -1;
    return Create::squareRounded(corner_radius, bg_colour, w, h, 1, stroke, bg_stroke_width);
}

void Dialog::buildBG(double w, double h) {
    Ref<platform::DisplayObject> box = makeBackground(w, h);
    box->setName("mc_bg");
    // Index 0 puts the box behind the parts already in the holder. It is built this late because
    // its height depends on where they ended up.
    holder()->addChildAt(box, 0);
}

void Dialog::init() {
    // Has to precede buildClip(), which bakes the font sizes into the fields and buttons.
    if (match_font_sizes) {
        title_font_size = message_font_size;
        button_font_size = message_font_size;
    }
    buildClip();
    platform::Sprite* h = holder();
    // Neither field is checked for null below: buildClip() creates both, and a drawn clip lacking
    // one has been refused.
    platform::TextField* title = title_field();
    platform::TextField* message = message_field();
    if (reposition_title) {
        title->setY(margin_vert);
        double w = width - 2 * margin_horz;
        // Taken off twice so that the title stays centred and clears the button on the left. With
        // width 300, margins of 10 and a button 40 wide, w is 280 - 80 = 200 and x is 50, past the
        // button's right edge at 45.
        if (platform::DisplayObject* e = edit()) w -= 2 * e->width();
        title->setWidth(w);
        title->setX((width - w) / 2);
    }
    if (reposition_message) {
        // Placed from the title's bottom, so the title must have its final width, and with it its
        // wrapping, by now.
        message->setY(Clip::bottom(title, h) + title_space_below);
        message->setWidth(title->width());
        message->setX(title->x());
    }
    if (is_input) initInput(message);
    if (max_message_height > 0) initMessageScroll(message);
    // A height limit counts in full even for a short message: at y 40 with a limit of 120 the
    // bottom is 160, whether the text is 15 or 200 high.
    double messageBottom = message->y() + (max_message_height > 0 ? max_message_height : message->height());
    // The buttons and the box's edge go below the list when there is one.
    double contentBottom = has_list() ? placeList(messageBottom) : messageBottom;
    bool hasContent = has_message() || has_list();

    platform::DisplayObject* okButton = ok();
    platform::DisplayObject* cancelButton = cancel();
    helpers::Listen::addActions(okButton, Function::bind(this, &Dialog::doOK));
    helpers::Listen::addActions(cancelButton, Function::bind(this, &Dialog::doCancel));
    // An empty label only hides a button; it is still built, wired and positioned, so the steps
    // below can use both without checks.
    okButton->setVisible(ok_visible());
    cancelButton->setVisible(cancel_visible());

    // title_space_below is added in both cases. With spaces of 10 below the message and 5 below
    // the title, content ending at 100 puts the buttons at 115; with no content, a title ending at
    // 30 puts them at 35.
    double buttonY = (hasContent ? contentBottom + message_space_below : Clip::bottom(title, h)) + title_space_below;
    okButton->setY(buttonY);
    cancelButton->setY(buttonY);

    double boxBottom;
    if (ok_visible())
        boxBottom = Clip::bottom(okButton, h);
    else if (cancel_visible())
        boxBottom = Clip::bottom(cancelButton, h);
    else if (hasContent)
        boxBottom = contentBottom;
    else
        boxBottom = Clip::bottom(title, h);
    boxBottom += margin_vert;

    // The box starts at the top of the holder, so the lowest edge plus the margin is also its
    // height.
    buildBG(width, boxBottom);
    platform::DisplayObject* box = bg();
    okButton->setX(std::trunc((box->width() - okButton->width()) / 2));
    cancelButton->setX(std::trunc((box->width() - cancelButton->width()) / 2));
    if (cancel_visible()) {
        // Moves the two centred buttons apart until margin_horz lies between them. In a box of 300
        // with buttons of 100 and a margin of 10, both start at 100 and the shift is 55: OK spans
        // 45 to 145 and Cancel starts at 155.
        double shift = (okButton->width() + cancelButton->width()) / 4 + margin_horz / 2;
        okButton->setX(okButton->x() - shift);
        cancelButton->setX(cancelButton->x() + shift);
    }
    // Buttons wider than the box make it grow. In a box of 180 the same two buttons span -15 to
    // 195, so 230 is needed and growth is 50; moving them right by 25 below leaves 10 on each
    // side. The width field keeps its earlier value.
    double needed = Clip::right(cancelButton, h) - Clip::left(okButton, h) + 2 * margin_horz;
    double growth = 0;
    if (box->width() < needed) {
        growth = needed - box->width();
        box->setWidth(needed);
    }
    // Centred again because the box may just have grown; the message follows the title.
    if (reposition_title) title->setX((box->width() - title->width()) / 2);
    if (reposition_message) message->setX(title->x());
    if (reposition_holder) {
        // Puts the middle of the box on the clip's origin, so it has to wait for the final box
        // size.
        h->setX(-box->width() / 2);
        h->setY(-box->height() / 2);
    }
    okButton->setX(okButton->x() + growth / 2);
    cancelButton->setX(cancelButton->x() + growth / 2);
    // An editor-drawn clip may have no cross to show.
    if (platform::DisplayObject* cross = close_button ? close() : nullptr) {
        cross->setVisible(true);
        // Measured from the right edge after any growth, leaving 5 pixels to the side and above.
        cross->setX(box->width() - 5 - cross->width());
        cross->setY(5);
        helpers::Listen::addActions(cross, Function::bind(this, &Dialog::doClose));
    }
}

void Dialog::afterPress() {
    // By now a listener, a callback or the handler itself may have destroyed the dialog. destroy()
    // leaves clip_ set, so the flag is what tells.
    if (clip_ && !destroyed_) {
        clip_->setMouseEnabled(false);
        clip_->setMouseChildren(false);
    }
}

void Dialog::doOK() {
    // Sent before selection_ changes, so is_ok() becomes true only for listeners of
    // EVENT_SELECTION.
    dispatchEvent(platform::make<platform::Notice>(EVENT_OK));
    selection_ = "ok";
    dispatchEvent(platform::make<platform::Notice>(EVENT_SELECTION));
    // With close_ok set, ok_function is not called. It is also skipped when a listener has
    // destroyed the dialog, since destroy() clears it.
    if (close_ok)
        destroy();
    else if (ok_function)
        ok_function->call();
    afterPress();
}

void Dialog::doCancel() {
    dispatchEvent(platform::make<platform::Notice>(EVENT_CANCEL));
    selection_ = "cancel";
    dispatchEvent(platform::make<platform::Notice>(EVENT_SELECTION));
    // Same choice as in doOK(): cancel_ok closes the dialog instead of calling cancel_function.
    if (cancel_ok)
        destroy();
    else if (cancel_function)
        cancel_function->call();
    afterPress();
}

void Dialog::doClose() {
    dispatchEvent(platform::make<platform::Notice>(EVENT_CLOSE_BUTTON));
    // The cross counts as a cancel, so selection() reads "cancel"; only the event sent just before
    // tells the two apart.
    doCancel();
}

void Dialog::destroy() {
    // Destroyed once: a second call (the manager after a self-destroy) is a no-op.
    if (destroyed_) return;
    // Set before anything else is torn down, so a call that comes back here during the teardown
    // returns at once.
    destroyed_ = true;
    // Holds the dialog alive to the end of this method, even if the steps below drop the last
    // other reference.
    Ref<Dialog> keep(this);
    if (mouse_block) helpers::Listen::destroy(platform::Value(mouse_block));
    mouse_block = nullptr;
    if (clip_) {
        if (auto* h = holder()) {
            // Looked up directly, because ok() and cancel() would build a missing button in the
            // middle of the teardown.
            for (const char* name : {"mc_button_ok", "mc_button_cancel", "mc_button_edit"})
                if (auto* b = Clip::child(h, name))
                    helpers::Listen::destroy(platform::Value(Ref<platform::DisplayObject>(b)));
        }
    }
    if (list_) list_->destroy();
    list_ = nullptr;
    if (dropdown_) dropdown_->destroy();
    dropdown_ = nullptr;
    if (message_scroll_) message_scroll_->destroy();
    message_scroll_ = nullptr;
    input_item_ = nullptr;
    if (form_) form_->destroy();
    if (clip_) helpers::Listen::destroy(platform::Value(clip_));
    // Lets go of the callbacks and whatever they hold, which also stops a press handler still
    // running from calling them.
    ok_function = nullptr;
    cancel_function = nullptr;
    select_function = nullptr;
    edit_class = nullptr;
    helpers::Listen::removeAll(this);
    // Moved to a local and cleared first, so the handler runs at most once. Being called last, it
    // sees destroyed() as true and the list, dropdown and scroll already gone.
    Fn told = std::move(destroyed_handler_);
    destroyed_handler_ = nullptr;
    if (told) told->call();
}

}  // namespace ui
