// The progress bar's rules that every backend shows: clamping into the range and StepIt's wrap.

#include <gtest/gtest.h>

#include "platform/window/ProgressRule.h"

namespace {

using platform::ProgressRule;

// Each case starts from a fresh bar and sets range, step and start in that order, so the start is
// clamped against the case's own range before the optional StepIt. An overshooting step is
// expected to land 95 + 10 in 0..100 on 5 and 4 + 1 in 0..4 on 1.
TEST(ProgressRule, PositionsStayInTheRangeAndStepItWrapsToTheMinimum) {
  struct Case {
    int Min, Max, Step, Start;
    bool Steps;
    int Expected;
    const char* What;
  };
  const Case cases[] = {
      {0, 100, 10, 150, false, 100, "above the maximum shows full"},
      {0, 100, 10, -5, false, 0, "below the minimum shows empty"},
      {0, 100, 10, 95, true, 5, "a step past the maximum starts over from the minimum"},
      {0, 100, 10, 90, true, 100, "a step onto the maximum stays there"},
      {10, 20, 1, 12, true, 13, "a step inside the range"},
      {0, 4, 1, 4, true, 1, "the read-out's bar wraps after its last block"},
      {5, 2, 1, 9, false, 5, "an inverted range leaves only its minimum"},
      {5, 2, 1, 5, true, 5, "a step in an inverted range stays on its minimum"},
  };
  for (const Case& c : cases) {
    ProgressRule bar;
    bar.SetRange(c.Min, c.Max);
    bar.Step = c.Step;
    bar.SetPosition(c.Start);
    if (c.Steps) bar.StepIt();
    EXPECT_EQ(bar.Position, c.Expected) << c.What;
    // This also holds for the inverted cases, where SetRange(5, 2) must still leave a range whose
    // only position is 5.
    EXPECT_LE(bar.Min, bar.Max) << c.What;
  }
}

// A bar left at its default range keeps 80 as given. Each later SetRange then pulls the kept
// position inside, first from 80 down to 50 for 0..50, then from 50 up to 60 for 60..70.
TEST(ProgressRule, ARangeChangeClampsTheKeptPosition) {
  ProgressRule bar;
  bar.SetPosition(80);
  bar.SetRange(0, 50);
  EXPECT_EQ(bar.Position, 50);
  bar.SetRange(60, 70);
  EXPECT_EQ(bar.Position, 60);
  EXPECT_EQ(bar.Step, 10) << "the default step";
}

}  // namespace
