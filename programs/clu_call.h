// clu_call.h: calling the runtime from the system's own C++ programs
// (norbind now; the compiler and the pre-linker later).
//
// The runtime's entry points follow the return-code convention: RET with
// results in retval_area, SIG with the signal's name in signame and its
// arguments in sigarg_area.  Program code reads better with exceptions:
//
//   object s = clu::call(OFstream_Dprimary__output());   // throws on SIG
//   clu::check(OFstream_Dputl(s, clu::str(u"text")));
//   try { ... } catch (const clu::signal &e) { if (e.is(u"end_of_file")) ... }
//
// and back at the program's start_up, where clu::run turns an escaping
// clu::signal into the pending signal and SIG again:
//
//   extern "C" int AFstart__up(void) { return clu::run([] { ... }); }
//
// Collected cells (strings, file names, streams) die when no root points
// at them, and the collector does not scan malloc memory: a pointer kept in
// a C++ object, a std:: container or an exception must be held by a
// clu::ref, which keeps it in a scanned, uncollected cell of its own.
// Plain text crosses as std::u16string (one unit per 16-bit CLU character).
#pragma once

#include <norva/glo.h>

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace clu {

// ---- roots for collected pointers ---------------------------------------------

// Allocation of the one-word cells behind ref (scanned, never collected).
void **new_root_cell(void *p);
void free_root_cell(void **cell);

// A pointer to a collected cell that may live anywhere in C++ memory: in a
// member, a std::vector, a lambda.  Copying makes a second root.
template <class T> class ref {
public:
  ref() : cell_(new_root_cell(nullptr)) {}
  ref(T *p) : cell_(new_root_cell(p)) {}
  ref(const ref &o) : cell_(new_root_cell(o.get())) {}
  ref(ref &&o) noexcept : cell_(std::exchange(o.cell_, nullptr)) {}
  ref &operator=(const ref &o) {
    if (this != &o) set(o.get());
    return *this;
  }
  ref &operator=(ref &&o) noexcept {
    std::swap(cell_, o.cell_);
    return *this;
  }
  ref &operator=(T *p) {
    set(p);
    return *this;
  }
  ~ref() { free_root_cell(cell_); }

  T *get() const { return cell_ ? static_cast<T *>(*cell_) : nullptr; }
  // The pointer as a value word, for the entry points that take one.
  object word() const { return (object)(intptr_t)get(); }
  operator T *() const { return get(); }
  T *operator->() const { return get(); }

private:
  void set(T *p) {
    if (!cell_) cell_ = new_root_cell(nullptr);
    *cell_ = p;
  }
  void **cell_;
};

// ---- text ---------------------------------------------------------------------

// A new runtime string of the 16-bit units of a text.
string str(std::u16string_view text);
// A runtime string of an ASCII text.
string str(const char *ascii);
// The characters of a runtime string.
std::u16string text(string s);
inline std::u16string text(object w) {
  return text((string)(intptr_t)w);
}

// ---- signals as exceptions ----------------------------------------------------

// A CLU signal: its name and the twenty words of sigarg_area (the
// convention does not say how many a signal has; unused words are harmless
// to keep).  The words live in a root cell, so string arguments survive.
class signal : public std::exception {
public:
  // A signal raised by program code, with up to twenty argument words.
  explicit signal(std::u16string name, std::initializer_list<object> args = {});
  // A signal with one string argument (failure, not_possible and the like).
  signal(std::u16string name, string message);
  // The signal that a runtime entry point has just left pending.
  static signal pending();

  signal(const signal &o);
  signal &operator=(const signal &o);
  ~signal() override;

  const std::u16string &name() const { return name_; }
  bool is(std::u16string_view name) const { return name_ == name; }
  object arg(int k) const;
  // The first argument as text: the message of failure and not_possible.
  std::u16string message() const;

  // Leaves the signal pending (signame and sigarg_area) for a return of SIG.
  void set_pending() const;

  const char *what() const noexcept override { return what_.c_str(); }

private:
  std::u16string name_;
  std::string what_;
  object *args_; // NORVA_AREA_WORDS words in a root cell
};

// failure and not_possible with a message.
signal failure(std::u16string_view message);
signal not_possible(std::u16string_view message);
// What an unhandled signal becomes at the end of a routine: failure itself
// passes unchanged; any other signal becomes failure "unhandled exception: "
// plus its name (and " in " plus the routine's name when one is given).
signal unhandled(const signal &s, std::u16string_view routine = u"");

// The return code of an entry point: nothing for RET or YIELD, the pending
// signal thrown for SIG.
inline void check(int rc) {
  if (rc == SIG) throw signal::pending();
}
// The first result of an entry point that returned RET.
inline object call(int rc) {
  check(rc);
  return retval_area[0];
}
// The first result as a pointer to a cell.
template <class T> inline T *call_ptr(int rc) {
  return (T *)(intptr_t)call(rc);
}

// Runs a program's body at the convention's boundary: RET when it returns,
// SIG with the signal pending when a clu::signal escapes.  Any other C++
// exception becomes failure with its text, so none crosses into C.
template <class F> int run(F &&body) {
  try {
    body();
    return RET;
  } catch (const signal &s) {
    s.set_pending();
  } catch (const std::exception &e) {
    std::string what = e.what();
    failure(std::u16string(what.begin(), what.end())).set_pending();
  }
  return SIG;
}

} // namespace clu
