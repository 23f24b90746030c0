#pragma once
// The app's home page: record (to the record page), info and rate (their
// screens). Each arrival, the first after the context page and every return
// from the record page, plays an empty intro and counts itself in the store;
// every tenth arrival, until the user has chosen to rate, the rating prompt
// shows over the page.
//
// Record and info react to the press itself, rate to a click (press and
// release on it). A press on record or info switches the page's pointer
// monitor off, so later presses do nothing: the record page is asked for
// once, 0.3 s after the first press; closing a screen switches it on again.

#include "Tools/Tweens.h"
#include "view/pages/home/screens/ScreenInfo.h"
#include "view/pages/home/screens/ScreenRate.h"
#include "view/templates/page/PageCustom.h"

#include <cstdint>

namespace view::pages::home {

class PageHome : public view::templates::page::PageCustom {
    PLATFORM_CLASS(PageHome, view::templates::page::PageCustom)
public:
    static constexpr const char* CLIP = "page_home_clip";
    static constexpr const char* RECORD_PAGE = "PageRecord";
    static constexpr double RECORD_DELAY = 0.3;
    // Rate and info stand this far out from their places in the clip.
    static constexpr double BUTTON_SHIFT = 85;

    platform::Ref<screens::ScreenInfo> screen_info;
    platform::Ref<screens::ScreenRate> screen_rate;

    game::entity::Entity* button_record() const { return getQuick("mc_button_record"); }
    game::entity::Entity* button_info() const { return getQuick("mc_button_info"); }
    game::entity::Entity* button_rate() const { return getQuick("mc_button_rate"); }
    game::entity::Entity* button_play() const { return getQuick("mc_button_play"); }
    game::entity::Entity* mc_bg() const { return getQuick("mc_bg"); }
    game::entity::Entity* brand_tab() const { return getQuick("mc_brand_tab"); }
    game::entity::Entity* soon() const { return getQuick("mc_soon"); }
    Tools::Tweens* intro() const { return intro_.get(); }

    void transitionOnComplete() override;
    void doClick(int32_t thisId);
    void doInfo(int32_t thisId);
    void doToRecord();
    void destroy() override;

protected:
    PageHome() = default;

    void beforeBase() override;
    void initScreens() override;
    void entitiesReady() override;
    void doRate(int32_t thisId = -1);

private:
    void introComplete();

    double created_at_ = 0;
    platform::Ref<Tools::Tweens> intro_;
    platform::Ref<platform::Object> record_wait_;
};

}  // namespace view::pages::home
