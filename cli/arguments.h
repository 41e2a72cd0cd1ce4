#pragma once
// Reading one command's arguments: flags, options with a value ("--name value"
// or "--name=value"), positional arguments, and the numbers they hold. A
// token such as "-5995" is a negative number, not an option.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tilor::cli {

// A command line the user got wrong; the message names the bad argument.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string_view name;  // "--north"
  bool takesValue;
  bool repeatable = false;  // an option with a value that may be given many times
};

struct Arguments {
  bool help = false;  // -h or --help was given
  std::vector<std::string> positional;
  std::set<std::string, std::less<>> flags;
  std::map<std::string, std::string, std::less<>> values;
  std::map<std::string, std::vector<std::string>, std::less<>> repeated;

  bool Has(std::string_view flag) const { return flags.contains(flag); }
  // The value of an option, or null when it was not given.
  const std::string* Value(std::string_view option) const;
  // Every value of a repeatable option, in the order given.
  std::vector<std::string> Values(std::string_view option) const;
};

// Throws UsageError for an unknown option, an option without its value, or an
// option with a value given twice that is not repeatable. Everything after "--" is positional.
Arguments ReadArguments(const std::vector<std::string>& args, std::span<const OptionSpec> options);

// Requires exactly the positional arguments named in `names`.
void RequirePositional(const Arguments& arguments, std::span<const std::string_view> names);

// A decimal integer from min to max; `what` names the argument in the message.
int32_t ParseInteger(std::string_view text, std::string_view what, int32_t min, int32_t max);

// Decimal degrees from -limit to limit.
double ParseDegrees(std::string_view text, std::string_view what, double limit);

// "\"text\"" for messages.
std::string Quoted(std::string_view text);

}  // namespace tilor::cli
