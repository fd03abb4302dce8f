/*
 * Reads command-line arguments against a span of Option entries and writes those entries as
 * aligned help lines. ParseArguments walks the arguments once, looking each one up by name or
 * alias through Find, and fills a ParsedArguments with values, operands and at most one error. The
 * first fault stops the walk, and the result keeps what was gathered before it. OptionLines pads
 * each option's head by its character count, so that the help texts start at one column.
 */
#include "tools/options/OptionTable.h"

#include <algorithm>

#include "platform/text/Utf8.h"

namespace options {

namespace {

// A linear search in which the first match wins. The empty check keeps an empty argument from
// matching options that have no alias.
const Option* Find(OptionTable table, std::string_view name) {
  const auto found = std::find_if(table.begin(), table.end(), [name](const Option& option) {
    return option.Name == name || (!option.Alias.empty() && option.Alias == name);
  });
  return found == table.end() ? nullptr : &*found;
}

// Characters, not bytes, so that Czech letters pad like any other.
std::size_t Width(std::string_view utf8) { return platform::CharacterCount(utf8); }

// "file.txt", "" and "-" are operands. "-x" and "--" are not; ParseArguments handles "--" on its
// own.
bool IsOperand(std::string_view arg) { return arg.empty() || arg[0] != '-' || arg == "-"; }

}  // namespace

// The function-local static lets a missing name return a reference that stays valid. A switch's
// value is also empty, so use Has to tell the two cases apart.
const std::string& ParsedArguments::Value(std::string_view name) const {
  static const std::string none;
  const auto found = Values.find(name);
  return found == Values.end() ? none : found->second;
}

ParsedArguments ParseArguments(const std::vector<std::string_view>& args, OptionTable table, bool takesOperands) {
  ParsedArguments parsed;
  auto fail = [&parsed](ErrorKind kind, std::string_view argument) {
    parsed.Error = ParseError{kind, std::string(argument)};
    return parsed;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The operand test comes before the "--" test, so a second "--" after the first is an operand.
    // Without takesOperands, both fall through to the lookup.
    if (takesOperands && (optionsEnded || IsOperand(arg))) {
      parsed.Operands.emplace_back(arg);
      continue;
    }
    if (takesOperands && arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only "--" arguments are split. "--port=5" gives name "--port" and value "5", "--port=" gives
    // an empty value, and "-p=5" is looked up whole.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = arg.substr(eq + 1);
      name = arg.substr(0, eq);
    }
    const Option* option = Find(table, name);
    // UnexpectedOperand can only arise here without takesOperands, because operands were taken
    // above otherwise.
    if (option == nullptr) return fail(IsOperand(arg) ? ErrorKind::UnexpectedOperand : ErrorKind::UnknownOption, arg);
    // The test uses the canonical Name, so "-h" followed by "--help" counts as given twice.
    if (parsed.Has(option->Name)) return fail(ErrorKind::GivenTwice, option->Name);
    // operator[] creates the entry before its value is known. Both failure paths below erase it,
    // so that Has does not report an option that failed.
    std::string& value = parsed.Values[std::string(option->Name)];
    if (!option->TakesValue()) {
      if (inlineValue) {
        parsed.Values.erase(std::string(option->Name));
        return fail(ErrorKind::ValueNotAllowed, arg);
      }
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even "--" or "-x", and ++i keeps it
      // from being read again.
      value = args[++i];
    } else {
      parsed.Values.erase(std::string(option->Name));
      return fail(ErrorKind::ValueMissing, option->Name);
    }
  }
  return parsed;
}

std::string OptionLines(OptionTable table, std::size_t column) {
  std::string lines;
  for (const Option& option : table) {
    std::string head = "  ";
    if (!option.Alias.empty()) head += std::string(option.Alias) + ", ";
    head += option.Name;
    if (option.TakesValue()) head += " " + std::string(option.Argument);
    const std::size_t width = Width(head);
    // With column 20, the head "  -h, --help" (12 characters) gets 8 blanks. Heads of 18
    // characters or more get only 2 blanks.
    lines += head + std::string(width + 2 > column ? 2 : column - width, ' ');
    std::string_view help = option.Help;
    // Help "a\nb" yields "a\n", then column blanks, then "b\n".
    for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
      lines += std::string(help.substr(0, end)) + "\n" + std::string(column, ' ');
      help.remove_prefix(end + 1);
    }
    lines += std::string(help) + "\n";
  }
  return lines;
}

}  // namespace options
