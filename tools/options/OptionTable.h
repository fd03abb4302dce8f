#pragma once
// The command lines of terramigraph-cli, terramigraph-view and logger-sim: each program declares its
// options in a table (name, argument, help text); one parser reads arguments against a table and one
// renderer writes the table's lines for --help. Each program words its own errors from the parser's
// kinds, so the Czech and English messages stay the programs' own.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace options {

struct Option {
  std::string_view Name;           // "--port"
  std::string_view Argument = {};  // the value's name in the help ("TEXT"); empty: a switch without value
  std::string_view Help = {};      // may span lines; the renderer indents the later ones
  std::string_view Alias = {};     // a short name with the same meaning ("-h"), or empty

  [[nodiscard]] bool TakesValue() const { return !Argument.empty(); }
};

using OptionTable = std::span<const Option>;

enum class ErrorKind {
  UnknownOption,     // not in the table (Argument: the argument as given)
  GivenTwice,        // Argument: the option's name
  ValueNotAllowed,   // "--switch=value" (Argument: the argument as given)
  ValueMissing,      // the last argument wanted a value (Argument: the option's name)
  UnexpectedOperand  // an argument that is no option where the table takes none (Argument: it)
};

struct ParseError {
  ErrorKind Kind;
  std::string Argument;
};

// What a command line gave: each option at most once, by its Name (an alias counts as its option).
struct ParsedArguments {
  std::map<std::string, std::string, std::less<>> Values;  // switches have the empty value
  std::vector<std::string> Operands;                        // in their order
  std::optional<ParseError> Error;                          // the first fault; parsing stopped there

  [[nodiscard]] bool Has(std::string_view name) const { return Values.find(name) != Values.end(); }
  // The value of an option given; the empty text when it was not.
  [[nodiscard]] const std::string& Value(std::string_view name) const;
};

// One rule for every program: "--name value" or "--name=value" (the next argument is the value,
// whatever it looks like), a switch takes no value, an option at most once. With takesOperands, an
// argument that does not start with "-", the argument "-" itself and everything after "--" are
// operands; otherwise any such argument is an error.
[[nodiscard]] ParsedArguments ParseArguments(const std::vector<std::string_view>& args, OptionTable table,
                                             bool takesOperands = false);

// The table's help lines: "  " + the option (alias first, "-h, --help") and its argument, padded to
// `column` (at least two blanks), then its help text, each further line of it indented to `column`.
[[nodiscard]] std::string OptionLines(OptionTable table, std::size_t column);

}  // namespace options
