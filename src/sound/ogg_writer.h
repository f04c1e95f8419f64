#pragma once
#include <cstdint>
#include <vector>

// An Ogg Vorbis file of interleaved 16-bit samples of `channels` channels at
// `rate`, encoded with libvorbisenc in variable bit rate at `quality` (-1 ..
// 10, as Vorbis encoders count it) as the logical stream `serial`. The same
// samples, quality and serial give the same bytes. Its last granule position
// is the frame count, so a decoder gives back exactly as many frames. The
// channels, in WAV's order, are written in the order Vorbis defines for 3 to
// 8 channels (VorbisChannelOrder), so a 5.1 sound's LFE is the channel the
// encoder codes as LFE. Empty when the encoder refuses the rate or channel
// count.
// For each Vorbis channel of a `channels`-channel stream, the WAV channel it
// carries: 3 L C R, 5 FL C FR RL RR, 6 FL C FR RL RR LFE, 7 FL C FR SL SR RC
// LFE, 8 FL C FR SL SR RL RR LFE; the same order for the other counts.
std::vector<int> VorbisChannelOrder(int channels);

std::vector<std::uint8_t> OggVorbisFileBytes(const std::vector<std::int16_t>& samples, int channels, int rate,
                                             double quality, int serial);
