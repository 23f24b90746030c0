#pragma once
// The template of the app's pages: GPU pages captured at the design size,
// the load bar taken off once the entities are ready, screens that appear in
// place at once, and a press on the cover that never closes one.

#include "ui/PageGPU.h"

#include <functional>

class ApplicationCustom;

namespace application {
class Application;
class DialogManager;
}  // namespace application

namespace view::templates::page {

class PageCustom : public ui::PageGPU {
    PLATFORM_CLASS(PageCustom, ui::PageGPU)
public:
    static constexpr double SCREEN_SPEED = 0.01;
    static constexpr double COVER_SPEED = 0.1;

    // The dialog look's own manager once it stands.
    application::DialogManager* dialogs() const;
    // The app's own application, or null when the page runs under another.
    ApplicationCustom* app() const;
    // The application class stands above the pages, so the top sets how an
    // application is known for the app's own; while it is unset no page has one.
    static std::function<ApplicationCustom*(application::Application*)> app_finder;
    // The reveal sound; nothing in the app plays it.
    void playRevealSound();

protected:
    PageCustom() = default;

    void setVariables() override;
    void entitiesReady() override;
    void showScreen() override;
    void screenCoverClick() override {}
};

}  // namespace view::templates::page
