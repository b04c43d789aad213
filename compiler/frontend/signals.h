// signals.h: the signals of the compiler's own modules, as C++ exceptions
// named after them.  Signals of the runtime's entry points arrive as
// clu::signal (clu_call.h); these are the compiler's.  An operation lists the
// ones it throws; a handler catches the type, never a name compared as text.
#pragma once

#include <exception>
#include <string>

namespace compiler {

class compiler_signal : public std::exception {
public:
  explicit compiler_signal(const char *name, std::string detail = "")
      : name_(name), what_(detail.empty() ? name : std::string(name) + ": " + detail) {}
  // The signal's name, as CLU writes it.
  const char *name() const { return name_; }
  const char *what() const noexcept override { return what_.c_str(); }

private:
  const char *name_;
  std::string what_;
};

struct not_found : compiler_signal {
  not_found() : compiler_signal("not_found") {}
};
struct exists : compiler_signal {
  exists() : compiler_signal("exists") {}
};
struct bad_size : compiler_signal {
  bad_size() : compiler_signal("bad_size") {}
};
// A name declared locally in the current definition was looked up as a
// global one (ce::lookup).
struct local : compiler_signal {
  local() : compiler_signal("local") {}
};
// A oneof's payload was asked for under a tag it does not have.
struct wrong_tag : compiler_signal {
  explicit wrong_tag(std::string detail) : compiler_signal("wrong_tag", std::move(detail)) {}
};

} // namespace compiler
