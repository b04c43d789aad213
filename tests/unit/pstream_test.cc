// The pretty-printing stream: wrapping at the line length, the depth and
// width limits with "...", line breaking inside levels, and the print
// operation of every built-in type.
#include "component_ops.h"
#include "array.h"
#include "file_name.h"
#include "pstream.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

using namespace norva_test;
using norva::ptr;
using norva::word;

namespace {

// A pstream over a string output stream (which has no line length).  The
// types print their elements separated by ", "; pause writes the separator
// and then a blank (flat) or a line break and the level's indentation, so
// flat output shows two blanks between elements.
struct Printer {
  // The string stream that collects the output, and the pstream that writes to it.
  object out = 0, ps = 0;
  // Each create leaves its result in retval_area[0], which has to be saved before the next call.
  // The defaults allow 4 levels and 4 elements in a level, printed flat.
  explicit Printer(int max_depth = 4, int max_width = 4, bool flat = true) {
    EXPECT_RET(OFstream_Dcreate__output());
    out = retval_area[0];
    EXPECT_RET(OFpstream_Dcreate(out, max_depth, max_width));
    ps = retval_area[0];
    EXPECT_RET(OFpstream_Dset__flat(ps, flat));
  }
  norva::pstream_rep *rep() const { return norva::pstream_of(ps); }
  // As on a terminal: a line length, wrapping on.
  void line_length(int n, bool wrap = true) {
    // Set directly in the representation, because a string stream gives the pstream no length of
    // its own. With wrap false the text past column n is dropped instead of continued on a new
    // line.
    rep()->line_length = n;
    rep()->wrap = wrap;
  }
  // Fetching the contents overwrites retval_area[0], so a test must look at an earlier call's
  // result before it asks for the text.
  std::string text() const {
    EXPECT_RET(OFstream_Dget__contents(out));
    return ascii(retval_area[0]);
  }
  std::u16string codes() const {
    EXPECT_RET(OFstream_Dget__contents(out));
    return U(retval_area[0]);
  }
  // The runtime call is the argument, so it has already run when the body reads its boolean result
  // from retval_area[0]. In the layout tests false means that the output is being suppressed, as
  // past the width or depth limit; it is not an error, which would show in rc.
  bool call(int rc) const {
    EXPECT_EQ(rc, RET) << pending();
    return retval_area[0] != 0;
  }
};

template <class F> object op(F *f) {
  return op_word(f);
}

// Builds an array whose first index is low. The elements are plain object words, so references to
// other arrays can be given as well as integers.
array_rep *int_array(int32_t low, std::initializer_list<object> elems) {
  array_rep *a = OFarray_D__alloc(low, (object)elems.size());
  int32_t i = low;
  // array_slot takes the array's own index, not an offset from 0: with low -2, four elements go to
  // -2, -1, 0 and 1.
  for (object e : elems) *norva::array_slot(a, i++) = e;
  return a;
}

Ops int_print{op(OFint_Dprint)};

// ---- layout --------------------------------------------------------------------

TEST(Pstream, AStreamWithoutLineLengthNeverBreaksNorDrops) {
  Printer p;
  ASSERT_RET(OFpstream_Dget__wrap(p.ps));
  EXPECT_EQ(retval_area[0], 0);
  // The value kept when the stream has no line length. Callers do not get to see it:
  // get_line_length signals no_limit instead.
  EXPECT_EQ(p.rep()->line_length, 0x3fffffff);
  EXPECT_SIGNAL(OFpstream_Dget__line__length(p.ps), "no_limit");
  std::string long_text(200, 'x');
  EXPECT_TRUE(p.call(OFpstream_Dtext(p.ps, S(long_text.c_str()))));
  EXPECT_EQ(p.text(), long_text);
  ASSERT_RET(OFpstream_Dget__hpos(p.ps));
  EXPECT_EQ(retval_area[0], 200);
}

TEST(Pstream, CreateRefusesAStreamThatCannotBeWritten) {
  ASSERT_RET(OFstream_Dcreate__input(S("abc")));
  EXPECT_SIGNAL(OFpstream_Dcreate(retval_area[0], 4, 4), "illegal_stream");
}

TEST(Pstream, WrapsLongTextAtTheLineLength) {
  Printer p;
  // 100 characters at length 80 give 80, a break and 20. hpos goes on counting across the inserted
  // break and ends at 100, while outcol is the column in the current output line, 20.
  p.line_length(80);
  std::string text(100, 'y');
  EXPECT_TRUE(p.call(OFpstream_Dtext(p.ps, S(text.c_str()))));
  EXPECT_EQ(p.text(), std::string(80, 'y') + "\n" + std::string(20, 'y'));
  EXPECT_EQ(p.rep()->hpos, 100);
  EXPECT_EQ(p.rep()->outcol, 20);
}

TEST(Pstream, CharactersBlanksAndLineFeedsAtTheLineLength) {
  Printer p;
  p.line_length(3);
  // The break comes before the character that does not fit, so "abc" alone would end without one;
  // 'd' brings it.
  for (char c : std::string("abcd")) p.call(OFpstream_Dtextc(p.ps, c));
  EXPECT_EQ(p.text(), "abc\nd");
  // Unlike a break made by wrapping, a line feed from the caller sets hpos back to 0.
  EXPECT_TRUE(p.call(OFpstream_Dtextc(p.ps, '\n')));
  EXPECT_EQ(p.rep()->hpos, 0);

  Printer q;
  q.line_length(10);
  q.call(OFpstream_Dtext(q.ps, S("abcdefgh")));
  // 8 columns and 5 blanks make 13. The 2 blanks that would fill the line up to 10 are not
  // written; only the 3 beyond it follow the break. hpos still counts all 13.
  EXPECT_TRUE(q.call(OFpstream_Dputspace(q.ps, 5)));
  EXPECT_EQ(q.text(), "abcdefgh\n   ") << "13 columns: a break and the 3 blanks left";
  EXPECT_EQ(q.rep()->outcol, 3);
  EXPECT_EQ(q.rep()->hpos, 13);

  // A line feed inside a text restarts both columns.
  Printer r;
  r.line_length(4);
  // After the line feed "cdefg" starts at column 0: four characters fit, and 'g' goes to the next
  // line. hpos is 5, counted from the line feed and not from the start of the text.
  r.call(OFpstream_Dtext(r.ps, S("ab\ncdefg")));
  EXPECT_EQ(r.text(), "ab\ncdef\ng");
  EXPECT_EQ(r.rep()->hpos, 5);
}

TEST(Pstream, WithoutWrapTheRestOfALongLineIsDropped) {
  Printer p;
  // Only "abcde" fits. The rest of that text, "xy", 'z', the blanks and 'q' are all dropped, until
  // the line feed starts a new line where 'b' is written and hpos is 1.
  p.line_length(5, false);
  p.call(OFpstream_Dtext(p.ps, S("abcdefg")));
  p.call(OFpstream_Dtext(p.ps, S("xy")));
  p.call(OFpstream_Dtextc(p.ps, 'z'));
  p.call(OFpstream_Dputspace(p.ps, 3));
  p.call(OFpstream_Dtext(p.ps, S("q\nb")));
  EXPECT_EQ(p.text(), "abcde\nb");
  EXPECT_EQ(p.rep()->hpos, 1);
}

TEST(Pstream, MaxWidthCutsALevelAfterItsElements) {
  // Two elements to a level, with line breaks in place of the flat blanks.
  Printer p(4, 2, false);
  EXPECT_TRUE(p.call(OFpstream_Dstart(p.ps, S("["))));
  p.call(OFpstream_Dtext(p.ps, S("e1")));
  EXPECT_TRUE(p.call(OFpstream_Dpause(p.ps, S(","))));
  p.call(OFpstream_Dtext(p.ps, S("e2")));
  // The second pause uses up the width of 2: its separator is still written, but the level then
  // shows "..." and e3 is lost.
  EXPECT_FALSE(p.call(OFpstream_Dpause(p.ps, S(","))));
  EXPECT_FALSE(p.call(OFpstream_Dtext(p.ps, S("e3")))) << "suppressed";
  // The closing text is written although the level was cut, and output is on again in the level
  // outside, so "x" appears.
  EXPECT_TRUE(p.call(OFpstream_Dstop(p.ps, S("]"))));
  EXPECT_TRUE(p.call(OFpstream_Dtext(p.ps, S("x"))));
  EXPECT_EQ(p.text(), "[e1,\n e2,\n ...]x") << "continuation lines under the level's base";
}

TEST(Pstream, MaxDepthShowsTheOpeningTextAndDots) {
  // With a maximum depth of 1, "[" opens level 2: its opening text is shown, followed by "...".
  // The "{" below it lies deeper still and leaves no trace.
  Printer p(1, 4);
  EXPECT_TRUE(p.call(OFpstream_Dstart(p.ps, S("("))));
  EXPECT_FALSE(p.call(OFpstream_Dstart(p.ps, S("["))));
  EXPECT_FALSE(p.call(OFpstream_Dstart(p.ps, S("{"))));
  // Suppressed levels are counted too, so each start needs its stop even when nothing was shown
  // for it.
  ASSERT_RET(OFpstream_Dget__depth(p.ps));
  EXPECT_EQ(retval_area[0], 3);
  // Stops undo the starts in reverse order: "}" closes a level that was never shown and is not
  // written, while "]" closes the one whose opening text was.
  EXPECT_FALSE(p.call(OFpstream_Dstop(p.ps, S("}"))));
  EXPECT_TRUE(p.call(OFpstream_Dstop(p.ps, S("]"))));
  EXPECT_TRUE(p.call(OFpstream_Dtext(p.ps, S("a"))));
  EXPECT_TRUE(p.call(OFpstream_Dstop(p.ps, S(")"))));
  EXPECT_EQ(p.text(), "([...]a)");
}

TEST(Pstream, PauseAtDepthZeroEndsTheLine) {
  Printer p;
  p.call(OFpstream_Dtext(p.ps, S("a")));
  // The printer is flat, yet this pause breaks the line: flat output puts a blank only inside a
  // level. The break resets hpos, so "b" leaves it at 1.
  EXPECT_TRUE(p.call(OFpstream_Dpause(p.ps, S(";"))));
  p.call(OFpstream_Dtext(p.ps, S("b")));
  EXPECT_EQ(p.text(), "a;\nb");
  EXPECT_EQ(p.rep()->hpos, 1);
}

TEST(Pstream, FieldWidthsIndentAndReset) {
  Printer p;
  EXPECT_SIGNAL(OFpstream_Dputleft(p.ps, S("ab"), -1), "negative_field_width");
  EXPECT_SIGNAL(OFpstream_Dputright(p.ps, S("ab"), -1), "negative_field_width");
  EXPECT_SIGNAL(OFpstream_Dputspace(p.ps, -1), "negative_field_width");
  // putleft fills with blanks after the text, putright before it: "ab" with 3 blanks, then 2
  // blanks with "cd", hence 5 blanks between them. A text wider than its field is written whole,
  // as "long" in a field of 2.
  EXPECT_TRUE(p.call(OFpstream_Dputleft(p.ps, S("ab"), 5)));
  EXPECT_TRUE(p.call(OFpstream_Dputright(p.ps, S("cd"), 4)));
  EXPECT_TRUE(p.call(OFpstream_Dputleft(p.ps, S("long"), 2)));
  EXPECT_EQ(p.text(), "ab     cdlong");

  ASSERT_RET(OFpstream_Dget__indent(p.ps));
  EXPECT_EQ(retval_area[0], 0);
  p.call(OFpstream_Dstart(p.ps, S("<")));
  ASSERT_RET(OFpstream_Dget__indent(p.ps));
  // The base of a level is the column after its opening text: 5 + 4 + 4 columns are already used,
  // and "<" is the 14th.
  EXPECT_EQ(retval_area[0], 14);
  EXPECT_RET(OFpstream_Dset__indent(p.ps, 2));
  ASSERT_RET(OFpstream_Dget__indent(p.ps));
  EXPECT_EQ(retval_area[0], 2);
  // Drops the open level without its closing text, so depth and indent are both 0 again.
  EXPECT_RET(OFpstream_Dreset(p.ps));
  ASSERT_RET(OFpstream_Dget__depth(p.ps));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OFpstream_Dget__indent(p.ps));
  EXPECT_EQ(retval_area[0], 0);
  EXPECT_RET(OFpstream_Dset__indent(p.ps, 9)) << "no level: nothing to set";
}

TEST(Pstream, FailuresBecomeFailure) {
  Printer p;
  // A stop with no level open. The bounds exception from inside does not reach the caller as such
  // but as a failure naming it.
  EXPECT_SIGNAL(OFpstream_Dstop(p.ps, S("]")), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: bounds");

  Printer q;
  // Closes the stream underneath while the pstream is still in use, so that the next write fails.
  ASSERT_RET(OFstream_Dclose(q.out));
  EXPECT_SIGNAL(OFpstream_Dtext(q.ps, S("x")), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: not_possible");
  // The failure of the stream also passes through the print operation of a type.
  EXPECT_SIGNAL(OFint_Dprint(5, q.ps), "failure");
}

TEST(Pstream, PrintNamesTheLimitsModesAndFile) {
  Printer onto;
  // Printed as the two limits, then "f" for flat; the pstream over a file below, left at its
  // defaults, shows "i" there. A string stream has no file name and shows "(internal)".
  Printer flat(3, 7, true);
  EXPECT_RET(OFpstream_Dprint(flat.ps, onto.ps));
  EXPECT_EQ(onto.text(), "pstream[3d 7w f s (internal)]");

  // mkdtemp writes the name it chose into this array, so it has to be writable.
  char tmpl[] = "/tmp/norva-pstream-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  char *old = getcwd(nullptr, 0);
  // The file is opened by a name without a directory, which makes the printed text just "x.txt"
  // wherever the temporary directory lies.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ASSERT_RET(OFstream_Dopen(word(norva::fn_parse(S("x.txt"))), S("write")));
  object file = retval_area[0];
  ASSERT_RET(OFpstream_Dcreate(file, 4, 4));
  object ps = retval_area[0];
  Printer onto2;
  EXPECT_RET(OFpstream_Dprint(ps, onto2.ps));
  EXPECT_EQ(onto2.text(), "pstream[4d 4w i s x.txt]");
  EXPECT_RET(OFstream_Dclose(file));
  // The working directory belongs to the whole process, so it is put back for the later tests and
  // before the directory is removed.
  EXPECT_EQ(chdir(old), 0);
  free(old);
  std::string cmd = "rm -rf '" + dir + "'";
  EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST(Pstream, ThePrimaryOneIsMadeOnce) {
  ASSERT_RET(OFpstream_Dprimary__output());
  // Saved because the second call writes its own result to the same slot; both must be one object,
  // with the default limits of 4 and 4.
  object a = retval_area[0];
  ASSERT_RET(OFpstream_Dprimary__output());
  EXPECT_EQ(retval_area[0], a);
  ASSERT_RET(OFpstream_Dget__max__depth(a));
  EXPECT_EQ(retval_area[0], 4);
  ASSERT_RET(OFpstream_Dget__max__width(a));
  EXPECT_EQ(retval_area[0], 4);
}

// ---- print of the built-in types ----------------------------------------------------

TEST(Print, Scalars) {
  object d, t;
  ASSERT_RET(OFdate_Dcreate(5, 3, 1996, 14, 7, 9));
  d = retval_area[0];
  ASSERT_RET(OFtime_Dcreate(0, 0, 3, 5, 250, 0));
  // Prints as "3:05.250000": the leading units that are 0 are left out, the first one shown is not
  // padded, the seconds are, and the 250 milliseconds become six decimals.
  t = retval_area[0];
  // Characters shown by code use octal: tab is 9, or 011, and 0x2422 is 22042. Character 127 is
  // written as it is. The real is given by its IEEE single bits, 0x3FC00000 being 1.5. The
  // stream's print gets 0, as its text is the same fixed "(stream)".
  struct Case {
    std::function<int(object)> print;
    const char *want;
  } cases[] = {
      {[](object ps) { return OFint_Dprint(-5, ps); }, "-5"},
      {[](object ps) { return OFbool_Dprint(1, ps); }, "true"},
      {[](object ps) { return OFbool_Dprint(0, ps); }, "false"},
      {[](object ps) { return OFnull_Dprint(0, ps); }, "nil"},
      {[](object ps) { return OFchar_Dprint('A', ps); }, "'A'"},
      {[](object ps) { return OFchar_Dprint('\t', ps); }, "'\\011'"},
      {[](object ps) { return OFchar_Dprint(127, ps); }, "'\x7f'"},
      {[](object ps) { return OFchar_Dprint(0x2422, ps); }, "'\\22042'"},
      {[](object ps) { return OFreal_Dprint(0x3FC00000, ps); }, "1.5"},
      {[&](object ps) { return OFdate_Dprint(ptr<norva_date_s>(d), ps); }, "5 March 1996 14:07:09"},
      {[&](object ps) { return OFtime_Dprint(ptr<norva_time_s>(t), ps); }, "3:05.250000"},
      {[](object ps) { return OFfile__name_Dprint(norva::fn_parse(S("/usr/lib/basic.spc")), ps); },
       "/usr/lib/basic.spc"},
      {[](object ps) { return OFstream_Dprint(0, ps); }, "(stream)"},
  };
  for (const Case &c : cases) {
    // A new printer for each case, so that text and columns start empty.
    Printer p;
    EXPECT_RET(c.print(p.ps));
    EXPECT_EQ(p.text(), c.want);
  }
}

TEST(Print, StringEscapes) {
  // Codes below 0x20 show as \^ and the code plus 0x40: 0x01 gives A and 0x1b gives [. From 0x80
  // on, \& stands before the character 0x40 or 0x80 lower, so 0x81 and 0xc1 both print as \&A and
  // the escape cannot be turned back into one code. Codes above 0xff are written in hexadecimal.
  struct Case {
    std::u16string s;
    const char *want;
  } cases[] = {
      {u"a\n", "\"a\\n\""},
      {u"\t\f\b\r\v", "\"\\t\\p\\b\\r\\v\""},
      {u"\x01", "\"\\^A\""},
      {u"\x1b", "\"\\^[\""},
      {u"\x7f", "\"\\^?\""},
      {u"\xff", "\"\\!?\""},
      {u"\xc1", "\"\\&A\""},
      {u"\x81", "\"\\&A\""},
      {u"\x8a", "\"\\&J\""},
      {u"\"\\", "\"\\\"\\\\\""},
      {u"\xa2\xdc", "\"\\&\"\\&\\\""},
      {u"\x3042", "\"\\x3042\""},
      {u"\x7e7e", "\"\\x7e7e\""},
      {u"", "\"\""},
  };
  for (const Case &c : cases) {
    Printer p;
    EXPECT_RET(OFstring_Dprint(S(c.s), p.ps));
    EXPECT_EQ(p.text(), c.want);
  }
}

TEST(Print, StringsAreCutAfterSixteenTimesTheWidthPlusThree) {
  std::string thirty(30, 'z');
  // Width 1 allows 16 * 1 + 3 = 19 characters. Of 30, the first 19 are shown, then "..." inside
  // the quotes.
  Printer one(4, 1);
  EXPECT_RET(OFstring_Dprint(S(thirty.c_str()), one.ps));
  EXPECT_EQ(one.text(), "\"" + std::string(19, 'z') + "...\"");

  std::string nineteen(19, 'z');
  // Exactly 19 characters are still shown whole, without dots; this is the edge of the limit.
  Printer exact(4, 1);
  EXPECT_RET(OFstring_Dprint(S(nineteen.c_str()), exact.ps));
  EXPECT_EQ(exact.text(), "\"" + nineteen + "\"");

  // 16 * INT_MAX + 4 wraps to a negative limit in 32 bits.
  Printer huge(4, INT_MAX);
  // In 32 bits 16 * INT_MAX is -16, and adding 4 gives -12. Such a limit cuts nothing, so all 30
  // characters appear.
  EXPECT_RET(OFstring_Dprint(S(thirty.c_str()), huge.ps));
  EXPECT_EQ(huge.text(), "\"" + thirty + "\"");
}

TEST(Print, ArraysShowTheLowBoundAndTheSizeWhenFull) {
  // The number after ".." is the size and not the high bound: "-2..4" has four elements and ends
  // at index 1. It appears once the size reaches the maximum width, here 4, so three elements show
  // only the low bound. With five, the dots replace the last one.
  struct Case {
    int32_t low;
    std::initializer_list<object> elems;
    const char *want;
  } cases[] = {
      {1, {1, 2, 3}, "[1: 1,  2,  3]"},
      {0, {}, "[0: ]"},
      {-2, {7, 8, 9, 10}, "[-2..4: 7,  8,  9,  10]"},
      {1, {1, 2, 3, 4, 5}, "[1..5: 1,  2,  3,  4,  ...]"},
  };
  for (const Case &c : cases) {
    Printer p;
    EXPECT_RET(OFarray_Dprint(int_print, int_array(c.low, c.elems), p.ps));
    EXPECT_EQ(p.text(), c.want);
  }
  // Not flat: the separator ", " keeps its blank before the break, and the next line is indented
  // by 4, the width of "[1: ".
  Printer broken(4, 4, false);
  EXPECT_RET(OFarray_Dprint(int_print, int_array(1, {1, 2}), broken.ps));
  EXPECT_EQ(broken.text(), "[1: 1, \n    2]");
}

// The unary plus turns the lambda into a plain function pointer, from which op_word can deduce its
// type.
Ops nested_print{
    op_word(+[](object a, object ps) { return OFarray_Dprint(int_print, ptr<array_rep>(a), ps); })};

TEST(Print, NestingBeyondTheMaximumDepthIsDots) {
  array_rep *inner = int_array(1, {7});
  // The same inner array stands in both places and is printed in full each time; a value met
  // before is not treated specially.
  array_rep *outer = int_array(1, {word(inner), word(inner)});
  // Depth 1 admits the outer array only. The inner ones still show "[1: ", since the low bound is
  // part of the opening text. Depth 2 below shows their elements.
  Printer p(1, 4);
  EXPECT_RET(OFarray_Dprint(nested_print, outer, p.ps));
  EXPECT_EQ(p.text(), "[1: [1: ...],  [1: ...]]");
  Printer q(2, 4);
  EXPECT_RET(OFarray_Dprint(nested_print, outer, q.ps));
  EXPECT_EQ(q.text(), "[1: [1: 7],  [1: 7]]");
}

// at = array[at], r = record[next: r], o = oneof[self: o]: a value inside
// itself prints down to the depth limit and ends.
extern object self_array_ops[], self_record_ops[], self_oneof_ops[];
// Print function and table refer to each other, which is why the tables are declared before they
// are defined. The + 1 passes the operation entries, which begin after the table's first word.
int self_array_print(object a, object ps) {
  return OFarray_Dprint(self_array_ops + 1, ptr<array_rep>(a), ps);
}
int self_record_print(object r, object ps) {
  return OFrecord_Dprint(self_record_ops + 1, ptr<record_rep>(r), ps);
}
int self_oneof_print(object o, object ps) {
  return OFoneof_Dprint(self_oneof_ops + 1, (oneof)o, ps);
}
object self_array_ops[] = {1, op_word(self_array_print)};
object self_record_ops[] = {1, op_word(self_record_print)};
object self_oneof_ops[] = {1, op_word(self_oneof_print)};

TEST(Print, AValueInsideItselfStopsAtTheDepthLimit) {
  // The 0 only reserves the slot: the array has to exist before a reference to it can be stored
  // inside it.
  array_rep *a = int_array(1, {0});
  *norva::array_slot(a, 1) = word(a);
  record_rep *r = OFrecord_D__alloc(1);
  r->fields[0] = word(r);
  oneof o = (oneof)norva::gc_alloc(sizeof(*o));
  o->tag = 1;
  o->value = (object)o;
  // With depth 2, two levels are printed and the third shows its opening text and dots. For the
  // array that text includes the low bound, "[1: ", but for the oneof just "<", without the tag.
  Printer p(2, 4), q(2, 4), t(2, 4);
  EXPECT_RET(self_array_print(word(a), p.ps));
  EXPECT_EQ(p.text(), "[1: [1: [1: ...]]]");
  EXPECT_RET(self_record_print(word(r), q.ps));
  EXPECT_EQ(q.text(), "{{{...}}}");
  EXPECT_RET(self_oneof_print((object)o, t.ps));
  EXPECT_EQ(t.text(), "<1: <1: <...>>>");
}

TEST(Print, SequencesRecordsStructsOneofs) {
  sequence_rep *empty = OFsequence_D__alloc(0), *two = OFsequence_D__alloc(2);
  two->elts[0] = 1;
  two->elts[1] = 2;
  record_rep *r = OFrecord_D__alloc(2);
  r->fields[0] = 1;
  r->fields[1] = word(S("x"));
  oneof o = (oneof)norva::gc_alloc(sizeof(*o));
  o->tag = 2;
  o->value = 5;
  // One entry for each field, in field order: the first prints 1 as an integer, the second "x" as
  // a quoted string.
  Ops fields{op(OFint_Dprint), op(OFstring_Dprint)};
  // Indexed by tag minus 1. Tag 2 takes the integer print; the string print stands first, so a
  // wrong index would show.
  Ops tags{op(OFstring_Dprint), op(OFint_Dprint)};
  struct Case {
    std::function<int(object)> print;
    const char *want;
  } cases[] = {
      {[&](object ps) { return OFsequence_Dprint(int_print, empty, ps); }, "[]"},
      {[&](object ps) { return OFsequence_Dprint(int_print, two, ps); }, "[1,  2]"},
      {[&](object ps) { return OFrecord_Dprint(fields, r, ps); }, "{1,  \"x\"}"},
      {[&](object ps) { return OFstruct_Dprint(fields, r, ps); }, "{1,  \"x\"}"},
      {[&](object ps) { return OFoneof_Dprint(tags, o, ps); }, "<2: 5>"},
      {[&](object ps) { return OFvariant_Dprint(tags, o, ps); }, "<2: 5>"},
  };
  for (const Case &c : cases) {
    Printer p;
    EXPECT_RET(c.print(p.ps));
    EXPECT_EQ(p.text(), c.want);
  }
}

// An element's print receives just the value and the pstream, so the array to change has to reach
// it through a global.
array_rep *victim; // the array that the element prints below change
int print_calls;

// An element print that, on its first call, grows `victim` until its buffer
// moves and then changes elements 2 to 4.
int print_growing_victim(object v, object ps) {
  if (print_calls++ == 0) {
    // A changed first_slot is the sign that the array got a new buffer. The -1 elements added on
    // the way lie past index 4 and must not be printed. The stores then go to the new buffer only,
    // so the output tells whether 200, 300 and 400 were read from it.
    object *old = victim->first_slot;
    while (victim->first_slot == old) OFarray_Daddh(victim, -1);
    for (int i = 2; i <= 4; i++) OFarray_Dstore(victim, i, 100 * i);
  }
  return OFint_Dprint(v, ps);
}
// Element prints that remove the high element, or every element at 2.
int print_remh_victim(object v, object ps) {
  // Starting from five elements, four are left while 1 is printed, three at 2 and two at 3. Index
  // 4 has then left the array, so the print ends after 3, with no separator behind it.
  OFarray_Dremh(victim);
  return OFint_Dprint(v, ps);
}
int print_trim_victim_at_2(object v, object ps) {
  // The element is already in v when the array is emptied, so 2 is still printed; index 3 is then
  // gone and the print stops.
  if (v == 2) OFarray_Dtrim(victim, 1, 0);
  return OFint_Dprint(v, ps);
}

// The elements present when the print starts, each read from the array as
// it is at that step: a buffer the element's print replaced is never read,
// and the print stops at the first index that has left the array.
TEST(Print, ArraysAreRereadAfterEveryElementsPrint) {
  struct Case {
    const char *what;
    int (*print)(object, object);
    int n;
    const char *want;
  } cases[] = {
      {"grown until the buffer moves", print_growing_victim, 4, "[1: 1,  200,  300,  400]"},
      {"shrunk at every step", print_remh_victim, 5, "[1: 1,  2,  3]"},
      {"emptied at 2", print_trim_victim_at_2, 5, "[1: 1,  2]"},
  };
  for (const Case &c : cases) {
    // Starts empty and grows through addh, with the elements at indexes 1 to n.
    victim = int_array(1, {});
    for (int k = 1; k <= c.n; k++) OFarray_Daddh(victim, k);
    // The growing print acts on its first call only, so the count must be 0 for each case.
    print_calls = 0;
    Ops ops{op(c.print)};
    // Width 10 is above every case's size, so neither the size nor "..." gets into the expected
    // text.
    Printer p(4, 10);
    EXPECT_RET(OFarray_Dprint(ops, victim, p.ps)) << c.what;
    EXPECT_EQ(p.text(), c.want) << c.what;
  }
}

// Records, arrays and sequences go on after a component's print signals;
// structs, oneofs and variants fail.
TEST(Print, ASignalOfAComponentsPrint) {
  Ops oops{op(signal_oops2)};
  Ops oops2{op(signal_oops2), op(signal_oops2)};
  record_rep *r = OFrecord_D__alloc(2);
  oneof o = (oneof)norva::gc_alloc(sizeof(*o));
  o->tag = 1;
  o->value = 0;
  sequence_rep *q = OFsequence_D__alloc(2);
  {
    Printer p;
    // Each element prints nothing, but the pauses between them still run: the separator ", " and
    // the flat blank give the two blanks before "]".
    EXPECT_RET(OFarray_Dprint(oops, int_array(1, {1, 2}), p.ps));
    EXPECT_EQ(p.text(), "[1: ,  ]");
  }
  {
    Printer p;
    EXPECT_RET(OFsequence_Dprint(oops, q, p.ps));
    EXPECT_EQ(p.text(), "[,  ]");
  }
  {
    Printer p;
    EXPECT_RET(OFrecord_Dprint(oops2, r, p.ps));
    EXPECT_EQ(p.text(), "{,  }");
  }
  // One printer serves all three failing prints; just the signal is checked, and what was written
  // before it is not looked at.
  Printer p;
  EXPECT_SIGNAL(OFstruct_Dprint(oops2, r, p.ps), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");
  EXPECT_SIGNAL(OFoneof_Dprint(oops2, o, p.ps), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");
  EXPECT_SIGNAL(OFvariant_Dprint(oops2, o, p.ps), "failure");
}

} // namespace
