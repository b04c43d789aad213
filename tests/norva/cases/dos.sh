# Under the DOS profile (NORVA_PLATFORM=dos) file names follow the DOS
# rules: the messages write them so, and a name that is none is reported.

NORVA_PLATFORM=dos
export NORVA_PLATFORM
file a.clu <<'CLU'
a = proc ()
end a
CLU

note "a root without the basic library"
with_root "$PWD/nowhere" -n

note "names that are no file names"
typed 'dump a:b:c' 'parse x:y:z' 'parse a ^ a:b:c'
show clu.jnk
rm clu.jnk
rm clu.jnk
norva '#parse' a '^' 'a:b:c'
show clu.jnk
rm clu.jnk

note "compiling under the DOS profile"
norva -c a.clu
files
