#pragma once

#include <cstdint>
#include <memory>

class SoundManager;
class SoundFile;
class OggSoundFile;
class SoundBuffer;
class SoundSource;
class StreamSoundSource;
class CombinedSoundSource;
class SoundEffect;
class SoundChannel;

using SoundFilePtr = std::shared_ptr<SoundFile>;
using SoundBufferPtr = std::shared_ptr<SoundBuffer>;
using SoundSourcePtr = std::shared_ptr<SoundSource>;
using StreamSoundSourcePtr = std::shared_ptr<StreamSoundSource>;
using CombinedSoundSourcePtr = std::shared_ptr<CombinedSoundSource>;
using SoundEffectPtr = std::shared_ptr<SoundEffect>;
using SoundChannelPtr = std::shared_ptr<SoundChannel>;

// Where a source's fade stands; scripts pass it as a number.
enum FadeState : int32_t { NoFading = 0, FadingOn = 1, FadingOff = 2 };
