/*
 * Parses command lines in two forms and gives both back as a command_line. Text goes through
 * tokenize into a token_stream, where parse_command_list must run before parse_output because it
 * stops at the redirection. Program arguments whose first non-empty word starts with '#' are
 * joined and treated as such text; others go through the option parser, and option_reader collects
 * commands in option order. The commands for the input files are added after those, so the
 * settings come before the passes that depend on them.
 */
#include "command_line.h"

#include "input_names.h"

#include <array>

namespace driver {

using namespace command_line_parts;

// ---- the command language -------------------------------------------------

namespace command_line_parts {

namespace {

bool is_blank(char16_t c) {
  return c == u' ' || c == u'\t';
}
bool is_separator(char16_t c) {
  return is_blank(c) || c == u',';
}
bool is_break(char16_t c) {
  return c == u';' || c == u'#';
}
// '^' ends a word even without a blank before it: "a^b" is the word a, a redirection and the word
// b.
bool ends_word(char16_t c) {
  return is_separator(c) || is_break(c) || c == u'^';
}

} // namespace

// The list closes with an end token even for empty text, and token_stream relies on that. "compile
// a,b;debug ^ out file" gives the words compile, a and b, a break, the word debug, a redirection,
// the single word "out file" and the end.
std::vector<token> tokenize(std::u16string_view text) {
  std::vector<token> tokens;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    char16_t c = text[i];
    if (is_separator(c)) {
      i++;
    } else if (is_break(c)) {
      tokens.push_back({token_kind::command_break, {}});
      i++;
    } else if (c == u'^') {
      // The rest of the text, blanks and separators included, is the name.
      tokens.push_back({token_kind::redirection, {}});
      // Only blanks are trimmed from the two ends, so a comma stays in the name. If nothing is
      // left, no word follows the redirection.
      size_t from = i + 1, to = n;
      while (from < to && is_blank(text[from])) from++;
      while (to > from && is_blank(text[to - 1])) to--;
      if (from < to)
        tokens.push_back({token_kind::word, std::u16string(text.substr(from, to - from))});
      break;
    } else {
      size_t from = i;
      while (i < n && !ends_word(text[i])) i++;
      tokens.push_back({token_kind::word, std::u16string(text.substr(from, i - from))});
    }
  }
  tokens.push_back({token_kind::end, {}});
  return tokens;
}

} // namespace command_line_parts

namespace {

// The tokens and the position of the next one; never past the end token.
class token_stream {
public:
  explicit token_stream(std::u16string_view text) : tokens_(tokenize(text)) {}
  const token &next() const { return tokens_[at_]; }
  void skip() {
    // Staying on the end token lets the parsers look at next() without a bounds check.
    if (at_ + 1 < tokens_.size()) at_++;
  }

private:
  std::vector<token> tokens_;
  size_t at_ = 0;
};

arguments parse_word_list(token_stream &ts) {
  arguments words;
  while (ts.next().kind == token_kind::word) {
    words.push_back(ts.next().word);
    ts.skip();
  }
  return words;
}

std::vector<command> parse_command_list(token_stream &ts) {
  std::vector<command> commands;
  for (;;) {
    const token &t = ts.next();
    if (t.kind == token_kind::word) {
      std::u16string name = t.word;
      ts.skip();
      // The word is looked up here, so a command must be registered before the line is parsed, not
      // just before it runs.
      commands.push_back(command::create(name, parse_word_list(ts)));
    } else if (t.kind == token_kind::command_break) {
      ts.skip();
    } else {
      return commands;
    }
  }
}

std::optional<std::u16string> parse_output(token_stream &ts) {
  // No '^' gives nullopt and a '^' without a name gives an empty string, so a caller can tell the
  // two apart.
  if (ts.next().kind != token_kind::redirection) return std::nullopt;
  ts.skip();
  if (ts.next().kind != token_kind::word) return std::u16string();
  std::u16string name = ts.next().word;
  ts.skip();
  return name;
}

} // namespace

command_line command_line::of(std::vector<command> commands) {
  command_line cl;
  cl.commands_ = std::move(commands);
  return cl;
}

command_line command_line::create(std::u16string_view text) {
  token_stream ts(text);
  command_line cl;
  cl.commands_ = parse_command_list(ts);
  cl.ofile_ = parse_output(ts);
  return cl;
}

// ---- the program arguments ------------------------------------------------

namespace command_line_parts {

bool old_style(const std::vector<std::u16string> &args) {
  for (const std::u16string &a : args)
    if (!a.empty()) return a[0] == u'#';
  throw command_line::empty();
}

// Only neighbours share a group, which keeps the order given: a.clu, b.clu, c.equ, d.clu make
// three groups, clu with a and b, equ with c, and clu with d. A file with any other suffix is put
// with the clu files under its own name.
std::vector<input_group> grouped_inputs(const std::vector<std::u16string> &args, object errs) {
  std::vector<input_group> groups;
  for (const std::u16string &a : args) {
    direct_input_specs(a, errs, [&](file_name fn) {
      std::u16string suffix = frontend::suffix_of(fn);
      if (suffix != u"equ" && suffix != u"lib" && suffix != u"spc") suffix = u"clu";
      if (groups.empty() || groups.back().suffix != suffix) groups.push_back({{}, suffix});
      groups.back().names.push_back(frontend::unparse(fn));
    });
  }
  return groups;
}

std::vector<std::u16string_view> suffix_command_names(std::u16string_view suffix,
                                                      compile_mode mode) {
  // The order of the tests decides: a library is merged in every mode, parse mode covers all other
  // suffixes, and equ and spc files ignore the remaining modes. The default case would also take
  // make, but parse_arguments throws before make can meet an input file.
  if (suffix == u"lib") return {u"merge"};
  if (mode == compile_mode::parse) return {u"parse"};
  if (suffix == u"equ") return {u"ce"};
  if (suffix == u"spc") return {u"specs"};
  switch (mode) {
  case compile_mode::specs:
    return {u"specs"};
  case compile_mode::check:
    return {u"specs", u"check"};
  case compile_mode::compile:
    return {u"compile"};
  default:
    return {u"specs", u"compile"};
  }
}

} // namespace command_line_parts

namespace {

// A ':' marks an option that takes an argument. 'O' has none, so a short -O gets "time" in
// option_reader::read, while the long form may name another choice.
constexpr std::u16string_view short_options = u"B:cD:d:Ff:ghMnOpSstx";

// The numbers are handed to the option parser as they are, so they must keep these values.
enum has_arg { no_argument = 0, required_argument = 1, optional_argument = 2 };

struct long_option {
  has_arg arg;
  std::u16string_view name;
  int val;
};

// The option characters of the two options without a short form.
constexpr int char_version_option = '\'';
constexpr int string_version_option = '"';

// Each val needs a case in option_reader::read, which sees only this code and ignores those it
// does not know. Long and short forms of an option share the code, and the array size must grow
// with each new entry.
constexpr std::array<long_option, 18> long_options{{
    {required_argument, u"bindir", 'B'},
    {required_argument, u"char-version", char_version_option},
    {no_argument, u"compile-only", 'c'},
    {no_argument, u"debug", 'g'},
    {required_argument, u"directory", 'D'},
    {no_argument, u"dry-run", 'n'},
    {required_argument, u"dump", 'd'},
    {no_argument, u"externals", 'x'},
    {no_argument, u"force-code-generation", 'F'},
    {no_argument, u"help", 'h'},
    {no_argument, u"make", 'M'},
    {optional_argument, u"optimize", 'O'},
    {no_argument, u"safe", 'S'},
    {no_argument, u"spec-only", 's'},
    {required_argument, u"string-version", string_version_option},
    {no_argument, u"syntax-only", 'p'},
    {no_argument, u"type-check-only", 't'},
    {required_argument, u"xfile", 'f'},
}};

// The long options as the option parser takes them: a sequence of structs
// {has_arg, name, val}, made once (static data is a root of the collector).
sequence_rep *long_option_sequence() {
  static sequence_rep *q;
  if (q) return q;
  sequence_rep *s = OFsequence_D__alloc((object)long_options.size());
  for (size_t k = 0; k < long_options.size(); k++) {
    record_rep *opt = OFstruct_D__alloc(3);
    opt->fields[0] = long_options[k].arg;
    opt->fields[1] = (object)(intptr_t)clu::str(long_options[k].name);
    opt->fields[2] = long_options[k].val;
    s->elts[k] = (object)(intptr_t)opt;
  }
  return q = s;
}

sequence_rep *string_sequence(const std::vector<std::u16string> &words) {
  sequence_rep *q = OFsequence_D__alloc((object)words.size());
  for (size_t k = 0; k < words.size(); k++) q->elts[k] = (object)(intptr_t)clu::str(words[k]);
  return q;
}

// The option parser over the arguments, its messages on errs.  Lives on
// the stack of the caller only.
object option_parser(const std::vector<std::u16string> &args, object errs) {
  sequence_rep *words = string_sequence(args);
  object g =
      clu::call(OFgetopt_Dcreate__long(words, clu::str(short_options), long_option_sequence()));
  clu::check(OFgetopt_Dset__output(g, errs));
  return g;
}

// A compile mode and the option that chose it, as typed.
struct mode_choice {
  compile_mode mode = compile_mode::default_;
  std::u16string option;
};

// What the options add up to.
class option_reader {
public:
  explicit option_reader(object errs) : errs_(errs) {}

  void read(int option, object g) {
    // Settings become commands at once; the mode, the dump and the dry run are only noted, for
    // parse_arguments to act on after the last option.
    switch (option) {
    case 'B':
      add(u"bindir", {argument(g)});
      break;
    case char_version_option:
      add(u"char-version", {argument(g)});
      break;
    case 'c':
      set_mode(compile_mode::compile, g);
      break;
    case 'g':
      add(u"debug", {});
      break;
    case 'D':
      add(u"dir", {argument(g)});
      break;
    case 'n':
      dry_run = true;
      break;
    case 'd':
      dump = argument(g);
      break;
    case 'x':
      add(u"externals", {});
      break;
    case 'F':
      add(u"allow", {});
      break;
    case 'h':
      add(u"help", {});
      break;
    case 'M':
      set_mode(compile_mode::make, g);
      break;
    case 'O':
      add(u"optimize", {has_argument(g) ? argument(g) : u"time"});
      break;
    case 'S':
      add(u"safe", {});
      break;
    case 's':
      set_mode(compile_mode::specs, g);
      break;
    case string_version_option:
      add(u"string-version", {argument(g)});
      break;
    case 'p':
      set_mode(compile_mode::parse, g);
      break;
    case 't':
      set_mode(compile_mode::check, g);
      break;
    case 'f':
      add(u"xfile", {argument(g)});
      break;
    default:
      break; // '?': reported by the option parser, otherwise ignored
    }
  }

  void add(std::u16string_view name, arguments args) {
    // The name goes through the same prefix lookup as a typed word, so registering another name
    // that begins with one of these would make it ambiguous.
    commands.push_back(command::create(name, std::move(args)));
  }

  // The line "<program>: option `<option>' <text>"; the arguments fail.
  void option_error(std::u16string_view option, std::u16string_view text) {
    frontend::put_line_quietly(errs_, frontend::program_name() + u": option `" +
                                          std::u16string(option) + u"' " + std::u16string(text));
    // Setting a flag instead of throwing lets the reading go on, so several conflicts can be
    // reported in one run.
    failed = true;
  }

  std::vector<command> commands;
  mode_choice mode;
  std::optional<std::u16string> dump;
  bool dry_run = false;
  bool failed = false;

private:
  static std::u16string argument(object g) {
    return clu::text(clu::call(OFgetopt_Dget__optarg(g)));
  }
  static bool has_argument(object g) { return clu::call(OFgetopt_Doptarg__is__full(g)) != 0; }

  void set_mode(compile_mode m, object g) {
    std::u16string typed = clu::text(clu::call(OFgetopt_Dget__optname(g)));
    // Repeating the same mode is allowed; only a different one conflicts. The new choice replaces
    // the old one even then, so a third mode is compared with the second.
    if (mode.mode != compile_mode::default_ && mode.mode != m)
      option_error(typed, u"conflicts with option `" + mode.option + u"'");
    mode = {m, typed};
  }

  object errs_;
};

std::vector<std::u16string> non_options(object g) {
  sequence_rep *q = clu::call_ptr<sequence_rep>(OFgetopt_Dget__non__options(g));
  std::vector<std::u16string> words;
  for (int k = 0; k < q->size; k++) words.push_back(clu::text(q->elts[k]));
  return words;
}

command_line argv_to_commands_old(const std::vector<std::u16string> &args) {
  std::u16string text;
  for (const std::u16string &a : args) {
    if (a.empty()) continue;
    if (!text.empty()) text += u' ';
    text += a;
  }
  // The '#' that old_style found is the first character, since empty arguments were skipped: {"",
  // "#compile", "a"} is joined to "#compile a" and the text parsed is "compile a".
  return command_line::create(std::u16string_view(text).substr(1));
}

} // namespace

command_line::parsed_arguments
command_line::parse_arguments(const std::vector<std::u16string> &args, object errs) {
  if (old_style(args)) return {argv_to_commands_old(args), false};
  object g = option_parser(args, errs);
  option_reader options(errs);
  object *state = nullptr;
  // The iterator is started with 1 and resumed with 0, and keeps its place in state. Each YIELD
  // leaves an option code in retval_area[0], which has to be taken before the iterator is resumed.
  // The code that ends the loop may be a signal, so it is checked afterwards.
  int rc = OFgetopt_Doptions(1, &state, g);
  while (rc == YIELD) {
    options.read((int)retval_area[0], g);
    rc = OFgetopt_Doptions(0, &state, g);
  }
  clu::check(rc);
  std::vector<std::u16string> inputs = non_options(g);
  if (options.mode.mode == compile_mode::make) {
    options.add(u"make", {});
    if (!inputs.empty()) options.option_error(options.mode.option, u"does not allow input files");
  }
  if (options.failed) throw bad_format();
  // For a.clu and b.clu without a mode option this adds specs with both names and then compile
  // with both. Groups keep their order, so a library given before a source file is merged before
  // that file is compiled.
  for (const input_group &group : grouped_inputs(inputs, errs))
    for (std::u16string_view name : suffix_command_names(group.suffix, options.mode.mode))
      options.add(name, group.names);
  // Added last, so the dump is taken after the merges and passes of the same line.
  if (options.dump) options.add(u"dump", {*options.dump});
  parsed_arguments parsed;
  parsed.line.commands_ = std::move(options.commands);
  parsed.dry_run = options.dry_run;
  return parsed;
}

command_line command_line::argv_to_commands(const std::vector<std::u16string> &args, object errs) {
  parsed_arguments parsed = parse_arguments(args, errs);
  if (parsed.dry_run) {
    // A dry run writes each command to errs under its full name, executes none of them and then
    // asks the program to quit.
    for (const command &c : parsed.line.commands()) c.echo(errs);
    clu::check(AFquit__());
  }
  return std::move(parsed.line);
}

command_line command_line::argument_vector(object errs) {
  return argv_to_commands(frontend::program_arguments(), errs);
}

} // namespace driver
