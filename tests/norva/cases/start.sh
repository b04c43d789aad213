# Starting norva: the interactive run and its exit status, the prompt on a
# terminal.

note "no argument, or only empty ones: the banner, then one command line per input line"
norva
norva '' ''

note "a line that fails makes the exit status 1 at the end of input; the later lines still run"
typed 'foo' 'debug'
typed 'debug' 'optimize space'

note "quit ends the run at once with exit status 0, whatever failed before"
typed 'foo' 'quit' 'bar'
typed 'kill'

note "on a terminal: the prompt before each line, the typed line echoed"
on_terminal 'debug maybe' 'debug' 'optimize'

note "a redirected line at a terminal: its output is shown after it ran, and an empty line"
file a.clu <<'CLU'
a = proc ()
end a
CLU
on_terminal 'parse a.clu ^ out.txt'
show out.txt
