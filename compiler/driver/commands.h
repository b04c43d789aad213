// commands.h: the table of the thirty commands, in registration order, with
// the class of arguments each accepts and its handler; initialize_commands
// registers them and their aliases.
#pragma once

#include "command.h"

#include <span>

namespace driver {

// How many arguments a command takes.  A bool command takes at most one
// (its handler reads it as a truth value).
enum class argument_class { none, at_most_1, at_least_1, exactly_1, any, boolean };

using handler_function = void (*)(std::u16string_view typed, const arguments &args, object out);

struct command_entry {
  std::u16string_view name;
  argument_class args;
  handler_function handler;
};

struct command_alias {
  std::u16string_view command;
  std::u16string_view alias;
};

std::span<const command_entry> command_table();
std::span<const command_alias> command_aliases();

// Registers every command of the table, each behind the argument check of
// its class, then the aliases.  Throws duplicate when a name is registered
// already (an internal error at start-up).
void initialize_commands();
// The same with the handler that handler_for gives for each command's name
// in place of the table's: the tests' view of which command ran.
void initialize_commands(
    const std::function<command_handler(std::u16string_view name)> &handler_for);

} // namespace driver
