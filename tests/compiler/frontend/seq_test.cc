// The texts nodes hold (one kept copy per text, compared by handle) and the
// sequences of the store (one block each): equality with texts made apart,
// read back from an object stream and with two-byte codes; the empty text;
// empty, long and text sequences; elements of a type wider than the size
// word.
#include "tree_fixtures.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace tree_test;

namespace {

// The text tests make the same characters by several routes (a literal, a string built in steps, a
// decoded stream) and require equal handles and one data() address, not just equal contents. The
// stream test takes nodes through an encoder and a decoder, which must read them in the order they
// were put. The sequence tests look at storage in the same way: the identity shared by empty
// sequences, then the contents of long ones, and the address of each element where its type needs
// alignment.
TEST(TreeText, TextsMadeApartAreOneHandleOfOneCopy) {
  text built = u"na";
  built += u"me\u3042\uffff";
  tree_text a = built, b = std::u16string_view(u"name\u3042\uffff"), c = u"name\u3042";
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.data(), b.data()) << "one copy for the run";
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a == built);
  EXPECT_EQ(a.size(), 6u);
  EXPECT_EQ(a[4], u'\u3042');
  // c is the first five codes of a, and a prefix sorts before the longer text.
  EXPECT_TRUE(c < a) << "ordered by their characters";
  EXPECT_TRUE(tree_text(u"b") > tree_text(u"a\uffff"));
  EXPECT_EQ(a + u"!", text(u"name\u3042\uffff!"));
}

TEST(TreeText, TheEmptyTextIsOneValueHoweverItIsMade) {
  tree_text none, of_empty = text(), of_literal = u"";
  EXPECT_TRUE(none == of_empty);
  EXPECT_TRUE(none == of_literal);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.size(), 0u);
  EXPECT_TRUE(none == text());
  EXPECT_EQ(none.str(), text());
  EXPECT_EQ(none[0], u'\0') << "as a string's end";
  // One code 0 reads like the empty text at index 0, so the two can be told apart only by size.
  EXPECT_FALSE(none == tree_text(text(1, u'\0')));
  // The length 3 is passed because a string made from the bare literal would stop at the code 0
  // and hold only "a".
  EXPECT_EQ(tree_text(text(u"a\0b", 3)).size(), 3u) << "a code 0 inside a text is kept";
  EXPECT_FALSE(none.starts_with(u'%'));
}

TEST(TreeText, ATextReadFromAStreamIsTheHandleOfTheSameCharacters) {
  units lib;
  idn *named = name(u"k\u3042\u00ff");
  idn *unnamed = name(u"");
  std::vector<unsigned char> bytes = encoded([&](tree_encoder &out) {
    out.put(named);
    out.put(unnamed);
  });
  idn *back = nullptr, *back_unnamed = nullptr;
  decoding(bytes, lib, [&](tree_decoder &in) {
    back = in.read<idn *>();
    back_unnamed = in.read<idn *>();
  });
  // The decoder made a node of its own, so the shared address checked below comes from the kept
  // text and not from a shared node.
  ASSERT_NE(back, named);
  EXPECT_TRUE(back->str == named->str);
  EXPECT_EQ(back->str.data(), named->str.data());
  EXPECT_TRUE(back_unnamed->str.empty());
  EXPECT_TRUE(back_unnamed->str == unnamed->str);
}

TEST(TreeSeq, EmptyLongAndTextSequences) {
  seq<expr *> none, also_none{}, from_vector{std::vector<expr *>()};
  EXPECT_EQ(none.size(), 0);
  EXPECT_EQ(none.begin(), none.end());
  EXPECT_EQ(none.identity(), also_none.identity()) << "one shared empty sequence";
  EXPECT_EQ(none.identity(), from_vector.identity());

  // 300000 elements are more than a 16-bit count can hold. The values i * 7 - 5 are all different,
  // from -5 to 2099988, so a lost, repeated or shifted element shows.
  std::vector<int32_t> many(300000);
  for (std::size_t i = 0; i < many.size(); i++) many[i] = (int32_t)(i * 7 - 5);
  seq<int32_t> long_one(many);
  ASSERT_EQ(long_one.size(), 300000);
  EXPECT_EQ(long_one[0], -5);
  EXPECT_EQ(long_one.back(), many.back());
  EXPECT_EQ(std::vector<int32_t>(long_one.begin(), long_one.end()), many);

  seq<text> names{u"when", u"", u"\u3042\u3044"};
  ASSERT_EQ(names.size(), 3);
  EXPECT_EQ(names[1], text());
  EXPECT_EQ(names.back(), text(u"\u3042\u3044"));
  std::vector<text> read(names.begin(), names.end());
  EXPECT_EQ(read, (std::vector<text>{u"when", u"", u"\u3042\u3044"}));
  EXPECT_EQ(names.end() - names.begin(), 3);
}

TEST(TreeSeq, ElementsWiderThanTheSizeWordAreAligned) {
  for (int32_t n : {1, 2, 3, 1000}) {
    // The eight bytes of the value all differ, so an element read a few bytes off its place would
    // give another number.
    std::vector<int64_t> v((std::size_t)n, INT64_C(0x123456789abcdef0));
    seq<int64_t> wide(v);
    for (int32_t i = 0; i < n; i++) {
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(&wide[i]) % alignof(int64_t), 0u) << n;
      ASSERT_EQ(wide[i], INT64_C(0x123456789abcdef0));
    }
  }
}

} // namespace
