/*
 * Builds the link driver's default settings by joining built-in values with those of the
 * installation's definition file. The file is read first, so a run that cannot open it stops
 * before any flags are put together. The include and library flags are then derived from the root
 * directory, as host paths quoted for the shell, because they end up inside command lines.
 */
#include "system_default.h"

#include "shell.h"

namespace linker {

using clu::call;
using clu::signal;
using clu::str;
using clu::text;

file_name system_default::definition_file_name() {
  return make_file_name(u"~CLU/lib", u"norbind", u"def");
}

std::u16string system_default::root_file(std::u16string_view dir, std::u16string_view name,
                                         std::u16string_view suffix) {
  std::u16string path = u"~CLU";
  if (!dir.empty()) {
    path += u"/";
    path += dir;
  }
  return host_path(make_file_name(path, name, suffix));
}

// The root's directories are file names too: a root whose path holds a
// blank or another character the shell would read is quoted like every
// file name in a command, and an ordinary root reads as it is.
std::u16string system_default::default_cc_flags() {
  return u"-I" + shell_word(root_file(u"", u"include")) + u" -w";
}

std::u16string system_default::default_libs() {
  return u"-L" + shell_word(root_file(u"", u"lib")) + u" -lnorva";
}

file_name system_default::default_output() {
  return make_file_name(u"", u"a", u"out");
}

system_default::definition system_default::read_definition() {
  file_name fn = definition_file_name();
  object s;
  try {
    s = call(OFstream_Dopen(word_of(fn), str("read")));
  } catch (const signal &e) {
    if (!e.is(u"not_possible")) throw;
    throw clu::not_possible(unparse(fn) + u": " + e.message());
  }
  definition d;
  try {
    for (;;) {
      object line;
      try {
        line = call(OFstream_Dgetl(s));
      } catch (const signal &e) {
        // End of file is the regular way out of the loop and leads to the close below; other
        // signals reach the outer handler.
        if (e.is(u"end_of_file")) break;
        throw;
      }
      std::u16string l = text(line);
      // A later "=" stays in the value: CC=cc -DN=1 gives the key CC and the value "cc -DN=1".
      size_t eq = l.find(u'=');
      if (eq == std::u16string::npos) continue;
      std::u16string key = l.substr(0, eq), value = l.substr(eq + 1);
      if (key == u"CC") {
        d.cc = value;
      } else if (key == u"LIBS") {
        d.libs = value;
      } else if (key == u"COFF2EXE") {
        d.coff2exe = value;
      }
    }
    clu::check(OFstream_Dclose(s));
  } catch (const signal &e) {
    throw clu::unhandled(e);
  }
  return d;
}

system_default system_default::create() {
  definition d = read_definition();
  system_default sd;
  sd.cc = d.cc;
  sd.cc_flags = default_cc_flags();
  sd.coff2exe = d.coff2exe;
  // The root's library comes first because linkers commonly search archives from left to right:
  // with the default -lm, libnorva can still find its math functions there.
  sd.libs = default_libs() + u" " + d.libs;
  sd.output = default_output();
  return sd;
}

} // namespace linker
