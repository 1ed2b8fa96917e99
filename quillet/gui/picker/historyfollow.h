#pragma once

class PickableColorLabel;

namespace quillet {

class PickHistory;
class PickHistoryStrip;

// Keeps the history of picks with the picker: finished picks go into it (a
// float pick with its values), a walk with the arrow keys as one entry, a
// pick taken again at another sample size in place of the old; the strip
// marks the colour picked now, and an entry chosen there is picked again.
void followPicks(PickHistory &history, PickHistoryStrip &strip, PickableColorLabel &picker);

} // namespace quillet
