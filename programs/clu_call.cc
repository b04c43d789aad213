// The C++ side of clu_call.h: root cells, text conversion and signals.
#include "clu_call.h"

#include "rt.h"

#include <gc.h>

#include <cstring>

namespace clu {

// p may be null, which gives a ref an empty root to fill later.
void **new_root_cell(void *p) {
  void **cell = (void **)GC_MALLOC_UNCOLLECTABLE(sizeof(void *));
  if (!cell) norva::out_of_memory();
  *cell = p;
  return cell;
}

// A ref that has been moved from holds a null cell, and its destructor passes that null here.
void free_root_cell(void **cell) {
  if (cell) norva::gc_free(cell);
}

string str(std::u16string_view text) {
  if (text.empty()) return SLNULL;
  string s = norva::str_alloc((int64_t)text.size());
  for (size_t i = 0; i < text.size(); i++) s->chars[i] = (unsigned short)text[i];
  return s;
}

string str(const char *ascii) {
  return norva::str_ascii(ascii);
}

std::u16string text(string s) {
  return std::u16string(s->chars, s->chars + s->size);
}

namespace {

// The block is scanned but never collected, so its owner must hand it to norva::gc_free, as
// ~signal does. Zeroing it makes arg and message see 0 for words that were not given.
object *new_args() {
  object *args = (object *)GC_MALLOC_UNCOLLECTABLE(NORVA_AREA_WORDS * sizeof(object));
  if (!args) norva::out_of_memory();
  memset(args, 0, NORVA_AREA_WORDS * sizeof(object));
  return args;
}

// The name for what(): its ASCII characters, others as '?'.
std::string ascii_name(const std::u16string &name) {
  std::string out;
  for (char16_t c : name) out += c < 0x80 ? (char)c : '?';
  return out;
}

} // namespace

signal::signal(std::u16string name, std::initializer_list<object> args)
    : name_(std::move(name)), what_(ascii_name(name_)), args_(new_args()) {
  int k = 0;
  for (object a : args) {
    // Words beyond NORVA_AREA_WORDS are dropped, since args_ has no room for them.
    if (k == NORVA_AREA_WORDS) break;
    args_[k++] = a;
  }
}

signal::signal(std::u16string name, string message)
    : signal(std::move(name), {norva::word(message)}) {}

// Copies the name and the words out of the globals, so a later signal may overwrite those without
// changing this one.
signal signal::pending() {
  signal s(text(signame));
  memcpy(s.args_, sigarg_area, sizeof sigarg_area);
  return s;
}

// Each copy gets its own block; if two signals held the same one, both destructors would free it.
signal::signal(const signal &o)
    : std::exception(o), name_(o.name_), what_(o.what_), args_(new_args()) {
  memcpy(args_, o.args_, NORVA_AREA_WORDS * sizeof(object));
}

signal &signal::operator=(const signal &o) {
  if (this != &o) {
    name_ = o.name_;
    what_ = o.what_;
    memcpy(args_, o.args_, NORVA_AREA_WORDS * sizeof(object));
  }
  return *this;
}

signal::~signal() {
  norva::gc_free(args_);
}

object signal::arg(int k) const {
  return k >= 0 && k < NORVA_AREA_WORDS ? args_[k] : 0;
}

// Call it only when the first word is 0 or points to a string: the word carries no tag and is read
// as a string pointer.
std::u16string signal::message() const {
  object m = args_[0];
  return m ? text(m) : std::u16string();
}

void signal::set_pending() const {
  memcpy(sigarg_area, args_, sizeof sigarg_area);
  signame = str(name_);
}

signal failure(std::u16string_view message) {
  return signal(u"failure", str(message));
}

signal not_possible(std::u16string_view message) {
  return signal(u"not_possible", str(message));
}

signal unhandled(const signal &s, std::u16string_view routine) {
  if (s.is(u"failure")) return s;
  // For end_of_file and routine copy the message is "unhandled exception: end_of_file in copy".
  std::u16string m = u"unhandled exception: " + s.name();
  if (!routine.empty()) {
    m += u" in ";
    m += routine;
  }
  return failure(m);
}

} // namespace clu
