// command_line.h: a list of commands ready to run, with an optional output
// redirection, made from a command text or from the program arguments.
//
// The command language: blanks, TABs and commas separate words; ';' and
// '#' separate commands; '^' sends the output of the whole line to the file
// named by the rest of the text (blanks and all).  The first word of each
// command is its name, the others its arguments; there is no quoting.
//
// The program arguments are either options and input files, which become
// the same commands, or (when the first non-empty argument begins with
// '#') a command text split over the arguments.
#pragma once

#include "command.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

class command_line {
public:
  // No argument is non-empty: the run is interactive.
  struct empty : std::exception {
    const char *what() const noexcept override { return "empty"; }
  };
  // The options are in error (reported already); nothing must run.
  struct bad_format : std::exception {
    const char *what() const noexcept override { return "bad_format"; }
  };

  // Tokenizes and parses a command text; never fails (characters it does
  // not understand are part of words).
  static command_line create(std::u16string_view text);
  // The commands as they stand, with no redirection: the lines the
  // compiler builds itself, whose arguments (paths) are never split or
  // read as command text again.
  static command_line of(std::vector<command> commands);
  // The program arguments (program_arguments) as argv_to_commands reads
  // them.
  static command_line argument_vector(object errs);
  // The commands of the program arguments; option diagnostics go to errs.
  // Throws empty or bad_format.  With the dry-run option the commands are
  // echoed to errs and the program ends with exit code 0.
  static command_line argv_to_commands(const std::vector<std::u16string> &args, object errs);

  const std::vector<command> &commands() const { return commands_; }
  // Whether the text had a redirection mark.
  bool has_ofile() const { return ofile_.has_value(); }
  // The redirection's file name; empty when the mark had none or there is
  // no redirection.
  std::u16string get_ofile() const { return ofile_.value_or(u""); }

  // The commands of the arguments and whether they are a dry run; what
  // argv_to_commands does but for the dry run's echo and exit.
  struct parsed_arguments;
  static parsed_arguments parse_arguments(const std::vector<std::u16string> &args, object errs);

private:
  std::vector<command> commands_;
  // Absent: no redirection; empty: the mark without a name.
  std::optional<std::u16string> ofile_;
};

struct command_line::parsed_arguments {
  command_line line;
  bool dry_run = false;
};

// The inner steps, for their tests.
namespace command_line_parts {

enum class token_kind { command_break, end, redirection, word };
struct token {
  token_kind kind;
  std::u16string word; // of a word token
};
// The tokens of a command text, ending with the end token.
std::vector<token> tokenize(std::u16string_view text);

// Throws command_line::empty when no argument is non-empty; else whether
// the first non-empty one begins with '#'.
bool old_style(const std::vector<std::u16string> &args);

// The groups of the input files: consecutive names with the same suffix
// ("clu", "equ", "lib", "spc"; any other suffix, and none, count as "clu"),
// list files expanded, each name unparsed.
struct input_group {
  std::vector<std::u16string> names;
  std::u16string suffix;
};
std::vector<input_group> grouped_inputs(const std::vector<std::u16string> &args, object errs);

// The compile modes of the options.
enum class compile_mode { check, compile, default_, make, parse, specs };
// The commands for a group of a suffix in a mode.
std::vector<std::u16string_view> suffix_command_names(std::u16string_view suffix,
                                                      compile_mode mode);

} // namespace command_line_parts

} // namespace driver
