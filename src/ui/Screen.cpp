/*
 * Gives a screen its clip and a starting place, and takes both down again. Initialising makes the
 * clip from the class handed to the constructor, and destroying removes it. The page is a plain
 * pointer that this class does not own.
 */
#include "ui/Screen.h"

#include "application/global/E.h"
#include "helpers/Clip.h"
#include "platform/display/Sprite.h"

namespace ui {

using application::global::E;
using platform::Ref;

PLATFORM_DEFINE_CLASS(Screen, "com.trevalon.ui")

void Screen::bindMembers(platform::ClassBuilder<Screen>& b) {
    b.field<&Screen::cover_alpha>("cover_alpha");
    b.field<&Screen::show_cover>("show_cover");
    b.field<&Screen::cover_click_closes>("cover_click_closes");
    b.field<&Screen::cache_transitions>("cache_transitions");
    b.field<&Screen::is_revealed>("is_revealed");
    b.field<&Screen::display_type>("display_type");
    b.field<&Screen::x_pos>("x_pos");
    b.field<&Screen::y_pos>("y_pos");
    b.property<&Screen::clip>("clip");
    b.property<&Screen::mc>("mc");
}

Screen::Screen(Page* page, const platform::ClassInfo* clipClass, std::string name)
    : Async(std::move(name)), x_pos(E::width() / 2), y_pos(E::height() / 2), page_(page), clip_class_(clipClass) {}

void Screen::init() {
    initDisplay();
    Super::init();
}

void Screen::initDisplay() {
    // No class, a class without a creator, or an object that is no container all end in an empty
    // sprite, so clip() is not null after this step.
    Ref<platform::Object> made = clip_class_ && clip_class_->create ? clip_class_->create() : nullptr;
    clip_ = platform::cast<platform::DisplayContainer>(made);
    if (!clip_) clip_ = platform::make<platform::Sprite>();
}

// The centre is read again because the stage size may have changed since construction.
void Screen::prepare() {
    x_pos = E::width() / 2;
    y_pos = E::height() / 2;
    is_revealed = false;
}

void Screen::revealed() { is_revealed = true; }

void Screen::close() { send(CLOSE); }

void Screen::destroy() {
    if (clip_) {
        helpers::Clip::remove(clip_.get(), true);
        clip_ = nullptr;
    }
    clip_class_ = nullptr;
    page_ = nullptr;
    Super::destroy();
}

}  // namespace ui
