// command.h: one command ready to run, the registry of commands with its
// abbreviation rule, and the error line that every command writes.
//
// A command word selects a registered command when it is a prefix of the
// command's name or of one of its aliases; each typed character equals the
// name's character or is 32 less (an upper-case letter matches the
// lower-case name).  Every match counts: a word that begins two names is
// ambiguous, even when it equals one of them.  Unknown and ambiguous words
// still make a command, which reports the problem when it runs, so the rest
// of a command line still runs.
//
// A handler receives the word as typed, the arguments and the output
// stream of the command line.  It reports each problem as one line through
// command_error and then throws `unsuccessful`.
#pragma once

#include "clu_call.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

using arguments = std::vector<std::u16string>;

// A command failed after reporting why.
struct unsuccessful : std::exception {
  const char *what() const noexcept override { return "unsuccessful"; }
};
// register_ or add_alias of a word that is already a name or an alias.
struct duplicate : std::exception {
  const char *what() const noexcept override { return "duplicate"; }
};

using command_handler =
    std::function<void(std::u16string_view typed, const arguments &args, object out)>;

// A registered command: its full name, the other words that select it, and
// what it does.  (The name `template` is C++'s.)
struct command_template {
  std::vector<std::u16string> aliases;
  command_handler handler;
  std::u16string name; // empty for the unknown and ambiguous commands
};

class command {
public:
  // The command for a typed word.  Never fails: an unknown word gets the
  // unknown command, an ambiguous one the ambiguous command with the
  // matched words in place of the arguments.
  static command create(std::u16string_view name, arguments args);

  // Runs the handler on out.  Throws unsuccessful when the command failed;
  // any other signal of a handler becomes failure.
  void execute(object out) const;
  // The full name and each argument after a blank, as one line; a stream
  // that cannot be written is ignored.
  void echo(object out) const;

  const std::u16string &get_name() const { return name_; }
  const std::u16string &get_canonical_name() const { return template_->name; }
  const arguments &get_args() const { return args_; }

  // Appends a command with no aliases; throws duplicate when the name is
  // already a name or an alias.
  static void register_(std::u16string_view name, command_handler handler);
  // Adds an alias to this command's registered command; throws duplicate.
  void add_alias(std::u16string_view alias) const;

  // Empties the registry, for tests that register commands of their own.
  static void reset_registry();

  // Whether a typed word selects a name: not longer, and each character
  // equal to the name's or 32 less.  The empty word matches every name.
  static bool match(std::u16string_view typed, std::u16string_view name);

private:
  command(std::u16string name, arguments args, std::shared_ptr<command_template> t)
      : args_(std::move(args)), name_(std::move(name)), template_(std::move(t)) {}

  arguments args_;
  std::u16string name_; // as typed
  std::shared_ptr<command_template> template_;
};

// Writes the error line of a command: its full name, " (expanded from `"
// typed "')" when the typed word differs from it, ": " and the message.  A
// stream that cannot be written is ignored.
void command_error(object out, std::u16string_view typed, std::u16string_view message);

// The argument checks of the handlers: each writes its command_error line
// and throws unsuccessful.
// More than n arguments: "too many arguments".
void assure_few_args(std::u16string_view typed, const arguments &args, object out, size_t n);
// None: "at least 1 arguments are required".
void assure_nonempty_args(std::u16string_view typed, const arguments &args, object out);
// Not exactly one: "exactly 1 argument is required".
void assure_one_arg(std::u16string_view typed, const arguments &args, object out);

} // namespace driver
