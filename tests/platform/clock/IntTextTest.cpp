/*
 * Tests StrToInt against a table of entry-field texts and against the text of its error. Accepted
 * forms are leading spaces, a plus or minus sign, decimal, and hexadecimal after a $, x or 0x
 * prefix. Every text outside that syntax must throw ConvertError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock/IntText.h"

namespace {

// One table row: the text and either the value StrToInt must give or nullopt for a text that must
// throw.
struct IntCase {
  std::string text;
  std::optional<std::int32_t> value;  // nullopt: not an integer
};

// The interval texts of the settings window, and the corners of the syntax around them.
const IntCase kCases[] = {
    {" 60", 60},       {"   60", 60},     {"+60", 60},        {"060", 60},        {"$3C", 60},
    {"x3c", 60},       {"0x3C", 60},      {"0X3c", 60},       {"X3C", 60},        {"$0000000003C", 60},
    {"0", 0},          {"-0", 0},         {"-5", -5},         {"30000", 30000},   {"29999", 29999},
    {"1", 1},          {"2147483647", 2147483647},            {"-2147483648", INT32_MIN},
    {"$FFFFFFFF", -1}, {"$80000000", INT32_MIN},              {"0000000000000060", 60},
    {"60 ", std::nullopt},         {"6 0", std::nullopt},     {"-$3C", std::nullopt},
    {"+0x3C", std::nullopt},       {"0x", std::nullopt},      {"$", std::nullopt},
    {"", std::nullopt},            {"   ", std::nullopt},     {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt}, {"$100000000", std::nullopt}, {"99999999999999999999", std::nullopt},
    {"+", std::nullopt},           {"-", std::nullopt},       {"\t60", std::nullopt},
    {"3C", std::nullopt},          {"$3G", std::nullopt},     {"1e3", std::nullopt},
    {"60\n", std::nullopt},        {"0,2", std::nullopt},
};

// Hexadecimal is read as a 32-bit pattern, so $FFFFFFFF gives -1 and $80000000 gives INT32_MIN,
// while $100000000 needs 33 bits and throws. A sign together with a hex prefix throws. Only spaces
// may come first: a tab, trailing blanks or a newline throw, as do 3C without a prefix, exponents
// and commas.
TEST(StrToInt, ReadsExactlyTheIntegerSyntaxOfTheEntryFields) {
  for (const auto& c : kCases) {
    SCOPED_TRACE("text '" + c.text + "'");
    if (c.value) {
      EXPECT_EQ(platform::StrToInt(c.text), *c.value);
    } else {
      // The cast to void drops the result, so only the throw is checked.
      EXPECT_THROW((void)platform::StrToInt(c.text), platform::ConvertError);
    }
  }
}

// The message quotes the text exactly as given, leading space included.
TEST(StrToInt, ConvertErrorNamesTheWholeTextAsGiven) {
  try {
    (void)platform::StrToInt(" 6 0");
    FAIL() << "no ConvertError";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "' 6 0' is not a valid integer value");
  }
}

}  // namespace
