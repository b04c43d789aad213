// The handlers are not built yet: each reports that and fails, so that a
// command that does nothing is never taken for one that succeeded.
#include "command_handlers.h"

namespace driver {

namespace {

[[noreturn]] void not_built(std::u16string_view typed, object out) {
  command_error(out, typed, u"not implemented yet");
  throw unsuccessful();
}

} // namespace

#define NORVA_STUB_HANDLER(fn)                                                                     \
  void fn(std::u16string_view typed, const arguments &, object out) {                              \
    not_built(typed, out);                                                                         \
  }
NORVA_STUB_HANDLER(bindir_execute)
NORVA_STUB_HANDLER(binsuf_execute)
NORVA_STUB_HANDLER(ce_execute)
NORVA_STUB_HANDLER(char_version_execute)
NORVA_STUB_HANDLER(check_execute)
NORVA_STUB_HANDLER(compile_execute)
NORVA_STUB_HANDLER(debug_execute)
NORVA_STUB_HANDLER(dir_execute)
NORVA_STUB_HANDLER(dump_execute)
NORVA_STUB_HANDLER(escape_execute)
NORVA_STUB_HANDLER(expunge_execute)
NORVA_STUB_HANDLER(externals_execute)
NORVA_STUB_HANDLER(forget_execute)
NORVA_STUB_HANDLER(help_execute)
NORVA_STUB_HANDLER(locals_execute)
NORVA_STUB_HANDLER(make_execute)
NORVA_STUB_HANDLER(merge_execute)
NORVA_STUB_HANDLER(newlib_execute)
NORVA_STUB_HANDLER(optimize_execute)
NORVA_STUB_HANDLER(parse_execute)
NORVA_STUB_HANDLER(quit_execute)
NORVA_STUB_HANDLER(safe_execute)
NORVA_STUB_HANDLER(scompile_execute)
NORVA_STUB_HANDLER(specs_execute)
NORVA_STUB_HANDLER(string_version_execute)
NORVA_STUB_HANDLER(unmerge_execute)
NORVA_STUB_HANDLER(xce_execute)
NORVA_STUB_HANDLER(xfile_execute)
NORVA_STUB_HANDLER(allow_execute)
NORVA_STUB_HANDLER(force_execute)
#undef NORVA_STUB_HANDLER

} // namespace driver
