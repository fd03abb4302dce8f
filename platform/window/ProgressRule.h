#pragma once
// The progress bar's state and its rules, alike for every backend: the backend keeps one of these
// and shows its range and position.

#include <algorithm>

namespace platform {

struct ProgressRule {
  int Min = 0;
  int Max = 100;
  int Position = 0;
  int Step = 10;

  // A maximum below the minimum leaves the minimum as the only position; the kept position is
  // clamped into the new range.
  void SetRange(int min, int max) {
    Min = min;
    Max = std::max(min, max);
    SetPosition(Position);
  }

  // A position outside the range shows as empty or full.
  void SetPosition(int position) { Position = std::clamp(position, Min, Max); }

  // A step past the maximum starts over from the minimum, carrying what went past it.
  void StepIt() {
    int next = Position + Step;
    if (next > Max) next = Min + (next - Max);
    SetPosition(next);
  }
};

}  // namespace platform
