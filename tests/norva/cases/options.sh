# The program's options: the commands they make (-n prints them instead of
# running them), conflicts, and the old form of a command text.

note "file arguments grouped by suffix; each group gives the commands of its suffix"
norva -n x.clu
norva -n a.clu b.clu c.spc d.clu e.equ f.lib g.c
norva -n -c a.clu b.spc
norva -n -t a.clu
norva -n -s a.clu e.equ
norva -n -p a.clu e.equ f.lib

note "options make their commands in order; dump comes last, the last one counting"
norva -n -O x.clu
norva -n --optimize=space -g -x -F -S x.clu
norva -n -d a -d b x.clu
norva -n -B out -D src -f cmds --char-version=1 --string-version=2 -h x.clu
norva -n --bindir out x.clu
norva -n -t -t x.clu
norva -n -M

note "options in error: nothing runs"
norva -t -c x.clu
norva -M x.clu
norva -n --make -s
norva -B
norva --bindir
norva --debug=yes
norva --comp

note "an unknown option is reported and ignored"
norva -q -n x.clu
norva --quiet -n x.clu

note "arguments after the first file are files, even when they begin with '-'"
norva -n x.clu -c

note "the old form: the arguments are one command text, ';' and '#' separating commands"
norva '#debug' maybe ';' optimize x '#' dir a b
norva '' '#foo,bar;' 'allow#' 'force'
