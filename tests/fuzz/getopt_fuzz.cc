// Fuzz target: the option parser on arbitrary argument vectors.  Byte 0:
// bit 0 turns diagnostics off, bit 1 makes the parser with `create` (no
// long options) instead of `create_long`.  The rest is texts separated by
// byte 0: the option letters, the long options (entries separated by ','
// of has_arg (a digit, or any other byte taken modulo 3), val and name),
// then the argument words.  Bytes are characters; 0xFF and two more bytes
// make one 16-bit character (high byte first).
//
// The parser must agree with a plain model of its rules on everything a
// caller sees: each option yielded with its argument and name, optind at
// the end (within 1 .. words + 1), the non-options (both forms) and every
// diagnostic line; construction signals bad_format exactly where the
// rules say.
#include "rt.h"

#include <gc.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace norva;

namespace {

using text = std::u16string;

// One long option as the input describes it. `has_arg` 0 refuses an argument, 1 requires one and 2
// leaves it optional; `val` is the code yielded on a match.
struct long_opt {
  int has_arg;
  text name;
  unsigned short val;
};

struct yield {
  unsigned short c;
  // Unset means no argument at all, which differs from an empty one: `--name=` yields a set but
  // empty text, `--name` an unset one.
  std::optional<text> arg;
  text optname;
  bool operator==(const yield &o) const { return c == o.c && arg == o.arg && optname == o.optname; }
};

// What a caller can observe of one run, filled once by the runtime parser and once by the model
// and then compared as a whole. After a bad_format the other fields keep their defaults on both
// sides, so they compare equal.
struct result {
  bool bad_format = false;
  std::vector<yield> yields;
  int optind = 0;
  std::vector<text> rest;
  text diagnostics;
  bool operator==(const result &o) const {
    return bad_format == o.bad_format && yields == o.yields && optind == o.optind && rest == o.rest &&
           diagnostics == o.diagnostics;
  }
};

// Prefix of each expected diagnostic line; set once at initialisation from the runtime's own
// program name.
text program;

text u(const char *ascii) { return text(ascii, ascii + strlen(ascii)); }

// ---- the model ---------------------------------------------------------------------

struct model {
  // The first three members are references, so the caller's vectors must outlive the model. It is
  // built by aggregate initialisation, so the order of the members matters.
  const std::vector<text> &args;
  const text &shortopts;
  const std::vector<long_opt> &longopts;
  bool opterr;
  result r;
  int optind = 1;

  // With program name p, an unknown letter x gives "p: illegal option -- x" and a newline.
  void diag_short(const char *message, unsigned short c) {
    if (opterr) r.diagnostics += program + u(": ") + u(message) + u(" -- ") + text(1, c) + u("\n");
  }
  // An empty `before` or `after` also drops its space: "p: unrecognized option `--foo'" against
  // "p: option `--foo' is ambiguous".
  void diag_long(const char *before, const text &name, const char *after) {
    if (!opterr) return;
    r.diagnostics += program + u(":");
    if (*before) r.diagnostics += u(" ") + u(before);
    r.diagnostics += u(" option `--") + name + u("'");
    if (*after) r.diagnostics += u(" ") + u(after);
    r.diagnostics += u("\n");
  }

  void long_option(const text &w) {
    size_t eq = w.find(u'=');
    // The yielded name keeps its dashes and stays as typed, even when abbreviated, while
    // diagnostics about a matched option use its full name. The caller guarantees a leading "--",
    // so the `substr(2)` below stays in range.
    text optname = eq == text::npos ? w : w.substr(0, eq);
    std::optional<text> arg;
    if (eq != text::npos) arg = w.substr(eq + 1);
    text n = optname.substr(2);
    const long_opt *match = nullptr;
    bool ambiguous = false;
    for (const long_opt &o : longopts) {
      // An exact name wins over an earlier prefix match, but only if the scan gets that far: a
      // second prefix match stops it first. For `--foo`, the list foobar, foo selects foo, while
      // foobar, foobaz, foo is ambiguous.
      if (o.name == n) {
        match = &o;
        break;
      }
      // An empty name, as in `--=x`, is a prefix of every entry, so it matches a single option and
      // is ambiguous among several.
      if (o.name.compare(0, n.size(), n) == 0) {
        if (match) {
          ambiguous = true;
          break;
        }
        match = &o;
      }
    }
    unsigned short c;
    if (ambiguous) {
      diag_long("", n, "is ambiguous");
      c = '?';
    } else if (!match) {
      diag_long("unrecognized", n, "");
      c = '?';
    } else if (match->has_arg == 0 && arg) {
      diag_long("", match->name, "doesn't allow an argument");
      // The refused argument is still yielded along with '?', since `arg` is not cleared.
      c = '?';
    } else if (match->has_arg == 1 && !arg) {
      // A long option takes its argument only after '='; the next word is never consumed for it.
      diag_long("", match->name, "requires an argument");
      c = '?';
    } else {
      c = match->val;
    }
    r.yields.push_back({c, arg, optname});
  }

  void short_options(const text &w) {
    size_t i = 1; // 0-based position of the next letter
    while (i < w.size()) {
      unsigned short c = w[i++];
      // The word counts as used up as soon as its last letter is read, before the option is looked
      // up. During a cluster such as `-ab`, optind therefore stays on the word until b.
      if (i >= w.size()) optind++;
      text optname = u("-") + text(1, c);
      std::optional<text> arg;
      // The first occurrence decides: with letters "aa:", option a takes no argument.
      size_t at = shortopts.find(c);
      if (at == text::npos) {
        diag_short("illegal option", c);
        r.yields.push_back({'?', arg, optname});
        continue;
      }
      bool takes_arg = at + 1 < shortopts.size() && shortopts[at + 1] == ':';
      if (!takes_arg) {
        r.yields.push_back({c, arg, optname});
        continue;
      }
      // Both forms end just past the argument. From optind 1, `-ofile` takes "file" and moves to
      // 2; `-o file` has already moved to 2 at the last letter, takes word 2 and moves to 3. The
      // next word is taken even if it starts with '-'.
      if (i < w.size()) {
        arg = w.substr(i);
        optind++;
      } else if (optind <= (int)args.size()) {
        arg = args[optind - 1];
        optind++;
      } else {
        diag_short("option requires an argument", c);
        c = '?';
      }
      i = w.size();
      r.yields.push_back({c, arg, optname});
    }
  }

  result run() {
    for (;;) {
      if (optind > (int)args.size()) break;
      const text &w = args[optind - 1];
      // The first non-option ends the scan and nothing is reordered, so later words that look like
      // options stay in the rest. A lone "-" is a non-option.
      if (w.empty() || w[0] != '-' || w == u("-")) break;
      if (w == u("--")) {
        optind++;
        break;
      }
      // Without long options, `--x` falls through to the short parser, which reads the second '-'
      // and then x as letters.
      if (w.size() >= 2 && w[1] == '-' && !longopts.empty()) {
        optind++;
        long_option(w);
        continue;
      }
      short_options(w);
    }
    // optind is 1-based and at most words + 1, so the rest begins at index optind - 1 and may be
    // empty.
    r.optind = optind;
    r.rest.assign(args.begin() + (optind - 1), args.end());
    return r;
  }
};

// ---- the runtime -----------------------------------------------------------------------

string str_of(const text &t) {
  string s = str_alloc((int64_t)t.size());
  if (!t.empty()) memcpy(s->chars, t.data(), 2 * t.size());
  return s;
}

// Copies the characters out, so results kept in a std::vector do not depend on collected memory.
text text_of(object w) {
  string s = as_string(w);
  return text(s->chars, s->chars + s->size);
}

[[noreturn]] void finding(const char *what) {
  fprintf(stderr, "getopt_fuzz: %s\n", what);
  abort();
}

result run_parser(const std::vector<text> &args, const text &shortopts,
                  const std::vector<long_opt> &longopts, bool opterr, bool short_only) {
  result r;
  sequence_rep *words = OFsequence_D__alloc((object)args.size());
  for (size_t k = 0; k < args.size(); k++) words->elts[k] = word(str_of(args[k]));
  int rc;
  if (short_only) {
    rc = OFgetopt_Dcreate(words, str_of(shortopts));
  } else {
    sequence_rep *opts = OFsequence_D__alloc((object)longopts.size());
    for (size_t k = 0; k < longopts.size(); k++) {
      record_rep *s = OFstruct_D__alloc(3);
      s->fields[0] = longopts[k].has_arg;
      s->fields[1] = word(str_of(longopts[k].name));
      s->fields[2] = longopts[k].val;
      opts->elts[k] = word(s);
    }
    rc = OFgetopt_Dcreate__long(words, str_of(shortopts), opts);
  }
  if (rc != RET) {
    if (!str_equal(signame, SLBAD_FORMAT)) finding("create signalled other than bad_format");
    r.bad_format = true;
    return r;
  }
  // Later runtime calls reuse `retval_area`, so each result is read before the next call is made.
  object g = retval_area[0];
  if (OFstream_Dcreate__output() != RET) abort();
  object out = retval_area[0];
  OFgetopt_Dset__output(g, out);
  OFgetopt_Dset__opterr(g, opterr);
  // Each option uses up at least one character of some word, so the total length bounds the yields
  // and turns an endless iterator into a finding.
  size_t letters = 0;
  for (const text &a : args) letters += a.size();
  // The iterator keeps its state here between calls: TRUE starts it, FALSE resumes it, and the
  // state is freed once the loop ends.
  object *state = nullptr;
  for (rc = OFgetopt_Doptions(TRUE, &state, g); rc == YIELD; rc = OFgetopt_Doptions(FALSE, &state, g)) {
    yield y{(unsigned short)retval_area[0], std::nullopt, {}};
    OFgetopt_Doptarg__is__full(g);
    bool full = retval_area[0];
    OFgetopt_Doptarg__is__empty(g);
    if ((bool)retval_area[0] == full) finding("optarg_is_empty and optarg_is_full agree");
    if (OFgetopt_Dget__optarg(g) == RET) {
      if (!full) finding("get_optarg gave an argument that optarg_is_full denies");
      y.arg = text_of(retval_area[0]);
    } else if (full || !str_equal(signame, str_ascii("no_argument"))) {
      finding("get_optarg signalled wrongly");
    }
    OFgetopt_Dget__optname(g);
    y.optname = text_of(retval_area[0]);
    OFgetopt_Dget__optind(g);
    // Checked at every yield, because the comparison with the model covers only the final optind.
    if ((int)retval_area[0] < 1 || (int)retval_area[0] > (int)args.size() + 1)
      finding("optind left the argument vector");
    r.yields.push_back(y);
    if (r.yields.size() > letters) finding("options yields more options than the words hold letters");
  }
  if (rc != RET) finding("options signalled");
  norva::gc_free(state);
  OFgetopt_Dget__optname(g);
  if (as_string(retval_area[0])->size != 0) finding("an option name after the end");
  OFgetopt_Doptarg__is__empty(g);
  if (retval_area[0] != 1) finding("an option argument after the end");
  OFgetopt_Dget__optind(g);
  r.optind = retval_area[0];
  OFgetopt_Dget__non__options(g);
  sequence_rep *rest = ptr<sequence_rep>(retval_area[0]);
  for (int k = 0; k < rest->size; k++) r.rest.push_back(text_of(rest->elts[k]));
  std::vector<text> again;
  state = nullptr;
  for (rc = OFgetopt_Dnon__options(TRUE, &state, g); rc == YIELD; rc = OFgetopt_Dnon__options(FALSE, &state, g))
    again.push_back(text_of(retval_area[0]));
  norva::gc_free(state);
  if (rc != RET || again != r.rest) finding("non_options differs from get_non_options");
  OFstream_Dget__contents(out);
  r.diagnostics = text_of(retval_area[0]);
  // An open stream stays on the list of open streams: close it.
  OFstream_Dclose(out);
  return r;
}

std::vector<text> split(const uint8_t *data, size_t size, unsigned short sep) {
  std::vector<text> out(1);
  for (size_t i = 0; i < size; i++) {
    unsigned short c = data[i];
    // The escape is tested before the separator, so FF 00 00 is a character 0 and not a split. An
    // FF with fewer than two bytes after it is an ordinary character. The result holds at least
    // one text, even for no input.
    if (data[i] == 0xFF && i + 2 < size) {
      c = (unsigned short)(data[i + 1] << 8 | data[i + 2]);
      i += 2;
    } else if (c == sep) {
      out.emplace_back();
      continue;
    }
    out.back() += (char16_t)c;
  }
  return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  gargc = *argc;
  gargv = *argv;
  GC_INIT();
  // Needs `gargc`, `gargv` and the collector set up first.
  if (AFprogram__name() != RET) abort();
  program = text_of(retval_area[0]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  bool opterr = !(data[0] & 1), short_only = data[0] & 2;
  std::vector<text> fields = split(data + 1, size - 1, 0);
  const text &shortopts = fields[0];
  std::vector<long_opt> longopts;
  bool bad_format = (short_only && shortopts.empty()) || (!shortopts.empty() && shortopts[0] == ':');
  if (fields.size() > 1 && !fields[1].empty() && !short_only) {
    text entry;
    // Runs one step past the end so that the last entry is completed without a closing comma.
    for (size_t i = 0; i <= fields[1].size(); i++) {
      if (i < fields[1].size() && fields[1][i] != u',') {
        entry += fields[1][i];
        continue;
      }
      // Entries shorter than two characters are dropped; one of exactly two gives an option with
      // an empty name.
      if (entry.size() >= 2) {
        unsigned h = entry[0];
        // '1' gives 1 and 'a' (97) gives 97 % 3 = 1, while '7' gives 7, which is out of range.
        // Such an entry is still passed on, so that construction has to signal bad_format.
        int has_arg = h >= '0' && h <= '9' ? (int)(h - '0') : (int)(h % 3);
        if (has_arg > 2) bad_format = true;
        longopts.push_back({has_arg, entry.substr(2), (unsigned short)entry[1]});
      }
      entry.clear();
    }
  }
  // With fewer than three fields there are no argument words; `min` keeps the start within the
  // vector.
  std::vector<text> args(fields.begin() + std::min<size_t>(2, fields.size()), fields.end());

  result got = run_parser(args, shortopts, longopts, opterr, short_only);
  result expected;
  if (bad_format) {
    expected.bad_format = true;
  } else {
    expected = model{args, shortopts, longopts, opterr, {}, 1}.run();
  }
  // The parts are compared one by one only to name the first difference; when the others agree,
  // the diagnostics must differ.
  if (!(got == expected)) {
    if (got.bad_format != expected.bad_format) finding("create and the model disagree on bad_format");
    if (got.yields != expected.yields) finding("the options yielded differ from the model");
    if (got.optind != expected.optind) finding("optind differs from the model");
    if (got.rest != expected.rest) finding("the non-options differ from the model");
    finding("the diagnostics differ from the model");
  }
  return 0;
}
