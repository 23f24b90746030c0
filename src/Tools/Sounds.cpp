/*
 * Keeps named sounds as records in two tables, one for events and one for loops, and plays,
 * pauses, seeks and fades them. A record holds the sound, its latest channel, a stored position
 * and a playing flag, and the methods work together by looking it up by name and changing it.
 * Fades go through tweenSound, which tweens the channel's volume and can hand over to autoControl
 * to release a loop that has reached 0. Seeking and resuming start a new playback with the old
 * channel's volume and pan. A sound has to be registered through initSound or initSoundInstance
 * before it can be played.
 */
#include "Tools/Sounds.h"

#include "helpers/Animate.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Log.h"

#include <cmath>

namespace Tools {

using platform::Bag;
using platform::Ref;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundTransform;
using platform::Value;

PLATFORM_DEFINE_CLASS(Sounds, "com.trevalon.Tools")

void Sounds::bindMembers(platform::ClassBuilder<Sounds>& b) {
    b.field<&Sounds::sounds>("sounds");
    b.field<&Sounds::themes>("themes");
    b.field<&Sounds::default_volume>("default_volume");
    b.field<&Sounds::mute_loop_volume>("mute_loop_volume");
    b.field<&Sounds::default_loop_volume>("default_loop_volume");
}

// Shared by all Sounds objects and keyed by the address of the class info, so a class keeps the
// name it was first given.
std::map<const platform::ClassInfo*, std::string> Sounds::classrefs;

namespace {

constexpr const char* kSeekProblem = "ther ewas a problem seeking to that sound";

// Accepts a null record, which lets callers pass on a failed lookup and test just the channel.
SoundChannel* channelOf(const Bag* record) { return record ? record->get("channel").as<SoundChannel>() : nullptr; }
Sound* soundOf(const Bag* record) { return record ? record->get("sound").as<Sound>() : nullptr; }

void stopAndRelease(const Ref<SoundChannel>& channel) {
    if (!channel) return;
    channel->stop();
    // Destroying the channel also takes its tweens along, through the hook that initSounds
    // installs.
    helpers::Listen::destroy(Value(channel));
}

Ref<SoundTransform> transform(double volume, double pan) { return platform::make<SoundTransform>(volume, pan); }

}  // namespace

Sounds::Sounds() {
    // Copied once: a later change to default_volume leaves the loop default as it was.
    default_loop_volume = default_volume;
    initSounds();
    initThemes();
}

std::string Sounds::getNameFromSoundClass(const platform::ClassInfo& soundClass) {
    if (auto it = classrefs.find(&soundClass); it != classrefs.end()) return it->second;
    const std::string& q = soundClass.qualifiedName;
    // Keeps what follows the last dot, so "a.b.Click" becomes "Click". Classes of the same short
    // name in different packages therefore share a name, and need explicit names to live in one
    // table.
    size_t dot = q.rfind('.');
    std::string shortName = dot == std::string::npos ? q : q.substr(dot + 1);
    classrefs[&soundClass] = shortName;
    return shortName;
}

void Sounds::killSoundInstance(Sound* sound) {
    if (!sound) return;
    Ref<Sound> keep(sound);
    sound->close();  // embedded sounds cannot be closed: nothing to report
    helpers::Listen::destroy(Value(keep));
}

void Sounds::initSounds() {
    // The tweening engine carries "_sound_volume" from its start; the facade's
    // teardown hook lets a released channel take its tweens with it.
    helpers::Animate::installTeardownHook();
    // Events and loops have separate tables, so one name can exist in both.
    sounds = Bag::of({{TYPE_EVENT, Value(platform::make<Bag>())}, {TYPE_LOOP, Value(platform::make<Bag>())}});
}

Bag* Sounds::table(const std::string& type) const { return sounds ? sounds->get(type).asBag() : nullptr; }

std::vector<std::string> Sounds::namesOf(const std::string& type) const {
    Bag* t = table(type);
    // The keys are returned as a copy, so callers can loop over them while the table changes.
    return t ? t->keys() : std::vector<std::string>{};
}

Sounds::Record Sounds::initSound(const platform::ClassInfo& soundClass, const std::string& type,
                                 const std::string& name, bool override) {
    std::string n = name.empty() ? getNameFromSoundClass(soundClass) : name;
    Bag* t = table(type);
    // An instance is made just when it will be stored; for a name already taken without override,
    // null is passed on and the existing record comes back.
    if (t && (!t->has(n) || override)) {
        Ref<Sound> instance = platform::cast<Sound>(soundClass.create ? soundClass.create() : nullptr);
        return initSoundInstance(instance, type, n, override);
    }
    return initSoundInstance(nullptr, type, n, override);
}

Sounds::Record Sounds::initSoundInstance(const Ref<Sound>& sound, const std::string& type, const std::string& name,
                                         bool override) {
    std::string n = name.empty() ? "sound_" + std::to_string(helpers::Numbers::getDynamicId()) : name;
    Bag* t = table(type);
    if (!t) return nullptr;
    Record record(t->get(n).asBag());
    // An override swaps the sound inside the existing record, so code holding the record sees the
    // new sound. Channel, position and playing flag stay as they were. Without override the
    // existing record is returned and the given sound is not used.
    if (record && override) {
        killSoundInstance(soundOf(record.get()));
        record->set("sound", Value(sound));
    }
    if (!record) {
        record = Bag::of({{"sound", Value(sound)},
                          {"name", n},
                          {"id", n},
                          {"type", type},
                          {"position", 0.0},
                          {"playing", false},
                          {"channel", Value::null()},
                          {"tween", Value::null()}});
        t->set(n, Value(record));
    }
    return record;
}

bool Sounds::doesSoundExist(const std::string& name, const std::string& type) const {
    Bag* t = table(type);
    return t && t->has(name);
}

void Sounds::deleteSound(const platform::ClassInfo& soundClass, const std::string& type, const std::string& name) {
    deleteSoundByName(name.empty() ? getNameFromSoundClass(soundClass) : name, type);
}

void Sounds::deleteSoundByName(const std::string& name, const std::string& type) {
    Bag* t = table(type);
    Record record(t ? t->get(name).asBag() : nullptr);
    if (!record) return;
    // The channel is stopped before its sound is destroyed, and the local reference keeps the
    // record alive through both steps and the removal.
    stopAndRelease(Ref<SoundChannel>(channelOf(record.get())));
    killSoundInstance(soundOf(record.get()));
    t->remove(name);
}

Sounds::Record Sounds::getLoop(const std::string& name) const {
    Bag* t = table(TYPE_LOOP);
    return Record(t ? t->get(name).asBag() : nullptr);
}

Sounds::Record Sounds::getEvent(const std::string& name) const {
    Bag* t = table(TYPE_EVENT);
    return Record(t ? t->get(name).asBag() : nullptr);
}

Sounds::Record Sounds::getSound(const std::string& name) const {
    // A loop hides an event of the same name from all methods that look sounds up through here.
    Record r = getLoop(name);
    return r ? r : getEvent(name);
}

Sounds::Record Sounds::playEvent(const std::string& name, double volume, double pan) {
    Record record = getEvent(name);
    if (!record) {
        platform::logLine("ALERT - SOUNDS - EVENT SOUND NOT FOUND - " + name);
        return nullptr;
    }
    // A volume of -1 stands for the default, here and in playSound; playLoop uses the loop default
    // instead.
    double v = volume == -1 ? default_volume : volume;
    Sound* sound = soundOf(record.get());
    // An earlier playback still running plays on by itself.
    record->set("channel", sound ? Value(sound->play(0, 0, transform(v, pan))) : Value::null());
    record->set("playing", true);
    return record;
}

void Sounds::playSound(const std::string& name, double volume, double pan, double start, bool killLoops,
                       int32_t repeats, double fadeTime, double fadeVolume, double fadePan) {
    double v = volume == -1 ? default_volume : volume;
    // Done before the lookup, so playing loops are ended even when the name is unknown, and before
    // the playing flag is set, since the kill clears that flag on every loop, this one included.
    if (killLoops) killPlayingLoops(0);
    Record record = getSound(name);
    if (!record) return;
    // Unlike playEvent, a second call cuts off the earlier playback instead of overlapping it.
    if (SoundChannel* c = channelOf(record.get())) c->stop();
    record->set("playing", true);
    Sound* sound = soundOf(record.get());
    // Written as a negation so that NaN, like 0 or a negative time, means no fade.
    if (!(fadeTime > 0)) {
        record->set("channel", sound ? Value(sound->play(start, repeats, transform(v, pan))) : Value::null());
        return;
    }
    // Starts at the fade volume and fades to the volume (so the fade changes something).
    record->set("channel", sound ? Value(sound->play(start, repeats, transform(fadeVolume, fadePan))) : Value::null());
    fadeSound(name, v, nullptr, fadeTime);
}

Sounds::Record Sounds::playLoop(const std::string& name, double volume, bool autoKill, double pan, double fadeTime,
                                int32_t repeats, double startVolume, double startPan, double position) {
    double v = volume == -1 ? default_loop_volume : volume;
    if (autoKill) killPlayingLoops(0);
    Record record = getLoop(name);
    if (!record) return nullptr;
    record->set("playing", true);
    Sound* sound = soundOf(record.get());
    bool fading = fadeTime > 0;
    Ref<SoundTransform> t = fading ? transform(startVolume, startPan) : transform(v, pan);
    record->set("channel", sound ? Value(sound->play(position, repeats, t)) : Value::null());
    // Automatic control is on, so a fade towards 0 ends by releasing the channel. With volume 0.8,
    // startVolume 0 and fadeTime 2, the loop starts silent and reaches 0.8 over that time.
    if (fading) fadeLoop(name, v, nullptr, fadeTime, "linear", true);
    return record;
}

void Sounds::pauseSound(const std::string& name) {
    Record record = getSound(name);
    SoundChannel* c = channelOf(record.get());
    if (!c) return;
    // The position is saved before the stop. The stopped channel stays in the record, because
    // seekTo takes volume and pan from it when the sound resumes.
    record->set("position", c->position());
    record->set("playing", false);
    c->stop();
}

void Sounds::unpauseSound(const std::string& name) {
    Record record = getSound(name);
    if (!record) return;
    // The stored position is read before the call, as seekTo overwrites it with the channel's own.
    seekTo(name, platform::toNumber(record->get("position")), "absolute");
}

void Sounds::togglePlay(const std::string& name) {
    Record record = getSound(name);
    if (!record) return;
    if (platform::toBoolean(record->get("playing")))
        pauseSound(name);
    else
        unpauseSound(name);
}

void Sounds::seekTo(const std::string& name, double position, const std::string& kind) {
    Record record = getSound(name);
    if (!record) {
        platform::logLine(kSeekProblem);
        return;
    }
    SoundChannel* c = channelOf(record.get());
    double stored = c ? c->position() : 0;
    record->set("position", stored);
    // A relative seek counts from the channel's position: at 4000, a step of -5000 gives -1000,
    // which the next line raises to 0. That test also turns NaN into 0.
    double target = kind == "relative" ? stored + position : position;
    if (!(target >= 0)) target = 0;
    double volume = default_volume, pan = 0;
    if (c) {
        auto st = c->soundTransform();
        volume = st->volume;
        pan = st->pan;
    }
    // Starts a new playback with killLoops off, so seeking in one sound leaves the other loops
    // alone.
    playSound(name, volume, pan, target, false);
}

void Sounds::seekToPercent(const std::string& name, double fraction) {
    Record record = getLoop(name);
    SoundChannel* c = channelOf(record.get());
    Sound* sound = soundOf(record.get());
    if (!c || !sound) {
        platform::logLine(kSeekProblem);
        return;
    }
    record->set("position", c->position());
    // The fraction runs from 0 to 1 despite the name: 0.25 of a length of 8000 starts at 2000.
    // Just loops are looked up here, and the restart ends the other playing loops.
    double target = std::trunc(sound->length() * fraction);
    if (!(target >= 0)) target = 0;
    auto st = c->soundTransform();
    playLoop(name, st->volume, true, st->pan, 0, 99, 0, 0, target);
}

void Sounds::activateSeek(const std::string& name) {
    platform::logLine("UPPDATATAT");
    Record record = getSound(name);
    SoundChannel* c = channelOf(record.get());
    if (!c) return;
    auto st = c->soundTransform();
    // Starts from the record's stored position, not the channel's current one, and keeps the
    // channel's volume and pan.
    playLoop(name, st->volume, true, st->pan, 0, 99, 0, 0, platform::toNumber(record->get("position")));
}

double Sounds::getSoundPosition(const std::string& name) const {
    Record record = getSound(name);
    if (!record) return 0;
    SoundChannel* c = channelOf(record.get());
    // The channel is asked just while the sound is marked as playing; after a pause the position
    // saved by pauseSound counts.
    if (c && platform::toBoolean(record->get("playing"))) return c->position();
    return platform::toNumber(record->get("position"));
}

double Sounds::getSoundPercent(const std::string& name) const {
    double length = getSoundLength(name);
    // Gives a fraction, so 2000 of 8000 is 0.25; an unknown sound or one without length gives 0
    // instead of a division by zero.
    return length > 0 ? getSoundPosition(name) / length : 0;
}

double Sounds::getSoundLength(const std::string& name) const {
    Sound* sound = soundOf(getSound(name).get());
    return sound ? sound->length() : 0;
}

void Sounds::tweenSound(const std::string& name, const std::string& type, double volume, double /*pan*/,
                        const Fn& complete, double time, const std::string& ease, bool automaticControl,
                        bool autoKill) {
    Bag* t = table(type);
    Record record(t ? t->get(name).asBag() : nullptr);
    if (!record) return;
    // A fade needs a channel to work on, so a sound without one is started first, at the target
    // volume; for a loop, autoKill is off so the others play on.
    if (!channelOf(record.get())) {
        if (type == TYPE_LOOP)
            playLoop(name, volume, false);
        else
            playEvent(name, volume);
    }
    // Read again, because the playback started above put its channel into this same record.
    Ref<SoundChannel> channel(channelOf(record.get()));
    if (!channel) return;
    Fn done = complete;
    // A caller's own complete takes the place of autoControl, so that caller decides what happens
    // to the channel when the fade ends.
    if (!done && automaticControl) {
        // The weak reference keeps a running tween from holding this object alive, and the record
        // is looked up by name again when the tween ends.
        platform::Weak<Sounds> self(this);
        done = platform::Function::of([self, name, volume, autoKill] {
            if (Sounds* s = self.get()) s->autoControl(name, volume, autoKill);
        });
    }
    helpers::Animate::tween(channel.get(), Bag::of({{"_sound_volume", volume}}), time, ease, done, false);
}

void Sounds::fadeSound(const std::string& name, double volume, const Fn& complete, double time, const std::string& ease,
                       bool automaticControl) {
    Record record = getSound(name);
    if (!record) return;
    tweenSound(name, platform::toText(record->get("type")), volume, NaN, complete, time, ease, automaticControl);
}

void Sounds::fadeEvent(const std::string& name, double volume, const Fn& complete, double time, const std::string& ease,
                       bool automaticControl) {
    tweenSound(name, TYPE_EVENT, volume, NaN, complete, time, ease, automaticControl);
}

void Sounds::fadeLoop(const std::string& name, double volume, const Fn& complete, double time, const std::string& ease,
                      bool automaticControl, bool autoKill) {
    tweenSound(name, TYPE_LOOP, volume, NaN, complete, time, ease, automaticControl, autoKill);
}

void Sounds::autoControl(const std::string& name, double target, bool autoKill) {
    Record record = getLoop(name);
    Ref<SoundChannel> channel(channelOf(record.get()));
    // Acts just on a loop faded to exactly 0; after a fade to 0.1, or for a name found only among
    // the events, nothing happens.
    if (!channel || target != 0) return;
    stopAndRelease(channel);
    if (autoKill) record->set("channel", Value::null());
}

void Sounds::setLoopsVolume(double volume, double time) {
    for (const std::string& name : namesOf(TYPE_LOOP)) {
        Record record = getLoop(name);
        // Loops marked as not playing are left out, so one that is fading away after a kill is not
        // brought back. Automatic control is off: at volume 0 the loops run on silently and can be
        // raised again.
        if (record && channelOf(record.get()) && platform::toBoolean(record->get("playing")))
            fadeLoop(name, volume, nullptr, time, "linear", false);
    }
}

void Sounds::killPlayingLoops(double time, const Fn& complete) {
    for (const std::string& name : namesOf(TYPE_LOOP)) {
        Record record = getLoop(name);
        if (!record) continue;
        // Cleared at once, though the loop can still be heard while it fades. The complete
        // callback goes to the fade of each loop that has a channel, so it can run several times,
        // or not at all when there is none.
        record->set("playing", false);
        if (channelOf(record.get())) fadeLoop(name, 0, complete, time);
    }
}

void Sounds::stopEvents() {
    for (const std::string& name : namesOf(TYPE_EVENT)) {
        Record record = getEvent(name);
        if (!record) continue;
        record->set("playing", false);
        stopAndRelease(Ref<SoundChannel>(channelOf(record.get())));
        // Cleared so that a later call does not reach the released channel.
        record->set("channel", Value::null());
    }
}

void Sounds::initThemes() { themes = platform::make<Bag>(); }

void Sounds::initTheme(const std::string&, const Ref<platform::Array>&, double) {}

void Sounds::fadeThemeOff(const std::string&, double) {}

void Sounds::playTheme(const std::string& name, int32_t startIndex, double volume, double pan, double time,
                       double startVolume, double startPan) {
    platform::Object* theme = themes ? themes->get(name).asObject() : nullptr;
    if (!theme) return;
    // The theme's play member gets these by position, so their order must match its parameters.
    Value args[] = {startIndex, volume, pan, time, startVolume, startPan};
    platform::callMember(*theme, "play", platform::Args(args, 6));
}

void Sounds::killTheme(const std::string&) { killPlayingLoops(); }

}  // namespace Tools
