#pragma once
// The application's embedded sound effects by name, in two tables: event
// sounds (played once) and loops (played with many repeats). Each entry is a
// sound record (a property bag: sound, name, id, type, position, playing,
// channel, tween) that callers may read. Fades are volume tweens of the
// channel ("_sound_volume") through the animation facade. A volume of -1
// means that none is given.

#include "platform/audio/Sound.h"
#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"

#include <map>
#include <string>

namespace Tools {

class Sounds : public platform::Notifier {
    PLATFORM_CLASS(Sounds, platform::Notifier)
public:
    using Fn = platform::Ref<platform::Function>;
    using Record = platform::Ref<platform::Bag>;
    static constexpr double NaN = __builtin_nan("");
    static constexpr const char* TYPE_EVENT = "event";
    static constexpr const char* TYPE_LOOP = "loop";

    // Short names of sound classes, filled on first use; never emptied.
    static std::map<const platform::ClassInfo*, std::string> classrefs;

    Sounds();

    platform::Ref<platform::Bag> sounds;  // "event" and "loop": name -> record
    platform::Ref<platform::Bag> themes;  // nothing ever stores one
    double default_volume = 0.8;
    double mute_loop_volume = -1;  // -1: muted loops are killed, or not started
    double default_loop_volume = 0.8;

    // The qualified name's last piece after its dots.
    static std::string getNameFromSoundClass(const platform::ClassInfo& soundClass);
    static void killSoundInstance(platform::Sound* sound);

    void initSounds();
    Record initSound(const platform::ClassInfo& soundClass, const std::string& type = TYPE_EVENT,
                     const std::string& name = "", bool override = false);
    Record initSoundInstance(const platform::Ref<platform::Sound>& sound, const std::string& type = TYPE_EVENT,
                             const std::string& name = "", bool override = false);
    bool doesSoundExist(const std::string& name, const std::string& type = TYPE_EVENT) const;
    void deleteSound(const platform::ClassInfo& soundClass, const std::string& type = TYPE_EVENT,
                     const std::string& name = "");
    // Also stops the record's channel, so no playback is left that nothing can reach.
    void deleteSoundByName(const std::string& name, const std::string& type = TYPE_EVENT);
    Record getLoop(const std::string& name) const;
    Record getEvent(const std::string& name) const;
    Record getSound(const std::string& name) const;

    Record playEvent(const std::string& name, double volume = 0.8, double pan = 0);
    void playSound(const std::string& name, double volume = -1, double pan = 0, double start = 0, bool killLoops = true,
                   int32_t repeats = 99, double fadeTime = 0, double fadeVolume = 0, double fadePan = 0);
    Record playLoop(const std::string& name, double volume = -1, bool autoKill = true, double pan = 0,
                    double fadeTime = 0, int32_t repeats = 99, double startVolume = 0, double startPan = 0,
                    double position = 0);
    void pauseSound(const std::string& name);
    void unpauseSound(const std::string& name);
    void togglePlay(const std::string& name);
    void seekTo(const std::string& name, double position = 0, const std::string& kind = "relative");
    void seekToPercent(const std::string& name, double fraction = 0);
    void activateSeek(const std::string& name);
    double getSoundPosition(const std::string& name) const;
    double getSoundPercent(const std::string& name) const;
    double getSoundLength(const std::string& name) const;

    void tweenSound(const std::string& name, const std::string& type = TYPE_LOOP, double volume = NaN, double pan = NaN,
                    const Fn& complete = nullptr, double time = 0.75, const std::string& ease = "linear",
                    bool automaticControl = true, bool autoKill = true);
    void fadeSound(const std::string& name, double volume = 0, const Fn& complete = nullptr, double time = 0.75,
                   const std::string& ease = "linear", bool automaticControl = true);
    void fadeEvent(const std::string& name, double volume = 0, const Fn& complete = nullptr, double time = 0.75,
                   const std::string& ease = "linear", bool automaticControl = true);
    void fadeLoop(const std::string& name, double volume = 0, const Fn& complete = nullptr, double time = 0.75,
                  const std::string& ease = "linear", bool automaticControl = true, bool autoKill = true);
    void autoControl(const std::string& name, double target, bool autoKill = false);
    void setLoopsVolume(double volume = 0, double time = 0);
    void killPlayingLoops(double time = 0, const Fn& complete = nullptr);
    void stopEvents();

    void initThemes();
    void initTheme(const std::string& name, const platform::Ref<platform::Array>& patterns, double loopPoint = 0);
    void fadeThemeOff(const std::string& name, double time = 5);
    void playTheme(const std::string& name, int32_t startIndex = 0, double volume = 0.8, double pan = 0,
                   double time = 0, double startVolume = 0, double startPan = 0);
    void killTheme(const std::string& name);

private:
    platform::Bag* table(const std::string& type) const;
    // Names first: a record's step may change its table.
    std::vector<std::string> namesOf(const std::string& type) const;
};

}  // namespace Tools
