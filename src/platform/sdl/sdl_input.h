#pragma once
#include <SDL.h>

#include <functional>

#include "platform/common/drop_receiver.h"
#include "ports/event_pump.h"
#include "platform/common/key_latch.h"
#include "ports/key_source.h"

// The window's keyboard and events. Key-down events are latched between reads
// so that short taps are not lost; without the focus every key reads as up.
class SdlInput : public KeySource, public EventPump {
 public:
  explicit SdlInput(SDL_Window* window) : window_(window) {}

  bool ReadKeys(std::array<bool, key::Count>& down) override;
  bool PumpMessages(DroppedPathTable& drops) override;

  // For modal loops: takes the pending events, keeps handling quit and drops
  // itself and hands keys and mouse events to `onInput`.
  void PumpModal(const std::function<void(const SDL_Event&)>& onInput);
  // A modal loop closed: keys held now must be released before they count.
  void EndModal();
  bool QuitRequested() const { return quitRequested_; }
  // Where drops go when a box pumps before the editor's first pump.
  void SetDropTable(DroppedPathTable* drops) { drops_ = drops; }

 private:
  // Quit and drops; true when the event was one of them.
  bool HandleWindowEvent(const SDL_Event& event);
  KeyLatch::KeyTable HeldNow() const;

  SDL_Window* window_;
  KeyLatch latch_;
  DropReceiver dropReceiver_;
  DroppedPathTable* drops_ = nullptr;  // the table of the latest pump
  bool quitRequested_ = false;
};
