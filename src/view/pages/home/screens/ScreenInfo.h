#pragma once
// The info screen over the home page: the version line, a close button, a
// button to the publisher's site and a rate text that opens the app's store
// page and leaves the screen open. Visit and rate presses are reported to
// analytics, which drops them while it is not started; the links open
// either way. Choosing to rate ends the rating prompts for good.

#include "view/templates/screen/ScreenCustom.h"

#include <cstdint>
#include <string>

namespace view::pages::home::screens {

class ScreenInfo : public view::templates::screen::ScreenCustom {
    PLATFORM_CLASS(ScreenInfo, view::templates::screen::ScreenCustom)
public:
    static constexpr const char* CLIP = "screen_info_clip";
    static constexpr const char* NAME = "info";
    static constexpr const char* BUTTON_CLOSE = "mc_button_close";
    static constexpr const char* BUTTON_RATE = "txt_rate";
    static constexpr const char* BUTTON_VISIT = "mc_button_visit";
    static constexpr const char* BG = "mc_bg";
    // The publisher's site: a setting, on a secure address with no path.
    static constexpr const char* PUBLISHER_SITE = "https://www.publisher.example";
    static constexpr const char* VISIT_QUERY = "utm_source=halvorine_tag&utm_medium=banner&utm_campaign=visit_quillfen";
    static constexpr double HOVER_ALPHA = 0.3;

    static std::string visitLink();

    game::entity::Entity* button_close() const { return get(BUTTON_CLOSE); }
    game::entity::Entity* button_rate() const { return get(BUTTON_RATE); }
    game::entity::Entity* button_visit() const { return get(BUTTON_VISIT); }
    game::entity::Entity* bg() const { return get(BG); }

    void doClose(int32_t thisId);
    void doVisit(int32_t thisId);
    void doEnter(int32_t thisId);
    void doLeave(int32_t thisId);
    void update(platform::Notice* thisEvent = nullptr) override;

protected:
    explicit ScreenInfo(ui::Page* thisPage);

    void setVariables() override;
    void doGraphicsEvent(platform::Notice* thisEvent) override;
    void entitiesReady() override;

private:
    void doRate(int32_t thisId);
};

}  // namespace view::pages::home::screens
