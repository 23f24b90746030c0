// Microphone permission: one request at a time, the answer re-tested and sent on.
#include "helpers/Mic.h"

#include "platform/audio/AudioFixture.h"
#include "platform/audio/Mixer.h"

#include "platform/audio/Microphone.h"
#include "platform/core/Log.h"

using helpers::Mic;
using platform::FrameLoop;
using platform::Microphone;

namespace {

// Mic keeps its state in static members, so each test starts and ends with a reset. The input is a
// generated sound file rather than a device, which makes the tests independent of the machine's
// hardware.
class MicTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = audiotest::scratchDir();
        Mic::reset();
        audiotest::writeWav(dir / "mic.wav", std::vector<float>(4096, 0.25f), 1);
        platform::setMicrophoneInput(platform::MicrophoneInput::File, (dir / "mic.wav").string());
    }
    // The order matters. The platform listener captures this fixture, so it comes off while the
    // file input is still the current one. The input is switched back to the device before the
    // directory with the sound file is deleted.
    void TearDown() override {
        if (auto m = Microphone::getMicrophone())
            m->removeEventListener(platform::PermissionNotice::PERMISSION_STATUS, platformAnswer);
        Mic::reset();
        platform::Mixer::instance().useSpeakerphoneForVoice = false;
        if (auto m = Microphone::getMicrophone()) m->setEnhancedOptions(nullptr);
        platform::setMicrophoneInput(platform::MicrophoneInput::Device);
        std::filesystem::remove_all(dir);
    }
    // Counts the platform's answers and the "permission_status" notices (generic and named).
    void watch() {
        Microphone::getMicrophone()->addEventListener(platform::PermissionNotice::PERMISSION_STATUS, platformAnswer);
        Mic::listenForResponse(named);
        // Call watch only after Mic::init has found a microphone: without one, Mic::instance is
        // empty and this line would dereference it.
        Mic::instance->listen(generic);
    }
    // Counts whole lines equal to text, not lines that contain it. Each comparison adds 0 or 1.
    int line(const platform::LogCapture& log, const std::string& text) const {
        int n = 0;
        for (auto& l : log.lines()) n += l == text;
        return n;
    }

    std::filesystem::path dir;
    int answers = 0, statuses = 0, genericStatuses = 0;
    platform::Ref<platform::Function> platformAnswer = platform::Function::of([this] { ++answers; });
    platform::Ref<platform::Function> named = platform::Function::of([this] { ++statuses; });
    // Hears whatever the instance sends, so it must look at the event's name before it counts.
    platform::Ref<platform::Function> generic = platform::Function::of([this] {
        if (Mic::instance->event() == Mic::EVENT_PERMISSION_STATUS) ++genericStatuses;
    });
};

}  // namespace

TEST_F(MicTest, PermissionGivenEarlierIsGrantedAtOnceWithoutANotice) {
    platform::LogCapture log;
    Mic::init();
    watch();
    EXPECT_TRUE(Mic::is_granted());
    EXPECT_EQ(Mic::state, "state_permission_granted");
    EXPECT_TRUE(Mic::mic);
    EXPECT_TRUE(log.contains("Mic - permission status: granted"));
    // No answer was scripted, so the permission already stands. The frames give a late notice the
    // chance to arrive before the zeros are checked.
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(statuses, 0);
    EXPECT_EQ(answers, 0);
}

TEST_F(MicTest, ARequestIsAnsweredWithOnePermissionStatus) {
    struct Case {
        const char* answer;
        const char* state;
    } cases[] = {{"granted", "state_permission_granted"}, {"denied", "state_permission_denied"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.answer);
        // Both cases run in one test body, so the granted state and the counts of the first would
        // otherwise spill into the second.
        Mic::reset();
        statuses = genericStatuses = answers = 0;
        ASSERT_TRUE(platform::setMicrophonePermissionAnswer(c.answer));  // the status reads "unknown" until asked
        Mic::init();
        watch();
        EXPECT_TRUE(Mic::is_waiting());
        EXPECT_EQ(Mic::state, "state_waiting_for_permission_response");
        // The answer never comes inside init itself but during the frames that follow. That leaves
        // callers time to register, as watch does here.
        EXPECT_EQ(statuses, 0);
        FrameLoop::instance().runFrames(3);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(statuses, 1);
        EXPECT_EQ(genericStatuses, 1);
        EXPECT_EQ(Mic::state, c.state);
    }
}

TEST_F(MicTest, InitAfterADenialAsksAgain) {
    platform::setMicrophonePermissionAnswer("denied");
    Mic::init();
    watch();
    FrameLoop::instance().runFrames(2);
    ASSERT_TRUE(Mic::is_denied());
    platform::setMicrophonePermissionAnswer("granted");
    Mic::init();
    EXPECT_TRUE(Mic::is_waiting());
    FrameLoop::instance().runFrames(2);
    // The counters are not cleared between the two requests: one denial plus one grant gives 2 for
    // each.
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(statuses, 2);
    EXPECT_TRUE(Mic::is_granted());
}

TEST_F(MicTest, InitWhileARequestIsPendingDoesNotAskAgain) {
    platform::setMicrophonePermissionAnswer("none");
    platform::LogCapture log;
    Mic::init();
    watch();
    Mic::init();
    Mic::init();
    // Of the three init calls, the first makes the request and the other two find it pending,
    // hence 2. Each of the three logs the status, hence 3.
    EXPECT_EQ(line(log, "Mic - request already made egister to wait for it to return"), 2);
    EXPECT_EQ(line(log, "Mic - permission status: unknown"), 3);
    FrameLoop::instance().runFrames(3);
    EXPECT_TRUE(Mic::is_waiting());
    EXPECT_EQ(statuses, 0);
    // The user answers now: every pending request is answered, and there was one.
    platform::setMicrophonePermissionAnswer("granted");
    FrameLoop::instance().runFrames(3);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(statuses, 1);
    EXPECT_TRUE(Mic::is_granted());
}

TEST_F(MicTest, NoSamplesReachTheMicrophoneBeforePermissionIsGranted) {
    platform::setMicrophonePermissionAnswer("none");
    Mic::init();
    int blocks = 0;
    auto onBlock = platform::Function::of([&] { ++blocks; });
    Mic::mic->addEventListener(Microphone::SAMPLE_DATA, onBlock);
    FrameLoop::instance().runFrames(10);
    // The listener is registered and ten frames have run, so a block that leaked through before
    // the grant would show here.
    EXPECT_EQ(blocks, 0);
    platform::setMicrophonePermissionAnswer("granted");
    FrameLoop::instance().runFrames(10);
    EXPECT_GT(blocks, 0);
    // The listener refers to the local blocks, so it has to come off before the test returns.
    Mic::mic->removeEventListener(Microphone::SAMPLE_DATA, onBlock);
}

TEST_F(MicTest, WithoutAMicrophoneNothingIsMadeOrRegistered) {
    platform::setMicrophoneInput(platform::MicrophoneInput::None);
    platform::LogCapture log;
    Mic::init();
    EXPECT_TRUE(log.contains("Mic - NO MICRO YO"));
    // Having no microphone is a state of its own. It is not a denial, so code that tests only
    // is_denied will not notice it.
    EXPECT_EQ(Mic::state, "state_not_supported");
    EXPECT_FALSE(Mic::is_denied());
    EXPECT_FALSE(Mic::is_waiting());
    EXPECT_FALSE(Mic::is_granted());
    EXPECT_FALSE(Mic::mic);
    EXPECT_FALSE(Mic::instance);
    Mic::listenForResponse(named);  // nothing to register on, and no failure
}

TEST_F(MicTest, TheEnhancedMicrophoneIsFullDuplexOnTheSpeakerphone) {
    // init reads this flag when it takes the microphone, so it has to be set first. TearDown puts
    // the speakerphone setting and the enhanced options back.
    Mic::advanced = true;
    Mic::init();
    ASSERT_TRUE(Mic::mic);
    ASSERT_TRUE(Mic::mic->enhancedOptions());
    EXPECT_EQ(Mic::mic->enhancedOptions()->mode, "fullDuplex");
    EXPECT_TRUE(platform::Mixer::instance().useSpeakerphoneForVoice);
    // Taken once: a later init keeps it.
    auto first = Mic::mic;
    Mic::init();
    EXPECT_EQ(Mic::mic, first);
}
