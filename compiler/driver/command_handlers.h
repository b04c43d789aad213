// command_handlers.h: what each of the thirty commands does, one handler a
// command, named after it.  The command table (commands.h) checks the
// number of arguments before a handler runs, so a handler sees only
// argument lists of its command's class.
#pragma once

#include "command.h"

namespace driver {

// The argument readers of the handlers; each reports a bad argument as the
// command's error line and throws unsuccessful.
// At most one argument: none, or a prefix of "true", is true; a prefix of
// "false" false; anything else "<arg>: bad argument".
bool boolean_argument(std::u16string_view typed, const arguments &args, object out);
// Exactly one argument, an int ("<arg>: bad format" otherwise).
int32_t integer_argument(std::u16string_view typed, const arguments &args, object out);
// The matching rule of command words: s begins word, an upper-case letter
// matching the lower-case one.
bool prefix(std::u16string_view s, std::u16string_view word);

#define NORVA_COMMAND_HANDLER(fn)                                                                  \
  void fn(std::u16string_view typed, const arguments &args, object out);
NORVA_COMMAND_HANDLER(bindir_execute)
NORVA_COMMAND_HANDLER(binsuf_execute)
NORVA_COMMAND_HANDLER(ce_execute)
NORVA_COMMAND_HANDLER(char_version_execute)
NORVA_COMMAND_HANDLER(check_execute)
NORVA_COMMAND_HANDLER(compile_execute)
NORVA_COMMAND_HANDLER(debug_execute)
NORVA_COMMAND_HANDLER(dir_execute)
NORVA_COMMAND_HANDLER(dump_execute)
NORVA_COMMAND_HANDLER(escape_execute)
NORVA_COMMAND_HANDLER(expunge_execute)
NORVA_COMMAND_HANDLER(externals_execute)
NORVA_COMMAND_HANDLER(forget_execute)
NORVA_COMMAND_HANDLER(help_execute)
NORVA_COMMAND_HANDLER(locals_execute)
NORVA_COMMAND_HANDLER(make_execute)
NORVA_COMMAND_HANDLER(merge_execute)
NORVA_COMMAND_HANDLER(newlib_execute)
NORVA_COMMAND_HANDLER(optimize_execute)
NORVA_COMMAND_HANDLER(parse_execute)
NORVA_COMMAND_HANDLER(quit_execute)
NORVA_COMMAND_HANDLER(safe_execute)
NORVA_COMMAND_HANDLER(scompile_execute)
NORVA_COMMAND_HANDLER(specs_execute)
NORVA_COMMAND_HANDLER(string_version_execute)
NORVA_COMMAND_HANDLER(unmerge_execute)
NORVA_COMMAND_HANDLER(xce_execute)
NORVA_COMMAND_HANDLER(xfile_execute)
NORVA_COMMAND_HANDLER(allow_execute)
NORVA_COMMAND_HANDLER(force_execute)
#undef NORVA_COMMAND_HANDLER

} // namespace driver
