// literals.h: the C text of literal values.
//
// nil, true and false are the runtime's NIL, TRUE and FALSE; an int is its
// decimal text; a real is OFreal_Dlit(<digits>), the digits of the
// runtime's own unparse (nine digits for the rare real whose shortest ones
// do not read back through a double).  Characters and strings are 16-bit
// codes (up to 0x7E7E):
//   - a character is a C character constant of its escape, "'a'", "'\n'",
//     "'\351'", or, from code 256, the hexadecimal "0x012c" (the C
//     constant's value is the code itself).  Version 1 writes every code
//     below 256 the same way; an octal escape would lose the bits of a
//     larger code, so those are written as in version 2;
//   - the empty string and the standard signal names are the runtime's SL
//     constants; every other string is written once per output file as a
//     constant object, "static STRING_REP(2) str1 = {2, {'o', 'k'}};"
//     (version 3, the default) or "static string_rep sl1 = {2, 'o', 'k'};"
//     (version 2), numbered from 1 in each file, and referred to by its
//     address: "((string) &str1)", "((string) &sl1)".
#pragma once

#include "gen_text.h"

namespace compiler {

class g_env;

text null_expr();
text bool_expr(bool b);
text int_expr(int32_t i);
text real_expr(float r);

// By the environment's character version.
text char_expr(const g_env &env, char16_t code);
text char_expr_1(char16_t code);
text char_expr_2(char16_t code);
// The escape of one code, without quotes: "a", "\\n", "\\007".
text g_char_unparse(char16_t code);
// The hexadecimal digits of n (none for n <= 0), "0" prepended up to width.
text x_form(int32_t n, int32_t width, bool upper);

// The C text of a string value (a static constant).
text string_expr(g_env &env, const text &s);
// The same.  static_ (false for the texts of debug information and value
// parameters) does not change the constant, which is static: the numbers
// restart in every file, so external constants would collide at link.
text string_expr1(g_env &env, const text &s, bool static_);
// The constant forms of versions 2 and 3, defined in the file's constant
// section and entered into the file's literal list.
text string_expr2_2(g_env &env, const text &s, bool static_);
text string_expr2_3(g_env &env, const text &s, bool static_);

} // namespace compiler
