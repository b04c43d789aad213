// system_default.h: the settings an installation gives the link driver,
// from its definition file ~CLU/lib/norbind.def and the built-in defaults.
//
// The definition file holds lines KEY=VALUE, split at the first "=" with
// nothing trimmed; the keys CC, LIBS and COFF2EXE count (the later line
// wins), every other line is ignored.
#pragma once

#include "files.h"

#include <string>

namespace linker {

struct system_default {
  // The values read from the definition file, defaults filled in.
  struct definition {
    std::u16string cc = u"cc";
    std::u16string coff2exe;
    std::u16string libs = u"-lm";
  };

  std::u16string cc;
  std::u16string cc_flags;
  std::u16string coff2exe;
  std::u16string libs;
  file_ref output;

  // Signals not_possible with the definition file's name (as written,
  // beginning with ~CLU), ": " and the stream's message when the file
  // cannot be opened; a read error after the open is a failure.
  static system_default create();

  const std::u16string &get_cc() const { return cc; }
  const std::u16string &get_cc_flags() const { return cc_flags; }
  const std::u16string &get_coff2exe() const { return coff2exe; }
  const std::u16string &get_libs() const { return libs; }
  file_name get_output() const { return output; }

  static definition read_definition();
  static file_name definition_file_name();
  // "-I" + the root's include directory + " -w".
  static std::u16string default_cc_flags();
  // "-L" + the root's lib directory + " -lnorva".
  static std::u16string default_libs();
  // a.out in the current directory.
  static file_name default_output();
  // The host path of ~CLU/<dir>/<name>.<suffix>, for a command line.
  static std::u16string root_file(std::u16string_view dir, std::u16string_view name,
                                  std::u16string_view suffix = u"");
};

} // namespace linker
