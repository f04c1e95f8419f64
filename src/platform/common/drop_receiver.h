#pragma once
#include <string>

#include "ports/dropped_path_table.h"

// Stores the files of one drop in the table from slot 0 on, in drop order;
// files beyond the last slot are ignored. Slots after the drop keep what they held.
class DropReceiver {
 public:
  void Begin() { next_ = 0; }
  void File(DroppedPathTable& table, std::string path);
  void Complete() { next_ = 0; }

 private:
  int next_ = 0;
};
