# The compile pipeline: the status and time lines, the C file made only for
# a file whose every definition was clean, the temporary output and its
# final name, and the mends: an output name equal to the source is refused,
# a failed rename keeps the temporary and fails the file.

file two.clu <<'CLU'
first = proc ()
end first
second = proc (n: int) returns (string) signals (odd(int))
end second
CLU
file eq.equ <<'CLU'
size = 10
CLU

note "a source compiles to one C file beside it"
norva two.clu
files
norva -O two.clu
norva --optimize=space -c two.clu
norva -t two.clu
norva -p two.clu eq.equ
rm two.c

note "an empty source: no definition, no C file"
: >empty.clu
norva empty.clu
files

note "a source with errors: the messages, no C file, exit status 1"
file errors.clu <<'CLU'
ok = proc ()
end ok
bad = proc () signals (failure)
end bad
after = proc ()
end after
CLU
norva errors.clu
file broken.clu <<'CLU'
broken = proc (
end broken
CLU
norva -c broken.clu
files

note "allow: a definition that failed the check is generated, one with a parse message never"
norva -F -c errors.clu
files
norva -F -c broken.clu
files
rm errors.c

note "an operation of a type only an undefined module could give: a message, no C file, exit 1"
file unknown.clu <<'CLU'
start_up = proc ()
    n: int := foo$size(3)
    m: int := foo$size(3) + 1
end start_up
CLU
norva -c unknown.clu
files
rm unknown.clu

note "a FORCE statement is refused once; what follows from its type is not reported again"
file force.clu <<'CLU'
show = proc (w: any) returns (string)
    force y: t = w where t has unparse: proctype (t) returns (string)
    return (t$unparse(y))
    end show
CLU
norva -c force.clu
files
rm force.clu

note "a file that cannot be read, and a wildcard that matches nothing, fail the command"
norva -c nothing.clu
norva -c 'no*.clu' two.clu
rm two.c
typed 'compile @nolist' 'parse two ^ out ; compile two'
show 'out ; compile two'
rm 'out ; compile two'

note "the output suffix and directory"
mkdir -p out/sub
typed 'binsuf _b_' 'compile two' 'binsuf *' 'compile two' 'binsuf' 'bindir out' 'compile two' \
  'bindir sub' 'compile two.clu' 'bindir nowhere' 'compile two'
files
rm -r two out

note "a suffix that leaves room for one character of the name is taken, a longer one refused"
fits=$(printf '%253s' '' | tr ' ' y)
typed "binsuf $fits" 'compile two' "binsuf y$fits" 'compile two'
files
rm t.$fits

note "a name cut to end in '.' names no file: the file fails, the temporary stays, the session goes on"
a250=$(printf '%250s' '' | tr ' ' a)
a240=$(printf '%240s' '' | tr ' ' a)
cp two.clu "$a250.b.c"
cp two.clu "$a240.b.c"
typed "compile $a250.b.c" 'binsuf yyyyyyyyyyyyy' "compile $a240.b.c" 'binsuf' 'compile two'
files
rm "$a250.b.c" "$a240.b.c" "$a240.b._b_" two.c

note "an output name equal to the source is refused; the source stays as it was"
cp two.clu x.c
cp two.clu keep.c
norva -c x.c
cmp -s two.clu x.c && echo "x.c unchanged"
typed 'binsuf clu' 'compile two' 'binsuf' 'bindir .' 'binsuf c' 'compile keep.c'
cmp -s two.clu keep.c && echo "keep.c unchanged"
files
rm x.c keep.c

note "a source that is its own temporary output is refused and stays as it was"
cp two.clu x._b_
norva -c x._b_
cmp -s two.clu x._b_ && echo "x._b_ unchanged"
ln -s two.clu two._b_
norva -c two.clu
cmp -s two.clu x._b_ && echo "two.clu unchanged"
files
rm x._b_ two._b_

note "an output that cannot be renamed into place: the temporary stays, the file fails"
mkdir two.c
norva -c two.clu
files
