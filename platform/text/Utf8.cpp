#include "platform/text/Utf8.h"

namespace platform {

namespace {

constexpr std::size_t LongestSequence = 4;

Utf8Char Piece(std::size_t length, bool cutOff) { return {ReplacementCharacter, length, false, cutOff}; }

}  // namespace

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  if (at >= text.size()) return Piece(0, false);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true, false};
  // Unicode's table of well-formed sequences: the lead decides the length and the second byte's
  // range (which shuts out overlong forms, surrogates and what lies above U+10FFFF); every later
  // byte is 80..BF.
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Piece(1, false);
  }
  char32_t code = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i == text.size()) return Piece(i, true);
    const unsigned char next = byte(i);
    if (next < low || next > high) return Piece(i, false);
    code = (code << 6) | (next & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {code, length, true, false};
}

std::string WellFormedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char next = DecodeUtf8(text, at);
    if (next.WellFormed) {
      out.append(text.substr(at, next.Length));
    } else {
      out.append(ReplacementUtf8);
    }
    at += next.Length;
  }
  return out;
}

std::size_t WholeCharactersLength(std::string_view text) {
  // Only a lead within the last three bytes can begin a character the end cuts off.
  for (std::size_t back = 1; back < LongestSequence && back <= text.size(); ++back) {
    if (DecodeUtf8(text, text.size() - back).CutOff) return text.size() - back;
  }
  return text.size();
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += DecodeUtf8(text, at).Length) ++count;
  return count;
}

}  // namespace platform
