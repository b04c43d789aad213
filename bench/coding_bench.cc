// Shift_JIS and EUC-JP decoding and encoding against glibc iconv on the
// same bytes.
#include "bench.h"
#include "coding.h"

#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// A Japanese-looking text: runs of JIS X 0208 characters mixed with ASCII.
std::vector<unsigned short> sample_text(size_t n) {
  // The fixed seed makes every run generate the same text, so figures from separate runs are
  // comparable.
  std::mt19937 rng(7);
  std::vector<unsigned short> t;
  while (t.size() < n) {
    if (rng() % 3 == 0) {
      for (int i = 0, k = 1 + rng() % 12; i < k; i++)
        t.push_back((unsigned short)(0x20 + rng() % 0x5F));
    } else {
      // Rows 0x30-0x4E: kanji level 1, assigned in every converter.
      for (int i = 0, k = 1 + rng() % 12; i < k; i++)
        t.push_back((unsigned short)((0x30 + rng() % 0x1F) << 8 | (0x21 + rng() % 0x5E)));
    }
  }
  // The last run can overshoot n by up to 11 characters, so the excess is cut off.
  t.resize(n);
  return t;
}

void bench_system(const char *label, int system, const char *iconv_name,
                  const std::vector<unsigned short> &text) {
  size_t len = 0;
  unsigned char *enc = ja_encode_length(system, text.data(), (int)text.size(), &len);
  std::string bytes((const char *)enc, len);
  std::vector<unsigned short> chars(bytes.size() + 2);
  std::vector<char> out(bytes.size() * 4 + 16);

  auto ours_dec = [&] {
    // The decoder is made and freed inside the timed body, while iconv's descriptor is opened once
    // outside it. One decoder serves all the chunks, because a 16384-byte cut can fall inside a
    // two-byte character.
    ja_decoder *d = ja_create_decoder(system);
    int n = 0;
    for (size_t at = 0; at < bytes.size(); at += 16384) {
      size_t k = std::min<size_t>(16384, bytes.size() - at);
      n += ja_decode(d, (const unsigned char *)bytes.data() + at, (int)k, chars.data() + n);
    }
    n += ja_flush_decoder(d, chars.data() + n);
    free(d);
    bench::keep(n);
  };
  iconv_t to_utf16 = iconv_open("UTF-16LE", iconv_name);
  auto ref_dec = [&] {
    char *in = bytes.data(), *o = out.data();
    size_t inleft = bytes.size(), outleft = out.size();
    // The descriptor is reused by every run, so this call with null buffers puts it back in its
    // initial state.
    iconv(to_utf16, nullptr, nullptr, nullptr, nullptr);
    while (inleft) {
      size_t k = std::min<size_t>(16384, inleft), before = k;
      // A character split by the chunk's end also returns -1, but with k lowered to the bytes left
      // over. If 1 of 16384 remains, inleft drops by 16383 and the next chunk starts at that byte.
      // Only a call that consumes nothing ends the loop, which would otherwise spin forever.
      if (iconv(to_utf16, &in, &k, &o, &outleft) == (size_t)-1 && k == before) break;
      inleft -= before - k;
    }
    bench::keep(o);
  };
  std::string name = std::string(label) + " decode " + std::to_string(bytes.size() >> 20) + " MB";
  bench::row(name.c_str(), bench::compare(ours_dec, ref_dec), "iconv", 1.0);
  iconv_close(to_utf16);

  std::vector<char16_t> utf16;
  {
    // The same text as UTF-16 for iconv's encoder.
    iconv_t cv = iconv_open("UTF-16LE", iconv_name);
    std::vector<char> u(bytes.size() * 4 + 16);
    char *in = bytes.data(), *o = u.data();
    size_t inleft = bytes.size(), outleft = u.size();
    iconv(cv, &in, &inleft, &o, &outleft);
    // iconv leaves o just past the last byte written, so it marks the end of the converted text.
    utf16.assign((char16_t *)u.data(), (char16_t *)o);
    iconv_close(cv);
  }
  auto ours_enc = [&] {
    size_t n = 0;
    bench::keep(ja_encode_length(system, text.data(), (int)text.size(), &n));
  };
  iconv_t from_utf16 = iconv_open(iconv_name, "UTF-16LE");
  auto ref_enc = [&] {
    char *in = (char *)utf16.data(), *o = out.data();
    // iconv counts bytes, and each UTF-16 unit takes two.
    size_t inleft = utf16.size() * 2, outleft = out.size();
    iconv(from_utf16, nullptr, nullptr, nullptr, nullptr);
    iconv(from_utf16, &in, &inleft, &o, &outleft);
    bench::keep(o);
  };
  name = std::string(label) + " encode " + std::to_string(bytes.size() >> 20) + " MB";
  bench::row(name.c_str(), bench::compare(ours_enc, ref_enc), "iconv", 1.0);
  iconv_close(from_utf16);
}

} // namespace

int main() {
  GC_INIT();
  bench::quiet_collector();
  // 8 << 20 is 8,388,608 characters, shared by both encodings.
  std::vector<unsigned short> text = sample_text(8 << 20);
  bench_system("Shift_JIS", JA_SJIS, "SHIFT_JIS", text);
  bench_system("EUC-JP", JA_EUCJP, "EUC-JP", text);
  return 0;
}
