// c_literal.h: the C texts of literals that generated files carry: char
// constants, string constants and their definition lines, and the names of
// the runtime's standard strings.
//
// A char is written 'c', with a backslash escape for quote, double quote,
// backslash, \n \t \f \b \r \v, else as a backslash and three digits
// ('0' + code / 64, then the two octal digits of the rest), or, for codes
// from 256, as "0x" and at least four hexadecimal digits.  A string
// constant is defined once per file by one line:
//
//   [static ]STRING_REP(n) strK = {n, {c1, c2, ...}};    (string version 3)
//   [static ]string_rep slK = {n, c1, c2, ...};          (string version 2)
//
// with the chars c in the form above.
#pragma once

#include "type_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace prebind {

// A char literal starting at `at`, quoted or 0x...; `at` moves past it.
// Signals syntax_error.
char16_t read_char_literal(std::u16string_view text, size_t &at);
// A C string literal "..." (string version 1) starting at `at`, with the
// escapes of a char; `at` moves past it.  Signals syntax_error.
std::u16string read_string_literal(std::u16string_view text, size_t &at);
// Where the quoted literal starting at `at` (a ' or a ") ends: the
// position after its closing quote.  Signals syntax_error when it is not
// closed.
size_t quoted_end(std::u16string_view text, size_t at);

// The name a constant line defines ("str3"), or empty when the line is no
// string constant.
std::u16string string_constant_name(std::u16string_view line);
// The characters of the string a constant line defines.  Signals
// syntax_error.
std::u16string string_constant_content(std::u16string_view line);

// The text of a standard string constant of the runtime (SLNULL,
// SLBOUNDS, ...), or nothing for any other name.
std::optional<std::u16string> standard_string(std::u16string_view name);

bool is_c_identifier(std::u16string_view s);

} // namespace prebind
