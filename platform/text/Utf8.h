#pragma once
// The program's one reading of UTF-8: a strict decoder (well-formed sequences only: no overlong
// forms, no surrogates, nothing above U+10FFFF) and the few helpers its users need on top of it.
// Bytes that are no UTF-8 come in the pieces that each stand for one U+FFFD, as Unicode recommends:
// the longest beginning of a well-formed sequence, else a single byte. So "\xE2\x82" followed by an
// "A" is one piece, "\xC0\xAF" two.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;
inline constexpr std::string_view ReplacementUtf8 = "\xEF\xBF\xBD";

struct Utf8Char {
  char32_t Code = ReplacementCharacter;  // U+FFFD for bytes that are no UTF-8
  std::size_t Length = 0;                // the bytes taken: the character's, or the piece's to skip
  bool WellFormed = false;
  // Not well-formed only because the text ends inside a well-formed beginning: more may follow.
  bool CutOff = false;
};

// The character that starts at text[at]; Length 0 only when at lies at or beyond the end.
[[nodiscard]] Utf8Char DecodeUtf8(std::string_view text, std::size_t at = 0);

// The text with each piece that is no UTF-8 replaced by U+FFFD.
[[nodiscard]] std::string WellFormedUtf8(std::string_view text);
// How many bytes of text end with a whole character: a character its end cuts off is left out, so
// that it can wait for its rest. Bytes that are no UTF-8 in any case count as whole.
[[nodiscard]] std::size_t WholeCharactersLength(std::string_view text);
// The characters of text, each piece that is no UTF-8 counted as the one U+FFFD it stands for.
[[nodiscard]] std::size_t CharacterCount(std::string_view text);

}  // namespace platform
