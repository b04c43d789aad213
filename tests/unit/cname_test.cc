// The C names of CLU entities: the conversion of identifiers, the names of
// routines as the runtime's entry points carry them, variables with their
// discriminators, instance names, and the decoder.
#include "cname.h"

#include <gtest/gtest.h>

#include <string>

using namespace norva::cname;

namespace {

// The identifier is held as UTF-16 code units because the conversion works on 16-bit characters,
// while the C name it yields is plain narrow text.
struct idn_case {
  std::u16string idn;
  std::string c;
};

// An underscore is doubled, which leaves a single one free as an escape mark. Characters from 128
// up are gathered into a run: "_X", then four lower-case hex digits for each, then "_A" if a plain
// character follows. So 0xe9, 0xfe, x gives "_X", "00e9", "00fe", "_A", "x".
TEST(CName, IdentifiersDoubleUnderscoresAndWriteWideRunsInHex) {
  // Some literals are cut in two where a wide character meets a letter: a hex escape takes in
  // every hex digit after it, so "\x3042" and "a" written together would be one escape.
  const idn_case cases[] = {
      {u"x", "x"},
      {u"x_1", "x__1"},
      {u"_", "__"},
      {u"a_b", "a__b"},
      {u"__", "____"},
      {u"Mixed_Case", "Mixed__Case"},
      {u"\x7f", "\x7f"},   // 127 is still a plain character
      {u"\x80", "_X0080"}, // 128 is the first wide one
      {u"\xe9\xfe"
       u"x",
       "_X00e900fe_Ax"},       // a run closed before x
      {u"a\x3042", "a_X3042"}, // a run at the end stays open
      {u"\x3042"
       u"a",
       "_X3042_Aa"},              // a name may start with a run
      {u"\x3042_", "_X3042_A__"}, // "_" after a run: closed, then doubled
      {u"a\x3042"
       u"b\x3044\x7e7e",
       "a_X3042_Ab_X30447e7e"},
  };
  for (const auto &c : cases) EXPECT_EQ(conv_idn_j10n(c.idn), c.c) << c.c;
}

// The type decides which converter is called, and it is also joined to the name with "$" to make
// the CLU spelling.
struct routine_case {
  std::u16string type; // empty for a procedure or iterator
  std::u16string name;
  std::string c;
};

// Free routines get "AF" and operations "OF", type, "_D", operation. For record, struct, oneof and
// variant the selector after a prefix such as "get_" is dropped, so all selectors share one entry.
// The prefix must match with its underscore: "r_gets_r" is kept whole.
TEST(CName, RoutinesAreNamedAsTheRuntimesEntryPoints) {
  const routine_case cases[] = {
      {u"", u"start_up", "AFstart__up"},
      {u"", u"file_name_to_string", "AFfile__name__to__string"},
      {u"", u"quit_", "AFquit__"},
      {u"", u"_cleanup_", "AF__cleanup__"},
      {u"", u"i_oparse", "AFi__oparse"},
      {u"string", u"concat", "OFstring_Dconcat"},
      {u"string", u"_concat", "OFstring_D__concat"},
      {u"array", u"set_low", "OFarray_Dset__low"},
      {u"array", u"fill_copy", "OFarray_Dfill__copy"},
      {u"file_name", u"make_output", "OFfile__name_Dmake__output"},
      {u"_external_struct_passwd", u"get_name", "OF__external__struct__passwd_Dget__name"},
      {u"ce", u"lookup", "OFce_Dlookup"},
      {u"c", u"%aux", "OFc_Daux"}, // a hidden operation loses its mark
      // The selector types reach one entry per kind.
      {u"record", u"get_name", "OFrecord_Dget"},
      {u"record", u"set_size", "OFrecord_Dset"},
      {u"record", u"get_", "OFrecord_Dget"},
      {u"struct", u"replace_a", "OFstruct_Dreplace"},
      {u"oneof", u"make_int", "OFoneof_Dmake"},
      {u"oneof", u"is_x", "OFoneof_Dis"},
      {u"variant", u"value_x", "OFvariant_Dvalue"},
      {u"variant", u"change_x", "OFvariant_Dchange"},
      {u"record", u"r_gets_r", "OFrecord_Dr__gets__r"},
      {u"variant", u"similar1", "OFvariant_Dsimilar1"},
      // No shortening outside them.
      {u"sequence", u"fetch", "OFsequence_Dfetch"},
      {u"array", u"get_x", "OFarray_Dget__x"},
      {u"date", u"get_day", "OFdate_Dget__day"},
      // The own-initialisation operation.
      {u"param", u"#initown", "IF_IN_Cparam"},
  };
  for (const auto &c : cases) {
    std::string got = c.type.empty() ? conv_appfun(c.name) : conv_opfun(c.type, c.name);
    EXPECT_EQ(got, c.c);
    std::u16string clu = c.type.empty() ? c.name : c.type + u"$" + c.name;
    // The joined spelling, such as "array$set_low", must lead to the same C name as the separate
    // parts, so each row checks two paths.
    EXPECT_EQ(g_name_routine(clu), c.c);
  }
  EXPECT_EQ(conv_initfun(u"a_b"), "IF_IN_Ca__b");
}

// Macro names start with "OM" and shorten selectors as "OF" names do, but "%" stays: "OMc_D%aux"
// here against "OFc_Daux" for the function.
TEST(CName, InlineMacrosKeepTheHiddenMarkAndShortenOnlySelectorOperations) {
  EXPECT_EQ(conv_opmac(u"int", u"zero_divide"), "OMint_Dzero__divide");
  EXPECT_EQ(conv_opmac(u"array", u"set_low"), "OMarray_Dset__low");
  EXPECT_EQ(conv_opmac(u"record", u"get_a"), "OMrecord_Dget");
  EXPECT_EQ(conv_opmac(u"oneof", u"is_tag"), "OMoneof_Dis");
  EXPECT_EQ(conv_opmac(u"c", u"%aux"), "OMc_D%aux");
}

// The flag tells whether the routine has parameters. Without them the bare name is enough; with
// them "_IN" and the routine's name follow, as in "WVcount_INp__q". The cluster forms take no flag
// and carry "_IN_C" and the cluster's name.
TEST(CName, VariablesCarryTheirRoutinesDiscriminatorWhenItHasParameters) {
  EXPECT_EQ(conv_localvar(u"x_y"), "LVx__y");
  EXPECT_EQ(conv_ownvar_clu(u"r", u"cluster_own"), "WVr_IN_Ccluster__own");
  EXPECT_EQ(conv_ownvar_app(u"count", u"p", false), "WVcount");
  EXPECT_EQ(conv_ownvar_app(u"count", u"p_q", true), "WVcount_INp__q");
  EXPECT_EQ(conv_ownvar_op(u"buf", u"c", u"%aux", false), "WVbuf");
  EXPECT_EQ(conv_ownvar_op(u"buf", u"c", u"%aux", true), "WVbuf_INc_Daux");
  EXPECT_EQ(conv_initvar_clu(u"param"), "IV_IN_Cparam");
  EXPECT_EQ(conv_initvar_app(u"p", false), "IV");
  EXPECT_EQ(conv_initvar_app(u"p", true), "IV_INp");
  EXPECT_EQ(conv_initvar_op(u"c", u"%aux", true), "IV_INc_Daux");
  EXPECT_EQ(conv_entptr_app(2, u"p_except"), "PV2_INp__except");
  EXPECT_EQ(conv_entptr_op(1, u"set", u"insert"), "PV1_INset_Dinsert");
  EXPECT_EQ(conv_tidvar_app(12, u"p"), "TV12_INp");
  // A discriminator keeps the selector, "get__a", where the routine's own entry name would stop at
  // "get".
  EXPECT_EQ(conv_tidvar_op(3, u"record", u"get_a"), "TV3_INrecord_Dget__a");
  // The own-initialisation operation's discriminator is "_IN_" and its name.
  EXPECT_EQ(disc_op(u"t", INITOWN), "_IN_IF_IN_Ct");
  EXPECT_EQ(conv_entptr_op(1, u"t", INITOWN), "PV1_IN_IF_IN_Ct");
  // The underscore after "_IN" belongs to the wide run's "_X"; a plain name follows "_IN"
  // directly, as in "_INp".
  EXPECT_EQ(disc_apply(u"\x3042"), "_IN_X3042");
  EXPECT_EQ(disc_cluster(u"a_b"), "_IN_Ca__b");
}

// The instance number goes straight after the two-letter prefix, also for own-initialisation:
// "IF4_IN_Cparam".
TEST(CName, InstancesKeepTheSelectorOperationsFullName) {
  EXPECT_EQ(conv_appent(1, u"p_x"), "AF1p__x");
  EXPECT_EQ(conv_opent(2, u"record", u"get_a"), "OF2record_Dget__a");
  EXPECT_EQ(conv_opent(3, u"array", u"fetch"), "OF3array_Dfetch");
  EXPECT_EQ(conv_opent(1, u"c", u"%aux"), "OF1c_Daux");
  EXPECT_EQ(conv_opent(4, u"param", INITOWN), "IF4_IN_Cparam");
}

TEST(CName, RoutineNamesSplitAtTheirFirstDollar) {
  EXPECT_EQ(g_cluname_split(u"array$fetch"),
            std::make_pair(std::u16string(u"array"), std::u16string(u"fetch")));
  // Later dollars stay in the operation's name, and a leading one gives an empty type; only a name
  // with no dollar is refused.
  EXPECT_EQ(g_cluname_split(u"a$b$c"),
            std::make_pair(std::u16string(u"a"), std::u16string(u"b$c")));
  EXPECT_EQ(g_cluname_split(u"$x"), std::make_pair(std::u16string(), std::u16string(u"x")));
  EXPECT_THROW(g_cluname_split(u"plain"), bad_format);
}

TEST(CName, DecodingUndoesTheConversion) {
  const std::u16string names[] = {u"x",
                                  u"a_b",
                                  u"_",
                                  u"__x__",
                                  u"\xe9\xfe"
                                  u"x",
                                  u"\x3042",
                                  u"\x3042_\x3044",
                                  u"a\x7e7e"
                                  u"b",
                                  u"\x80\x7f"};
  // The wide, "_", wide name becomes "_X3042_A___X3044": close, doubled underscore, new run. Three
  // underscores in a row can be told apart only by reading from the left.
  for (const auto &n : names) EXPECT_EQ(decode_idn(conv_idn_j10n(n)), n) << conv_idn_j10n(n);
  // The two-letter prefix is skipped before decoding, whichever kind it is.
  EXPECT_EQ(decode_var("LVa__b"), u"a_b");
  EXPECT_EQ(decode_var("AF_X3042_Ax"), u"\x3042x");
}

TEST(CName, DecodingRefusesWhatTheConversionNeverWrites) {
  // These cover a lone underscore, an unknown escape letter, an empty or short run, a digit that
  // is not hex, and "_A" with no run open.
  const std::string bad[] = {"a_", "_Y", "a_b", "_X", "_X12", "_X12g4", "_X_A", "_X0041_", "x_Ay"};
  for (const auto &c : bad) EXPECT_THROW(decode_idn(c), bad_format) << c;
  // Well-formed hex can still name a refused character, which is a different exception: 7e7f fails
  // while 7e7e, one below, decodes.
  EXPECT_THROW(decode_idn("_X7e7f"), illegal_char);
  EXPECT_THROW(decode_idn("a_X3042ffff"), illegal_char);
  EXPECT_EQ(decode_idn("_X7e7e"), u"\x7e7e");
  EXPECT_THROW(decode_var("L"), bad_format);
}

} // namespace
