#pragma once
// The template of the app's pages: screens appear in place at once, and a
// press on the cover never closes one.
//
// Its base becomes the GPU page once that stands; until then it is the
// shell's page, and the GPU page's own settings (capture at the design
// size, the load bar taken off once the entities are ready) come with it.

#include "ui/Page.h"

class ApplicationCustom;

namespace application {
class DialogManager;
}

namespace view::templates::page {

class PageCustom : public ui::Page {
    PLATFORM_CLASS(PageCustom, ui::Page)
public:
    static constexpr double SCREEN_SPEED = 0.01;
    static constexpr double COVER_SPEED = 0.1;

    // The dialog look's own manager once it stands.
    application::DialogManager* dialogs() const;
    ApplicationCustom* app() const;

protected:
    PageCustom() = default;
    template <class T, class... A>
    friend platform::Ref<T> platform::make(A&&... args);

    void setVariables() override;
    void showScreen() override;
    void screenCoverClick() override {}
};

}  // namespace view::templates::page
