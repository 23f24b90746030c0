#pragma once
// The static door through which the whole system plays sound effects: it
// owns the one sound-effect registry, keeps the three mute flags and offers
// short operations by name or by sound class. A volume of -1 means none is
// given (the registry's 0.8 for events, its loop volume for loops). Times are
// in seconds.

#include "Tools/Sounds.h"
#include "platform/audio/SoundChannel.h"

#include <string>
#include <vector>

namespace helpers {

class S {
public:
    using Fn = platform::Ref<platform::Function>;
    using Record = Tools::Sounds::Record;
    using Names = std::vector<std::string>;
    static constexpr const char* TYPE_EVENT = "event";
    static constexpr const char* TYPE_LOOP = "loop";

    static bool muted;  // master mute: the global mixer's volume is 0
    static bool mute_loops;
    static bool mute_events;  // play does nothing

    // The one registry, made at first use.
    static Tools::Sounds& sounds();

    static void play(const std::string& name, double volume = -1, double pan = 0);
    // Once from the start at volume 1, whatever the mute flags say.
    static platform::Ref<platform::SoundChannel> playOnce(const platform::Ref<platform::Sound>& sound,
                                                          bool fadeIn = false);
    static void loop(const std::string& name, double volume = -1, bool overrideMute = false, bool autoKill = false);
    static Record add(const platform::ClassInfo& soundClass, const std::string& type = TYPE_EVENT,
                      const std::string& name = "", bool play = false, double volume = -1, bool override = false);
    static Record addInstance(const platform::Ref<platform::Sound>& sound, const std::string& type = TYPE_EVENT,
                              const std::string& name = "", bool play = false, double volume = -1,
                              bool override = false);
    static Record addAndPlay(const platform::ClassInfo& soundClass, const std::string& type = TYPE_EVENT,
                             double volume = -1, const std::string& name = "", bool restart = false);
    static Record addAndLoop(const platform::ClassInfo& soundClass, double volume = -1, const std::string& name = "",
                             bool restart = false, double killTime = 1.5, bool killCurrent = true);
    static Record addAndPlayComplete(const platform::ClassInfo& soundClass, const Fn& complete, double volume = -1,
                                     const std::string& name = "", bool restart = false);

    static void removeAll();
    static void removeEvents(const Names& exceptions = {});
    static void removeLoops(const Names& exceptions = {});
    static void remove(const platform::ClassInfo& soundClass, const std::string& type = TYPE_EVENT);
    static void stopAll(double time = 0);
    static void stopEvents();
    static void stopLoops(double time = 0, const Fn& complete = nullptr);
    // Stops the named sound only.
    static void stop(const std::string& name);
    // Fades the class's loop off and stops it; a completion runs after that.
    static void stopLoop(const platform::ClassInfo& soundClass, double time = 0, const Fn& complete = nullptr);
    // Ends stopped, its position at its start.
    static void stopSound(const std::string& name);

    static void pauseSound(const std::string& name);
    static void unpauseSound(const std::string& name);
    static void toggleSound(const std::string& name);
    static void setPlayState(const std::string& name, bool state = true);
    static double getPercent(const std::string& name);
    static double getPosition(const std::string& name);
    static double getLength(const std::string& name);
    static bool exists(const std::string& name);
    static bool isPlaying(const std::string& name);

    static void fadeOn(const std::string& name, const std::string& type = TYPE_LOOP, double time = 0.75,
                       double volume = 0.75, bool force = false);
    static void fadeOff(const std::string& name, double time = 0.75);
    static void fadeOffEvent(const std::string& name, double time = 0.75);
    static void fadeTo(const std::string& name, double volume = 0.75, double time = 0.75,
                       const std::string& type = TYPE_LOOP, bool automaticControl = true, bool autoKill = true);

    static void setMute(bool state = true);
    static void toggleMute() { setMute(!muted); }
    static void setMuteEvent(bool state);
    static void toggleMuteEvent() { setMuteEvent(!mute_events); }
    static void setMuteLoop(bool state, double volume = -1, double time = 1);
    static void toggleMuteLoop() { setMuteLoop(!mute_loops); }
    static void setLoopMuteVolume(double volume = -1);
    static void setLoopPlayVolume(double volume = -1);
    static void setMasterVol(double volume);

    // Start-up: the mute flags from the local store ("mute_sounds", "mute_music";
    // false when absent). With one sound control, "mute_sounds" is the master mute.
    static void restoreMutes(bool singleControl = false);

    // Back to a fresh run (tests): every sound stopped, tables and volumes and flags at their defaults.
    static void reset();

private:
    static void removeType(const std::string& type, const Names& exceptions);
};

}  // namespace helpers
