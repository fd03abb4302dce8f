/*
 * Parses integer text in decimal or hex form into a signed 32-bit value, and formats integers back
 * as decimal text. StrToInt skips leading spaces and chooses the hex or decimal parser by the
 * prefix. When the chosen parser gives nothing, it throws a ConvertError that quotes the whole
 * original text.
 */
#include "platform/clock/IntText.h"

#include <cstddef>
#include <limits>
#include <optional>

namespace platform {

namespace {

std::optional<int> HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Length of a hex prefix at the start of rest: "$", "x", "X", "0x", "0X"; 0 when there is none.
std::size_t HexPrefixLength(std::string_view rest) {
  if (rest.empty()) return 0;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') return 1;
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) return 2;
  return 0;
}

std::optional<std::int32_t> ParseHexDigits(std::string_view digits) {
  // A prefix with no digits after it, such as "0x", is no integer.
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  int significant = 0;
  for (const char c : digits) {
    const auto digit = HexDigitValue(c);
    if (!digit) return std::nullopt;
    // Leading zeros are not counted, so "$000000001" has one significant digit and is accepted.
    if (significant > 0 || *digit != 0) ++significant;
    if (significant > 8) return std::nullopt;
    // Eight significant digits always fit in 32 bits, so this never wraps; "$FFFFFFFF" gives -1.
    value = value * 16u + static_cast<std::uint32_t>(*digit);
  }
  return static_cast<std::int32_t>(value);  // same bits: eight digits from 8 on are negative
}

std::optional<std::int32_t> ParseSignedDecimal(std::string_view rest) {
  bool negative = false;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  // A lone sign is refused.
  if (rest.empty()) return std::nullopt;
  // The magnitude is capped just above the widest allowed one, so long texts cannot overflow.
  constexpr std::int64_t cap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
  std::int64_t magnitude = 0;
  for (const char c : rest) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // Example: the cap is 2147483649. "-2147483648" reaches 2147483648 and passes the minimum
    // check, while "2147483648" fails the maximum check.
    if (magnitude > cap) magnitude = cap;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

namespace {

std::string ConvertMessage(std::string_view text) {
  std::string message = "'";
  message.append(text).append("' is not a valid integer value");
  return message;
}

}  // namespace

ConvertError::ConvertError(std::string_view text) : std::runtime_error(ConvertMessage(text)) {}

std::int32_t StrToInt(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);

  const std::size_t prefix = HexPrefixLength(rest);
  // The hex prefix is looked for before any sign, so "-$1" goes to the decimal parser and is
  // refused. A lone "0" is too short to be a prefix and parses as decimal.
  const auto value = prefix > 0 ? ParseHexDigits(rest.substr(prefix)) : ParseSignedDecimal(rest);
  if (!value) throw ConvertError(text);
  return *value;
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace platform
