#pragma once
#include <cstdint>
#include <string>

// What the export writes, a setting of the session (the save file does not
// hold it); key O goes round the four in this order.
enum class OutputFormat : std::int32_t {
  Wav = 0,       // 16-bit WAV at the sound's rate
  Wav44k = 1,    // 16-bit WAV at 44.1 kHz
  Ogg = 2,       // Ogg Vorbis at the sound's rate
  Ogg44k = 3,    // Ogg Vorbis at 44.1 kHz
};

inline constexpr std::int32_t OutputRate44k = 44100;
inline constexpr double DefaultOggQuality = 5.0;  // -1 .. 10, as Vorbis encoders count it

struct OutputSettings {
  OutputFormat format = OutputFormat::Wav;
  double oggQuality = DefaultOggQuality;

  bool IsOgg() const { return format == OutputFormat::Ogg || format == OutputFormat::Ogg44k; }
  bool Is44k() const { return format == OutputFormat::Wav44k || format == OutputFormat::Ogg44k; }
  // "wav" or "ogg".
  const char* Extension() const { return IsOgg() ? "ogg" : "wav"; }

  bool operator==(const OutputSettings&) const = default;
};

// The next format along the ring WAV, WAV 44.1k, OGG, OGG 44.1k.
OutputFormat NextOutputFormat(OutputFormat format);

// What the left panel shows after "出力：": "WAV", "WAV 44.1k", "OGG q5", "OGG 44.1k".
std::string OutputFormatLabel(const OutputSettings& output);
