// getopt: the option parser of command lines.
//
// Short options are letters after "-", bundled or single, with an argument
// attached or in the next word; long options are names after "--", matched
// exactly or by an unambiguous prefix, with an argument only after "=".
// Processing stops at the first word that is not an option; nothing is
// reordered.  Errors are a diagnostic line on the parser's output stream
// and the option character '?', never a signal.
#include "rt.h"

#include <gc.h>

using namespace norva;

namespace {

// The argument of the current option: oneof[none: null, string: string].
enum { OPTARG_NONE = 1, OPTARG_STRING = 2 };

// A long option: struct {has_arg: int, name: string, val: char}.
struct long_option {
  int size;    // 4
  int has_arg; // 0 none, 1 required, 2 optional
  string name;
  int val;
};

// A record; fields in alphabetical order of their names.
struct getopt_rep {
  int size; // 9
  sequence_rep *args;
  sequence_rep *longopts;
  oneof optarg;
  int opterr;
  int optind; // 1-based index in args of the next word to look at
  string optname;
  object output;
  string shortopts;
};

struct options_state {
  getopt_rep *g;
  string word; // the word whose short options are being read, or null
  int i;       // 1-based position of its next option letter
};

struct non_options_state {
  getopt_rep *g;
  int i;
};

STRING_REP(11) lit_no_argument = {11, {'n', 'o', '_', 'a', 'r', 'g', 'u', 'm', 'e', 'n', 't'}};

getopt_rep *getopt_of(object g) {
  return ptr<getopt_rep>(g);
}

oneof optarg_make(int tag, string value) {
  oneof o = (oneof)gc_alloc(sizeof(*o));
  o->tag = tag;
  o->value = word(value);
  return o;
}

oneof optarg_none() {
  static oneof none;
  if (!none) none = optarg_make(OPTARG_NONE, nullptr);
  return none;
}

// Characters from..to-1.
string substring(string s, int from, int to) { return str_sub(s, from, to - from); }

string one_char(unsigned c) {
  string t = str_alloc(1);
  t->chars[0] = (unsigned short)c;
  return t;
}

bool starts_with(string s, string prefix) {
  if (prefix->size > s->size) return false;
  for (int k = 0; k < prefix->size; k++) {
    if (s->chars[k] != prefix->chars[k]) return false;
  }
  return true;
}

// Writes a diagnostic line when opterr is set; a failing stream is ignored.
void diagnose(getopt_rep *g, std::initializer_list<string> parts) {
  if (!g->opterr) return;
  if (AFprogram__name() == SIG) return;
  string program = as_string(retval_area[0]);
  string text = program;
  for (string p : parts) text = str_cat({text, p});
  text = str_cat({text, str_ascii("\n")});
  OFstream_Dputs(g->output, text);
}

// "<program>: <message> -- <c>"
void diagnose_short(getopt_rep *g, const char *message, unsigned c) {
  diagnose(g, {str_ascii(": "), str_ascii(message), str_ascii(" -- "), one_char(c)});
}

// "<program>:[ <before>] option `--<name>'[ <after>]"
void diagnose_long(getopt_rep *g, const char *before, string name, const char *after) {
  string b = *before ? str_cat({str_ascii(" "), str_ascii(before)}) : SLNULL;
  string a = *after ? str_cat({str_ascii(" "), str_ascii(after)}) : SLNULL;
  diagnose(g, {str_ascii(":"), b, str_ascii(" option `--"), name, str_ascii("'"), a});
}

int yield_char(unsigned c) {
  retval_area[0] = (object)c;
  return YIELD;
}

// The option letter at st->i of st->word.
int short_option(options_state *st) {
  getopt_rep *g = st->g;
  string w = st->word;
  g->optarg = optarg_none();
  unsigned c = w->chars[st->i - 1];
  st->i++;
  if (st->i > w->size) g->optind++;
  g->optname = str_cat({str_ascii("-"), one_char(c)});
  int at = -1;
  for (int k = 0; k < g->shortopts->size; k++) {
    if (g->shortopts->chars[k] == c) {
      at = k;
      break;
    }
  }
  if (at < 0) {
    diagnose_short(g, "illegal option", c);
    return yield_char('?');
  }
  bool takes_arg = at + 1 < g->shortopts->size && g->shortopts->chars[at + 1] == ':';
  if (!takes_arg) return yield_char(c);
  if (st->i <= w->size) {
    g->optarg = optarg_make(OPTARG_STRING, substring(w, st->i - 1, w->size));
    g->optind++;
  } else if (g->optind <= g->args->size) {
    g->optarg = optarg_make(OPTARG_STRING, as_string(g->args->elts[g->optind - 1]));
    g->optind++;
  } else {
    diagnose_short(g, "option requires an argument", c);
    c = '?';
  }
  st->i = w->size + 1;
  return yield_char(c);
}

// The long option word w (optind already past it).
int long_option_of(getopt_rep *g, string w) {
  int eq = -1;
  for (int k = 0; k < w->size; k++) {
    if (w->chars[k] == '=') {
      eq = k;
      break;
    }
  }
  if (eq >= 0) {
    g->optname = substring(w, 0, eq);
    g->optarg = optarg_make(OPTARG_STRING, substring(w, eq + 1, w->size));
  } else {
    g->optname = w;
    g->optarg = optarg_none();
  }
  string n = substring(g->optname, 2, g->optname->size);
  long_option *match = nullptr;
  bool ambiguous = false;
  for (int k = 0; k < g->longopts->size; k++) {
    long_option *opt = ptr<long_option>(g->longopts->elts[k]);
    if (str_equal(opt->name, n)) {
      match = opt;
      break;
    }
    if (starts_with(opt->name, n)) {
      if (match) {
        ambiguous = true;
        break;
      }
      match = opt;
    }
  }
  if (ambiguous) {
    diagnose_long(g, "", n, "is ambiguous");
    return yield_char('?');
  }
  if (!match) {
    diagnose_long(g, "unrecognized", n, "");
    return yield_char('?');
  }
  if (match->has_arg == 0 && eq >= 0) {
    diagnose_long(g, "", match->name, "doesn't allow an argument");
    return yield_char('?');
  }
  if (match->has_arg == 1 && eq < 0) {
    diagnose_long(g, "", match->name, "requires an argument");
    return yield_char('?');
  }
  return yield_char((unsigned)match->val);
}

// YIELD with the next option, or RET at the first word that is no option.
int next_option(options_state *st) {
  getopt_rep *g = st->g;
  for (;;) {
    if (st->word) {
      if (st->i <= st->word->size) return short_option(st);
      st->word = nullptr;
    }
    if (g->optind < 1 || g->optind > g->args->size) break;
    string w = as_string(g->args->elts[g->optind - 1]);
    if (w->size < 2 || w->chars[0] != '-') break;
    if (w->size == 2 && w->chars[1] == '-') {
      g->optind++;
      break;
    }
    if (w->chars[1] == '-' && g->longopts->size > 0) {
      g->optind++;
      return long_option_of(g, w);
    }
    st->word = w;
    st->i = 2;
  }
  g->optname = SLNULL;
  g->optarg = optarg_none();
  return RET;
}

} // namespace

extern "C" {

int OFgetopt_Dcreate__long(sequence_rep *args, string shortopts, sequence_rep *longopts) {
  if (shortopts->size > 0 && shortopts->chars[0] == ':') return signal(SLBAD_FORMAT);
  for (int k = 0; k < longopts->size; k++) {
    int has_arg = ptr<long_option>(longopts->elts[k])->has_arg;
    if (has_arg < 0 || has_arg > 2) return signal(SLBAD_FORMAT);
  }
  if (OFstream_Derror__output() == SIG) {
    out_handler(SLNULL);
    return SIG;
  }
  object output = retval_area[0];
  getopt_rep *g = (getopt_rep *)gc_alloc(sizeof(getopt_rep));
  g->size = 9;
  g->args = args;
  g->longopts = longopts;
  g->optarg = optarg_none();
  g->opterr = true;
  g->optind = 1;
  g->optname = SLNULL;
  g->output = output;
  g->shortopts = shortopts;
  return ret(g);
}

int OFgetopt_Dcreate(sequence_rep *args, string shortopts) {
  static sequence_rep *no_long_options;
  if (shortopts->size == 0) return signal(SLBAD_FORMAT);
  if (!no_long_options) no_long_options = OFsequence_D__alloc(0);
  return OFgetopt_Dcreate__long(args, shortopts, no_long_options);
}

int OFgetopt_Doptions(int init, object **sp, object g) {
  if (init) {
    options_state *st = (options_state *)GC_malloc(sizeof(options_state));
    if (!st) out_of_memory();
    st->g = getopt_of(g);
    st->word = nullptr;
    st->i = 0;
    *sp = (object *)st;
  }
  return next_option((options_state *)*sp);
}

int OFgetopt_Dget__optname(object g) {
  return ret(getopt_of(g)->optname);
}

int OFgetopt_Dget__optarg(object g) {
  oneof a = getopt_of(g)->optarg;
  if (a->tag != OPTARG_STRING) return signal((string)&lit_no_argument);
  return ret(a->value);
}

int OFgetopt_Doptarg__is__empty(object g) {
  return ret_bool(getopt_of(g)->optarg->tag != OPTARG_STRING);
}
int OFgetopt_Doptarg__is__full(object g) {
  return ret_bool(getopt_of(g)->optarg->tag == OPTARG_STRING);
}

int OFgetopt_Dget__optind(object g) {
  return ret(getopt_of(g)->optind);
}
int OFgetopt_Dget__opterr(object g) {
  return ret_bool(getopt_of(g)->opterr);
}
int OFgetopt_Dset__opterr(object g, object b) {
  getopt_of(g)->opterr = b != 0;
  return RET;
}
int OFgetopt_Dset__output(object g, object s) {
  getopt_of(g)->output = s;
  return RET;
}

int OFgetopt_Dget__non__options(object gw) {
  getopt_rep *g = getopt_of(gw);
  int from = g->optind < 1 ? 1 : g->optind;
  int n = g->args->size - from + 1;
  if (n < 0) n = 0;
  sequence_rep *q = OFsequence_D__alloc(n);
  for (int k = 0; k < n; k++) q->elts[k] = g->args->elts[from - 1 + k];
  return ret(q);
}

int OFgetopt_Dnon__options(int init, object **sp, object g) {
  if (init) {
    non_options_state *st = (non_options_state *)GC_malloc(sizeof(non_options_state));
    if (!st) out_of_memory();
    st->g = getopt_of(g);
    st->i = st->g->optind < 1 ? 1 : st->g->optind;
    *sp = (object *)st;
  }
  non_options_state *st = (non_options_state *)*sp;
  if (st->i > st->g->args->size) return RET;
  retval_area[0] = st->g->args->elts[st->i - 1];
  st->i++;
  return YIELD;
}

} // extern "C"
