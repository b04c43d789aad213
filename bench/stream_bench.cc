// Writing 100 MB of lines with stream$putl to a file and reading them back
// with stream$getl, against C stdio (fputs/fgets) on the same bytes in the
// same run, in Shift_JIS.
#include "bench.h"
#include "coding.h"
#include "stream.h"

#include <gc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Writes and reads back the same lines through the runtime's streams and through C stdio, for
// three mixtures of ASCII and kanji. make_pool builds a small set of random lines in two forms,
// collected strings for the streams and encoded bytes for stdio, and both sides cycle through it
// by the same index. The writing must come first, since the readers take the files it leaves. The
// time of getl is then split by measuring decoding and string creation alone.
constexpr size_t TARGET_BYTES = 100u << 20;
constexpr int POOL = 1024;

// The lines written, cycled through: collected strings reached from here.
string *pool;
// Entry i holds the same text as pool[i], and lines_for_target measures the output by these sizes.
std::vector<std::string> pool_bytes; // their Shift_JIS bytes with a newline

// Lines of 20-100 characters; `kanji_share` of the runs are JIS X 0208.
void make_pool(unsigned kanji_share) {
  std::mt19937 rng(11);
  pool = (string *)GC_malloc(sizeof(string) * POOL);
  pool_bytes.assign(POOL, "");
  for (int i = 0; i < POOL; i++) {
    std::vector<unsigned short> t;
    size_t n = 20 + rng() % 81;
    while (t.size() < n) {
      // The choice is made for a whole run of 1 to 8 characters, so the two kinds alternate in
      // stretches as in real text; the last run is cut short at n.
      bool kanji = rng() % 100 < kanji_share;
      for (int k = 0, run = 1 + rng() % 8; k < run && t.size() < n; k++) {
        // Kanji get a first byte of 0x30..0x4E and a second of 0x21..0x7E; the others are
        // 0x20..0x7E. No newline can occur, so each entry stays one line.
        t.push_back(kanji ? (unsigned short)((0x30 + rng() % 0x1F) << 8 | (0x21 + rng() % 0x5E))
                          : (unsigned short)(0x20 + rng() % 0x5F));
      }
    }
    string s = norva::str_alloc((int64_t)t.size());
    memcpy(s->chars, t.data(), 2 * t.size());
    pool[i] = s;
    size_t len = 0;
    unsigned char *b = ja_encode_length(JA_SJIS, t.data(), (int)t.size(), &len);
    pool_bytes[i].assign((const char *)b, len);
    pool_bytes[i] += '\n';
  }
}

// Counts whole lines until the target is reached, so the total exceeds it by less than one line.
size_t lines_for_target() {
  size_t total = 0, lines = 0;
  while (total < TARGET_BYTES) total += pool_bytes[lines++ % POOL].size();
  return lines;
}

object open_stream(const char *path, const char *mode) {
  if (norva::stream_open_path(path, norva::str_ascii(mode), 0) != RET) {
    fprintf(stderr, "cannot open %s\n", path);
    exit(1);
  }
  // The opened stream is left in the shared return area, so it must be taken before another
  // runtime call can overwrite it.
  return retval_area[0];
}

void run(const char *label, unsigned kanji_share) {
  make_pool(kanji_share);
  size_t lines = lines_for_target();
  std::string ours_path = bench::scratch_path("norva-stream-bench-ours");
  std::string ref_path = bench::scratch_path("norva-stream-bench-ref");

  auto write_ours = [&] {
    object s = open_stream(ours_path.c_str(), "write");
    for (size_t i = 0; i < lines; i++) OFstream_Dputl(s, pool[i % POOL]);
    OFstream_Dclose(s);
  };
  auto write_ref = [&] {
    FILE *f = fopen(ref_path.c_str(), "wb");
    for (size_t i = 0; i < lines; i++) fputs(pool_bytes[i % POOL].c_str(), f);
    fclose(f);
  };
  size_t got_ours = 0, got_ref = 0;
  auto read_ours = [&] {
    object s = open_stream(ours_path.c_str(), "read");
    // The closure runs once per repetition, so the count starts afresh and ends as that of the
    // last run.
    got_ours = 0;
    while (OFstream_Dgetl(s) == RET) got_ours++;
    OFstream_Dclose(s);
  };
  auto read_ref = [&] {
    FILE *f = fopen(ref_path.c_str(), "rb");
    // The longest line is 100 two-byte characters and a newline, 201 bytes, so one fgets takes one
    // line and the calls count lines.
    static char buf[4096];
    got_ref = 0;
    while (fgets(buf, sizeof buf, f)) got_ref++;
    fclose(f);
  };
  std::string a = std::string("putl 100 MB, ") + label, b = std::string("getl 100 MB, ") + label;
  bench::row(a.c_str(), bench::compare(write_ours, write_ref, 5), "fputs", 1.5);
  bench::times read = bench::compare(read_ours, read_ref, 5);
  // A reader that lost or split lines would have done different work, so its time is not reported.
  if (got_ours != lines || got_ref != lines) {
    fprintf(stderr, "line counts differ: %zu %zu %zu\n", got_ours, got_ref, lines);
    exit(1);
  }
  bench::row(b.c_str(), read, "fgets", 1.5);
  // What getl cannot avoid: the decoding of every byte into a character
  // (the layer's refill), and a new collected string for every line with
  // the characters copied into it.
  std::string bytes;
  {
    FILE *f = fopen(ref_path.c_str(), "rb");
    char block[65536];
    for (size_t k; (k = fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, k);
    fclose(f);
  }
  std::vector<unsigned short> chars(16384 + 16);
  std::vector<double> d, t;
  for (int r = 0; r < bench::run_count(5); r++) {
    d.push_back(bench::seconds([&] {
      // One decoder serves all the blocks, because a cut after 16384 bytes can fall inside a
      // two-byte character.
      ja_decoder *dec = ja_create_decoder(JA_SJIS);
      int n = 0;
      for (size_t at = 0; at < bytes.size(); at += 16384) {
        int k = (int)std::min<size_t>(16384, bytes.size() - at);
        n += ja_decode(dec, (const unsigned char *)bytes.data() + at, k, chars.data());
      }
      free(dec);
      bench::keep(n);
    }));
    t.push_back(bench::seconds([&] {
      for (size_t i = 0; i < lines; i++) {
        string p = pool[i % POOL];
        // Allocates and copies the same sizes in the same order as getl would return them, without
        // any reading or decoding.
        string s = norva::str_alloc(p->size);
        memcpy(s->chars, p->chars, 2 * (size_t)p->size);
        bench::keep(s);
      }
    }));
  }
  double decode = bench::median(d), strings = bench::median(t);
  // The last figure is what remains of getl's time after both parts, as a multiple of the fgets
  // time: 300 ms less 100 and 50, against 100, gives 1.50x.
  bench::note("getl, %s: decoding the bytes alone %.2f ms (%.2fx fgets), a new string per line "
              "alone %.2f ms (%.2fx); the rest %.2fx",
              label, decode * 1e3, decode / read.reference, strings * 1e3,
              strings / read.reference, (read.ours - decode - strings) / read.reference);
  unlink(ours_path.c_str());
  unlink(ref_path.c_str());
}

} // namespace

int main() {
  GC_INIT();
  bench::quiet_collector();
  run("ASCII only", 0);
  run("Shift_JIS, mostly ASCII", 20);
  run("Shift_JIS, mostly kanji", 80);
  return 0;
}
