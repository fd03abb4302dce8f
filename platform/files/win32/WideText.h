#pragma once
// The program's UTF-8 texts as the system's UTF-16 and back, and the system's error codes as I/O
// errors, for the Windows backends.

#include <string>
#include <string_view>

#include "platform/files/TextFile.h"

namespace platform {

// A name in the system's UTF-16; IoError for a text that holds a NUL or is no UTF-8.
[[nodiscard]] std::wstring WideName(const std::string& path);
// A text shown or handed on (window texts, names to look for) in the system's UTF-16; never throws:
// each piece of bytes that is no UTF-8 (Utf8.h) becomes U+FFFD.
[[nodiscard]] std::wstring WideText(std::string_view text);
// UTF-16 from the system as UTF-8.
[[nodiscard]] std::string Utf8Text(std::wstring_view wide);
// The I/O error of a failed system call: the system's error code is the I/O code, except that a
// full disk is "Disk full".
[[nodiscard]] IoError IoErrorOf(unsigned long error);
// The system's own words for one of its error codes, without the line end.
[[nodiscard]] std::string SystemErrorText(unsigned long error);

}  // namespace platform
