#pragma once

class PickableColorLabel;

namespace quillet {

class Loupe;

// Makes the loupe show what the picker shows from now on: its picture, the
// pixel under its pointer, its picks and its sample size. The loupe knows
// only pictures and pixels; this is where the two meet.
void followPicker(Loupe &loupe, const PickableColorLabel &picker);

} // namespace quillet
