/*
 * Turns the command line into the settings of one run. The installation's defaults are loaded
 * first; then the words are taken one by one from a queue, plain words being sorted into sources,
 * objects and compiler flags, and options going to the short or the long parser, which overwrite
 * or extend the defaults. A short option may take a further word off the same queue. Mistakes are
 * collected as lines rather than thrown, so that one run reports them together, and the outcome is
 * decided only when the queue is empty.
 */
#include "user.h"

#include "shell.h"
#include "system_default.h"

namespace linker {

using clu::signal;

namespace {

// The usage text, line by line.
const char16_t *const usage_lines[] = {
    u"Usage: norbind [ OPTION... ] FILE...",
    u"",
    u"Options:",
    u"",
    u"  -V           --version\tprint the version of norbind",
    u"  -g           --debug\t\tgenerate debugging information",
    u"  -h           --help\t\tprint this message",
    u"  -v           --verbose\tprint additional messages",
    u"  -o FILE      --output=FILE\tspecify output file name",
    u"  -LDIR        --libdir=DIR\tadd DIR to the list of library directories",
    u"  -lNAME       --lib=NAME\tlink an archive associated with NAME",
    u"  -c COMPILER  --cc=COMPILER\tuse COMPILER as a C compiler",
    u"  -F FLAG      --cc-flag=FLAG\tspecify a flag passed to C compiler",
    u"  -P PREBIND     --prebind=PREBIND\tuse PREBIND as a pre-linker",
    u"  -f           --force\t\tforce compilation",
    u"",
    u"  Other options are passed to the C compiler",
};

// The file name of an argument, or null when it is no valid file name.
file_name try_parse(const std::u16string &text) {
  try {
    return parse_file_name(text);
  } catch (const signal &s) {
    // Null lets each caller decide: parse_argv hands such a word to the C compiler, while the
    // output options report an error.
    if (s.is(u"bad_format")) return nullptr;
    throw;
  }
}

} // namespace

user user::default_user() {
  system_default sd = system_default::create();
  user u;
  u.cc = sd.get_cc();
  u.cc_flags = sd.get_cc_flags();
  u.coff2exe = sd.get_coff2exe();
  u.libs = sd.get_libs();
  u.output = sd.get_output();
  // The root's pre-linker is a file name: quoted when the root needs it.
  u.prebind = shell_word(system_default::root_file(u"bin", u"prebind"));
  return u;
}

user user::create(const std::vector<std::u16string> &args) {
  user u = default_user();
  parse_state ps;
  ps.args.assign(args.begin(), args.end());
  u.parse_argv(ps);
  // The order matters: "norbind -h" alone has also collected "no input files", which would hide
  // the usage text if errors were looked at first.
  if (u.help) throw signal(u"usage_only");
  if (u.version) throw signal(u"version_only");
  if (ps.error) throw clu::not_possible(ps.errors);
  return u;
}

std::u16string user::get_cc_flags() const {
  return debug ? cc_flags + u" -g" : cc_flags;
}

// The flag is added on reading, not while parsing, so "-g -P x" and "-P x -g" both give "x -g";
// added during the parse, it would be lost when a later -P replaces prebind.
std::u16string user::get_prebind() const {
  return debug ? prebind + u" -g" : prebind;
}

void user::put_usage(object stream) {
  try {
    for (const char16_t *line : usage_lines) put_line(stream, line);
  } catch (const signal &s) {
    if (!s.is(u"not_possible")) throw;
  }
}

void user::put_norbind_version(object stream) {
  put_line(stream, u"norbind " + clu::text(clu::call(OFrt__env_Dget__system__version())));
}

// Adds one line, such as "-o: missing value"; an empty arg leaves out the part before the message.
// Parsing goes on afterwards.
void user::error(parse_state &ps, std::u16string_view arg, std::u16string_view message) {
  if (!arg.empty()) {
    ps.errors += arg;
    ps.errors += u": ";
  }
  ps.errors += message;
  ps.errors += u"\n";
  ps.error = true;
}

void user::add_flag(std::u16string_view flag) {
  cc_flags += u" ";
  cc_flags += flag;
}

void user::parse_argv(parse_state &ps) {
  while (!ps.args.empty()) {
    std::u16string arg = std::move(ps.args.front());
    ps.args.pop_front();
    if (arg.empty()) continue;
    if (arg[0] == u'-') {
      parse_option(ps, arg);
      continue;
    }
    // Only the suffix decides: main.c is a source, main.o an object, and libx.a goes to the
    // compiler flags in its place among them.
    file_name fn = try_parse(arg);
    std::u16string suffix = fn ? suffix_of(fn) : u"";
    if (fn && suffix == u"c") {
      sources.emplace_back(fn);
    } else if (fn && suffix == u"o") {
      objects.emplace_back(fn);
    } else {
      add_flag(arg);
    }
  }
  // Words passed on to the compiler do not count as input, so a command line with nothing but
  // libx.a is refused here.
  if (sources.empty() && objects.empty()) error(ps, u"", u"no input files");
}

void user::parse_option(parse_state &ps, const std::u16string &arg) {
  // A lone "-" has to be dropped here, since parse_short_option reads the character after the dash
  // without checking the length.
  if (arg == u"-") return;
  if (arg.starts_with(u"--")) {
    parse_long_option(ps, arg);
  } else {
    parse_short_option(ps, arg);
  }
}

void user::parse_short_option(parse_state &ps, const std::u16string &arg) {
  char16_t c = arg[1];
  size_t n = arg.size();
  if (c == u'l' || c == u'L') {
    if (n > 2) {
      // The whole option is kept, dash included, and put after the default libraries: "-lm"
      // followed by -lfoo becomes "-lm -lfoo".
      libs += u" " + arg;
    } else {
      error(ps, arg, u"missing value");
    }
    return;
  }
  // Letters are not bundled: -O2 goes to the compiler whole, and so does -vf, which sets neither
  // verbose nor forced.
  if (n > 2) {
    add_flag(arg);
    return;
  }
  // The options that take the next argument, unchanged even when it
  // begins with "-".
  if (c == u'c' || c == u'F' || c == u'P' || c == u'o') {
    if (ps.args.empty()) {
      error(ps, arg, u"missing value");
      return;
    }
    std::u16string value = std::move(ps.args.front());
    ps.args.pop_front();
    if (c == u'c') {
      cc = value;
    } else if (c == u'F') {
      add_flag(value);
    } else if (c == u'P') {
      prebind = value;
    } else if (file_name fn = try_parse(value)) {
      output = fn;
    } else {
      error(ps, arg, value + u": bad format file name");
    }
    return;
  }
  switch (c) {
  case u'f':
    forced = true;
    break;
  case u'g':
    debug = true;
    break;
  case u'h':
    help = true;
    break;
  case u'v':
    verbose = true;
    break;
  case u'V':
    version = true;
    break;
  default:
    add_flag(arg);
  }
}

void user::parse_long_option(parse_state &ps, const std::u16string &arg) {
  std::u16string name = arg.substr(2), value;
  size_t eq = name.find(u'=');
  // An "=" with nothing after it still counts as a value, the empty one. For --lib=a=b the name is
  // "lib" and the value "a=b".
  bool with_value = eq != std::u16string::npos;
  if (with_value) {
    value = name.substr(eq + 1);
    name.resize(eq);
  }
  struct flag_option {
    const char16_t *name;
    bool user::*field;
  };
  static const flag_option flags[] = {
      {u"debug", &user::debug},     {u"force", &user::forced},    {u"help", &user::help},
      {u"verbose", &user::verbose}, {u"version", &user::version},
  };
  // The member pointers let one loop serve the five switches. A switch given a value, as in
  // --debug=1, is an error and leaves its field unchanged.
  for (const flag_option &f : flags) {
    if (name == f.name) {
      if (with_value) {
        error(ps, arg, u"no value expected");
      } else {
        this->*f.field = true;
      }
      return;
    }
  }
  if (name == u"output") {
    if (!with_value) {
      error(ps, arg, u"missing file name");
    } else if (file_name fn = try_parse(value)) {
      output = fn;
    } else {
      error(ps, arg, value + u": bad format file name");
    }
    return;
  }
  // This is settled before the check for a value, so that an unknown option without "=" is dropped
  // silently instead of being reported as "missing value".
  bool known = name == u"cc" || name == u"cc-flag" || name == u"lib" || name == u"libdir" ||
               name == u"prebind";
  if (!known) return; // unknown long options, "--" alone and "--=..." are ignored
  if (!with_value) {
    error(ps, arg, u"missing value");
  } else if (name == u"cc") {
    cc = value;
  } else if (name == u"cc-flag") {
    add_flag(value);
  } else if (name == u"lib") {
    libs += u" -l" + value;
  } else if (name == u"libdir") {
    libs += u" -L" + value;
  } else {
    prebind = value;
  }
}

} // namespace linker
