// The family and weight every backend draws the program's fonts in.

#include <gtest/gtest.h>

#include <string_view>

#include "platform/window/Controls.h"

namespace {

using platform::FontFace;
using platform::FontStyle;
using platform::FontWeight;

// The family depends only on whether the system has Arial: with it each face keeps its own family
// name, and without it all three faces, MS Sans Serif included, fall to Liberation Sans.
TEST(Font, TheFamilyIsTheFacesOwnOnlyWhereTheSystemHasArial) {
  struct Case {
    FontFace Face;
    bool SystemHasArial;
    std::string_view Family;
  };
  const Case cases[] = {
      {FontFace::Arial, true, "Arial"},
      {FontFace::ArialBlack, true, "Arial Black"},
      {FontFace::MsSansSerif, true, "MS Sans Serif"},
      {FontFace::Arial, false, "Liberation Sans"},
      {FontFace::ArialBlack, false, "Liberation Sans"},
      {FontFace::MsSansSerif, false, "Liberation Sans"},
  };
  for (const Case& c : cases) {
    // The face is streamed as its number, and the flag after it, so that a failing case shows both
    // of its inputs.
    EXPECT_EQ(platform::FamilyOf(c.Face, c.SystemHasArial), c.Family) << static_cast<int>(c.Face) << c.SystemHasArial;
  }
}

// The weight is taken from a font of size 12: Arial Black gives Black whether its style is regular
// or bold, while Arial and MS Sans Serif give Bold or Regular as their style says.
TEST(Font, ArialBlackIsBlackWhateverItsStyleAndTheOthersFollowTheirStyle) {
  struct Case {
    FontFace Face;
    FontStyle Style;
    FontWeight Weight;
  };
  const Case cases[] = {
      {FontFace::ArialBlack, FontStyle::Regular, FontWeight::Black},
      {FontFace::ArialBlack, FontStyle::Bold, FontWeight::Black},
      {FontFace::Arial, FontStyle::Bold, FontWeight::Bold},
      {FontFace::Arial, FontStyle::Regular, FontWeight::Regular},
      {FontFace::MsSansSerif, FontStyle::Bold, FontWeight::Bold},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WeightOf({c.Face, 12, c.Style}), c.Weight) << static_cast<int>(c.Face);
  }
}

}  // namespace
