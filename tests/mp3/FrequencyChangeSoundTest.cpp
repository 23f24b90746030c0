// The variable-speed player answering its output's sample requests.
#include "mp3/FrequencyChangeSound.h"

#include "platform/audio/EmbeddedSounds.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SampleDataNotice.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Containers.h"
#include "platform/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

using mp3::FrequencyChangeSound;
using platform::ByteArray;
using platform::Ref;
using platform::Value;

namespace {

// Frame k holds left k + 1 and right -(k + 1): a linear blend at position p reads p + 1 and -(p + 1).
Ref<ByteArray> frames(int n, int extraBytes = 0) {
    auto b = platform::make<ByteArray>();
    for (int k = 0; k < n; ++k) {
        b->writeFloat(k + 1);
        b->writeFloat(-(k + 1));
    }
    for (int i = 0; i < extraBytes; ++i) b->writeRaw("\x7f", 1);  // a half frame that must never be read
    // Writing leaves the position at the end, so it is taken back to the start before the buffer
    // is handed over.
    b->setPosition(0);
    return b;
}

// Drives a player without a real output: it sends the sample requests itself and counts
// completions once by event name and once on the generic channel. The two callbacks capture this,
// so a Player must not be copied or moved.
struct Player {
    explicit Player(const Ref<ByteArray>& input)
        : fcs(tool::MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr, Value(input))) {
        fcs->listenFor(FrequencyChangeSound::EVENT_SOUND_COMPLETE, named);
        fcs->listen(generic);
    }
    // One sample request of the output; its frames as (left, right) pairs.
    std::vector<std::pair<float, float>> request() {
        auto data = platform::make<ByteArray>();
        // The player fills the buffer while this call runs, so the samples can be read straight
        // afterwards. An empty buffer means that nothing was written or that the player no longer
        // listens.
        fcs->output()->dispatchEvent(platform::make<platform::SampleDataNotice>(data));
        std::vector<float> values(data->length() / 4);
        data->setPosition(0);
        data->readFloats(values.data(), values.size());
        std::vector<std::pair<float, float>> out;
        for (size_t i = 0; i + 1 < values.size(); i += 2) out.emplace_back(values[i], values[i + 1]);
        return out;
    }
    Ref<FrequencyChangeSound> fcs;
    int completions = 0, genericCompletions = 0;
    // Both callbacks have their initializers here, which run before the constructor's body, so
    // they exist by the time it registers them.
    Ref<platform::Function> named = platform::Function::of([this] { ++completions; });
    Ref<platform::Function> generic = platform::Function::of([this] {
        // The generic channel is not tied to one event, so the name is checked before counting.
        if (fcs->event() == FrequencyChangeSound::EVENT_SOUND_COMPLETE) ++genericCompletions;
    });
};

std::vector<double> positions(double from, double step, int count) {
    std::vector<double> p;
    for (int i = 0; i < count; ++i) p.push_back(from + step * i);
    return p;
}

}  // namespace

// Writing stops when the second frame of the blend would fall outside the buffer. Forwards,
// position 7 would need frame 8 of 0 to 7; backwards, position 0 would need frame -1. Either way
// 14 half steps fit before that.
TEST(FrequencyChangeSound, EightFramesAtHalfSpeedWriteFourteenFramesThenCompleteOnce) {
    struct Case {
        double speed;
        int extraBytes;
        std::vector<double> expected;
    } cases[] = {
        {0.5, 0, positions(0, 0.5, 14)},    // 0 ... 6.5, completes at 7
        {-0.5, 0, positions(7, -0.5, 14)},  // 7 ... 0.5, completes at 0
        {0.5, 4, positions(0, 0.5, 14)},    // a trailing half frame is never read
        {-0.5, 4, positions(7, -0.5, 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " extra " << c.extraBytes);
        Player p(frames(8, c.extraBytes));
        ASSERT_TRUE(p.fcs->play(c.speed));
        EXPECT_TRUE(p.fcs->isPlaying());
        auto out = p.request();
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i].first, float(c.expected[i] + 1)) << i;
            EXPECT_FLOAT_EQ(out[i].second, -float(c.expected[i] + 1)) << i;
        }
        // Sent from inside the request, on the generic channel and by name.
        EXPECT_EQ(p.completions, 1);
        EXPECT_EQ(p.genericCompletions, 1);
        EXPECT_FALSE(p.fcs->isPlaying());
        EXPECT_TRUE(p.request().empty());  // detached: asked no more
        EXPECT_EQ(p.completions, 1);
    }
}

// A blend needs two frames. With one, playing forwards asks for frame 1 and backwards for frame
// -1, so both end at once. The four extra bytes are half a frame and must not be counted as one.
TEST(FrequencyChangeSound, FewerThanTwoFramesCompleteAtTheFirstRequestWithNothingWritten) {
    for (int n : {0, 1}) {
        for (double speed : {0.5, -0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << n << " frames at " << speed);
            Player p(frames(n, 4));
            p.fcs->play(speed);
            EXPECT_TRUE(p.request().empty());
            EXPECT_EQ(p.completions, 1);
        }
    }
}

TEST(FrequencyChangeSound, ARequestHoldsAtMostOneBlock) {
    Player p(frames(10000));
    p.fcs->play(1);
    auto first = p.request();
    ASSERT_EQ(first.size(), size_t(FrequencyChangeSound::BLOCK_SIZE));
    // At speed 1 the last of the block's 3072 frames is read at position 3071, which holds 3072.
    EXPECT_FLOAT_EQ(first.back().first, 3072);
    auto second = p.request();  // carries on where the first ended
    EXPECT_FLOAT_EQ(second.front().first, 3073);
    EXPECT_EQ(p.completions, 0);
}

// Out-of-range volumes are limited to 0 and 1 when set, and the limited value is what both the
// getter and the lookup by name return.
TEST(FrequencyChangeSound, VolumeIsClampedAndScalesEveryValue) {
    struct Case {
        double written, read;
    } cases[] = {{1.5, 1}, {-0.2, 0}, {0.25, 0.25}};
    for (auto c : cases) {
        Player p(frames(4));
        p.fcs->setVolume(c.written);
        EXPECT_EQ(p.fcs->volume(), c.read);
        EXPECT_EQ(platform::toNumber(platform::getMember(*p.fcs, "volume")), c.read);
        p.fcs->play(1);
        auto out = p.request();
        // Four frames give three at speed 1, since position 3 would need frame 4.
        ASSERT_EQ(out.size(), 3u);
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i].first, float((i + 1) * c.read));
            EXPECT_FLOAT_EQ(out[i].second, -float((i + 1) * c.read));
        }
    }
}

// Stopping detaches the player without a completion event and forgets the position: the next play
// backwards starts at frame 9999, which holds 10000, not where the first one left off.
TEST(FrequencyChangeSound, StopSendsNothingAndTheNextPlayStartsAgain) {
    Player p(frames(10000));
    EXPECT_TRUE(std::isnan(p.fcs->speed()));
    p.fcs->play(0.5);
    p.request();
    p.fcs->stop();
    EXPECT_FALSE(p.fcs->isPlaying());
    EXPECT_TRUE(p.request().empty());
    EXPECT_EQ(p.completions, 0);
    p.fcs->play(-0.5);
    EXPECT_EQ(p.fcs->speed(), -0.5);
    EXPECT_FLOAT_EQ(p.request().front().first, 10000);  // from the last frame
    p.fcs->stop();
    p.fcs->stop();  // harmless when idle
}

// A second play needs no stop before it. It returns a new channel and starts from the end that
// suits its direction, and the play it replaces reports no completion.
TEST(FrequencyChangeSound, PlayWhileAttachedRestartsWithAFreshChannel) {
    Player p(frames(10000));
    auto first = p.fcs->play(0.5);
    p.request();
    auto second = p.fcs->play(-0.5);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(p.fcs->isPlaying());
    auto out = p.request();
    ASSERT_FALSE(out.empty());
    EXPECT_FLOAT_EQ(out.front().first, 10000);
    EXPECT_EQ(p.completions, 0);
}

// At speed 0 both frames of the blend are the same one, so its weight would be 0 / 0 without a
// case of its own. The position never moves either, so the block is filled and no end is reached.
TEST(FrequencyChangeSound, StandingStillWritesFrameANeverNaN) {
    Player p(frames(8));
    p.fcs->play(0);
    auto out = p.request();
    ASSERT_EQ(out.size(), size_t(FrequencyChangeSound::BLOCK_SIZE));
    for (auto& [l, r] : out) {
        ASSERT_EQ(l, 1);
        ASSERT_EQ(r, -1);
    }
    // A speed changed mid-play applies from the next frame.
    p.fcs->setSpeed(1);
    out = p.request();
    EXPECT_FLOAT_EQ(out[0].first, 1);
    EXPECT_FLOAT_EQ(out[1].first, 2);
    // From position 0 at speed 1 the eight frames run out within this request.
    EXPECT_EQ(p.completions, 1);
}

TEST(FrequencyChangeSound, NoFrameOutsideTheBufferIsRead) {
    Player p(frames(4));
    p.fcs->play(0.75);  // positions 0, 0.75, 1.5, 2.25; at 3 frame b would be 4
    EXPECT_EQ(p.request().size(), 4u);
    EXPECT_EQ(p.completions, 1);
    // A loop stepping back by more than the buffer wraps frame b below 0 once only.
    Player q(frames(3));
    // Playing backwards starts at frame 2, so the second frame is 2 - 5 = -3. One wrap adds n - 1
    // = 2 and gives -1, still outside the buffer, so a further correction is needed before
    // reading.
    q.fcs->play(-5, true);
    auto out = q.request();
    ASSERT_EQ(out.size(), size_t(FrequencyChangeSound::BLOCK_SIZE));
    for (auto& [l, r] : out) {
        // The three frames hold 1 to 3 and a blend lies between its two frames, so a value outside
        // that range would come from outside the buffer.
        ASSERT_TRUE(l >= 1 && l <= 3) << l;
        ASSERT_EQ(r, -l);
    }
}

TEST(FrequencyChangeSound, ConstructionFromAnythingButSoundsOrBuffersFails) {
    Value bad[] = {Value(42), Value("sound"), Value::null(), Value(platform::make<platform::Bag>())};
    for (const Value& v : bad) {
        // The text of the error is part of what is checked, so it is caught by hand here; for the
        // class pointers below the type is enough.
        try {
            tool::MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr, v);
            ADD_FAILURE() << "no error for " << platform::toText(v);
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "An object that isn't a Class or a ByteArray was passed to FrequencyChangeSound");
        }
    }
    EXPECT_THROW(tool::MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr, &platform::Bag::staticClass()),
                 std::invalid_argument);
    EXPECT_THROW(tool::MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr,
                                                                static_cast<const platform::ClassInfo*>(nullptr)),
                 std::invalid_argument);
}

TEST(FrequencyChangeSound, ASoundClassOrSoundIsExtractedIntoItsOwnBuffer) {
    using platform::sounds::s_button_press_1;
    auto sound = platform::make<s_button_press_1>();
    ASSERT_GT(sound->length(), 0);
    // The length is in milliseconds, at 44.1 frames each; a part of a frame at the end is not
    // counted.
    const int n = int(std::floor(sound->length() * 44.1));
    auto fromClass = tool::MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr, &s_button_press_1::staticClass());
    auto fromSound = tool::MultiEvent::create<FrequencyChangeSound>(nullptr, nullptr, Value(sound));
    for (auto& fcs : {fromClass, fromSound}) {
        int completions = 0;
        auto done = platform::Function::of([&] { ++completions; });
        fcs->listenFor(FrequencyChangeSound::EVENT_SOUND_COMPLETE, done);
        fcs->play(1);
        size_t written = 0;
        // The limit turns a player that never completes into a failed test instead of an endless
        // loop.
        for (int i = 0; i < 1000 && !completions; ++i) {
            auto data = platform::make<ByteArray>();
            fcs->output()->dispatchEvent(platform::make<platform::SampleDataNotice>(data));
            // A frame is two floats of four bytes.
            written += data->length() / 8;
        }
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(written, size_t(n - 1));  // positions 0 ... n - 2 at speed 1
    }
}

// The player works on the caller's buffer itself, so destroying it empties that buffer too. A
// later play returns no channel, and the interrupted one reports no completion.
TEST(FrequencyChangeSound, DestroyEmptiesTheCallersBuffer) {
    auto buffer = frames(8);
    Player p(buffer);
    p.fcs->play(0.5);
    p.fcs->destroy();
    EXPECT_EQ(buffer->length(), 0u);
    EXPECT_FALSE(p.fcs->isPlaying());
    EXPECT_FALSE(p.fcs->play(1));
    EXPECT_EQ(p.completions, 0);
    Player idle(frames(2));
    idle.fcs->destroy();  // harmless when idle
}

namespace {

// The player's resampling written plainly, frame by frame, as it was first
// built: the bytes it writes are what the player must keep writing.
struct Reference {
    std::vector<float> frames;  // left, right, left, right ...
    // The position counts frames, not samples, and may lie between two of them.
    double position = 0, speed = 0, volume = 1;
    bool looping = false;

    // One request's big-endian bytes; `ended` tells whether it stopped short.
    std::vector<uint8_t> request(bool& ended) {
        const int64_t n = int64_t(frames.size() / 2);
        // A speed that is NaN or infinite counts as standing still, so it never reaches the
        // position.
        const double s = std::isfinite(speed) ? speed : 0;
        std::vector<uint8_t> out;
        // Writes the most significant byte first whatever the machine's own order: 1.0f goes out
        // as 3F 80 00 00.
        auto put = [&out](float v) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(bits >> shift));
        };
        int i = 0;
        for (; i < FrequencyChangeSound::BLOCK_SIZE; ++i) {
            if (!std::isfinite(position)) {
                if (!looping) break;
                position = 0;
            }
            if (position < 0) {
                if (!looping) break;
                // Only one length is added, so a position far below 0 is still negative afterwards
                // and is dealt with by the range check on the frames.
                position += double(n - 1);
            }
            if (position >= double(n)) {
                if (!looping) break;
                // Past the end the position returns to exactly 0; what it had overshot by is
                // dropped.
                position = 0;
            }
            int64_t a, b;
            double f;
            if (s > 0) {
                a = int64_t(std::floor(position));
                // The second frame lies a whole step away, rounded up, and need not be the
                // neighbour. At speed 1.7 and position 1.7, a is 1, b is 3 and the weight of b is
                // 0.7 / 2 = 0.35.
                b = a + int64_t(std::ceil(s));
                if (b >= n) {
                    if (!looping) break;
                    b -= n;
                }
                f = (position - double(a)) / double(b - a);
            } else if (s < 0) {
                // Backwards is the mirror image: a is the frame at or above the position and b
                // lies below it. At speed -2.3 b is three frames down.
                a = int64_t(std::ceil(position));
                b = a + int64_t(std::floor(s));
                if (b < 0) {
                    if (!looping) break;
                    b += n - 1;
                }
                f = (double(a) - position) / double(a - b);
            } else {
                a = b = int64_t(std::floor(position));
                f = 0;
            }
            if (a < 0 || a >= n || b < 0 || b >= n) {
                if (!looping || n < 1) break;
                // The remainder of a negative number is negative in C++, so n is added and the
                // remainder taken again: for n = 3, -1 becomes 2. The test for n < 1 above keeps
                // this from dividing by zero.
                a = ((a % n) + n) % n;
                b = ((b % n) + n) % n;
            }
            // Wrapping can make both frames the same. With two frames at speed -1 and position 0,
            // b is -1 + 1 = 0, so the weight was 0 / 0; taking 0 reads frame a alone.
            if (!std::isfinite(f)) f = 0;
            const double wa = 1 - f, wb = f;
            // The blend and the volume are worked out in double and narrowed to float once at the
            // end. Rounding at another point could change the low bits that the byte comparison
            // sees.
            put(float((double(frames[2 * a]) * wa + double(frames[2 * b]) * wb) * volume));
            put(float((double(frames[2 * a + 1]) * wa + double(frames[2 * b + 1]) * wb) * volume));
            // The position is built up by repeated addition, so for steps such as 0.8 its rounding
            // error grows with each frame. Multiplying a frame count by the speed would give
            // slightly different positions.
            position += s;
        }
        // A block that is filled exactly does not count as the end; the next request then stops at
        // once and writes nothing.
        ended = i < FrequencyChangeSound::BLOCK_SIZE;
        return out;
    }
};

}  // namespace

// Uneven sample values (so any change in the blend shows in the low bits), odd
// lengths (so the end falls at a fractional position inside a block), both
// directions, looping or not, a speed and volume changed between requests.
TEST(FrequencyChangeSound, WritesTheSameBytesAsThePlainResampling) {
    struct Case {
        int frames;
        double speed;
        bool loop;
        double volume;
        double laterSpeed;          // set after the second request; NaN: unchanged
        bool littleEndian = false;  // the request's buffer set to the other byte order
    } cases[] = {
        {5003, 1, false, 1, NAN},    {5003, 0.8, false, 0.7, NAN},
        {5003, 0, false, 1, 0.8},    {4099, -0.4, false, 1, NAN},
        {4099, -1, true, 0.35, NAN}, {4099, 0.8, true, 1, -0.8},
        {3331, 1.7, false, 1, NAN},  {3331, 2.5, true, 0.9, NAN},
        {3331, -2.3, true, 1, 1.3},  {3331, -1.6, false, 1, NAN},
        {7, 0.3, true, 1, -3},       {3, -5, true, 1, NAN},
        {3331, 0.8, false, 1, NAN},  {2, 1, true, 1, NAN},
        {5003, NAN, false, 1, 1},    {5003, -0.8, false, 0.6, NAN, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.speed << (c.loop ? " looping" : "")
                                        << ", volume " << c.volume << ", then " << c.laterSpeed);
        Reference ref;
        auto input = platform::make<ByteArray>();
        for (int k = 0; k < c.frames; ++k) {
            float l = float(std::sin(k * 0.0137) * 0.8 + 0.01 * std::cos(k * 1.7)), r = float(std::cos(k * 0.029) / 3);
            ref.frames.push_back(l);
            ref.frames.push_back(r);
            input->writeFloat(l);
            input->writeFloat(r);
        }
        Player p(input);
        p.fcs->setVolume(c.volume);
        p.fcs->play(c.speed, c.loop);
        ref.speed = c.speed;
        ref.volume = c.volume;
        ref.looping = c.loop;
        // NaN >= 0 is false, so a NaN speed starts at the last frame. In that case the player
        // stands there for two requests, and speed 1 then ends it at once with nothing written.
        ref.position = c.speed >= 0 ? 0 : double(c.frames - 1);
        bool ended = false;
        for (int request = 0; request < 6 && !ended; ++request) {
            if (request == 2 && !std::isnan(c.laterSpeed)) {
                p.fcs->setSpeed(c.laterSpeed);
                ref.speed = c.laterSpeed;
            }
            SCOPED_TRACE(testing::Message() << "request " << request);
            // The reference answers first, because its verdict on the end decides how many
            // completions the player must have sent.
            auto expected = ref.request(ended);
            auto data = platform::make<ByteArray>();
            if (c.littleEndian) {
                data->setEndian(ByteArray::kLittleEndian);
                // The reference writes big-endian only, so each group of four bytes is reversed to
                // match a little-endian buffer.
                for (size_t k = 0; k + 3 < expected.size(); k += 4) {
                    std::swap(expected[k], expected[k + 3]);
                    std::swap(expected[k + 1], expected[k + 2]);
                }
            }
            p.fcs->output()->dispatchEvent(platform::make<platform::SampleDataNotice>(data));
            // The lengths have to agree before the bytes are compared, or the comparison could run
            // past the shorter buffer. An empty answer skips it.
            ASSERT_EQ(data->length(), expected.size());
            ASSERT_TRUE(expected.empty() || std::memcmp(data->data(), expected.data(), expected.size()) == 0);
            EXPECT_EQ(p.completions, ended ? 1 : 0);
        }
    }
}
namespace {

// The player through the real mixer, its output kept in memory as the main
// loop's virtual clock renders it (735 frames a frame of the loop).
class PlayerThroughTheMixer : public testing::Test {
protected:
    // The mixer is one shared instance, so capturing is switched off again after each test.
    void SetUp() override { platform::Mixer::instance().captureOutput(true); }
    void TearDown() override { platform::Mixer::instance().captureOutput(false); }
    static std::vector<float> run(int loopFrames) {
        platform::FrameLoop::instance().runFrames(loopFrames);
        // The tests count on getting just the output rendered since the last call, so that what
        // came before a stop is not taken for sound after it.
        return platform::Mixer::instance().takeCapturedOutput();
    }
    // Output frames up to and including the last one that is not silent.
    static size_t soundingFrames(const std::vector<float>& out) {
        // Counting down from the end finds the last sounding frame, so a silent gap further
        // forward does not show in the result. Here k is a count, so frame k - 1 is the one looked
        // at.
        for (size_t k = out.size() / 2; k > 0; --k)
            if (out[2 * k - 2] != 0 || out[2 * k - 1] != 0) return k;
        return 0;
    }
    // Blending equal values gives the same value at whatever speed, so silence in the output can
    // only mean that the sound has ended.
    static Ref<ByteArray> level(int n, float value) {
        auto b = platform::make<ByteArray>();
        for (int k = 0; k < n; ++k) {
            b->writeFloat(value);
            b->writeFloat(value);
        }
        return b;
    }
};

}  // namespace

// Stopping, or destroying, while the output holds whole blocks still queued:
// the take falls silent within one block of the mixer (1,024 frames, 23 ms),
// and neither the player nor its channel reports an end.
TEST_F(PlayerThroughTheMixer, AStopSilencesTheTakeWithinOneMixerBlock) {
    constexpr size_t kMixerBlock = 1024;
    struct Case {
        const char* what;
        double speed;
        bool destroy;
    } cases[] = {
        {"stop forwards", 0.5, false},
        {"stop backwards", -0.5, false},
        {"stop at speed 1", 1, false},
        {"destroy", -0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One second of sound outlasts the test even at speed 1: 30 loop frames take 30 * 735 =
        // 22050 of its 44100 frames. Silence therefore comes from the stop and not from running
        // out.
        Player p(level(44100, 0.25f));
        auto channel = p.fcs->play(c.speed);
        ASSERT_TRUE(channel);
        int channelEnds = 0;
        // The channel has an end event of its own, apart from the player's completion, and a stop
        // must set off neither.
        channel->addEventListener(platform::SoundChannel::SOUND_COMPLETE,
                                  platform::Function::of([&channelEnds] { ++channelEnds; }));
        auto before = run(10);
        ASSERT_EQ(soundingFrames(before), before.size() / 2);  // it plays up to the stop
        if (c.destroy)
            p.fcs->destroy();
        else
            p.fcs->stop();
        auto after = run(20);
        EXPECT_LE(soundingFrames(after), kMixerBlock) << "output frames still sounding after the stop";
        EXPECT_FALSE(p.fcs->isPlaying());
        EXPECT_EQ(p.completions, 0);
        EXPECT_EQ(channelEnds, 0);
        // Falling silent is not enough: the mixer must also have let go of the channel.
        EXPECT_EQ(platform::Mixer::instance().activeChannels(), 0);
    }
}

// Running off the end is no stop: every frame written before the end is heard,
// then the channel ends by itself.
TEST_F(PlayerThroughTheMixer, TheEndOfTheTakePlaysToItsLastFrame) {
    for (double speed : {1.0, -1.0}) {
        SCOPED_TRACE(speed);
        Player p(level(5000, 0.25f));
        auto channel = p.fcs->play(speed);
        int channelEnds = 0;
        channel->addEventListener(platform::SoundChannel::SOUND_COMPLETE,
                                  platform::Function::of([&channelEnds] { ++channelEnds; }));
        // Twenty loop frames render 14700 frames, well past the 4999 expected. Those take two
        // requests, a full block of 3072 and a short one of 1927, so the player completes while
        // frames are still waiting to be heard.
        auto out = run(20);
        EXPECT_EQ(p.completions, 1);
        EXPECT_EQ(channelEnds, 1);
        EXPECT_EQ(soundingFrames(out), 4999u);  // positions 0 ... 4998, or 4999 ... 1
        // The count above finds only the last sounding frame; this loop shows that nothing is
        // missing before it, including where the two blocks meet.
        for (size_t k = 0; k < 4999; ++k) ASSERT_EQ(out[2 * k], 0.25f) << k;
    }
}
