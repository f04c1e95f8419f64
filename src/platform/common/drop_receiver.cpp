/*
 * Moves each dropped path into the next slot until they run out.
 */
#include "platform/common/drop_receiver.h"

void DropReceiver::File(DroppedPathTable& table, std::string path) {
  if (next_ >= DroppedPathTable::SlotCount) return;
  table.slots[next_++] = std::move(path);
}
