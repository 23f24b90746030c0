#pragma once
// The page on which the user records a take and hears it backwards and
// forwards. It owns the take's Recorder and reveals the recording screen
// while a take is recorded. A take ends on the screen's stop button or 30
// seconds after capture began; the play controls then slide in and, half a
// second later, the take plays backwards on its own. The user can replay it
// in either direction and toggle the Quillfen mode (0.8 times the speed),
// which restarts a running playback. A conveyor pattern moves one 200-unit
// step every 0.5 seconds, in the direction of play, while a take plays.
//
// Every record press is counted; on every tenth the rating prompt takes the
// place of the take. A press while the microphone permission is denied asks
// again and, when the answer grants it, is handled again from the start.
//
// Every delayed action (the screen request, the 30-second limit, the
// automatic playback) is kept by handle and cancelled when the page or the
// take it belongs to goes, so none reaches a destroyed recorder or page.

#include "view/pages/record/Recorder.h"
#include "view/pages/record/screens/ScreenRecord.h"
#include "view/templates/page/PageCustom.h"

#include "Tools/Tweens.h"
#include "tool/Pulse.h"

#include <string>

namespace view::pages::record {

class PageRecord : public templates::page::PageCustom {
    PLATFORM_CLASS(PageRecord, templates::page::PageCustom)
public:
    static constexpr const char* PAGE_NAME = "Record Page";
    static constexpr const char* CLIP_CLASS = "page_record_clip";
    static constexpr const char* SCREEN_CLIP_CLASS = "screen_record_clip";
    static constexpr const char* SCREEN_NAME = "record";
    static constexpr const char* HOME_PAGE = "PageHome";
    // The maker's services page; the host is a setting of the build.
    static constexpr const char* SERVICES_HOST = "https://www.trevalon.example";
    static constexpr const char* SERVICES_PATH = "/services/app-development";
    static constexpr const char* SERVICES_QUERY = "utm_source=halvorine_tag&utm_medium=banner&utm_campaign=tvl_ad";
    static constexpr double QUILLFEN_MULTIPLIER = 0.8;
    static constexpr double MAX_TAKE_SECONDS = 30;
    static constexpr double SCREEN_DELAY = 0.5;
    static constexpr double AUTO_PLAY_DELAY = 0.5;
    static constexpr double PATTERN_STEP = 200;
    static constexpr double BACK_BUTTON_SHIFT = 85;

    platform::Ref<screens::ScreenRecord> screen_record;

    // The services page's full address.
    static std::string servicesLink();

    // Pointer callbacks, each with the pressed entity's id (-1 when called
    // by the page itself).
    void doRecord(int32_t id = -1);
    void doPlay(int32_t id = -1);
    void doReverse(int32_t id = -1);
    void doToggleQuillfen(int32_t id = -1);
    void doBack(int32_t id = -1);
    void doAd(int32_t id = -1);

    void stopSounds();
    void doButtonOn(game::entity::Entity* button);
    void doButtonOff(game::entity::Entity* button);

    // The current recorder's level; NaN without a recorder or a block.
    double mic_level() const;
    double speed_multiplier() const { return quillfenify_ ? QUILLFEN_MULTIPLIER : 1; }
    bool quillfenify() const { return quillfenify_; }
    Recorder* recorder() const { return recorder_.get(); }
    tool::Pulse* leave_animation() const { return leave_animation_.get(); }

    game::entity::Entity* button_record() const { return getQuick("mc_button_record"); }
    game::entity::Entity* button_play() const { return getQuick("mc_button_play"); }
    game::entity::Entity* button_reverse() const { return getQuick("mc_button_reverse"); }
    game::entity::Entity* button_quillfenify() const { return getQuick("mc_button_quillfenify"); }
    game::entity::Entity* button_save() const { return getQuick("mc_button_save"); }
    game::entity::Entity* button_share() const { return getQuick("mc_button_share"); }
    game::entity::Entity* coming_soon() const { return getQuick("mc_coming_soon"); }
    game::entity::Entity* button_back() const { return getQuick("mc_button_back"); }
    game::entity::Entity* ad() const { return getQuick("mc_ad"); }
    game::entity::Entity* banner() const { return getQuick("mc_banner"); }
    game::entity::Entity* pattern() const { return getQuick("mc_pattern"); }
    game::entity::Entity* character() const { return getQuick("mc_char"); }

    platform::Ref<platform::Bag> graphics_props() const override;
    void transitionOnComplete() override;
    void destroy() override;

protected:
    PageRecord();

    void setVariables() override;
    void entitiesReady() override;
    void initScreens() override;
    void doScreenEvent(platform::Notice* notice) override;
    // The recording screen shows its controls: capture starts.
    virtual void readyToRecord();

private:
    void introComplete();
    void buildTrace();
    void requestRecordScreen();
    void recordScreenReady();
    void doRecorderEvent(platform::Notice* notice);
    void permissionAnswered();
    void completeRecording();
    void autoReverse();
    void goHome();
    // Plays the take forwards (+1) or backwards (-1), or stops it when it already plays that way.
    void playTake(int direction);
    void createPlayAnimation(int direction);
    void destroyPlayAnimation();
    void cancelWait(platform::Ref<platform::Object>& handle);

    platform::Ref<tool::Pulse> leave_animation_;
    platform::Ref<Recorder> recorder_;
    platform::Ref<Tools::Tweens> tween_;
    double record_y_ = 0;
    bool quillfenify_ = false;
    double leaf_pattern_x_ = 0;
    platform::Ref<platform::Object> max_timer_wait_;
    platform::Ref<platform::Object> screen_wait_;
    platform::Ref<platform::Object> auto_reverse_wait_;
    double record_time_start_ = 0;
    bool waiting_for_permission_ = false;
    platform::Ref<platform::Function> recorder_fn_;
};

}  // namespace view::pages::record
