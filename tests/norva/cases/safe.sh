# Safe mode: a procedure, iterator or cluster named like a module of the
# basic library (the root's lib/sysnames) is reported; it is still
# compiled.

file mine.clu <<'CLU'
now = proc () returns (date)
end now
mine = proc ()
end mine
hash = proc (s: string, n: int) returns (int)
end hash
CLU

note "off by default"
norva -c mine.clu
rm mine.c
note "the option and the command"
norva -S -c mine.clu
rm mine.c
typed 'safe' 'compile mine' 'safe false' 'compile mine'
rm mine.c

note "a root without sysnames: the command fails"
copy_root r
rm r/lib/sysnames
NORVAROOT=$PWD/r
export NORVAROOT
typed 'safe' 'safe false' 'safe true' 'compile mine'
[ -f mine.c ] && echo "mine.c written"
