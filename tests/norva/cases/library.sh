# The module library: dump, merge, unmerge, forget and newlib; damaged
# library files are reported and the session goes on.

file shapes.spc <<'CLU'
circle = proc (r: int) returns (int)
end circle
square = proc (a: int) returns (int)
end square
CLU
file uses.clu <<'CLU'
area = proc (c: circle_size) returns (int)
end area
CLU
file sizes.spc <<'CLU'
circle_size = cluster is create
  rep = int
  create = proc (n: int) returns (cvt)
  end create
end circle_size
CLU

note "dump writes what was recorded; merge reads it back after newlib forgot it"
typed 'dump nothing' 'specs shapes sizes' 'dump my' 'newlib' 'dump again' 'merge my' 'dump again'
cmp -s my.lib again.lib && echo "my.lib and again.lib are the same"

note "a merged library serves a later command; unmerge and forget take its modules away"
typed 'merge my' 'specs uses' 'unmerge my' 'specs uses' 'merge my.lib' 'forget circle_size' 'specs uses'

note "merge and unmerge report each file; one that cannot be read fails the command"
typed 'merge nothing my' 'unmerge nothing' 'merge no*.lib' 'merge @nolist'

note "damaged and truncated library files are reported, and the session goes on"
head -c 200 my.lib >cut.lib
printf 'not a library at all' >text.lib
: >empty.lib
typed 'merge cut' 'merge text' 'merge empty' 'unmerge cut' 'merge my' 'specs uses'

note "dump's file name"
mkdir dir.lib
typed 'specs shapes' 'dump dir.lib' 'dump sub/x' 'dump x.y' 'dump x.' 'dump ..' 'debug'
files
