/*
 * Ties each command name to an argument rule and a handler, and registers them all with the
 * command class. Registration wraps each handler in a closure that checks the arguments first, so
 * the handlers are entered from here only after that check has returned. The table drives both
 * forms of initialize_commands, so a new row is enough to register another command.
 */
#include "commands.h"

#include "command_handlers.h"

namespace driver {

namespace {

using enum argument_class;

constexpr command_entry table[] = {
    {u"bindir", at_most_1, bindir_execute},
    {u"binsuf", at_most_1, binsuf_execute},
    {u"ce", any, ce_execute},
    {u"char-version", exactly_1, char_version_execute},
    {u"check", at_least_1, check_execute},
    {u"compile", at_least_1, compile_execute},
    {u"debug", boolean, debug_execute},
    {u"dir", at_most_1, dir_execute},
    {u"dump", exactly_1, dump_execute},
    {u"escape", none, escape_execute},
    {u"expunge", boolean, expunge_execute},
    {u"externals", boolean, externals_execute},
    {u"forget", at_least_1, forget_execute},
    {u"help", none, help_execute},
    {u"locals", boolean, locals_execute},
    {u"make", none, make_execute},
    {u"merge", at_least_1, merge_execute},
    {u"newlib", none, newlib_execute},
    {u"optimize", at_most_1, optimize_execute},
    {u"parse", at_least_1, parse_execute},
    {u"quit", none, quit_execute},
    {u"safe", boolean, safe_execute},
    {u"scompile", at_least_1, scompile_execute},
    {u"specs", at_least_1, specs_execute},
    {u"string-version", exactly_1, string_version_execute},
    {u"unmerge", at_least_1, unmerge_execute},
    {u"xce", at_least_1, xce_execute},
    {u"xfile", at_least_1, xfile_execute},
    {u"allow", boolean, allow_execute},
    {u"force", boolean, force_execute},
};

constexpr command_alias aliases[] = {
    {u"help", u"?"},
    {u"compile", u"clu"},
    {u"quit", u"kill"},
};

// The result is void, so a check can keep the handler from running only by throwing.
void check_arguments(argument_class c, std::u16string_view typed, const arguments &args,
                     object out) {
  // There is no default: a new argument_class without a case here would pass unchecked.
  switch (c) {
  case none:
    assure_few_args(typed, args, out, 0);
    break;
  // Both classes share the limit of 1, so "dir" and "debug" get the same check.
  case at_most_1:
  case boolean:
    assure_few_args(typed, args, out, 1);
    break;
  case at_least_1:
    assure_nonempty_args(typed, args, out);
    break;
  case exactly_1:
    assure_one_arg(typed, args, out);
    break;
  case any:
    break;
  }
}

// Captures the class and handler by value, since the closure outlives this call.
command_handler checked(argument_class c, command_handler handler) {
  return [c, handler = std::move(handler)](std::u16string_view typed, const arguments &args,
                                           object out) {
    check_arguments(c, typed, args, out);
    handler(typed, args, out);
  };
}

} // namespace

std::span<const command_entry> command_table() {
  return table;
}
std::span<const command_alias> command_aliases() {
  return aliases;
}

void initialize_commands() {
  initialize_commands([](std::u16string_view name) -> command_handler {
    for (const command_entry &e : table)
      if (e.name == name) return e.handler;
    // Not reached from the overload below, which asks only for names of this same table.
    return nullptr;
  });
}

void initialize_commands(
    const std::function<command_handler(std::u16string_view name)> &handler_for) {
  for (const command_entry &e : table)
    command::register_(e.name, checked(e.args, handler_for(e.name)));
  // Aliases come second because each is added to a command created by name, as "?" is to "help",
  // and the first loop registers those names.
  for (const command_alias &a : aliases) command::create(a.command, {}).add_alias(a.alias);
}

} // namespace driver
