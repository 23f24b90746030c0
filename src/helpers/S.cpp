/*
 * Turns calls by sound name or class into operations on one shared registry, and reads the name,
 * type, channel and playing state from the records it returns. The add family registers a sound
 * first and then starts it through play or loop, so the event and loop mutes apply there too. The
 * mutes act at different points: mute_events stops play from starting anything, mute_loops swaps a
 * new loop's volume or keeps it from starting, and setMute works on the global mixer, leaving the
 * registry alone.
 */
#include "helpers/S.h"

#include "application/global/E.h"
#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"

#include <algorithm>

namespace helpers {

using platform::Ref;
using platform::SoundChannel;
using platform::SoundTransform;
using platform::Value;
using Tools::Sounds;

bool S::muted = false;
bool S::mute_loops = false;
bool S::mute_events = false;

Sounds& S::sounds() {
    static Ref<Sounds> registry = platform::make<Sounds>();
    return *registry;
}

void S::play(const std::string& name, double volume, double pan) {
    if (!mute_events) sounds().playEvent(name, volume, pan);
}

// The sound gets no registry record, so the returned channel is the only handle on it here. It is
// null when there is no sound or no channel was given. With fadeIn the volume is set to 0 at once,
// then tweened to 1 in 0.3 seconds.
Ref<SoundChannel> S::playOnce(const Ref<platform::Sound>& sound, bool fadeIn) {
    if (!sound) return nullptr;
    Ref<SoundChannel> channel = sound->play(0, 0, platform::make<SoundTransform>(1, 0));
    if (channel && fadeIn) {
        channel->setSoundTransform(platform::make<SoundTransform>(0, 0));
        Animate::tween(channel.get(), platform::Bag::of({{"_sound_volume", 1}}), 0.3, "linear");
    }
    return channel;
}

// While loops are muted and not overridden, the mute volume replaces the requested one. At -1 the
// loop is not started; at 0 it starts silently and runs on, so it can be raised when the mute
// ends.
void S::loop(const std::string& name, double volume, bool overrideMute, bool autoKill) {
    double v = volume;
    if (mute_loops && !overrideMute) v = sounds().mute_loop_volume;
    if (!mute_loops || overrideMute || v >= 0) sounds().playLoop(name, v, autoKill);
}

namespace {
// The name is read from the record, since the caller may have passed an empty one. The record is
// returned even if a mute kept the sound from starting.
S::Record playAfterAdd(const S::Record& record, const std::string& type, bool play, double volume) {
    if (record && play) {
        std::string name = platform::toText(record->get("name"));
        if (type == S::TYPE_EVENT)
            S::play(name, volume);
        else
            S::loop(name, volume);
    }
    return record;
}
}  // namespace

S::Record S::add(const platform::ClassInfo& soundClass, const std::string& type, const std::string& name, bool play,
                 double volume, bool override) {
    return playAfterAdd(sounds().initSound(soundClass, type, name, override), type, play, volume);
}

S::Record S::addInstance(const Ref<platform::Sound>& sound, const std::string& type, const std::string& name, bool play,
                         double volume, bool override) {
    return playAfterAdd(sounds().initSoundInstance(sound, type, name, override), type, play, volume);
}

S::Record S::addAndPlay(const platform::ClassInfo& soundClass, const std::string& type, double volume,
                        const std::string& name, bool restart) {
    // A loop that is already playing is returned untouched, so the given volume is not applied to
    // it. Events skip this check and start again.
    if (type == TYPE_LOOP && !restart) {
        Record r = sounds().getLoop(Sounds::getNameFromSoundClass(soundClass));
        if (r && platform::toBoolean(r->get("playing"))) return r;
    }
    return add(soundClass, type, name, true, volume);
}

S::Record S::addAndLoop(const platform::ClassInfo& soundClass, double volume, const std::string& name, bool restart,
                        double killTime, bool killCurrent) {
    Record r = sounds().getLoop(Sounds::getNameFromSoundClass(soundClass));
    bool active = r && platform::toBoolean(r->get("playing"));
    // Runs before the new loop starts, so that loop is not among those being ended. If the wanted
    // loop is already active, the other loops are left alone too.
    if (killCurrent && !active) stopLoops(killTime);
    return addAndPlay(soundClass, TYPE_LOOP, volume, name, restart);
}

S::Record S::addAndPlayComplete(const platform::ClassInfo& soundClass, const Fn& complete, double volume,
                                const std::string& name, bool restart) {
    Record r = addAndPlay(soundClass, TYPE_EVENT, volume, name, restart);
    // Without a channel in the record there is nothing to listen to, and complete is not called.
    if (auto* channel = r ? r->get("channel").as<SoundChannel>() : nullptr)
        Listen::listen(channel, SoundChannel::SOUND_COMPLETE, complete);
    return r;
}

void S::removeAll() {
    removeLoops();
    removeEvents();
}

void S::removeType(const std::string& type, const Names& exceptions) {
    Ref<platform::Bag> table(sounds().sounds ? sounds().sounds->get(type).asBag() : nullptr);
    if (!table) return;
    for (const std::string& name : table->keys())
        if (std::find(exceptions.begin(), exceptions.end(), name) == exceptions.end())
            sounds().deleteSoundByName(name, type);
}

void S::removeEvents(const Names& exceptions) { removeType(TYPE_EVENT, exceptions); }
void S::removeLoops(const Names& exceptions) { removeType(TYPE_LOOP, exceptions); }

void S::remove(const platform::ClassInfo& soundClass, const std::string& type) {
    sounds().deleteSound(soundClass, type);
}

void S::stopAll(double time) {
    stopEvents();
    stopLoops(time);
}

void S::stopEvents() { sounds().stopEvents(); }

void S::stopLoops(double time, const Fn& complete) { sounds().killPlayingLoops(time, complete); }

// Clears the playing flag first, then treats the types differently: a loop is left to the
// registry's fade, while an event's channel is stopped here and removed from the record, so later
// readers do not find an ended channel.
void S::stop(const std::string& name) {
    Record r = sounds().getSound(name);
    if (!r) return;
    r->set("playing", false);
    if (platform::toText(r->get("type")) == TYPE_LOOP) {
        // A zero-time fade whose automatic control stops and drops the channel.
        sounds().fadeLoop(name, 0, nullptr, 0);
        return;
    }
    if (Ref<SoundChannel> channel{r->get("channel").as<SoundChannel>()}) {
        channel->stop();
        Listen::destroy(Value(channel));
    }
    r->set("channel", Value::null());
}

void S::stopLoop(const platform::ClassInfo& soundClass, double time, const Fn& complete) {
    std::string name = Sounds::getNameFromSoundClass(soundClass);
    if (!complete) {
        fadeOff(name, time);
        return;
    }
    // The automatic stop first, then the caller's function.
    platform::Weak<Sounds> registry(&sounds());
    // The callback may run later, so it holds the registry weakly and skips the stop if it is
    // gone; complete is called either way.
    sounds().fadeLoop(name, 0, platform::Function::of([registry, name, complete] {
                          if (Sounds* s = registry.get()) s->autoControl(name, 0, true);
                          complete->call();
                      }),
                      time);
}

void S::stopSound(const std::string& name) {
    if (!sounds().getSound(name)) return;
    sounds().seekTo(name, 0, "absolute");
    sounds().pauseSound(name);
}

void S::pauseSound(const std::string& name) { sounds().pauseSound(name); }
void S::unpauseSound(const std::string& name) { sounds().unpauseSound(name); }
void S::toggleSound(const std::string& name) { sounds().togglePlay(name); }

void S::setPlayState(const std::string& name, bool state) {
    if (state)
        unpauseSound(name);
    else
        pauseSound(name);
}

double S::getPercent(const std::string& name) { return sounds().getSoundPercent(name); }
double S::getPosition(const std::string& name) { return sounds().getSoundPosition(name); }
double S::getLength(const std::string& name) { return sounds().getSoundLength(name); }
bool S::exists(const std::string& name) { return sounds().getSound(name) != nullptr; }

bool S::isPlaying(const std::string& name) {
    Record r = sounds().getSound(name);
    return r && platform::toBoolean(r->get("playing"));
}

// Starts the sound at volume 0 and lets fadeTo raise it, so no burst at full volume is heard
// first.
void S::fadeOn(const std::string& name, const std::string& type, double time, double volume, bool force) {
    bool isMuted = ((type == TYPE_LOOP && mute_loops) || (type == TYPE_EVENT && mute_events)) && !force;
    if (isMuted) return;
    if (type == TYPE_EVENT)
        play(name, 0);
    else
        loop(name, 0);
    fadeTo(name, volume, time, type);
}

void S::fadeOff(const std::string& name, double time) { sounds().fadeLoop(name, 0, nullptr, time); }

void S::fadeOffEvent(const std::string& name, double time) { sounds().fadeEvent(name, 0, nullptr, time); }

// Loop fades are ignored while mute_loops is set, so a muted loop cannot be made audible this way.
// The last two arguments have no effect on events.
void S::fadeTo(const std::string& name, double volume, double time, const std::string& type, bool automaticControl,
               bool autoKill) {
    if (type == TYPE_EVENT)
        sounds().fadeEvent(name, volume, nullptr, time);
    else if (!mute_loops)
        sounds().fadeLoop(name, volume, nullptr, time, "linear", automaticControl, autoKill);
}

// Sounds keep running while muted. Unmuting sets the mixer to 1, not to an earlier setMasterVol
// value: after 0.5, mute and unmute give 1.
void S::setMute(bool state) {
    muted = state;
    setMasterVol(state ? 0 : 1);
}

// Only later calls to play are affected; an event that is already sounding plays on.
void S::setMuteEvent(bool state) { mute_events = state; }

// A volume of -1 selects the registry's own setting. With its mute volume also at -1, muting ends
// the playing loops, and unmuting has none of them left to raise. With setMuteLoop(true, 0) they
// go to 0 but keep running, and setMuteLoop(false) brings them back to the default loop volume,
// 0.8 after reset.
void S::setMuteLoop(bool state, double volume, double time) {
    mute_loops = state;
    Sounds& reg = sounds();
    if (state) {
        double v = volume == -1 ? reg.mute_loop_volume : volume;
        if (v == -1)
            reg.killPlayingLoops();
        else
            reg.setLoopsVolume(v, time);
    } else {
        reg.setLoopsVolume(volume == -1 ? reg.default_loop_volume : volume, time);
    }
}

void S::setLoopMuteVolume(double volume) { sounds().mute_loop_volume = volume; }
void S::setLoopPlayVolume(double volume) { sounds().default_loop_volume = volume; }

void S::setMasterVol(double volume) {
    platform::Mixer::instance().setSoundTransform(platform::make<SoundTransform>(volume, 0));
}

void S::restoreMutes(bool singleControl) {
    using application::global::E;
    bool muteSounds = platform::toBoolean(E::getSO("mute_sounds"));
    if (singleControl) {
        setMute(muteSounds);
        return;
    }
    bool muteMusic = platform::toBoolean(E::getSO("mute_music"));
    setMuteEvent(muteSounds);
    // Passing 0 instead of -1 silences loops that are already playing without ending them.
    setMuteLoop(muteMusic, muteMusic ? 0 : -1);
}

// Sounds are stopped before the tables are set up anew, because the records lead to the playing
// channels. The registry object itself stays, so references from sounds() remain valid.
void S::reset() {
    Sounds& reg = sounds();
    reg.stopEvents();
    reg.killPlayingLoops();
    reg.initSounds();
    reg.initThemes();
    reg.default_volume = 0.8;
    reg.mute_loop_volume = -1;
    reg.default_loop_volume = 0.8;
    mute_loops = false;
    mute_events = false;
    setMute(false);
}

}  // namespace helpers
