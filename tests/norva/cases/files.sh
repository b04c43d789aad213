# Command files, output redirection, help, the working directory and the
# output directory.

file a.clu <<'CLU'
a = proc ()
end a
CLU
file src/b.clu <<'CLU'
b = proc ()
end b
CLU

note "a command file: each line shown, then run; its failures fail the command"
file cmds.xf <<'CMDS'
parse a
foo
xfile inner

debug maybe ; parse a
CMDS
file inner.xfile <<'CMDS'
optimize space
parse src/b
CMDS
typed 'xfile cmds' 'xfile inner.xfile'
norva -f cmds.xf

note "a command file that cannot be read is reported and skipped; a wildcard that matches nothing fails"
typed 'xfile nothing inner' 'xfile zz* inner'

note "a command file that runs itself is refused instead of running forever"
file loop.xf <<'CMDS'
parse a
xfile loop
CMDS
file ping.xf <<'CMDS'
xfile pong
CMDS
file pong.xf <<'CMDS'
xfile ping
CMDS
typed 'xfile loop' 'xfile ping'

note "a redirected line writes its output to the file"
typed 'parse a ^ out1.txt' 'parse a ^' 'parse a, src/b ; foo ^ out 2.txt'
show out1.txt clu.jnk 'out 2.txt'
rm clu.jnk

note "a redirection that cannot be opened falls back to clu.jnk"
mkdir dir.txt
typed 'parse a ^ dir.txt'
show clu.jnk
rm clu.jnk
norva '#parse' a '^' dir.txt
show clu.jnk
rm clu.jnk

note "help, and help from a root without its text"
norva -h >help.txt
sed -n 1,3p help.txt
echo ...
tail -n 2 help.txt
note "the options that take a value, written as the help shows them, are taken"
command norva -h | grep -oE -e '(--[a-z-]+|-[a-zA-Z])[ =](dir|file|n)\b' | sed 's/dir$/d/; s/file$/f/; s/n$/2/' |
  while read -r form; do
    # shellcheck disable=SC2086 # the form's words
    norva -n $form
  done
copy_root r
rm r/lib/norva.hlp
with_root "$PWD/r" -h
rm -r r help.txt

note "dir sets the directory of relative names; bindir the directory of C files"
typed 'dir src' 'compile b' 'dir' 'compile src/b ^ log' 'bindir src' 'compile a' 'dir nowhere' 'compile b'
files

note "escape runs the command shell (SHELL) and goes on when it exits"
file shell.sh <<'SH'
#!/bin/sh
echo "the shell runs"
SH
chmod +x shell.sh
SHELL=$PWD/shell.sh
export SHELL
typed 'escape' 'escape now' 'debug'
