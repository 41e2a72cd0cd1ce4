/*
 * Turns a command's tokens into an Arguments value and checks what it holds. ReadArguments sorts
 * each token by the command's option table into positional arguments, flags, single values or
 * repeated values, all still as text. A command then applies RequirePositional and the number
 * parsers to that text. Bad input leaves by UsageError, which RunCli turns into a message and the
 * usage exit status.
 */
#include "cli/arguments.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tilor::cli {
namespace {

constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kLongHelp = "--help";
constexpr std::string_view kShortHelp = "-h";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "-5995" and "-.5" are numbers; "-x" and "--x" are options.
bool LooksLikeOption(std::string_view token) {
  // A lone "-" is too short to be an option and stays positional, while "--" passes as one and is
  // picked out later by ReadArguments.
  if (token.size() < 2 || token[0] != '-') return false;
  return !(IsDigit(token[1]) || token[1] == '.');
}

const OptionSpec* FindOption(std::span<const OptionSpec> options, std::string_view name) {
  for (const OptionSpec& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// from_chars takes no leading '+', which people type for positive numbers.
std::string_view WithoutPlus(std::string_view text) {
  // "+5" becomes "5", but "+-5" keeps its plus so that from_chars rejects it instead of reading
  // -5.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

}  // namespace

// The pointer leads into `values`, so it lasts no longer than this Arguments object.
const std::string* Arguments::Value(std::string_view option) const {
  const auto found = values.find(option);
  return found == values.end() ? nullptr : &found->second;
}

std::vector<std::string> Arguments::Values(std::string_view option) const {
  const auto found = repeated.find(option);
  return found == repeated.end() ? std::vector<std::string>{} : found->second;
}

Arguments ReadArguments(const std::vector<std::string>& args, std::span<const OptionSpec> options) {
  Arguments result;
  // Help is looked for before anything is checked, so it wins even beside an unknown option. A
  // "-h" standing as another option's value counts too.
  for (const std::string& token : args) {
    if (token == kEndOfOptions) break;
    if (token == kLongHelp || token == kShortHelp) result.help = true;
  }
  if (result.help) return result;

  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& token = args[i];
    if (optionsEnded || !LooksLikeOption(token)) {
      result.positional.push_back(token);
      continue;
    }
    if (token == kEndOfOptions) {
      optionsEnded = true;
      continue;
    }
    // Without '=' this is npos and substr keeps the whole token; "--north=5" gives the name
    // "--north".
    const size_t equals = token.find('=');
    const std::string name = token.substr(0, equals);
    const OptionSpec* option = FindOption(options, name);
    if (option == nullptr) throw UsageError("unknown option " + name);
    if (!option->takesValue) {
      if (equals != std::string::npos) throw UsageError(name + " takes no value");
      result.flags.insert(name);
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = token.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next token is taken whatever it looks like, so "--north -5" works, and advancing i
      // keeps it from being read again.
      value = args[++i];
    } else {
      throw UsageError(name + " needs a value");
    }
    if (option->repeatable) {
      result.repeated[name].push_back(value);
      continue;
    }
    // emplace leaves an existing entry alone and reports false, which reveals the duplicate.
    if (!result.values.emplace(name, value).second) throw UsageError(name + " is given twice");
  }
  return result;
}

void RequirePositional(const Arguments& arguments, std::span<const std::string_view> names) {
  // The count given is also the index of the first missing name: with one of two given, names[1]
  // is reported. Likewise positional[names.size()] is the first one too many.
  if (arguments.positional.size() < names.size()) {
    throw UsageError("missing argument " + std::string(names[arguments.positional.size()]));
  }
  if (arguments.positional.size() > names.size()) {
    throw UsageError("unexpected argument " + Quoted(arguments.positional[names.size()]));
  }
}

int32_t ParseInteger(std::string_view text, std::string_view what, int32_t min, int32_t max) {
  const std::string_view digits = WithoutPlus(text);
  // Wider than the result, so 3000000000 is read whole and refused for its range, not as a
  // malformed integer. Digits too long even for 64 bits get the same range message, while "12x"
  // stops short of the end and is malformed.
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  if (digits.empty() || end != digits.data() + digits.size() ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    throw UsageError(std::string(what) + " must be an integer from " + range + ", got " +
                     Quoted(text));
  }
  if (error == std::errc::result_out_of_range || value < min || value > max) {
    throw UsageError(std::string(what) + " must be from " + range + ", got " + Quoted(text));
  }
  return static_cast<int32_t>(value);
}

double ParseDegrees(std::string_view text, std::string_view what, double limit) {
  const std::string_view number = WithoutPlus(text);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::general);
  const std::string range = "from " + std::to_string(static_cast<int>(-limit)) + " to " +
                            std::to_string(static_cast<int>(limit));
  // from_chars also accepts "nan" and "inf", hence the finiteness test; NaN would otherwise pass
  // both comparisons with the limit below.
  if (number.empty() || end != number.data() + number.size() || error != std::errc() ||
      !std::isfinite(value)) {
    throw UsageError(std::string(what) + " must be decimal degrees " + range + ", got " +
                     Quoted(text));
  }
  if (value < -limit || value > limit) {
    throw UsageError(std::string(what) + " must be " + range + " degrees, got " + Quoted(text));
  }
  return value;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace tilor::cli
