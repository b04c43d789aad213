/*
 * Turns typed words into runnable commands and writes their error lines. Both create and
 * command_error go through lookup_template, which walks one process-wide list and yields a
 * template only when exactly one name or alias matched. The two failure templates stand outside
 * that list, so no word can select them; create hands them out for zero or several matches. A
 * command shares its template with the list, so an alias added through a command is seen by later
 * lookups.
 */
#include "command.h"

#include "runtime_calls.h"

namespace driver {

namespace {

using template_ptr = std::shared_ptr<command_template>;

// Registered commands in registration order, which is the order of the
// words in an ambiguity message.
std::vector<template_ptr> &templates() {
  static std::vector<template_ptr> registry;
  return registry;
}

std::u16string quoted(std::u16string_view word) {
  return u"`" + std::u16string(word) + u"'";
}

void unknown_execute(std::u16string_view typed, const arguments &, object out) {
  frontend::put_line_quietly(out, std::u16string(typed) + u": unknown command");
  throw unsuccessful();
}

// "word: ambiguous: `a' or `b'", and for three or more "`a', `b', or `c'".
void ambiguous_execute(std::u16string_view typed, const arguments &matched, object out) {
  std::u16string line = std::u16string(typed) + u": ambiguous: ";
  // The matched words arrive in the argument slot, where create put them. With two of them, i = 1
  // adds a blank and "or "; with three, i = 1 adds only ", " and i = 2 adds ", or ".
  const size_t n = matched.size();
  for (size_t i = 0; i < n; i++) {
    if (i > 0) line += n >= 3 ? u", " : u" ";
    if (i > 0 && i == n - 1) line += u"or ";
    line += quoted(matched[i]);
  }
  frontend::put_line_quietly(out, line);
  throw unsuccessful();
}

const template_ptr &unknown_command() {
  static const template_ptr t =
      std::make_shared<command_template>(command_template{{}, unknown_execute, u""});
  return t;
}

const template_ptr &ambiguous_command() {
  static const template_ptr t =
      std::make_shared<command_template>(command_template{{}, ambiguous_execute, u""});
  return t;
}

// What a typed word selects: one command, none, or several (the matched
// names and aliases in the order found).
struct lookup_result {
  template_ptr found;
  arguments matched;
};

// Counts matching words, not commands: two aliases of one command that both begin with the typed
// word give two matches and so no found template.
lookup_result lookup_template(std::u16string_view word) {
  lookup_result r;
  template_ptr last;
  for (const template_ptr &t : templates()) {
    if (command::match(word, t->name)) {
      // The name matched: its aliases are not tried.
      r.matched.push_back(t->name);
      last = t;
      continue;
    }
    for (const std::u16string &alias : t->aliases) {
      if (!command::match(word, alias)) continue;
      r.matched.push_back(alias);
      last = t;
    }
  }
  if (r.matched.size() == 1) r.found = last;
  return r;
}

// Compares whole words exactly, so "comp" may be registered beside "compile"; prefixes matter only
// when a word is looked up.
void check_duplicate(std::u16string_view word) {
  for (const template_ptr &t : templates()) {
    if (t->name == word) throw duplicate();
    for (const std::u16string &alias : t->aliases)
      if (alias == word) throw duplicate();
  }
}

} // namespace

bool command::match(std::u16string_view typed, std::u16string_view name) {
  if (typed.size() > name.size()) return false;
  for (size_t i = 0; i < typed.size(); i++) {
    // Only the typed side may be upper case: 'C' (67) matches 'c' (99) since 99 - 32 = 67, while a
    // typed 'c' does not match a 'C' in the name.
    int c = typed[i], n = name[i];
    if (c != n && c != n - 32) return false;
  }
  return true;
}

command command::create(std::u16string_view name, arguments args) {
  lookup_result r = lookup_template(name);
  if (r.found) return command(std::u16string(name), std::move(args), r.found);
  if (r.matched.empty()) return command(std::u16string(name), std::move(args), unknown_command());
  return command(std::u16string(name), std::move(r.matched), ambiguous_command());
}

void command::execute(object out) const {
  try {
    // unsuccessful is not a clu::signal, so it passes the catch below and reaches the caller
    // unchanged.
    template_->handler(name_, args_, out);
  } catch (const clu::signal &s) {
    throw clu::unhandled(s);
  }
}

void command::echo(object out) const {
  std::u16string line = template_->name;
  for (const std::u16string &a : args_) line += u" " + a;
  frontend::put_line_quietly(out, line);
}

void command::register_(std::u16string_view name, command_handler handler) {
  check_duplicate(name);
  templates().push_back(std::make_shared<command_template>(
      command_template{{}, std::move(handler), std::u16string(name)}));
}

void command::add_alias(std::u16string_view alias) const {
  check_duplicate(alias);
  template_->aliases.emplace_back(alias);
}

void command::reset_registry() {
  // Commands already created keep their templates alive and can still run.
  templates().clear();
}

void command_error(object out, std::u16string_view typed, std::u16string_view message) {
  lookup_result r = lookup_template(typed);
  // A word that selects no single command (no handler writes one) is named
  // as typed.
  std::u16string line = r.found ? r.found->name : std::u16string(typed);
  // If "comp" selects only "compile", the line starts "compile (expanded from `comp')"; "COMPILE"
  // is shown as expanded too, because this comparison is exact.
  if (typed != line) line += u" (expanded from " + quoted(typed) + u")";
  line += u": ";
  line += message;
  frontend::put_line_quietly(out, line);
}

void assure_few_args(std::u16string_view typed, const arguments &args, object out, size_t n) {
  if (args.size() <= n) return;
  command_error(out, typed, u"too many arguments");
  throw unsuccessful();
}

void assure_nonempty_args(std::u16string_view typed, const arguments &args, object out) {
  if (!args.empty()) return;
  command_error(out, typed, u"at least 1 arguments are required");
  throw unsuccessful();
}

void assure_one_arg(std::u16string_view typed, const arguments &args, object out) {
  if (args.size() == 1) return;
  command_error(out, typed, u"exactly 1 argument is required");
  throw unsuccessful();
}

} // namespace driver
