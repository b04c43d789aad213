# The ce and xce commands: equates made global for later passes.

file types.equ <<'CLU'
count = int
names = array[string]
CLU
file more.equ <<'CLU'
label = string
CLU
file uses.clu <<'CLU'
tally = proc (n: count, s: names, l: label) returns (count)
end tally
CLU
file mixed.equ <<'CLU'
width = int
f = proc ()
end f
CLU

note "without the equates, their names are undefined modules"
norva -s uses.clu

note "ce makes an equate file's names global; xce adds to them; ce alone forgets them"
typed 'ce types' 'xce more' 'specs uses' 'ce' 'specs uses'
typed 'ce types more' 'compile uses'
rm uses.c

note "a name entered twice, and a file with more than equates"
typed 'ce types' 'xce types' 'ce mixed' 'xce types more'
norva types.equ more.equ uses.clu
