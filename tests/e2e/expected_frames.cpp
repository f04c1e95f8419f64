// Renders what the editor's window must show after it opened SOUND (several:
// the stems of one chart, the first on screen), with the real renderer and
// font but no window: one raw RGB file per distinct frame (the cursor
// blinks), named OUT_PREFIX0.rgb, OUT_PREFIX1.rgb, ...
//   expected_frames SOUND [SOUND ...] OUT_PREFIX
#include <cstdio>
#include <string>
#include <vector>

#include "program/frame_loop.h"
#include "program/platform_services.h"
#include "platform/linux/system_glyph_source.h"
#include "support_png/png_file.h"
#include "support/scripted_ports.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: expected_frames SOUND [SOUND ...] OUT_PREFIX\n");
    return 2;
  }
  const char* prefix = argv[argc - 1];
  SystemGlyphSource glyphs;
  ScriptedPresenter presenter;
  ScriptedClock clock;
  PlatformPorts ports;
  ports.presenter = &presenter;
  ports.glyphs = &glyphs;
  ports.clock = &clock;
  PlatformServices platform(ports);
  for (int k = 1; k < argc - 1; ++k) platform.droppedPaths.slots[static_cast<std::size_t>(k - 1)] = argv[k];
  SliceEditor editor;

  std::vector<Framebuffer> distinct;
  for (int frame = 0; frame < 8; ++frame) {
    clock.now += 17;
    RunFrame(editor, platform);
    bool seen = false;
    for (const Framebuffer& f : distinct) seen = seen || f.pixels == presenter.last.pixels;
    if (!seen) distinct.push_back(presenter.last);
  }
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    const std::string name = std::string(prefix) + std::to_string(i);
    std::FILE* out = std::fopen((name + ".rgb").c_str(), "wb");
    if (!out) return 1;
    for (std::uint32_t pixel : distinct[i].pixels) {
      const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                    static_cast<unsigned char>(pixel)};
      std::fwrite(rgb, 1, 3, out);
    }
    if (std::fclose(out) != 0) return 1;
    WritePng(distinct[i], name + ".png");
  }
  return 0;
}
