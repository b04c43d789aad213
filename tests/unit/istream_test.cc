// The binary object stream and the encodings of values: byte layouts
// written and compared word for word, sharing and cycles read back with
// the same shape, the fixed error texts, the end of the file inside a
// value, and damaged files of every kind.
#include "component_ops.h"
#include "array.h"
#include "date.h"
#include "file_name.h"
#include "istream.h"

#include <gc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace norva_test;
using norva::ptr;
using norva::word;

namespace {

object fn(const std::string &path) {
  return word(norva::fn_parse(S(path.c_str())));
}

object open_ist(const std::string &path, const char *mode) {
  EXPECT_EQ(OFistream_Dopen(fn(path), S(mode)), RET) << pending() << " " << path;
  return retval_area[0];
}

std::vector<unsigned char> file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// Words as 4 bytes each, most significant first.
std::vector<unsigned char> be(std::initializer_list<int32_t> words) {
  std::vector<unsigned char> out;
  for (int32_t w : words) {
    uint32_t u = (uint32_t)w;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(u >> shift));
  }
  return out;
}

std::string message() {
  return ascii(sigarg_area[0]);
}

// Component operations of the types used below.
template <class F> object op(F *f) {
  return op_word(f);
}

// record[a: int, b: string]
Ops rec_ab_encode{op(OFint_Dencode), op(OFstring_Dencode)};
Ops rec_ab_decode{op(OFint_Ddecode), op(OFstring_Ddecode)};
// array[int], sequence[int]
Ops int_encode{op(OFint_Dencode)};
Ops int_decode{op(OFint_Ddecode)};

// array[array[int]]
int array_int_encode(object a, object ist) {
  return OFarray_Dencode(int_encode, ptr<array_rep>(a), ist);
}
int array_int_decode(object ist) {
  return OFarray_Ddecode(int_decode, ist);
}
Ops nested_encode{op(array_int_encode)};
Ops nested_decode{op(array_int_decode)};

// at = array[at]: an array type whose elements are its own type.
extern object self_encode_ops[], self_decode_ops[];
int self_encode(object a, object ist) {
  return OFarray_Dencode(self_encode_ops + 1, ptr<array_rep>(a), ist);
}
int self_decode(object ist) {
  return OFarray_Ddecode(self_decode_ops + 1, ist);
}
object self_encode_ops[] = {1, op(self_encode)};
object self_decode_ops[] = {1, op(self_decode)};

// st = sequence[st]
extern object seq_self_decode_ops[];
int seq_self_decode(object ist) {
  return OFsequence_Ddecode(seq_self_decode_ops + 1, ist);
}
object seq_self_decode_ops[] = {1, op(seq_self_decode)};

array_rep *int_array(int32_t low, std::initializer_list<object> elems) {
  array_rep *a = OFarray_D__alloc(low, (object)elems.size());
  int32_t i = low;
  for (object e : elems) *norva::array_slot(a, i++) = e;
  return a;
}

record_rep *rec_ab(int a, const char *b) {
  record_rep *r = OFrecord_D__alloc(2);
  r->fields[0] = a;
  r->fields[1] = word(S(b));
  return r;
}

class Istream : public ::testing::Test {
protected:
  TempDir dir;
  std::string file = dir.path("obj.bin");

  object writer() { return open_ist(file, "write"); }
  object reader() { return open_ist(file, "read"); }
  object reader_of(const std::vector<unsigned char> &bytes) {
    write_file(file, bytes);
    return reader();
  }
  void close(object s) { EXPECT_RET(OFistream_Dclose(s)); }
};

// ---- words and the fixed layouts ----------------------------------------------

TEST_F(Istream, WordsAreFourBytesMostSignificantFirst) {
  object w = writer();
  EXPECT_RET(OFistream_Dputi(w, -2));
  EXPECT_RET(OFistream_Dputi(w, 0x01020304));
  EXPECT_RET(OFistream_Dputc(w, 0x1241)); // the low 8 bits
  close(w);
  EXPECT_EQ(file_bytes(file),
            (std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 0x41}));
  object r = reader();
  ASSERT_RET(OFistream_Dgeti(r));
  EXPECT_EQ(retval_area[0], -2);
  ASSERT_RET(OFistream_Dgeti(r));
  EXPECT_EQ(retval_area[0], 0x01020304);
  ASSERT_RET(OFistream_Dgetc(r));
  EXPECT_EQ(retval_area[0], 0x41);
  EXPECT_SIGNAL(OFistream_Dgetc(r), "end_of_file");
  close(r);
}

TEST_F(Istream, ScalarEncodingsAreOneWordEach) {
  object w = writer();
  EXPECT_RET(OFint_Dencode(-7, w));
  EXPECT_RET(OFbool_Dencode(1, w));
  EXPECT_RET(OFnull_Dencode(0, w));
  EXPECT_RET(OFchar_Dencode(0x2422, w));
  EXPECT_RET(OFreal_Dencode(0x3FC00000, w)); // 1.5
  EXPECT_RET(OFstring_Dencode(SLNULL, w));
  EXPECT_RET(OFstring_Dencode(S(u"a\x3042"), w));
  close(w);
  EXPECT_EQ(file_bytes(file), be({-7, 1, 0, 0x2422, 0x3FC00000, 0, 2, 'a', 0x3042}));
  object r = reader();
  ASSERT_RET(OFint_Ddecode(r));
  EXPECT_EQ(retval_area[0], -7);
  ASSERT_RET(OFbool_Ddecode(r));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFnull_Ddecode(r));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OFchar_Ddecode(r));
  EXPECT_EQ(retval_area[0], 0x2422);
  ASSERT_RET(OFreal_Ddecode(r));
  EXPECT_EQ(retval_area[0], 0x3FC00000);
  ASSERT_RET(OFstring_Ddecode(r));
  EXPECT_EQ(norva::as_string(retval_area[0]), SLNULL) << "the shared empty string";
  ASSERT_RET(OFstring_Ddecode(r));
  EXPECT_EQ(U(retval_area[0]), u"a\x3042");
  ASSERT_RET(OFistream_Dempty(r));
  EXPECT_EQ(retval_area[0], 1);
  close(r);
}

TEST_F(Istream, ARecordIsWrittenOnceThenByItsIdentifier) {
  record_rep *r = rec_ab(1, "x");
  object w = writer();
  EXPECT_RET(OFrecord_Dencode(rec_ab_encode, r, w));
  EXPECT_RET(OFrecord_Dencode(rec_ab_encode, r, w));
  EXPECT_RET(OFstruct_Dencode(rec_ab_encode, rec_ab(1, "x"), w)) << "another cell";
  close(w);
  EXPECT_EQ(file_bytes(file), be({0, 2, 1, 1, 'x', 1, 0, 2, 1, 1, 'x'}));
  object s = reader();
  ASSERT_RET(OFrecord_Ddecode(rec_ab_decode, s));
  record_rep *first = ptr<record_rep>(retval_area[0]);
  EXPECT_EQ(first->size, 3);
  EXPECT_EQ(first->fields[0], 1);
  EXPECT_EQ(ascii(first->fields[1]), "x");
  ASSERT_RET(OFrecord_Ddecode(rec_ab_decode, s));
  EXPECT_EQ(ptr<record_rep>(retval_area[0]), first);
  ASSERT_RET(OFstruct_Ddecode(rec_ab_decode, s));
  EXPECT_NE(ptr<record_rep>(retval_area[0]), first);
  close(s);
}

TEST_F(Istream, AnArrayHoldingOneArrayTwiceKeepsTheSharing) {
  array_rep *inner = int_array(1, {7});
  array_rep *outer = int_array(0, {word(inner), word(inner)});
  object w = writer();
  EXPECT_RET(OFarray_Dencode(nested_encode, outer, w));
  close(w);
  EXPECT_EQ(file_bytes(file), be({0, 0, 2, 0, 1, 1, 7, 2}));
  object r = reader();
  ASSERT_RET(OFarray_Ddecode(nested_decode, r));
  array_rep *a = ptr<array_rep>(retval_area[0]);
  ASSERT_EQ(norva::array_low(a), 0);
  ASSERT_EQ(norva::array_size(a), 2);
  object e0 = *norva::array_slot(a, 0), e1 = *norva::array_slot(a, 1);
  EXPECT_EQ(e0, e1) << "one array, twice";
  EXPECT_EQ(norva::array_low(ptr<array_rep>(e0)), 1);
  EXPECT_EQ(*norva::array_slot(ptr<array_rep>(e0), 1), 7);
  close(r);
}

array_rep *victim; // the array that the element encodes below change
int encode_calls;

// An element encode that, on its first call, grows `victim` until its
// buffer moves and then changes element 2.
int encode_growing_victim(object v, object ist) {
  if (encode_calls++ == 0) {
    object *old = victim->first_slot;
    while (victim->first_slot == old) OFarray_Daddh(victim, -1);
    OFarray_Dstore(victim, 2, 99);
  }
  return OFint_Dencode(v, ist);
}
// An element encode that removes the high element.
int encode_remh_victim(object v, object ist) {
  encode_calls++;
  OFarray_Dremh(victim);
  return OFint_Dencode(v, ist);
}

// The low bound and size are written first; each element is then read from
// the array as it is at that step.  Growth writes the elements counted at
// the start, a buffer the element's encode replaced is never read, and an
// index that has left the array fails the encode, since fewer elements than
// the size written would leave a file that cannot be decoded.
TEST_F(Istream, AnArrayIsRereadAfterEveryElementsEncode) {
  victim = int_array(1, {1, 2, 3});
  Ops growing{op(encode_growing_victim)};
  object w = writer();
  EXPECT_RET(OFarray_Dencode(growing, victim, w));
  close(w);
  EXPECT_EQ(file_bytes(file), be({0, 1, 3, 1, 99, 3}));
  object r = reader();
  ASSERT_RET(OFarray_Ddecode(int_decode, r));
  array_rep *a = ptr<array_rep>(retval_area[0]);
  EXPECT_EQ(norva::array_low(a), 1);
  ASSERT_EQ(norva::array_size(a), 3);
  EXPECT_EQ(*norva::array_slot(a, 2), 99);
  close(r);

  victim = int_array(1, {1, 2, 3});
  Ops shrinking{op(encode_remh_victim)};
  encode_calls = 0;
  w = writer();
  EXPECT_SIGNAL(OFarray_Dencode(shrinking, victim, w), "failure");
  EXPECT_EQ(message(), "unhandled exception: bounds");
  EXPECT_EQ(encode_calls, 2) << "index 3 had left the array: never read";
  close(w);
}

TEST_F(Istream, ASelfContainingArrayDecodesIntoACellThatContainsItself) {
  array_rep *a = int_array(1, {0});
  *norva::array_slot(a, 1) = word(a);
  object w = writer();
  EXPECT_RET(self_encode(word(a), w));
  close(w);
  EXPECT_EQ(file_bytes(file), be({0, 1, 1, 1}));
  object r = reader();
  ASSERT_RET(self_decode(r));
  array_rep *b = ptr<array_rep>(retval_area[0]);
  EXPECT_NE(b, a);
  EXPECT_EQ(*norva::array_slot(b, 1), word(b));
  close(r);
}

TEST_F(Istream, SequencesOneofsAndVariantsShareAndRoundTrip) {
  sequence_rep *q = OFsequence_D__alloc(2);
  q->elts[0] = 5;
  q->elts[1] = 6;
  oneof o = (oneof)norva::gc_alloc(sizeof(*o));
  o->tag = 2;
  o->value = word(S("hi"));
  oneof v = (oneof)norva::gc_alloc(sizeof(*v));
  v->tag = 1;
  v->value = 9;
  Ops tag_encode{op(OFint_Dencode), op(OFstring_Dencode)};
  Ops tag_decode{op(OFint_Ddecode), op(OFstring_Ddecode)};
  object w = writer();
  EXPECT_RET(OFsequence_Dencode(int_encode, q, w));
  EXPECT_RET(OFoneof_Dencode(tag_encode, o, w));
  EXPECT_RET(OFvariant_Dencode(tag_encode, v, w));
  EXPECT_RET(OFsequence_Dencode(int_encode, q, w));
  EXPECT_RET(OFvariant_Dencode(tag_encode, v, w));
  EXPECT_RET(OFoneof_Dencode(tag_encode, o, w));
  close(w);
  EXPECT_EQ(file_bytes(file), be({0, 2, 5, 6, 0, 2, 2, 'h', 'i', 0, 1, 9, 1, 3, 2}));
  object r = reader();
  ASSERT_RET(OFsequence_Ddecode(int_decode, r));
  sequence_rep *q2 = ptr<sequence_rep>(retval_area[0]);
  EXPECT_EQ(q2->size, 2);
  EXPECT_EQ(q2->elts[1], 6);
  ASSERT_RET(OFoneof_Ddecode(tag_decode, r));
  oneof o2 = (oneof)retval_area[0];
  EXPECT_EQ(o2->tag, 2);
  EXPECT_EQ(ascii(o2->value), "hi");
  ASSERT_RET(OFvariant_Ddecode(tag_decode, r));
  oneof v2 = (oneof)retval_area[0];
  EXPECT_EQ(v2->value, 9);
  // Another oplist with the same entries is the same type.
  Ops same_int_decode{op(OFint_Ddecode)};
  ASSERT_RET(OFsequence_Ddecode(same_int_decode, r));
  EXPECT_EQ(ptr<sequence_rep>(retval_area[0]), q2);
  ASSERT_RET(OFvariant_Ddecode(tag_decode, r));
  EXPECT_EQ((oneof)retval_area[0], v2);
  // The oneof's identifier does not pass for a variant.
  EXPECT_SIGNAL(OFvariant_Ddecode(tag_decode, r), "not_possible");
  EXPECT_EQ(message(), "wrong id");
  close(r);
}

// An identifier that names an object decoded as another type is damage:
// record[next: oneof[none: null, some: int], val: int] whose next names
// the record itself.
TEST_F(Istream, AnIdentifierOfAnotherTypeIsAWrongId) {
  static Ops tags{op(OFnull_Ddecode), op(OFint_Ddecode)};
  static Ops fields{op_word(+[](object ist) { return OFoneof_Ddecode(tags, ist); }),
                    op(OFint_Ddecode)};
  object r = reader_of(be({0, 2, 1, 5}));
  EXPECT_SIGNAL(OFrecord_Ddecode(fields, r), "not_possible");
  EXPECT_EQ(message(), "wrong id");
  close(r);
  // array[int] [1: 0], then its identifier read as a sequence[int].
  object a = reader_of(be({0, 1, 1, 0, 1}));
  ASSERT_RET(OFarray_Ddecode(int_decode, a));
  EXPECT_SIGNAL(OFsequence_Ddecode(int_decode, a), "not_possible");
  close(a);
  object b = reader_of(be({0, 1, 1, 0, 1}));
  // ... and as an array[string].
  ASSERT_RET(OFarray_Ddecode(int_decode, b));
  Ops string_array{op(OFstring_Ddecode)};
  EXPECT_SIGNAL(OFarray_Ddecode(string_array, b), "not_possible");
  EXPECT_EQ(message(), "wrong id");
  close(b);
}

// A oneof whose value refers back to the oneof itself.
extern object cyclic_ops[];
int cyclic_decode(object ist) {
  return OFoneof_Ddecode(cyclic_ops + 1, ist);
}
object cyclic_ops[] = {1, op(cyclic_decode)};

TEST_F(Istream, AOneofRecordedBeforeItsValueCanReferToItself) {
  object r = reader_of(be({0, 1, 1}));
  ASSERT_RET(cyclic_decode(r));
  oneof o = (oneof)retval_area[0];
  EXPECT_EQ(o->tag, 1);
  EXPECT_EQ(o->value, (object)o);
  close(r);
}

TEST_F(Istream, DatesGoAsSixWordsAndTimesAsTheirText) {
  object d = 0, t = 0;
  ASSERT_RET(OFdate_Dcreate(5, 3, 1996, 14, 7, 9));
  d = retval_area[0];
  ASSERT_RET(OFtime_Dcreate(0, 0, 1, 2, 3, 4));
  t = retval_area[0];
  object w = writer();
  EXPECT_RET(OFdate_Dencode(ptr<norva_date_s>(d), w));
  EXPECT_RET(OFdate_Dencode(ptr<norva_date_s>(d), w)) << "by value, no identifier";
  EXPECT_RET(OFtime_Dencode(ptr<norva_time_s>(t), w));
  close(w);
  std::vector<unsigned char> want = be({5, 3, 1996, 14, 7, 9, 5, 3, 1996, 14, 7, 9, 11});
  for (char c : std::string("1:02.003004")) {
    std::vector<unsigned char> code = be({c});
    want.insert(want.end(), code.begin(), code.end());
  }
  EXPECT_EQ(file_bytes(file), want);
  object r = reader();
  ASSERT_RET(OFdate_Ddecode(r));
  object d2 = retval_area[0];
  ASSERT_RET(OFdate_Dequal(ptr<norva_date_s>(d), ptr<norva_date_s>(d2)));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFdate_Ddecode(r));
  ASSERT_RET(OFtime_Ddecode(r));
  ASSERT_RET(OFtime_Dequal(ptr<norva_time_s>(t), ptr<norva_time_s>(retval_area[0])));
  EXPECT_EQ(retval_area[0], 1);
  close(r);

  // A text written by string$encode reads as a time.
  object w2 = writer();
  EXPECT_RET(OFstring_Dencode(S("1:00"), w2));
  close(w2);
  object r2 = reader();
  ASSERT_RET(OFtime_Ddecode(r2));
  EXPECT_EQ(ptr<norva_time_s>(retval_area[0])->minutes, 1);
  EXPECT_EQ(ptr<norva_time_s>(retval_area[0])->seconds, 0);
  close(r2);
}

TEST_F(Istream, FileNamesGoAsTheirUnparsedText) {
  object name = fn("/usr/lib/basic.spc");
  object w = writer();
  EXPECT_RET(OFfile__name_Dencode(ptr<norva_file_name_s>(name), w));
  close(w);
  std::vector<unsigned char> want = be({18});
  for (char c : std::string("/usr/lib/basic.spc")) {
    std::vector<unsigned char> code = be({c});
    want.insert(want.end(), code.begin(), code.end());
  }
  EXPECT_EQ(file_bytes(file), want);
  object r = reader();
  ASSERT_RET(OFfile__name_Ddecode(r));
  ASSERT_RET(
      OFfile__name_Dequal(ptr<norva_file_name_s>(name), ptr<norva_file_name_s>(retval_area[0])));
  EXPECT_EQ(retval_area[0], 1);
  close(r);
}

// ---- the stream's own operations ------------------------------------------------

TEST_F(Istream, EveryFixedErrorText) {
  EXPECT_SIGNAL(OFistream_Dopen(fn(file), S("Read")), "not_possible");
  EXPECT_EQ(message(), "bad access mode");
  EXPECT_SIGNAL(OFistream_Dopen(fn(dir.path("none/x")), S("write")), "not_possible");
  EXPECT_EQ(message(), strerror(ENOENT));

  object w = writer();
  EXPECT_SIGNAL(OFistream_Dgeti(w), "not_possible");
  EXPECT_EQ(message(), "cannot read from this istream");
  EXPECT_SIGNAL(OFistream_Dgetc(w), "not_possible");
  EXPECT_EQ(message(), "cannot read from this istream");
  EXPECT_SIGNAL(OFistream_Dempty(w), "not_possible");
  EXPECT_EQ(message(), "cannot read from this istream");
  EXPECT_SIGNAL(OFistream_Dset__date(w, 0), "not_possible");
  EXPECT_EQ(message(), "cannot set date");
  EXPECT_RET(OFistream_Dget__date(w));
  close(w);

  object r = reader();
  EXPECT_SIGNAL(OFistream_Dputi(r, 1), "not_possible");
  EXPECT_EQ(message(), "cannot write to this istream");
  EXPECT_SIGNAL(OFistream_Dputc(r, 1), "not_possible");
  EXPECT_EQ(message(), "cannot write to this istream");
  EXPECT_SIGNAL(OFint_Dencode(1, r), "not_possible");
  EXPECT_SIGNAL(OFistream_Dflush(r), "not_possible");
  EXPECT_EQ(message(), "cannot flush input istream");
  close(r);

  EXPECT_SIGNAL(OFistream_Dflush(r), "not_possible");
  EXPECT_EQ(message(), "cannot flush closed istream");
  EXPECT_SIGNAL(OFistream_Dreset(r), "not_possible");
  EXPECT_EQ(message(), "cannot reset closed istream");
  EXPECT_SIGNAL(OFistream_Dget__date(r), "not_possible");
  EXPECT_EQ(message(), "cannot get date");
  EXPECT_SIGNAL(OFistream_Dgeti(r), "not_possible");
  EXPECT_EQ(message(), "cannot read from this istream");
}

TEST_F(Istream, ModesAndNames) {
  object w = writer();
  object name = fn(file);
  ASSERT_RET(OFistream_Dget__name(w));
  ASSERT_RET(
      OFfile__name_Dequal(ptr<norva_file_name_s>(name), ptr<norva_file_name_s>(retval_area[0])));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFistream_Dcan__write(w));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFistream_Dcan__read(w));
  EXPECT_EQ(retval_area[0], 0);
  EXPECT_RET(OFistream_Dputi(w, 1));
  EXPECT_RET(OFistream_Dflush(w));
  EXPECT_EQ(file_bytes(file).size(), 4u);
  EXPECT_RET(OFistream_Dabort(w));
  ASSERT_RET(OFistream_Dis__closed(w));
  EXPECT_EQ(retval_area[0], 1);

  object a = open_ist(file, "append");
  EXPECT_RET(OFistream_Dputi(a, 2));
  close(a);
  EXPECT_EQ(file_bytes(file), be({1, 2}));
  ASSERT_RET(OFistream_Dequal(a, a));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFistream_Dequal(a, w));
  EXPECT_EQ(retval_area[0], 0);
}

TEST_F(Istream, EndOfFileInsideAWordAndEmpty) {
  object r = reader_of(be({9, 0x01020000}));
  ASSERT_RET(OFistream_Dgeti(r));
  ASSERT_RET(OFistream_Dgetc(r));
  ASSERT_RET(OFistream_Dgetc(r));
  ASSERT_RET(OFistream_Dempty(r));
  EXPECT_EQ(retval_area[0], 0) << "two bytes left";
  EXPECT_SIGNAL(OFistream_Dgeti(r), "end_of_file");
  ASSERT_RET(OFistream_Dempty(r));
  EXPECT_EQ(retval_area[0], 1);
  close(r);
}

TEST_F(Istream, ResetRewindsAndForgetsTheHistory) {
  record_rep *x = rec_ab(1, "x");
  object w = writer();
  EXPECT_RET(OFrecord_Dencode(rec_ab_encode, x, w));
  EXPECT_RET(OFistream_Dreset(w));
  EXPECT_RET(OFrecord_Dencode(rec_ab_encode, x, w));
  EXPECT_RET(OFrecord_Dencode(rec_ab_encode, x, w));
  close(w);
  EXPECT_EQ(file_bytes(file), be({0, 2, 1, 1, 'x', 1})) << "written in full again";

  object r = reader();
  ASSERT_RET(OFrecord_Ddecode(rec_ab_decode, r));
  object first = retval_area[0];
  EXPECT_RET(OFistream_Dreset(r));
  ASSERT_RET(OFrecord_Ddecode(rec_ab_decode, r));
  EXPECT_NE(retval_area[0], first);
  object again = retval_area[0];
  ASSERT_RET(OFrecord_Ddecode(rec_ab_decode, r));
  EXPECT_EQ(retval_area[0], again);
  close(r);
}

TEST_F(Istream, HistoryIdentifiersBucketsAndGetObj) {
  object w = writer();
  // Words 1000 apart share a bucket; words above 2^31 read as negative
  // ints and must still find a bucket (unsigned remainder).
  const object words[] = {(object)0x10000, (object)(0x10000 + 1000), (object)0xFFFFFFF0u,
                          (object)0x80000000u};
  for (int k = 0; k < 4; k++) {
    ASSERT_RET(OFistream_Dcheck__history(w, words[k]));
    EXPECT_EQ(retval_area[0], 0);
  }
  for (int k = 0; k < 4; k++) {
    ASSERT_RET(OFistream_Dcheck__history(w, words[k]));
    EXPECT_EQ(retval_area[0], k + 1);
  }
  EXPECT_RET(OFistream_Dadd__history(w, 77));
  ASSERT_RET(OFistream_Dget__obj(w, 5));
  EXPECT_EQ(retval_area[0], 77);
  ASSERT_RET(OFistream_Dget__obj(w, 3));
  EXPECT_EQ(retval_area[0], (object)0xFFFFFFF0u);
  EXPECT_SIGNAL(OFistream_Dget__obj(w, 0), "bounds");
  EXPECT_SIGNAL(OFistream_Dget__obj(w, 6), "bounds");
  EXPECT_SIGNAL(OFistream_Dget__obj(w, -1), "bounds");
  close(w);
}

// POSIX releases the FILE whether fclose succeeds or not: after a failed
// close the stream is closed and its FILE never touched again.
TEST_F(Istream, AFailedCloseStillClosesTheStream) {
  object w = open_ist("/dev/full", "write");
  EXPECT_RET(OFistream_Dputi(w, 1)); // buffered
  EXPECT_SIGNAL(OFistream_Dclose(w), "not_possible");
  EXPECT_EQ(message(), strerror(ENOSPC));
  ASSERT_RET(OFistream_Dis__closed(w));
  EXPECT_EQ(retval_area[0], 1);
  EXPECT_RET(OFistream_Dclose(w));
  EXPECT_RET(OFistream_Dabort(w));
  EXPECT_SIGNAL(OFistream_Dputi(w, 1), "not_possible");
  EXPECT_EQ(message(), "cannot write to this istream");

  object f = open_ist("/dev/full", "write");
  EXPECT_RET(OFistream_Dputi(f, 1));
  EXPECT_SIGNAL(OFistream_Dflush(f), "not_possible");
  EXPECT_EQ(message(), strerror(ENOSPC));
  EXPECT_RET(OFistream_Dabort(f));
}

// ---- damaged files --------------------------------------------------------------

using decoder = int (*)(object);

Ops rec3_decode{op(OFint_Ddecode), op(OFint_Ddecode), op(OFint_Ddecode)};
Ops tags2_decode{op(OFint_Ddecode), op(OFint_Ddecode)};
int d_string(object s) {
  return OFstring_Ddecode(s);
}
int d_array(object s) {
  return OFarray_Ddecode(int_decode, s);
}
int d_sequence(object s) {
  return OFsequence_Ddecode(int_decode, s);
}
int d_record(object s) {
  return OFrecord_Ddecode(rec_ab_decode, s);
}
int d_struct(object s) {
  return OFstruct_Ddecode(rec3_decode, s);
}
int d_oneof(object s) {
  return OFoneof_Ddecode(tags2_decode, s);
}
int d_variant(object s) {
  return OFvariant_Ddecode(tags2_decode, s);
}
int d_bool(object s) {
  return OFbool_Ddecode(s);
}
int d_null(object s) {
  return OFnull_Ddecode(s);
}
int d_date(object s) {
  return OFdate_Ddecode(s);
}
int d_time(object s) {
  return OFtime_Ddecode(s);
}
int d_file_name(object s) {
  return OFfile__name_Ddecode(s);
}

struct DamageCase {
  const char *what;
  decoder decode;
  std::vector<unsigned char> bytes;
  const char *signal;
  const char *text; // the not_possible message, or null
};

std::vector<unsigned char> string_words(int32_t size, const char *text) {
  std::vector<unsigned char> out = be({size});
  for (const char *p = text; *p; p++) {
    std::vector<unsigned char> code = be({*p});
    out.insert(out.end(), code.begin(), code.end());
  }
  return out;
}

TEST_F(Istream, DamagedFilesSignalWithoutCrashingOrAllocating) {
  const DamageCase cases[] = {
      {"string of negative size", d_string, be({-1}), "not_possible", "bad format"},
      {"string larger than the file", d_string, be({0x7FFFFFFF, 1}), "end_of_file", nullptr},
      {"string one code short", d_string, be({2, 'a'}), "end_of_file", nullptr},
      {"array of negative size", d_array, be({0, 1, -5}), "not_possible", "bad format"},
      {"array larger than the file", d_array, be({0, 1, 0x40000000, 1}), "end_of_file", nullptr},
      {"array outside the index range", d_array, be({0, 0x7FFFFFF0, 2, 1, 2}), "not_possible",
       "bad format"},
      {"sequence of negative size", d_sequence, be({0, -1}), "not_possible", "bad format"},
      {"sequence larger than the file", d_sequence, be({0, 0x7FFFFFFF}), "end_of_file", nullptr},
      {"record with too many fields", d_record, be({0, 3, 1, 0, 0}), "not_possible", "bad format"},
      {"record with too few fields", d_record, be({0, 1, 1}), "not_possible", "bad format"},
      {"record with no fields", d_record, be({0, 0}), "not_possible", "bad format"},
      {"struct with a huge count", d_struct, be({0, 0x7FFFFFFF}), "not_possible", "bad format"},
      {"struct with a negative count", d_struct, be({0, -3}), "not_possible", "bad format"},
      {"oneof tag 0", d_oneof, be({0, 0, 1}), "not_possible", "bad format"},
      {"oneof tag past the last", d_oneof, be({0, 3, 1}), "not_possible", "bad format"},
      {"variant with a negative tag", d_variant, be({0, -1, 1}), "not_possible", "bad format"},
      {"identifier not in the history", d_array, be({1}), "not_possible", "wrong id"},
      {"negative identifier", d_record, be({-4}), "not_possible", "wrong id"},
      {"bool 2", d_bool, be({2}), "not_possible", "bad format"},
      {"null 1", d_null, be({1}), "not_possible", "bad format"},
      {"date in month 13", d_date, be({1, 13, 1996, 0, 0, 0}), "not_possible", "bad format"},
      {"date in year 0", d_date, be({1, 1, 0, 0, 0, 0}), "not_possible", "bad format"},
      {"time of five numbers", d_time, string_words(9, "1:2:3:4:5"), "not_possible", "bad format"},
      {"time that is no number", d_time, string_words(3, "abc"), "not_possible", "bad format"},
      {"time of negative size", d_time, be({-2}), "not_possible", "bad format"},
      {"file name cut short", d_file_name, be({5, 'a'}), "end_of_file", nullptr},
  };
  for (const DamageCase &c : cases) {
    SCOPED_TRACE(c.what);
    object r = reader_of(c.bytes);
    ASSERT_EQ(c.decode(r), SIG);
    EXPECT_EQ(pending(), c.signal);
    if (c.text) {
      EXPECT_EQ(message(), c.text);
    }
    close(r);
  }
}

// Every proper prefix of a valid encoding ends in end_of_file.
TEST_F(Istream, EndOfFileInTheMiddleOfAValue) {
  record_rep *r = rec_ab(42, "abc");
  array_rep *a = int_array(3, {word(r), word(r)});
  // array[record[a: int, b: string]]
  static Ops elem_encode{op_word(+[](object x, object ist) {
    return OFrecord_Dencode(rec_ab_encode, ptr<record_rep>(x), ist);
  })};
  static Ops elem_decode{op_word(+[](object ist) { return OFrecord_Ddecode(rec_ab_decode, ist); })};
  object w = writer();
  EXPECT_RET(OFarray_Dencode(elem_encode, a, w));
  close(w);
  std::vector<unsigned char> whole = file_bytes(file);
  ASSERT_EQ(whole.size(), 4u * 11);
  for (size_t n = 0; n < whole.size(); n++) {
    SCOPED_TRACE(n);
    object s = reader_of(std::vector<unsigned char>(whole.begin(), whole.begin() + (long)n));
    EXPECT_SIGNAL(OFarray_Ddecode(elem_decode, s), "end_of_file");
    close(s);
  }
  object s = reader_of(whole);
  ASSERT_RET(OFarray_Ddecode(elem_decode, s));
  array_rep *b = ptr<array_rep>(retval_area[0]);
  EXPECT_EQ(norva::array_low(b), 3);
  EXPECT_EQ(*norva::array_slot(b, 3), *norva::array_slot(b, 4));
  close(s);
}

// ---- input of unknown size ---------------------------------------------------

// A pipe that a child process fills with `bytes` and then closes; its read
// end is opened as an istream through its /dev/fd path, so the stream has
// no size to go by.
class PipeInput {
public:
  explicit PipeInput(const std::vector<unsigned char> &bytes) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_ = fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      size_t done = 0;
      while (done < bytes.size()) {
        ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
        if (n <= 0) _exit(1);
        done += (size_t)n;
      }
      _exit(0);
    }
    ::close(fds[1]);
    fd_ = fds[0];
  }
  ~PipeInput() {
    ::close(fd_); // a child still writing ends on the broken pipe
    int status;
    waitpid(pid_, &status, 0);
  }
  PipeInput(const PipeInput &) = delete;
  PipeInput &operator=(const PipeInput &) = delete;
  object open() { return open_ist("/dev/fd/" + std::to_string(fd_), "read"); }

private:
  int fd_ = -1;
  pid_t pid_ = -1;
};

std::vector<unsigned char> operator+(std::vector<unsigned char> a,
                                     const std::vector<unsigned char> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `n` words of value 1: the codes or elements that did arrive.
std::vector<unsigned char> ones(size_t n) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i < n; i++) out.insert(out.end(), {0, 0, 0, 1});
  return out;
}

// A size or count larger than what a pipe holds is end_of_file, and what
// the decoder allocates on the way is bounded by the bytes that arrived,
// not by the count (the collector's count of allocated bytes, a
// correctness measure: a count of 2^20 codes would otherwise take 2 MB, and
// 2^31-1 ends the process out of memory).
TEST_F(Istream, CountsLargerThanAPipeHoldsAreEndOfFileWithoutAllocating) {
  struct Case {
    const char *what;
    decoder decode;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {"string of 2^31-1 codes", d_string, be({0x7FFFFFFF}) + ones(1)},
      {"string of 2^20 codes", d_string, be({0x00100000}) + ones(3)},
      {"string of 2^20 codes, 50000 there", d_string, be({0x00100000}) + ones(50000)},
      {"string one code short", d_string, be({100}) + ones(99)},
      {"array of 2^31-1 elements", d_array, be({0, 1, 0x7FFFFFFF}) + ones(2)},
      {"array of 2^30 elements", d_array, be({0, 1, 0x40000000}) + ones(1)},
      {"array of 2^20 elements, 50000 there", d_array, be({0, 1, 0x00100000}) + ones(50000)},
      {"sequence of 2^31-1 elements", d_sequence, be({0, 0x7FFFFFFF})},
      {"sequence of 2^20 elements, 50000 there", d_sequence, be({0, 0x00100000}) + ones(50000)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PipeInput in(c.bytes);
    object r = in.open();
    size_t before = GC_get_total_bytes();
    ASSERT_EQ(c.decode(r), SIG);
    size_t allocated = GC_get_total_bytes() - before;
    EXPECT_EQ(pending(), "end_of_file");
    EXPECT_LE(allocated, 4 * c.bytes.size() + 64 * 1024);
    close(r);
  }
}

// Values read from a pipe are the values written, and each decode takes
// exactly its own bytes: what follows is still there for the next read.
TEST_F(Istream, ValuesReadFromAPipeAreWholeAndTakeOnlyTheirBytes) {
  const int n = 5000; // more elements than the first read-ahead step holds
  sequence_rep *q = OFsequence_D__alloc(n);
  for (int j = 0; j < n; j++) q->elts[j] = j * 7;
  object w = writer();
  EXPECT_RET(OFstring_Dencode(S("hello"), w));
  EXPECT_RET(OFsequence_Dencode(int_encode, q, w));
  EXPECT_RET(OFarray_Dencode(int_encode, int_array(-2, {10, 20, 30}), w));
  EXPECT_RET(OFstring_Dencode(S(""), w));
  EXPECT_RET(OFistream_Dputi(w, 77));
  EXPECT_RET(OFistream_Dputc(w, 'z'));
  close(w);

  PipeInput in(file_bytes(file));
  object r = in.open();
  ASSERT_RET(OFstring_Ddecode(r));
  EXPECT_EQ(ascii(retval_area[0]), "hello");
  ASSERT_RET(OFsequence_Ddecode(int_decode, r));
  sequence_rep *q2 = ptr<sequence_rep>(retval_area[0]);
  ASSERT_EQ(q2->size, n);
  EXPECT_EQ(memcmp(q2->elts, q->elts, sizeof(object) * n), 0);
  ASSERT_RET(OFarray_Ddecode(int_decode, r));
  array_rep *a = ptr<array_rep>(retval_area[0]);
  EXPECT_EQ(norva::array_low(a), -2);
  ASSERT_EQ(norva::array_size(a), 3);
  EXPECT_EQ(*norva::array_slot(a, 0), 30);
  ASSERT_RET(OFstring_Ddecode(r));
  EXPECT_EQ(ascii(retval_area[0]), "");
  ASSERT_RET(OFistream_Dempty(r));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OFistream_Dgeti(r));
  EXPECT_EQ(retval_area[0], 77);
  ASSERT_RET(OFistream_Dgetc(r));
  EXPECT_EQ(retval_area[0], 'z');
  ASSERT_RET(OFistream_Dempty(r));
  EXPECT_EQ(retval_area[0], 1);
  close(r);
}

// After a count the pipe could not hold, the bytes that did arrive are
// still read in order.
TEST_F(Istream, BytesReadAheadForARefusedCountAreStillThere) {
  PipeInput in(be({9, 'a', 'b'}) + std::vector<unsigned char>{'c'});
  object r = in.open();
  EXPECT_SIGNAL(OFstring_Ddecode(r), "end_of_file");
  ASSERT_RET(OFistream_Dempty(r));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OFistream_Dgeti(r));
  EXPECT_EQ(retval_area[0], 'a');
  ASSERT_RET(OFistream_Dgeti(r));
  EXPECT_EQ(retval_area[0], 'b');
  ASSERT_RET(OFistream_Dgetc(r));
  EXPECT_EQ(retval_area[0], 'c');
  EXPECT_SIGNAL(OFistream_Dgetc(r), "end_of_file");
  close(r);
}

// Cells nested in one another, each claiming every byte after its own
// count: each count alone fits in the file, but the bytes that the later
// elements of the cells around it need are reserved, so the second level is
// already end_of_file.  Without that, every level would allocate a cell of
// the whole file's size, and a file of 100 KB would end the process out of
// memory.  Allocation stays within a small multiple of the file, on a
// regular file and on a pipe.
TEST_F(Istream, NestedCountsCannotClaimTheSameBytes) {
  const int levels = 1000;
  struct Case {
    const char *what;
    decoder decode;
    int header_words; // identifier, (low,) count
  };
  const Case cases[] = {{"array[at]", self_decode, 3}, {"sequence[st]", seq_self_decode, 2}};
  for (const Case &c : cases) {
    int32_t total = 4 * c.header_words * levels;
    std::vector<unsigned char> bytes;
    for (int k = 1; k <= levels; k++) {
      int32_t rest = total - 4 * c.header_words * k;
      bytes = bytes + (c.header_words == 3 ? be({0, 1, rest}) : be({0, rest}));
    }
    for (bool pipe : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (pipe ? " from a pipe" : " from a file"));
      PipeInput in(pipe ? bytes : std::vector<unsigned char>{});
      object r = pipe ? in.open() : reader_of(bytes);
      size_t before = GC_get_total_bytes();
      ASSERT_EQ(c.decode(r), SIG);
      size_t allocated = GC_get_total_bytes() - before;
      EXPECT_EQ(pending(), "end_of_file");
      EXPECT_LE(allocated, 16 * bytes.size() + 64 * 1024);
      close(r);
    }
  }
  // A deep value that is whole decodes, each level with one element.
  std::vector<unsigned char> chain;
  for (int k = 0; k < levels; k++) chain = chain + be({0, 1, k + 1 < levels ? 1 : 0});
  object r = reader_of(chain + be({1, 'x'}));
  ASSERT_RET(self_decode(r));
  array_rep *a = ptr<array_rep>(retval_area[0]);
  for (int k = 1; k < levels; k++) {
    ASSERT_EQ(norva::array_size(a), 1);
    a = ptr<array_rep>(*norva::array_slot(a, 1));
  }
  EXPECT_EQ(norva::array_size(a), 0);
  // The reservations are all released: a size that needs every byte after
  // it still fits.
  ASSERT_RET(OFstring_Ddecode(r));
  EXPECT_EQ(ascii(retval_area[0]), "x");
  close(r);
  // So they are when an element signals.
  Ops bool_decode{op(OFbool_Ddecode)};
  r = reader_of(be({0, 1, 3, 1, 2, 1, 'x'}));
  EXPECT_SIGNAL(OFarray_Ddecode(bool_decode, r), "not_possible");
  ASSERT_RET(OFstring_Ddecode(r));
  EXPECT_EQ(ascii(retval_area[0]), "x");
  close(r);
}

// ---- elements whose encoding is empty -----------------------------------------------

// A type with a single value encodes nothing: its encode writes no byte and
// its decode reads none.
int unit_encode(object, object) {
  return RET;
}
int unit_decode(object) {
  retval_area[0] = 77;
  return RET;
}
Ops unit_encode_ops{op(unit_encode)};
Ops unit_decode_ops{op(unit_decode)};
// array[sequence[unit]] and sequence[array[unit]]
int seq_unit_encode(object q, object ist) {
  return OFsequence_Dencode(unit_encode_ops, ptr<sequence_rep>(q), ist);
}
int seq_unit_decode(object ist) {
  return OFsequence_Ddecode(unit_decode_ops, ist);
}
int array_unit_encode(object a, object ist) {
  return OFarray_Dencode(unit_encode_ops, ptr<array_rep>(a), ist);
}
int array_unit_decode(object ist) {
  return OFarray_Ddecode(unit_decode_ops, ist);
}
Ops seq_unit_encode_ops{op(seq_unit_encode)}, seq_unit_decode_ops{op(seq_unit_decode)};
Ops array_unit_encode_ops{op(array_unit_encode)}, array_unit_decode_ops{op(array_unit_decode)};

// What the runtime writes it reads back, however many elements take no
// bytes and whatever follows, from a file and from a pipe: the counts of
// such elements are not bounded by the bytes left.
TEST_F(Istream, ElementsThatEncodeToNothingDecodeWhateverTheirNumber) {
  for (int n : {0, 1, 3, 1000, 200000}) {
    // array[3: unit, ...] and sequence[unit, ...] of n elements, "end",
    // then an array of one such sequence twice and a sequence of one such
    // array twice (fresh cells, written in full once).
    auto unit_array = [n] {
      EXPECT_RET(OFarray_Dfill(3, n, 77));
      return retval_area[0];
    };
    auto unit_sequence = [n] {
      EXPECT_RET(OFsequence_Dfill(n, 77));
      return retval_area[0];
    };
    object w = writer();
    EXPECT_RET(OFarray_Dencode(unit_encode_ops, ptr<array_rep>(unit_array()), w));
    EXPECT_RET(OFsequence_Dencode(unit_encode_ops, ptr<sequence_rep>(unit_sequence()), w));
    EXPECT_RET(OFstring_Dencode(S("end"), w));
    ASSERT_RET(OFarray_Dfill(-1, 2, unit_sequence()));
    EXPECT_RET(OFarray_Dencode(seq_unit_encode_ops, ptr<array_rep>(retval_area[0]), w));
    ASSERT_RET(OFsequence_Dfill(2, unit_array()));
    EXPECT_RET(OFsequence_Dencode(array_unit_encode_ops, ptr<sequence_rep>(retval_area[0]), w));
    close(w);
    for (bool pipe : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (pipe ? " from a pipe" : " from a file"));
      PipeInput in(pipe ? file_bytes(file) : std::vector<unsigned char>{});
      object r = pipe ? in.open() : reader();
      ASSERT_RET(OFarray_Ddecode(unit_decode_ops, r));
      array_rep *a2 = ptr<array_rep>(retval_area[0]);
      EXPECT_EQ(norva::array_low(a2), 3);
      ASSERT_EQ(norva::array_size(a2), n);
      for (int i = 3; i < 3 + n; i++) ASSERT_EQ(*norva::array_slot(a2, i), 77) << i;
      ASSERT_RET(OFsequence_Ddecode(unit_decode_ops, r));
      sequence_rep *q2 = ptr<sequence_rep>(retval_area[0]);
      ASSERT_EQ(q2->size, n);
      for (int j = 0; j < n; j++) ASSERT_EQ(q2->elts[j], 77) << j;
      ASSERT_RET(OFstring_Ddecode(r));
      EXPECT_EQ(ascii(retval_area[0]), "end");
      // array[sequence[unit]] of one sequence twice: shared, not copied.
      ASSERT_RET(OFarray_Ddecode(seq_unit_decode_ops, r));
      array_rep *s2 = ptr<array_rep>(retval_area[0]);
      ASSERT_EQ(norva::array_size(s2), 2);
      EXPECT_EQ(*norva::array_slot(s2, -1), *norva::array_slot(s2, 0));
      EXPECT_EQ(ptr<sequence_rep>(*norva::array_slot(s2, 0))->size, n);
      ASSERT_RET(OFsequence_Ddecode(array_unit_decode_ops, r));
      sequence_rep *a3 = ptr<sequence_rep>(retval_area[0]);
      ASSERT_EQ(a3->size, 2);
      EXPECT_EQ(a3->elts[0], a3->elts[1]);
      EXPECT_EQ(norva::array_size(ptr<array_rep>(a3->elts[1])), n);
      ASSERT_RET(OFistream_Dempty(r));
      EXPECT_EQ(retval_area[0], 1);
      close(r);
    }
  }
}

// s = sequence[a] with a = array[s] holding s: the sequence refers to
// itself through the array.  From a file its cell is allocated whole; from
// a pipe it grows as its elements arrive, and the element that refers back
// gets the cell the sequence ends up in, before and after growing.
extern object cyc_seq_encode_ops[], cyc_seq_decode_ops[], cyc_array_encode_ops[],
    cyc_array_decode_ops[];
int cyc_seq_encode(object q, object ist) {
  return OFsequence_Dencode(cyc_array_encode_ops + 1, ptr<sequence_rep>(q), ist);
}
int cyc_seq_decode(object ist) {
  return OFsequence_Ddecode(cyc_array_decode_ops + 1, ist);
}
int cyc_array_encode(object a, object ist) {
  return OFarray_Dencode(cyc_seq_encode_ops + 1, ptr<array_rep>(a), ist);
}
int cyc_array_decode(object ist) {
  return OFarray_Ddecode(cyc_seq_decode_ops + 1, ist);
}
object cyc_seq_encode_ops[] = {1, op(cyc_seq_encode)};
object cyc_seq_decode_ops[] = {1, op(cyc_seq_decode)};
object cyc_array_encode_ops[] = {1, op(cyc_array_encode)};
object cyc_array_decode_ops[] = {1, op(cyc_array_decode)};

TEST_F(Istream, ASequenceReferredToByItsOwnElementsIsOneCell) {
  for (int at : {0, 7, 8, 19}) {
    // 20 elements: empty arrays, and at `at` the array holding the sequence.
    sequence_rep *q = OFsequence_D__alloc(20);
    array_rep *back = int_array(1, {0});
    for (int j = 0; j < 20; j++) q->elts[j] = word(j == at ? back : int_array(1, {}));
    *norva::array_slot(back, 1) = word(q);
    object w = writer();
    EXPECT_RET(cyc_seq_encode(word(q), w));
    close(w);
    for (bool pipe : {false, true}) {
      SCOPED_TRACE(std::to_string(at) + (pipe ? " from a pipe" : " from a file"));
      PipeInput in(pipe ? file_bytes(file) : std::vector<unsigned char>{});
      object r = pipe ? in.open() : reader();
      ASSERT_RET(cyc_seq_decode(r));
      sequence_rep *q2 = ptr<sequence_rep>(retval_area[0]);
      ASSERT_EQ(q2->size, 20);
      for (int j = 0; j < 20; j++) {
        array_rep *e = ptr<array_rep>(q2->elts[j]);
        ASSERT_EQ(norva::array_size(e), j == at ? 1 : 0) << j;
        if (j == at) {
          EXPECT_EQ(*norva::array_slot(e, 1), word(q2));
        }
      }
      ASSERT_RET(OFistream_Dget__obj(r, 1));
      EXPECT_EQ(retval_area[0], word(q2)) << "the history holds the sequence's cell";
      close(r);
    }
  }
}

// Signals of a component's encode or decode pass unchanged.
TEST_F(Istream, ComponentSignalsPass) {
  Ops oops{op(signal_oops2)};
  Ops oops1{op(signal_oops1)};
  object w = writer();
  EXPECT_SIGNAL(OFarray_Dencode(oops, int_array(1, {1}), w), "oops");
  close(w);
  object r = reader_of(be({0, 1, 1, 5}));
  EXPECT_SIGNAL(OFarray_Ddecode(oops1, r), "oops");
  close(r);
}

} // namespace
