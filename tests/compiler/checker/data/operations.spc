% Operations looked up in equates: missing ones, operations of any, and
% the selector operations that no specification lists.
bad = int$nosuch
anyop = any$copy
s2r = struct[a: int]$s2r
r2s = struct[a: int]$r2s
o2v = oneof[a: int, b: bool]$o2v
v2o = oneof[a: int, b: bool]$v2o
create = record[a: int]$create
gets = record[a: int]$r_gets_s
getso = variant[a: int]$v_gets_o
getb = record[a: int, b: string]$get_b
getc = record[a: int, b: string]$get_c
fetch = sequence[int]$fetch
notthere = sequence[int]$s2r
