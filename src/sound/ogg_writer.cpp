/*
 * Encodes interleaved 16-bit samples into a complete Ogg Vorbis file in memory. OggVorbisFileBytes
 * opens a VorbisEncoder, feeds it blocks of frames, finishes it and takes the bytes. Samples pass
 * through the analysis buffer into blocks, then packets, then pages, which are appended to one
 * byte vector. Open must succeed before anything is fed, and Finish must come after the last
 * block.
 */
#include "sound/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// The encoder's state, released in order whatever path leaves.
class VorbisEncoder {
 public:
  VorbisEncoder() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  // Clears in reverse order of setup, since the block refers to the dsp state and that to the
  // info. The flags skip states Open never reached; info and comment are set up by the constructor
  // and need none.
  ~VorbisEncoder() {
    if (streamOpen_) ogg_stream_clear(&stream_);
    if (blockOpen_) vorbis_block_clear(&block_);
    if (dspOpen_) vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  VorbisEncoder(const VorbisEncoder&) = delete;
  VorbisEncoder& operator=(const VorbisEncoder&) = delete;

  bool Open(int channels, int rate, double quality, int serial) {
    // The library takes quality from -0.1 to 1.0, so 5 becomes 0.5 and 12 is clamped to 10, giving
    // 1.0.
    const float q = static_cast<float>(std::clamp(quality, -1.0, 10.0) / 10.0);
    if (vorbis_encode_init_vbr(&info_, channels, rate, q) != 0) return false;
    if (vorbis_analysis_init(&dsp_, &info_) != 0) return false;
    dspOpen_ = true;
    if (vorbis_block_init(&dsp_, &block_) != 0) return false;
    blockOpen_ = true;
    if (ogg_stream_init(&stream_, serial) != 0) return false;
    streamOpen_ = true;
    ogg_packet header, commentHeader, codebooks;
    // The three header packets must enter the stream in this order, ahead of any audio.
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &commentHeader);
    ogg_stream_packetin(&stream_, &codebooks);
    // The audio starts on a page of its own, as decoders expect.
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
    return true;
  }

  // Feeds frames [from, from + count) of the interleaved samples, channel
  // `order[k]` as Vorbis channel k.
  void Feed(const std::vector<std::int16_t>& samples, const std::vector<int>& order, std::size_t from,
            std::size_t count) {
    // The order's length serves as the channel count, so it must match the count given to Open.
    const std::size_t channels = order.size();
    float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
    // With 6 channels, frame 10 of Vorbis channel 1 reads sample 10 * 6 + 2 = 62. Dividing by
    // 32768 maps -32768 to -1.0 and keeps 32767 just below 1.0.
    for (std::size_t frame = 0; frame < count; ++frame)
      for (std::size_t channel = 0; channel < channels; ++channel)
        buffer[channel][frame] = samples[(from + frame) * channels + static_cast<std::size_t>(order[channel])] / 32768.0f;
    vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
    Drain();
  }

  void Finish() {
    // A count of 0 marks the end of the stream, so the encoder releases its last blocks. For the
    // same reason Feed must not be called with 0 frames before the end.
    vorbis_analysis_wrote(&dsp_, 0);
    Drain();
  }

  // Moves the bytes out, so it belongs after Finish.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Drain() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      // No packet is taken here, because the bitrate stage below hands them out.
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        if (!audioStarted_) {
          audioStarted_ = true;
          // The first audio packet gives no samples but decoders that read
          // granule positions in pages count it: alone on its page (granule
          // 0), they find the start from the next page and trim the end by the
          // last page's granule, however short the sound.
          while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
        }
        while (ogg_stream_pageout(&stream_, &page) != 0) Append(page);
      }
    }
    ogg_page page;
    // Set once the final packet is in the stream. Before that, a part-filled page stays back to
    // collect more packets.
    if (ogg_stream_eos(&stream_) != 0)
      while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
  }

  void Append(const ogg_page& page) {
    // The page only points into the stream's own buffers, so it is copied before the next call on
    // the stream.
    bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
    bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
  }

  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
  bool dspOpen_ = false;
  bool blockOpen_ = false;
  bool streamOpen_ = false;
  bool audioStarted_ = false;
  std::vector<std::uint8_t> bytes_;
};

// Frames handed to the encoder at once.
constexpr std::size_t FeedFrames = 4096;

}  // namespace

// Entry k is the source channel that becomes Vorbis channel k. For 6 channels, a source with
// centre third and LFE fourth has its centre moved to second place and its LFE to last.
std::vector<int> VorbisChannelOrder(int channels) {
  switch (channels) {
    case 3: return {0, 2, 1};
    case 5: return {0, 2, 1, 3, 4};
    case 6: return {0, 2, 1, 4, 5, 3};
    case 7: return {0, 2, 1, 5, 6, 4, 3};
    case 8: return {0, 2, 1, 6, 7, 4, 5, 3};
    default: break;
  }
  // A negative count gives an empty order instead of wrapping to a huge size.
  std::vector<int> order(static_cast<std::size_t>(std::max(channels, 0)));
  for (int k = 0; k < channels; ++k) order[static_cast<std::size_t>(k)] = k;
  return order;
}

std::vector<std::uint8_t> OggVorbisFileBytes(const std::vector<std::int16_t>& samples, int channels, int rate,
                                             double quality, int serial) {
  if (channels <= 0 || rate <= 0) return {};
  VorbisEncoder encoder;
  if (!encoder.Open(channels, rate, quality, serial)) return {};
  // Samples that don't fill a last frame are dropped: 7 stereo samples make 3 frames.
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  const std::vector<int> order = VorbisChannelOrder(channels);
  for (std::size_t from = 0; from < frames; from += FeedFrames)
    encoder.Feed(samples, order, from, std::min(FeedFrames, frames - from));
  encoder.Finish();
  return encoder.Take();
}
