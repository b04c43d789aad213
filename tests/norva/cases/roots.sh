# The basic library at start-up: a root without it, a basic.lib that is
# merged, rewritten or damaged, and roots whose paths hold blanks and ';'.

# The bytes and the date of a file, to see whether it changed.
stamp() {
  cksum <"$1"
  date -r "$1" +%s
}

note "a root without lib/basic.spc"
with_root "$PWD/nowhere" -n
with_root "$PWD/nowhere"

note "two starts on an installed root leave basic.lib's bytes and date as they are"
copy_root r
before=$(stamp r/lib/basic.lib)
with_root "$PWD/r" -n
with_root "$PWD/r" -n
[ "$(stamp r/lib/basic.lib)" = "$before" ] && echo "basic.lib unchanged"

note "a basic.lib no newer than basic.spc is rewritten from it, and so is a missing one"
touch -r r/lib/basic.spc r/lib/basic.lib
with_root "$PWD/r" -n
[ "$(date -r r/lib/basic.lib +%s)" -gt "$(date -r r/lib/basic.spc +%s)" ] && echo "basic.lib newer"
rm r/lib/basic.lib
with_root "$PWD/r" -n
cmp -s r/lib/basic.lib "$ROOT/lib/basic.lib" && echo "basic.lib written as installed"

note "a damaged basic.lib is reported and the start fails"
head -c 1000 "$ROOT/lib/basic.lib" >r/lib/basic.lib
touch -d '+1 hour' r/lib/basic.lib
with_root "$PWD/r"
printf 'not a library' >r/lib/basic.lib
touch -d '+1 hour' r/lib/basic.lib
with_root "$PWD/r" -n

note "a root whose path holds blanks and ';' starts as any other"
copy_root "my root; quit"
rm "my root; quit/lib/basic.lib"
with_root "$PWD/my root; quit" -n
[ -f "my root; quit/lib/basic.lib" ] && echo "basic.lib written"
with_root "$PWD/my root; quit" -n
