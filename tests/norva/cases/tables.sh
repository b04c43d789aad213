# The tables after a command: the modules referred to without
# specifications (Undefined) and, with the externals setting, the external
# modules used (External).  A module that a file of the same command
# defines is external, not undefined.

file user.clu <<'CLU'
user = proc (p: point, l: line) returns (point)
end user
other = proc (p: point) signals (off_grid(grid))
end other
CLU
file point.clu <<'CLU'
point = cluster is create
  rep = int
  create = proc () returns (cvt)
  end create
end point
CLU
file long.clu <<'CLU'
a_procedure_with_a_rather_long_name = proc (x: undefined_type_with_an_even_longer_name)
end a_procedure_with_a_rather_long_name
caller_number_one = proc (x: shared_type)
end caller_number_one
caller_number_two = proc (x: shared_type)
end caller_number_two
caller_number_three = proc (x: shared_type)
end caller_number_three
caller_number_four = proc (x: shared_type)
end caller_number_four
caller_number_five = proc (x: shared_type)
end caller_number_five
CLU

note "undefined modules, after the files of the command"
norva -s user.clu
norva -t user.clu

note "a module defined by a file of the same command is not undefined"
norva -s user.clu point.clu
norva -x -s user.clu point.clu
typed 'externals' 'specs user point' 'specs point' 'specs user'

note "a long key widens the first column; names wrap at column 70"
norva -s long.clu
