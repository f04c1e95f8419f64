#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chart/sound_document.h"
#include "editor/edit_history.h"
#include "editor/proposals.h"
#include "editor/sound_peaks.h"
#include "sound/sound_clip.h"

// What a stem keeps of its own while another one is shown: its sound, its
// document, where the cursor stood, its undo history and its proposals.
struct StemState {
  std::shared_ptr<const SoundClip> sound;
  std::shared_ptr<const SoundPeaks> peaks;
  SoundDocument document;
  bool savedDataExists = false;
  std::int32_t lengthTicks = 0;
  std::int32_t cursor = 0;
  EditHistory history;
  Proposals proposals;
  std::optional<SliceLayout> keptLayout;
  bool recoveryOfferDue = false;  // its recovery copy is offered once it is first shown

  bool operator==(const StemState&) const = default;
};

// The stems of one chart, in order. Empty for one sound alone; the entry of
// the stem on screen is brought up to date only when it is put away.
struct Stems {
  std::vector<StemState> states;
  std::int32_t current = 0;

  std::int32_t Count() const { return static_cast<std::int32_t>(states.size()); }
  bool Open() const { return states.size() > 1; }

  bool operator==(const Stems&) const = default;
};
