// The one UTF-8 reading: which bytes are a character, which are no UTF-8, and in what pieces.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text/Utf8.h"

namespace {

using platform::DecodeUtf8;
using platform::Utf8Char;

// Bad is the code reported for every piece that is not UTF-8.
constexpr char32_t Bad = platform::ReplacementCharacter;

// For bad input, Length is the number of bytes to skip before the next replacement. A broken
// sequence takes its longest valid beginning: E2 82 then "(" gives 2. A lead whose next byte is
// already out of range is one byte, as with overlongs and surrogates. CutOff is set only when the
// input ends inside a sequence that could still be valid. E0 80 at the end is not cut off, because
// 80 cannot follow E0.
TEST(Utf8, WellFormedSequencesAreCharactersAndAnythingElseIsOnePieceToSkipPerReplacement) {
  struct Case {
    std::string_view Bytes;
    char32_t Code;
    std::size_t Length;
    bool WellFormed;
    bool CutOff;
    const char* What;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"A"sv, U'A', 1, true, false, "ASCII"},
      {"\0x"sv, 0, 1, true, false, "NUL"},
      {"\x7F"sv, 0x7F, 1, true, false, "the last one-byte character"},
      {"\xC2\x80"sv, 0x80, 2, true, false, "the first two-byte character"},
      {"\xC5\x99x"sv, 0x159, 2, true, false, "ř"},
      {"\xDF\xBF"sv, 0x7FF, 2, true, false, "the last two-byte character"},
      {"\xE0\xA0\x80"sv, 0x800, 3, true, false, "the first three-byte character"},
      {"\xED\x9F\xBF"sv, 0xD7FF, 3, true, false, "just below the surrogates"},
      {"\xEE\x80\x80"sv, 0xE000, 3, true, false, "just above the surrogates"},
      {"\xEF\xBF\xBF"sv, 0xFFFF, 3, true, false, "the last three-byte character"},
      {"\xF0\x90\x80\x80"sv, 0x10000, 4, true, false, "the first four-byte character"},
      {"\xF4\x8F\xBF\xBF"sv, 0x10FFFF, 4, true, false, "the last character"},
      {"\x80"sv, Bad, 1, false, false, "a lone continuation byte"},
      {"\xBF\x80"sv, Bad, 1, false, false, "continuation bytes, one piece each"},
      {"\xC0\xAF"sv, Bad, 1, false, false, "overlong two bytes (C0)"},
      {"\xC1\xBF"sv, Bad, 1, false, false, "overlong two bytes (C1)"},
      {"\xE0\x9F\xBF"sv, Bad, 1, false, false, "overlong three bytes"},
      {"\xF0\x8F\xBF\xBF"sv, Bad, 1, false, false, "overlong four bytes"},
      {"\xED\xA0\x80"sv, Bad, 1, false, false, "a high surrogate"},
      {"\xED\xBF\xBF"sv, Bad, 1, false, false, "a low surrogate"},
      {"\xF4\x90\x80\x80"sv, Bad, 1, false, false, "U+110000"},
      {"\xF5\x80\x80\x80"sv, Bad, 1, false, false, "a lead beyond F4"},
      {"\xF8\x88\x80\x80\x80"sv, Bad, 1, false, false, "a five-byte lead"},
      {"\xFF"sv, Bad, 1, false, false, "FF"},
      {"\xC3("sv, Bad, 1, false, false, "no continuation after a two-byte lead"},
      {"\xE2\x82("sv, Bad, 2, false, false, "a three-byte sequence broken at its third byte"},
      {"\xF0\x9F\x98("sv, Bad, 3, false, false, "a four-byte sequence broken at its fourth byte"},
      {"\xE2\xC3\xA9"sv, Bad, 1, false, false, "a new lead where a continuation belongs"},
      {"\xC3"sv, Bad, 1, false, true, "a two-byte lead at the end"},
      {"\xE2\x82"sv, Bad, 2, false, true, "three bytes cut after two"},
      {"\xF0\x9F\x98"sv, Bad, 3, false, true, "four bytes cut after three"},
      {"\xF4\x8F"sv, Bad, 2, false, true, "the last character cut after two"},
      {"\xE0\x80"sv, Bad, 1, false, false, "an overlong beginning at the end"},
      {"\xED\xA0"sv, Bad, 1, false, false, "a surrogate's beginning at the end"},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeUtf8(c.Bytes);
    EXPECT_EQ(got.Code, c.Code) << c.What;
    EXPECT_EQ(got.Length, c.Length) << c.What;
    EXPECT_EQ(got.WellFormed, c.WellFormed) << c.What;
    EXPECT_EQ(got.CutOff, c.CutOff) << c.What;
  }
}

// The offset overload reads from that byte. Offset 2 is a continuation byte, and offset 3 is the
// end, which gives Length 0.
TEST(Utf8, ACharacterIsReadWhereItStartsAndTheEndGivesNothing) {
  const std::string text = "a\xC3\xA9";
  EXPECT_EQ(DecodeUtf8(text, 1).Code, 0xE9u);
  EXPECT_EQ(DecodeUtf8(text, 1).Length, 2u);
  EXPECT_FALSE(DecodeUtf8(text, 2).WellFormed) << "the middle of a character";
  EXPECT_EQ(DecodeUtf8(text, 3).Length, 0u);
  EXPECT_EQ(DecodeUtf8("", 0).Length, 0u);
}

// WellFormedUtf8 puts one ReplacementUtf8 in place of each piece, so a surrogate's three bytes
// give three replacements. WholeCharactersLength drops only a trailing cut-off sequence: "a" plus
// F0 9F 98 gives 1, but "a" plus C0 gives 2 because C0 is not UTF-8 at all. CharacterCount counts
// pieces: "měření" is 9 bytes and 6 characters, and "€" plus a cut tail is 2.
TEST(Utf8, TextsAreReplacedCutAndCountedByThePiecesTheDecoderGives) {
  struct Case {
    std::string Text;
    std::string WellFormed;
    std::size_t Whole;
    std::size_t Characters;
  };
  const std::string R(platform::ReplacementUtf8);
  const Case cases[] = {
      {"", "", 0, 0},
      {"měření", "měření", 9, 6},
      {"a\xFF" "b", "a" + R + "b", 3, 3},
      {"a\xE2\x82(", "a" + R + "(", 4, 3},
      {"\xC0\xAF", R + R, 2, 2},
      {"\xED\xA0\x80", R + R + R, 3, 3},
      {"€\xE2\x82", "€" + R, 3, 2},
      {"a\xF0\x9F\x98", "a" + R, 1, 2},
      {"a\xC3", "a" + R, 1, 2},
      {"a\xC0", "a" + R, 2, 2},
      {"a\x80", "a" + R, 2, 2},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 4, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WellFormedUtf8(c.Text), c.WellFormed) << c.Text;
    EXPECT_EQ(platform::WholeCharactersLength(c.Text), c.Whole) << c.Text;
    EXPECT_EQ(platform::CharacterCount(c.Text), c.Characters) << c.Text;
  }
}

}  // namespace
