# The make command: the state files Location, Depend and SPC.lib, what a
# make compiles and checks from the files' times, and the mends: times are
# compared below the second, a failed make saves no state, the last make's
# SPC.lib is not merged from scratch, and paths with blanks or ';' pass to
# the internal merge and dump whole.

# stamp TIME FILE...: the files' modification time, to the sub-second, on
# a day in the past (so that a make's own state is newer).
stamp() {
  t=$1
  shift
  touch -d "2025-01-01 $t" "$@"
}

# The work directory, where the later cases make directories of their own.
top=$(pwd)

file stack.clu <<'CLU'
stack = cluster is create, push
  rep = array[int]
  create = proc () returns (cvt)
    return (rep$new())
  end create
  push = proc (s: cvt, n: int)
    rep$addh(s, n)
  end push
end stack
CLU
file main.clu <<'CLU'
start_up = proc ()
  s: stack := stack$create()
  stack$push(s, 3)
end start_up
CLU

note "nothing to make"
mkdir empty
(cd empty && norva -M)

note "a two-file program made from scratch: the C files and the state"
norva -M
files
show Location Depend

note "made again: nothing compiles"
norva -M

note "a source edited within the second its C file was written compiles alone"
stamp 10:00:00.100 *.clu
stamp 10:00:00.200 *.c Location Depend SPC.lib
stamp 10:00:00.600 main.clu
norva -M
norva -M

note "a C file written after its source, within one second, is up to date"
stamp 10:00:01.100 *.clu
stamp 10:00:01.600 *.c Location Depend SPC.lib
norva -M

note "a changed interface that its users still fit: the user is checked"
file stack.clu <<'CLU'
stack = cluster is create, push, size
  rep = array[int]
  create = proc () returns (cvt)
    return (rep$new())
  end create
  push = proc (s: cvt, n: int)
    rep$addh(s, n)
  end push
  size = proc (s: cvt) returns (int)
    return (rep$size(s))
  end size
end stack
CLU
norva -M
norva -M

note "a changed interface that breaks its user stops the make, and the next make checks again"
file stack.clu <<'CLU'
stack = cluster is create, push
  rep = array[int]
  create = proc () returns (cvt)
    return (rep$new())
  end create
  push = proc (s: cvt, n: int, times: int)
    rep$addh(s, n)
  end push
end stack
CLU
norva -M
norva -M

note "the user mended: both compile"
file main.clu <<'CLU'
start_up = proc ()
  s: stack := stack$create()
  stack$push(s, 3, 2)
end start_up
CLU
norva -M
norva -M

note "a module used but defined nowhere stops the make, and the next make tries again"
file extra.clu <<'CLU'
extra = proc ()
  helper()
end extra
CLU
norva -M
norva -M
rm extra.clu extra.c

note "a failed compile with a user waiting to be checked saves nothing: the next make checks it"
file stack.clu <<'CLU'
stack = cluster is create, push, top
  rep = array[int]
  create = proc () returns (cvt)
    return (rep$new())
  end create
  push = proc (s: cvt, n: int, times: int)
    rep$addh(s, n)
  end push
  top = proc (s: cvt) returns (int)
    return (rep$top(s))
  end top
end stack
CLU
file broken.clu <<'CLU'
broken = proc ()
  x: int := "text"
end broken
CLU
norva -M
rm broken.clu
norva -M

note "a state that cannot be written is left without Depend, so the next make starts from scratch"
mkdir Location._m_
stamp 10:00:00.100 *.clu
stamp 10:00:00.200 *.c Location Depend SPC.lib
stamp 10:00:00.600 main.clu
norva -M
files
rmdir Location._m_
norva -M

note "without Depend make starts from scratch; a damaged SPC.lib beside another library is not merged"
typed 'specs stack' 'dump other'
rm Depend
printf 'damaged' >SPC.lib
norva -M
norva -M

note "a changed equate file makes everything from scratch"
file sizes.equ <<'CLU'
width = 3
CLU
norva -M
norva -M
rm sizes.equ

note "a Location line wraps before column 80"
file wide.clu <<'CLU'
a_long_procedure_name_one = proc ()
end a_long_procedure_name_one
a_long_procedure_name_two = proc ()
end a_long_procedure_name_two
a_long_procedure_name_three = proc ()
end a_long_procedure_name_three
a_long_procedure_name_four = proc ()
end a_long_procedure_name_four
CLU
norva -M
show Location

note "a directory whose name has a blank and a ';'"
mkdir 'my dir;1'
cp stack.clu main.clu 'my dir;1'
cd 'my dir;1'
stamp 09:00:00 *.clu
norva -M
norva -M
stamp 10:00:00.100 *.clu
stamp 10:00:00.200 *.c Location Depend SPC.lib
stamp 10:00:00.600 stack.clu
norva -M
files

note "a list file CLU.xld names the sources in place of *.clu"
file stray.clu <<'CLU'
stray = proc (
CLU
printf 'main.clu\nstack.clu\n' >CLU.xld
stamp 10:00:02.600 main.clu
norva -M
rm CLU.xld
norva -M

# fresh DIR: a new directory holding the two-file program, made (its
# messages dropped), as the working directory.
fresh() {
  cd "$top" && mkdir "$1" && cd "$1" || return
  cat >stack.clu <<'CLU'
stack = cluster is create, push
  rep = array[int]
  create = proc () returns (cvt)
    return (rep$new())
  end create
  push = proc (s: cvt, n: int)
    rep$addh(s, n)
  end push
end stack
CLU
  cat >main.clu <<'CLU'
start_up = proc ()
  s: stack := stack$create()
  stack$push(s, 3)
end start_up
CLU
  stamp 09:00:00 *.clu
  command norva -M >/dev/null
}

note "a failed compile beside a module used but defined nowhere saves nothing: the next make reports it"
fresh undefined
file extra.clu <<'CLU'
extra = proc ()
  helper()
end extra
CLU
file broken.clu <<'CLU'
broken = proc ()
  x: int := "text"
end broken
CLU
norva -M
file broken.clu <<'CLU'
broken = proc ()
  x: int := 3
end broken
CLU
norva -M

note "a user removed, then an interface changed: only the sources still there are checked"
fresh removed
rm main.clu main.c
file stack.clu <<'CLU'
stack = cluster is create, push, size
  rep = array[int]
  create = proc () returns (cvt)
    return (rep$new())
  end create
  push = proc (s: cvt, n: int)
    rep$addh(s, n)
  end push
  size = proc (s: cvt) returns (int)
    return (rep$size(s))
  end size
end stack
CLU
norva -M
norva -M

note "a user renamed to a name after its old one: the new name compiles, the old one is not checked"
fresh renamed
mv main.clu user.clu
file stack.clu <<'CLU'
stack = cluster is create, push
  rep = array[int]
  create = proc () returns (cvt)
    return (rep$new())
  end create
  push = proc (s: cvt, n: int, times: int)
    rep$addh(s, n)
  end push
end stack
CLU
norva -M

note "a changed specification file makes everything from scratch, and its users see the change; a failed compile saves no state, so a user whose old C file is newer than it compiles again"
fresh specified
rm stack.clu stack.c
file stack.spc <<'CLU'
stack = cluster is create, push
  create = proc () returns (stack)
  end create
  push = proc (s: stack, n: int)
  end push
end stack
CLU
rm Depend
norva -M
file stack.spc <<'CLU'
stack = cluster is create, push
  create = proc () returns (stack)
  end create
  push = proc (s: stack, n: int, times: int)
  end push
end stack
CLU
norva -M
norva -M
file main.clu <<'CLU'
start_up = proc ()
  s: stack := stack$create()
  stack$push(s, 3, 2)
end start_up
CLU
stamp 09:00:00 main.clu
norva -M
norva -M

note "sources whose names begin with '@' or '-' are compiled as the files they are"
fresh odd
file @at.clu <<'CLU'
at_first = proc ()
end at_first
CLU
file ./-dash.clu <<'CLU'
dash_first = proc ()
end dash_first
CLU
norva -M
stamp 10:00:00.100 ./*.clu
stamp 10:00:00.200 ./*.c Location Depend SPC.lib
stamp 10:00:00.600 @at.clu ./-dash.clu
norva -M
norva -M

note "a module removed from its file: its users are checked and stop the make, until they no longer use it"
fresh vanished
file helper.clu <<'CLU'
helper = proc ()
end helper
CLU
file extra.clu <<'CLU'
extra = proc ()
  helper()
end extra
CLU
norva -M
file helper.clu <<'CLU'
helper2 = proc ()
end helper2
CLU
norva -M
norva -M
file extra.clu <<'CLU'
extra = proc ()
  helper2()
end extra
CLU
norva -M
norva -M

note "a source removed while a user of its module remains: the next make checks the user"
file extra.clu <<'CLU'
extra = proc ()
  helper2()
  stack$create()
end extra
CLU
rm helper.clu helper.c
norva -M

# break_push: stack's push takes one more argument, which main's call
# does not pass.
break_push() {
  file stack.clu <<'CLU'
stack = cluster is create, push
  rep = array[int]
  create = proc () returns (cvt)
    return (rep$new())
  end create
  push = proc (s: cvt, n: int, times: int)
    rep$addh(s, n)
  end push
end stack
CLU
}

note "a damaged Location is not trusted: the sources it does not describe compile again"
fresh damaged-location
printf 'garbage\n:\n\tstack start_up\n' >Location
break_push
norva -M

note "a damaged Depend is not trusted: the sources whose modules it lacks compile again"
fresh damaged-depend
printf '\tgarbage\n' >Depend
break_push
norva -M

note "a source renamed with its C file, both older than the state: it compiles under its new name"
fresh renamed-with-c
mv main.clu user.clu
mv main.c user.c
break_push
norva -M

note "a source with the very time of the state or of its C file counts as edited after them"
fresh same-tick
break_push
touch -r Depend stack.clu
norva -M
norva -M
file main.clu <<'CLU'
start_up = proc ()
  s: stack := stack$create()
  stack$push(s, 3, 2)
end start_up
CLU
norva -M
file main.clu <<'CLU'
start_up = proc ()
  s: stack := stack$create()
  stack$push(s, 3, 2, 1)
end start_up
CLU
stamp 09:00:00 main.clu
touch -r main.c main.clu
norva -M

note "an equate file with the very time of the state makes everything from scratch"
fresh same-tick-equates
file sizes.equ <<'CLU'
width = 3
CLU
touch -r Depend sizes.equ
norva -M

note "a source removed and nothing else changed: the users of its modules are checked"
fresh removed-alone
file helper.clu <<'CLU'
helper = proc ()
end helper
CLU
file extra.clu <<'CLU'
extra = proc ()
  helper()
end extra
CLU
norva -M
rm helper.clu helper.c
norva -M
rm extra.clu extra.c
norva -M
norva -M
show Location

note "a directory whose name has a '*': the next make merges its state library"
fresh 'star*dir'
touch main.clu
norva -M

note "a source dropped from CLU.xld but left on disk: the users of its modules are checked"
fresh dropped-from-list
file helper.clu <<'CLU'
helper = proc ()
end helper
CLU
file extra.clu <<'CLU'
extra = proc ()
  helper()
end extra
CLU
printf 'main.clu\nstack.clu\nhelper.clu\nextra.clu\n' >CLU.xld
norva -M
printf 'main.clu\nstack.clu\nextra.clu\n' >CLU.xld
norva -M
