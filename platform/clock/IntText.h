#pragma once
// Text to integer and integer to text, with the integer syntax the program's entry fields accept.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A text that is no integer: "'<text>' is not a valid integer value".
class ConvertError : public std::runtime_error {
public:
  explicit ConvertError(std::string_view text);
};

// Leading blanks (spaces only), then either an optional sign and decimal digits in the signed 32-bit
// range, or "$", "x", "X", "0x" or "0X" and up to eight significant hex digits taken as the signed
// 32-bit value with the same bits. Nothing may follow. Anything else throws ConvertError.
[[nodiscard]] std::int32_t StrToInt(std::string_view text);

// Plain decimal digits, a minus sign for negative values.
[[nodiscard]] std::string IntToStr(std::int64_t value);

}  // namespace platform
