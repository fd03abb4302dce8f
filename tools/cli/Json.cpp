#include "tools/cli/Json.h"

#include <cstdio>

#include "platform/text/Utf8.h"

namespace cli {

namespace {

// An ASCII character as it stands in a JSON string: quotes, backslashes and controls escaped.
std::string AsciiInJson(char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
    return escaped;
  }
  return std::string(1, c);
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const platform::Utf8Char next = platform::DecodeUtf8(text, at);
    if (!next.WellFormed) {
      out += "\\ufffd";
    } else if (next.Code >= 0x80) {
      out.append(text.substr(at, next.Length));
    } else {
      out += AsciiInJson(text[at]);
    }
    at += next.Length;
  }
  return out + "\"";
}

}  // namespace cli
