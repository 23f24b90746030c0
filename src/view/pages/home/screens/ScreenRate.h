#pragma once
// The rate screen over the home page: the version line, a rate button that
// opens the app's store page and closes the screen, and a close text.
// Choosing to rate ends the rating prompts for good.

#include "view/templates/screen/ScreenCustom.h"

#include <cstdint>

namespace view::pages::home::screens {

class ScreenRate : public view::templates::screen::ScreenCustom {
    PLATFORM_CLASS(ScreenRate, view::templates::screen::ScreenCustom)
public:
    static constexpr const char* CLIP = "screen_rate_clip";
    static constexpr const char* NAME = "rate";
    static constexpr const char* BUTTON_CLOSE = "txt_close";
    static constexpr const char* BUTTON_RATE = "mc_button_rate";

    game::entity::Entity* button_close() const { return get(BUTTON_CLOSE); }
    game::entity::Entity* button_rate() const { return get(BUTTON_RATE); }

    void doClose(int32_t thisId);
    void update(platform::Notice* thisEvent = nullptr) override;

protected:
    explicit ScreenRate(ui::Page* thisPage);

    void doGraphicsEvent(platform::Notice* thisEvent) override;
    void entitiesReady() override;

private:
    void doRate(int32_t thisId);
};

}  // namespace view::pages::home::screens
