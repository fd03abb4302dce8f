#pragma once
// Just enough JSON for the command line's machine-readable output: strings escaped, nothing parsed.

#include <string>
#include <string_view>

namespace cli {

// text as a JSON string literal, quotes included. Each piece of bytes that is no UTF-8 (Utf8.h)
// becomes one U+FFFD, so the output stays valid whatever a device's name holds.
[[nodiscard]] std::string JsonString(std::string_view text);

}  // namespace cli
