#pragma once
#include "ports/dropped_path_table.h"

// The window's messages: dispatches what is pending without waiting, stores
// dropped files in `drops` from slot 0 on, and reports the quit request.
class EventPump {
 public:
  virtual ~EventPump() = default;
  // True when the quit request was taken.
  virtual bool PumpMessages(DroppedPathTable& drops) = 0;
};
