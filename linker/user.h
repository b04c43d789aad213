// user.h: the link driver's settings for one run, the definition file's
// defaults changed by the command line.
//
// Arguments: words with the suffix "c" are sources and "o" objects; -L and
// -l carry their value attached; -o -c -F -P take the next word whatever it
// is; an unknown short option, a letter other than l and L with text
// attached, and any other word go to the C compiler's flags; an unknown
// long option, a lone "-" and empty words are ignored.
#pragma once

#include "files.h"

#include <deque>
#include <string>
#include <vector>

namespace linker {

struct user {
  std::u16string cc;
  std::u16string cc_flags;
  std::u16string coff2exe;
  bool debug = false;
  bool forced = false;
  bool help = false;
  std::u16string libs;
  std::vector<file_ref> objects;
  file_ref output;
  std::u16string prebind;
  std::vector<file_ref> sources;
  bool verbose = false;
  bool version = false;

  // Signals usage_only (-h), version_only (-V), or not_possible with every
  // error line, each ending in a newline; help comes before version, and
  // both before errors.  The definition file's not_possible passes.
  static user create(const std::vector<std::u16string> &args);

  const std::u16string &get_cc() const { return cc; }
  // cc_flags, with " -g" when debugging.
  std::u16string get_cc_flags() const;
  const std::u16string &get_coff2exe() const { return coff2exe; }
  bool get_debug() const { return debug; }
  bool get_forced() const { return forced; }
  bool get_help() const { return help; }
  const std::u16string &get_libs() const { return libs; }
  file_name get_output() const { return output; }
  // prebind, with " -g" when debugging.
  std::u16string get_prebind() const;
  bool get_verbose() const { return verbose; }
  bool get_version() const { return version; }

  // The usage text and the version line.  A write error ends the usage
  // silently; the version line's passes.
  static void put_usage(object stream);
  static void put_norbind_version(object stream);

private:
  // The state of the option parser: the arguments not yet consumed and the
  // error lines collected so far.
  struct parse_state {
    std::deque<std::u16string> args;
    bool error = false;
    std::u16string errors;
  };

  static user default_user();
  void parse_argv(parse_state &ps);
  void parse_option(parse_state &ps, const std::u16string &arg);
  void parse_long_option(parse_state &ps, const std::u16string &arg);
  void parse_short_option(parse_state &ps, const std::u16string &arg);
  static void error(parse_state &ps, std::u16string_view arg, std::u16string_view message);
  void add_flag(std::u16string_view flag);
};

} // namespace linker
