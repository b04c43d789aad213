# Command words: unknown, ambiguous and abbreviated; the argument errors of
# every class of command and of the handlers.  Each typed line runs even
# after one fails.

note "unknown and ambiguous words; abbreviations and aliases"
typed 'c' 'C x' 'for' 'fo' 'e' 'xyz' 'compilex' 'bindirs' 'CE' 'cLu' 'comp' 'h x' '? x'

note "commands that take no argument"
typed 'escape x' 'help x' 'make x' 'newlib x' 'quit x' 'kill x y'

note "commands that take at most one"
typed 'bindir a b' 'bins a b' 'dir a b' 'optimize t s'

note "commands that need one or more"
typed 'check' 'compile' 'forget' 'merge' 'parse' 'scompile' 'specs' 'unmerge' 'xce' 'xfile' 'clu'

note "commands that take exactly one"
typed 'char-version' 'char-version 1 2' 'dump' 'dump a b' 'string-version'

note "truth values: none or a prefix of true is true, a prefix of false is false"
typed 'debug' 'debug T' 'debug F' 'debug fa' 'debug maybe' 'debug true false' \
  'allow tru' 'allow trux' 'expunge f' 'externals x' 'safe f' 'locals' 'force F'

note "the other handlers' arguments"
typed 'optimize t' 'optimize T' 'optimize s' 'optimize f' 'optimize' 'optimize x' \
  'char-version 3' 'char-version x' 'char-version 99999999999' 'char-version 1' \
  'string-version 1' 'string-version 2' \
  'binsuf a.b' 'binsuf a/b' 'binsuf a:b' 'binsuf' 'binsuf *' \
  'forget nothing int nada' 'dir' 'bindir'

note "a command line of several commands: each runs, the line fails when one does"
typed 'debug; foo # allow, maybe; optimize'

note "a directory name holding the character with code 0 (shown as @) is refused"
file a.clu <<'CLU'
a = proc ()
end a
CLU
printf 'bindir a\000b\ndir a\000b\nparse a\n' >typed.txt
echo '$ norva'
tr '\000' @ <typed.txt | sed 's/^/> /'
command norva <typed.txt >said.txt
echo "[exit $?]"
tr '\000' @ <said.txt
