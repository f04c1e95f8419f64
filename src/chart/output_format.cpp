/*
 * Steps through the output formats and names them for display.
 */
#include "chart/output_format.h"

#include "base/format_text.h"

OutputFormat NextOutputFormat(OutputFormat format) {
  // The 4 must match the number of formats: Ogg44k (3) wraps to Wav (0).
  return static_cast<OutputFormat>((static_cast<std::int32_t>(format) + 1) % 4);
}

std::string OutputFormatLabel(const OutputSettings& output) {
  switch (output.format) {
    case OutputFormat::Wav: return "WAV";
    case OutputFormat::Wav44k: return "WAV 44.1k";
    // %g drops trailing zeros: 5.0 shows as q5.
    case OutputFormat::Ogg: return FormatText("OGG q%g", output.oggQuality);
    case OutputFormat::Ogg44k: return "OGG 44.1k";
  }
  return "WAV";
}
