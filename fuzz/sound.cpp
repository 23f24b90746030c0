// Sound files (WAV, FLAC, Ogg and the rest the reader takes), read and
// converted to the mixer's format as a loaded sound is.
#include "fuzz/FuzzSupport.h"
#include "platform/audio/AudioFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::audio;
    Pcm pcm;
    std::string error;
    if (!readSoundFile(fuzz::scratchFile(data, size, ".snd"), pcm, error)) return 0;
    Pcm mixed;
    convertPcm(pcm, 2, 44100, mixed, error);
    return 0;
}
