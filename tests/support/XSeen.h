#pragma once
// What a user sees of a program's window on the X display: for scripts and benchmarks that have to
// know from outside when a window is drawn, not only mapped (the Windows program's controls under
// Wine have no X windows of their own).

#include <memory>
#include <optional>
#include <regex>
#include <vector>

// Xlib's display, named without its header, whose macros clash with the toolkit's names.
struct _XDisplay;

namespace testsupport {

// A rectangle of a window's client area that must hold at least one pixel of the colour (0xRRGGBB).
struct ColourIn {
  int X = 0, Y = 0, Width = 0, Height = 0;
  unsigned long Colour = 0;
};

// A display connection of its own, opened before the program it watches starts, so that the
// connection's cost is not counted.
class DrawnWindowWatch {
public:
  DrawnWindowWatch();
  // Whether the X display could be opened.
  [[nodiscard]] bool Connected() const { return display_ != nullptr; }
  // One look: the X id of a shown window whose title matches and that holds every colour where wanted.
  [[nodiscard]] std::optional<unsigned long> Look(const std::regex& title, const std::vector<ColourIn>& wanted) const;

private:
  struct Closer {
    void operator()(_XDisplay* display) const;
  };
  std::unique_ptr<_XDisplay, Closer> display_;
};

}  // namespace testsupport
