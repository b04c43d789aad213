// The directives between definitions: # include (the equates of an equate
// file), # extend and # normal (extended syntax on and off), # id (the
// identification string of the generated file).
#include "p_grammar.h"

#include "cmpvar.h"
#include "fixed_names.h"
#include "runtime_calls.h"
#include "stuffs.h"

namespace compiler {

namespace {

using frontend::file_name;

// An include name without a directory takes the directory of the file
// being read (the central record's input, when it has a name).
file_name in_source_directory(file_name fn) {
  if (!frontend::dir_of(fn).empty()) return fn;
  ::stuffs *s = cmpvar::stuffs();
  if (!s || !s->input.get()) return fn;
  file_name source;
  try {
    source = clu::call_ptr<norva_file_name_s>(OFstream_Dget__name(s->input.get()));
  } catch (const clu::signal &e) {
    if (!e.is(frontend::sig_not_possible)) throw;
    return fn; // a stream without a name: the working directory
  }
  return frontend::make_file_name(frontend::dir_of(source), frontend::name_of(fn),
                                  frontend::suffix_of(fn));
}

// The stream of an include name: its directory and the equate suffix
// filled in, then the fallbacks for a missing input file.  Signals
// bad_format and not_possible.
object open_include(const text &name) {
  file_name fn = in_source_directory(frontend::parse_file_name(name));
  fn =
      clu::call_ptr<norva_file_name_s>(AFfile__name__fill(fn, clu::str(frontend::equate_suffix())));
  return frontend::open_stream(frontend::check_file_name(fn), u"read");
}

// The central record's input is the included file while it is read, and
// the file is closed, on every way out.
class reading_include {
public:
  explicit reading_include(object stream) : stream_((void *)(intptr_t)stream) {
    s_ = cmpvar::stuffs();
    if (!s_) return;
    saved_ = (void *)(intptr_t)s_->input.get();
    s_->input.set(stream);
  }
  ~reading_include() {
    OFstream_Dclose(stream_.word()); // a close that fails loses nothing read
    if (s_) s_->input.set(saved_.word());
  }
  reading_include(const reading_include &) = delete;
  reading_include &operator=(const reading_include &) = delete;

private:
  clu::ref<void> stream_;
  ::stuffs *s_ = nullptr;
  clu::ref<void> saved_;
};

// After # include: the equates of the file, or null (include_failed).
definition *p_include(p_env &env) {
  const token &t = env.get_peek1();
  if (!is_string_literal(t)) {
    env.err(u"missing file name string after # include", 2);
    return nullptr;
  }
  text name = string_literal(t);
  env.next_token();
  object stream;
  try {
    stream = open_include(name);
  } catch (const clu::signal &e) {
    if (e.is(frontend::sig_bad_format)) {
      env.err(u"file name has bad format", 2);
    } else if (e.is(frontend::sig_not_possible)) {
      env.err(u"cannot open include file: " + e.message(), 2);
    } else {
      throw;
    }
    return nullptr;
  }
  reading_include reading(stream);
  p_env copy = env.new_env(stream);
  // Only equates: a directive or a definition stops them (and includes
  // therefore do not nest).
  seq<equate *> equates = p_slist(copy, p_equate);
  if (!copy.get_peek1().is_eof()) copy.err(u"more than equates in include file", 1);
  env.set_err(copy.get_err());
  return definition::make_equates(equates);
}

// After # id.
void p_identification(p_env &env) {
  const token &t = env.get_peek1();
  if (!is_string_literal(t)) {
    env.err(u"missing ID string after # id", 2);
    return;
  }
  text id = string_literal(t);
  for (char16_t c : id) {
    if (c < 32 || c > 126) {
      env.err(u"ID string must be printing ASCII characters", 2);
      break;
    }
  }
  env.next_token();
  // Kept as written: the generator escapes it where it writes it.
  if (::stuffs *s = cmpvar::stuffs()) s->id_string = id;
}

} // namespace

definition *p_directive(p_env &env) {
  const token &t = env.get_peek1();
  if (!t.is_idn()) {
    env.err(u"missing directive after #", 2);
    return nullptr;
  }
  const text &word = t.as_idn()->str;
  if (word == u"include") {
    env.next_token();
    return p_include(env);
  }
  if (word == u"extend") {
    // Before the word is consumed, so that the next line is scanned in
    // extended syntax.
    env.hack();
    env.next_token();
  } else if (word == u"normal") {
    env.unhack();
    env.next_token();
  } else if (word == u"id") {
    env.next_token();
    p_identification(env);
  } else {
    env.err(u"unrecognized directive", 2);
    env.next_token();
  }
  return nullptr;
}

} // namespace compiler
