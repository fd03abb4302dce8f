/*
 * Checks the shared option table used by every program. ParseArguments turns arguments into named
 * values, operands or one typed error, and Describe flattens each outcome into one string to
 * compare. OptionLines builds the help lines in which each option's text starts at a given column.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/options/OptionTable.h"

namespace {

// --out takes a value, --force takes none, and --help also answers to -h. --force's help has a
// line break, to check how later help lines are indented.
constexpr options::Option Table[] = {
    {"--out", "SOUBOR", "exportní soubor"},
    {"--force", {}, "přepsat\nexistující"},
    {"--help", {}, "nápověda", "-h"},
};

std::string Describe(const options::ParsedArguments& parsed) {
  // An error shows as its kind's number and the argument it is about. Otherwise values are listed
  // as name=value; under the long name even when -h was given, then the operands in brackets, so
  // an empty operand shows as [].
  if (parsed.Error) return "error " + std::to_string(static_cast<int>(parsed.Error->Kind)) + " " + parsed.Error->Argument;
  std::string text;
  for (const auto& [name, value] : parsed.Values) text += name + "=" + value + ";";
  for (const auto& operand : parsed.Operands) text += "[" + operand + "]";
  return text;
}

TEST(OptionTable, EveryProgramReadsItsArgumentsByTheSameRules) {
  using K = options::ErrorKind;
  auto error = [](K kind, std::string argument) {
    return "error " + std::to_string(static_cast<int>(kind)) + " " + argument;
  };
  struct Case {
    std::vector<std::string_view> args;
    bool operands;
    std::string expected;
  };
  // Values come out by name, whatever order they were given in. With operands off, "-" is still an
  // operand and "--" is an unknown option; with them on, everything after "--" is an operand.
  const Case cases[] = {
      {{"--out", "a.txt", "--force"}, false, "--force=;--out=a.txt;"},
      {{"--out=a=b.txt"}, false, "--out=a=b.txt;"},
      {{"--out", "--force"}, false, "--out=--force;"},  // the next argument is the value, whatever it is
      {{"--out="}, false, "--out=;"},
      {{"-h"}, false, "--help=;"},
      {{"--out"}, false, error(K::ValueMissing, "--out")},
      {{"--force=1"}, false, error(K::ValueNotAllowed, "--force=1")},
      {{"--force", "--force"}, false, error(K::GivenTwice, "--force")},
      {{"-h", "--help"}, false, error(K::GivenTwice, "--help")},
      {{"--colour"}, false, error(K::UnknownOption, "--colour")},
      {{"--colour=red"}, false, error(K::UnknownOption, "--colour=red")},
      {{"a.txt"}, false, error(K::UnexpectedOperand, "a.txt")},
      {{"-"}, false, error(K::UnexpectedOperand, "-")},
      {{"a.txt", "-", "", "--force", "b.txt"}, true, "--force=;[a.txt][-][][b.txt]"},
      {{"--", "--force", "-h"}, true, "[--force][-h]"},
      {{"--", "--force"}, false, error(K::UnknownOption, "--")},
  };
  for (const Case& c : cases) {
    std::string joined;
    // The arguments, bracketed so empty ones show, name the failing case.
    for (auto a : c.args) joined += "[" + std::string(a) + "] ";
    EXPECT_EQ(Describe(options::ParseArguments(c.args, Table, c.operands)), c.expected) << joined;
  }
}

TEST(OptionTable, HelpLinesAlignInCharactersAndIndentLaterLinesOfAHelpText) {
  constexpr options::Option czech[] = {
      {"--device", "ZAŘÍZENÍ", "sériové zařízení"},
      {"--start", "\"YYYY-MM-DD HH:MM\"", "too long for the column"},
  };
  // The column counts characters, not bytes: "  --device ZAŘÍZENÍ" is 19 characters, so 4 spaces
  // reach column 23. A name longer than the column, 28 characters here, is followed by two spaces.
  EXPECT_EQ(options::OptionLines(czech, 23),
            "  --device ZAŘÍZENÍ    sériové zařízení\n"
            "  --start \"YYYY-MM-DD HH:MM\"  too long for the column\n");
  // "  --force" has 9 characters and gets 3 spaces to reach 12, and its second help line is
  // indented 12 spaces. "  -h, --help" ends exactly at column 12 and, like a longer name, gets two
  // spaces.
  EXPECT_EQ(options::OptionLines(Table, 12),
            "  --out SOUBOR  exportní soubor\n"
            "  --force   přepsat\n"
            "            existující\n"
            "  -h, --help  nápověda\n");
}

}  // namespace
