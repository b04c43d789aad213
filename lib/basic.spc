% The basic library: the interface specifications of the runtime library's
% types and procedures, as CLU programs see them.  The compiler reads this
% file at start-up and keeps what it read in basic.lib beside it.
%
% Every operation and procedure here is an entry point of the runtime under
% its C name (int$add is OFint_Dadd, file_name_to_string is
% AFfile__name__to__string), with the arguments, results and signals that
% the entry point has; the build checks the file against the runtime both
% ways.  failure is never listed: any routine may signal it.
%
% The operations of array, sequence, record, struct, oneof and variant that
% apply an operation of their components (similar, copy, print, ...) have a
% where clause naming that operation, and no other operation has one: the
% compiler passes the components' operations to the runtime exactly where a
% where clause stands.
%
% In a selector (record, struct, oneof, variant) the parameter t stands for
% the selector type itself, and an operation with a type parameter of its
% own (get_, set_, replace_, make_, is_, value_, change_) stands for one
% operation per field or tag, the parameter being the field's type.  In an
% applytype (proctype, itertype) t stands for the routine type.
%
% The whole file is read in extended syntax: the built-in types are defined
% under their type words (int = cluster ...), and selector and applytype
% are words only there.

# extend

% ---- int, bool, null, char -------------------------------------------------

int = cluster is add, sub, mul, minus, abs, div, mod, power, max, min,
		 lt, le, ge, gt, equal, similar, copy, from_to, from_to_by,
		 parse, unparse, print, encode, decode, _gcd

    add = proc (x, y: cvt) returns (cvt) signals (overflow)
	end add
    sub = proc (x, y: cvt) returns (cvt) signals (overflow)
	end sub
    mul = proc (x, y: cvt) returns (cvt) signals (overflow)
	end mul
    minus = proc (x: cvt) returns (cvt) signals (overflow)
	end minus
    abs = proc (x: cvt) returns (cvt) signals (overflow)
	end abs
    div = proc (x, y: cvt) returns (cvt) signals (overflow, zero_divide)
	end div
    mod = proc (x, y: cvt) returns (cvt) signals (zero_divide)
	end mod
    power = proc (x, n: cvt) returns (cvt) signals (negative_exponent, overflow)
	end power
    max = proc (x, y: cvt) returns (cvt)
	end max
    min = proc (x, y: cvt) returns (cvt)
	end min
    lt = proc (x, y: cvt) returns (bool)
	end lt
    le = proc (x, y: cvt) returns (bool)
	end le
    ge = proc (x, y: cvt) returns (bool)
	end ge
    gt = proc (x, y: cvt) returns (bool)
	end gt
    equal = proc (x, y: cvt) returns (bool)
	end equal
    similar = proc (x, y: cvt) returns (bool)
	end similar
    copy = proc (x: cvt) returns (cvt)
	end copy
    from_to = iter (from, to: cvt) yields (cvt)
	end from_to
    from_to_by = iter (from, to, by: cvt) yields (cvt)
	end from_to_by
    parse = proc (s: string) returns (cvt) signals (bad_format, overflow)
	end parse
    unparse = proc (x: cvt) returns (string)
	end unparse
    print = proc (x: cvt, ps: pstream)
	end print
    encode = proc (x: cvt, ist: istream) signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (x: cvt, tab: any) returns (int)
	end _gcd

end int

i_oparse = proc (s: string) returns (int) signals (bad_format, overflow)
    end i_oparse

i_ounparse = proc (i: int) returns (string)
    end i_ounparse

i_hparse = proc (s: string) returns (int) signals (bad_format, overflow)
    end i_hparse

i_hunparse = proc (i: int) returns (string)
    end i_hunparse

bool = cluster is and, or, not, equal, similar, copy, print, encode, decode,
		  _gcd

    and = proc (a, b: cvt) returns (cvt)
	end and
    or = proc (a, b: cvt) returns (cvt)
	end or
    not = proc (a: cvt) returns (cvt)
	end not
    equal = proc (a, b: cvt) returns (bool)
	end equal
    similar = proc (a, b: cvt) returns (bool)
	end similar
    copy = proc (a: cvt) returns (cvt)
	end copy
    print = proc (a: cvt, ps: pstream)
	end print
    encode = proc (a: cvt, ist: istream) signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (a: cvt, tab: any) returns (int)
	end _gcd

end bool

null = cluster is equal, similar, copy, print, encode, decode, _gcd

    equal = proc (a, b: cvt) returns (bool)
	end equal
    similar = proc (a, b: cvt) returns (bool)
	end similar
    copy = proc (a: cvt) returns (cvt)
	end copy
    print = proc (a: cvt, ps: pstream)
	end print
    encode = proc (a: cvt, ist: istream) signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (a: cvt, tab: any) returns (int)
	end _gcd

end null

char = cluster is i2c, c2i, lt, le, ge, gt, equal, similar, copy, width,
		  print, encode, decode, _gcd

    i2c = proc (i: int) returns (cvt) signals (illegal_char)
	end i2c
    c2i = proc (c: cvt) returns (int)
	end c2i
    lt = proc (c1, c2: cvt) returns (bool)
	end lt
    le = proc (c1, c2: cvt) returns (bool)
	end le
    ge = proc (c1, c2: cvt) returns (bool)
	end ge
    gt = proc (c1, c2: cvt) returns (bool)
	end gt
    equal = proc (c1, c2: cvt) returns (bool)
	end equal
    similar = proc (c1, c2: cvt) returns (bool)
	end similar
    copy = proc (c: cvt) returns (cvt)
	end copy
    width = proc (c: cvt) returns (int)
	end width
    print = proc (c: cvt, ps: pstream)
	end print
    encode = proc (c: cvt, ist: istream) signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (c: cvt, tab: any) returns (int)
	end _gcd

end char

% ---- real ------------------------------------------------------------------

real = cluster is add, sub, mul, div, power, minus, abs, max, min,
		  lt, le, ge, gt, equal, similar, copy, i2r, r2i, trunc,
		  exponent, mantissa, parse, unparse, print, encode, decode,
		  _gcd, _real_max, _real_min, _max_width, _exp_width, _unparse

    add = proc (x, y: cvt) returns (cvt) signals (overflow, underflow)
	end add
    sub = proc (x, y: cvt) returns (cvt) signals (overflow, underflow)
	end sub
    mul = proc (x, y: cvt) returns (cvt) signals (overflow, underflow)
	end mul
    div = proc (x, y: cvt) returns (cvt)
	    signals (overflow, underflow, zero_divide)
	end div
    power = proc (x, y: cvt) returns (cvt)
	      signals (complex_result, overflow, underflow, zero_divide)
	end power
    minus = proc (x: cvt) returns (cvt)
	end minus
    abs = proc (x: cvt) returns (cvt)
	end abs
    max = proc (x, y: cvt) returns (cvt)
	end max
    min = proc (x, y: cvt) returns (cvt)
	end min
    lt = proc (x, y: cvt) returns (bool)
	end lt
    le = proc (x, y: cvt) returns (bool)
	end le
    ge = proc (x, y: cvt) returns (bool)
	end ge
    gt = proc (x, y: cvt) returns (bool)
	end gt
    equal = proc (x, y: cvt) returns (bool)
	end equal
    similar = proc (x, y: cvt) returns (bool)
	end similar
    copy = proc (x: cvt) returns (cvt)
	end copy
    i2r = proc (i: int) returns (cvt)
	end i2r
    r2i = proc (x: cvt) returns (int) signals (overflow)
	end r2i
    trunc = proc (x: cvt) returns (int) signals (overflow)
	end trunc
    exponent = proc (x: cvt) returns (int) signals (undefined)
	end exponent
    mantissa = proc (x: cvt) returns (cvt)
	end mantissa
    parse = proc (s: string) returns (cvt)
	      signals (bad_format, overflow, underflow)
	end parse
    unparse = proc (x: cvt) returns (string)
	end unparse
    print = proc (x: cvt, ps: pstream)
	end print
    encode = proc (x: cvt, ist: istream) signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (x: cvt, tab: any) returns (int)
	end _gcd
    _real_max = proc () returns (cvt)
	end _real_max
    _real_min = proc () returns (cvt)
	end _real_min
    _max_width = proc () returns (int)
	end _max_width
    _exp_width = proc () returns (int)
	end _exp_width
    % The shortest digits of |x| and the decimal exponent.
    _unparse = proc (x: cvt) returns (string, int)
	end _unparse

end real

% ---- string ----------------------------------------------------------------

string = cluster is size, empty, fetch, indexs, indexc, c2s, concat, append,
		    rest, substr, s2ac, ac2s, s2sc, sc2s, chars,
		    lt, le, ge, gt, equal, similar, copy, width,
		    print, encode, decode, _gcd

    size = proc (s: cvt) returns (int)
	end size
    empty = proc (s: cvt) returns (bool)
	end empty
    fetch = proc (s: cvt, i: int) returns (char) signals (bounds)
	end fetch
    indexs = proc (pat, s: cvt) returns (int)
	end indexs
    indexc = proc (c: char, s: cvt) returns (int)
	end indexc
    c2s = proc (c: char) returns (cvt)
	end c2s
    concat = proc (s1, s2: cvt) returns (cvt)
	end concat
    append = proc (s: cvt, c: char) returns (cvt)
	end append
    rest = proc (s: cvt, i: int) returns (cvt) signals (bounds)
	end rest
    substr = proc (s: cvt, i, n: int) returns (cvt)
	       signals (bounds, negative_size)
	end substr
    s2ac = proc (s: cvt) returns (array[char])
	end s2ac
    ac2s = proc (a: array[char]) returns (cvt)
	end ac2s
    s2sc = proc (s: cvt) returns (sequence[char])
	end s2sc
    sc2s = proc (q: sequence[char]) returns (cvt)
	end sc2s
    chars = iter (s: cvt) yields (char)
	end chars
    lt = proc (s1, s2: cvt) returns (bool)
	end lt
    le = proc (s1, s2: cvt) returns (bool)
	end le
    ge = proc (s1, s2: cvt) returns (bool)
	end ge
    gt = proc (s1, s2: cvt) returns (bool)
	end gt
    equal = proc (s1, s2: cvt) returns (bool)
	end equal
    similar = proc (s1, s2: cvt) returns (bool)
	end similar
    copy = proc (s: cvt) returns (cvt)
	end copy
    width = proc (s: cvt) returns (int)
	end width
    print = proc (s: cvt, ps: pstream)
	end print
    encode = proc (s: cvt, ist: istream) signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (s: cvt, tab: any) returns (int)
	end _gcd

end string

hash = proc (s: string, n: int) returns (int)
    end hash

% ---- array and sequence ----------------------------------------------------

% bounds also comes from every operation that makes or moves an index
% range: element indexes stay within the range that the header represents.
array = cluster [t: type] is create, new, predict, fill, fill_copy, cons,
			     cons2, low, high, size, empty, set_low, trim,
			     fetch, store, bottom, top, addh, addl, remh, reml,
			     elements, indexes, equal, similar, similar1, copy,
			     copy1, print, encode, decode, _gcd

    create = proc (lb: int) returns (cvt) signals (bounds)
	end create
    new = proc () returns (cvt)
	end new
    predict = proc (lb, n: int) returns (cvt) signals (bounds)
	end predict
    fill = proc (lb, n: int, v: t) returns (cvt)
	     signals (bounds, negative_size)
	end fill
    fill_copy = proc (lb, n: int, v: t) returns (cvt)
		  signals (bounds, negative_size)
		  where t has copy: proctype (t) returns (t)
	end fill_copy
    cons = proc (q: sequence[t]) returns (cvt) signals (bounds)
	end cons
    cons2 = proc (lb: int, q: sequence[t]) returns (cvt) signals (bounds)
	end cons2
    low = proc (a: cvt) returns (int)
	end low
    high = proc (a: cvt) returns (int)
	end high
    size = proc (a: cvt) returns (int)
	end size
    empty = proc (a: cvt) returns (bool)
	end empty
    set_low = proc (a: cvt, lb: int) signals (bounds)
	end set_low
    trim = proc (a: cvt, lb, n: int) signals (bounds, negative_size)
	end trim
    fetch = proc (a: cvt, i: int) returns (t) signals (bounds)
	end fetch
    store = proc (a: cvt, i: int, v: t) signals (bounds)
	end store
    bottom = proc (a: cvt) returns (t) signals (bounds)
	end bottom
    top = proc (a: cvt) returns (t) signals (bounds)
	end top
    addh = proc (a: cvt, v: t) signals (bounds)
	end addh
    addl = proc (a: cvt, v: t) signals (bounds)
	end addl
    remh = proc (a: cvt) returns (t) signals (bounds)
	end remh
    reml = proc (a: cvt) returns (t) signals (bounds)
	end reml
    elements = iter (a: cvt) yields (t)
	end elements
    indexes = iter (a: cvt) yields (int)
	end indexes
    equal = proc (a1, a2: cvt) returns (bool)
	end equal
    similar = proc (a1, a2: cvt) returns (bool)
		where t has similar: proctype (t, t) returns (bool)
	end similar
    similar1 = proc (a1, a2: cvt) returns (bool)
		 where t has equal: proctype (t, t) returns (bool)
	end similar1
    copy = proc (a: cvt) returns (cvt)
	     where t has copy: proctype (t) returns (t)
	end copy
    copy1 = proc (a: cvt) returns (cvt)
	end copy1
    print = proc (a: cvt, ps: pstream)
	      where t has print: proctype (t, pstream)
	end print
    encode = proc (a: cvt, ist: istream) signals (not_possible(string))
	       where t has encode: proctype (t, istream)
					signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	       where t has decode: proctype (istream) returns (t)
				  signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (a: cvt, tab: any) returns (int)
	end _gcd

end array

sequence = cluster [t: type] is new, size, empty, fetch, bottom, top, replace,
				addh, addl, remh, reml, subseq, fill, fill_copy,
				e2s, concat, a2s, s2a, elements, indexes,
				equal, similar, copy, print, encode, decode,
				_gcd

    new = proc () returns (cvt)
	end new
    size = proc (q: cvt) returns (int)
	end size
    empty = proc (q: cvt) returns (bool)
	end empty
    fetch = proc (q: cvt, i: int) returns (t) signals (bounds)
	end fetch
    bottom = proc (q: cvt) returns (t) signals (bounds)
	end bottom
    top = proc (q: cvt) returns (t) signals (bounds)
	end top
    replace = proc (q: cvt, i: int, v: t) returns (cvt) signals (bounds)
	end replace
    addh = proc (q: cvt, v: t) returns (cvt)
	end addh
    addl = proc (q: cvt, v: t) returns (cvt)
	end addl
    remh = proc (q: cvt) returns (cvt) signals (bounds)
	end remh
    reml = proc (q: cvt) returns (cvt) signals (bounds)
	end reml
    subseq = proc (q: cvt, i, n: int) returns (cvt)
	       signals (bounds, negative_size)
	end subseq
    fill = proc (n: int, v: t) returns (cvt) signals (negative_size)
	end fill
    fill_copy = proc (n: int, v: t) returns (cvt) signals (negative_size)
		  where t has copy: proctype (t) returns (t)
	end fill_copy
    e2s = proc (v: t) returns (cvt)
	end e2s
    concat = proc (q1, q2: cvt) returns (cvt)
	end concat
    a2s = proc (a: array[t]) returns (cvt)
	end a2s
    % bounds: more elements than an array's index range holds.
    s2a = proc (q: cvt) returns (array[t]) signals (bounds)
	end s2a
    elements = iter (q: cvt) yields (t)
	end elements
    indexes = iter (q: cvt) yields (int)
	end indexes
    equal = proc (q1, q2: cvt) returns (bool)
	      where t has equal: proctype (t, t) returns (bool)
	end equal
    similar = proc (q1, q2: cvt) returns (bool)
		where t has similar: proctype (t, t) returns (bool)
	end similar
    copy = proc (q: cvt) returns (cvt)
	     where t has copy: proctype (t) returns (t)
	end copy
    print = proc (q: cvt, ps: pstream)
	      where t has print: proctype (t, pstream)
	end print
    encode = proc (q: cvt, ist: istream) signals (not_possible(string))
	       where t has encode: proctype (t, istream)
					signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	       where t has decode: proctype (istream) returns (t)
				  signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (q: cvt, tab: any) returns (int)
	end _gcd

end sequence

% ---- selectors and routine types -------------------------------------------

% The conversions to the partner type (struct$s2r and r2s, oneof$o2v and
% v2o, record$r_gets_s, variant$v_gets_o) cannot be written here, since a
% selector's specification names only its own type: the checker types them
% itself.

record = selector [t: type] is get_, set_, r_gets_r, equal, similar,
			       similar1, copy, copy1, print, encode, decode,
			       _gcd

    get_ = proc [ft: type] (r: t) returns (ft)
	end get_
    set_ = proc [ft: type] (r: t, v: ft)
	end set_
    r_gets_r = proc (r1, r2: t)
	end r_gets_r
    equal = proc (r1, r2: t) returns (bool)
	end equal
    similar = proc (r1, r2: t) returns (bool)
		where t has similar: proctype (t, t) returns (bool)
	end similar
    similar1 = proc (r1, r2: t) returns (bool)
		 where t has equal: proctype (t, t) returns (bool)
	end similar1
    copy = proc (r: t) returns (t)
	     where t has copy: proctype (t) returns (t)
	end copy
    copy1 = proc (r: t) returns (t)
	end copy1
    print = proc (r: t, ps: pstream)
	      where t has print: proctype (t, pstream)
	end print
    encode = proc (r: t, ist: istream) signals (not_possible(string))
	       where t has encode: proctype (t, istream)
					signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (t)
	       signals (end_of_file, not_possible(string))
	       where t has decode: proctype (istream) returns (t)
				  signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (r: t, tab: any) returns (int)
	end _gcd

end record

struct = selector [t: type] is get_, replace_, equal, similar, copy, print,
			       encode, decode, _gcd

    get_ = proc [ft: type] (s: t) returns (ft)
	end get_
    replace_ = proc [ft: type] (s: t, v: ft) returns (t)
	end replace_
    equal = proc (s1, s2: t) returns (bool)
	      where t has equal: proctype (t, t) returns (bool)
	end equal
    similar = proc (s1, s2: t) returns (bool)
		where t has similar: proctype (t, t) returns (bool)
	end similar
    copy = proc (s: t) returns (t)
	     where t has copy: proctype (t) returns (t)
	end copy
    print = proc (s: t, ps: pstream)
	      where t has print: proctype (t, pstream)
	end print
    encode = proc (s: t, ist: istream) signals (not_possible(string))
	       where t has encode: proctype (t, istream)
					signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (t)
	       signals (end_of_file, not_possible(string))
	       where t has decode: proctype (istream) returns (t)
				  signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (s: t, tab: any) returns (int)
	end _gcd

end struct

oneof = selector [t: type] is make_, is_, value_, equal, similar, copy,
			      print, encode, decode, _gcd

    make_ = proc [ft: type] (v: ft) returns (t)
	end make_
    is_ = proc [ft: type] (o: t) returns (bool)
	end is_
    value_ = proc [ft: type] (o: t) returns (ft) signals (wrong_tag)
	end value_
    equal = proc (o1, o2: t) returns (bool)
	      where t has equal: proctype (t, t) returns (bool)
	end equal
    similar = proc (o1, o2: t) returns (bool)
		where t has similar: proctype (t, t) returns (bool)
	end similar
    copy = proc (o: t) returns (t)
	     where t has copy: proctype (t) returns (t)
	end copy
    print = proc (o: t, ps: pstream)
	      where t has print: proctype (t, pstream)
	end print
    encode = proc (o: t, ist: istream) signals (not_possible(string))
	       where t has encode: proctype (t, istream)
					signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (t)
	       signals (end_of_file, not_possible(string))
	       where t has decode: proctype (istream) returns (t)
				  signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (o: t, tab: any) returns (int)
	end _gcd

end oneof

variant = selector [t: type] is make_, change_, is_, value_, v_gets_v, equal,
				similar, similar1, copy, copy1, print, encode,
				decode, _gcd

    make_ = proc [ft: type] (v: ft) returns (t)
	end make_
    change_ = proc [ft: type] (v: t, x: ft)
	end change_
    is_ = proc [ft: type] (v: t) returns (bool)
	end is_
    value_ = proc [ft: type] (v: t) returns (ft) signals (wrong_tag)
	end value_
    v_gets_v = proc (v1, v2: t)
	end v_gets_v
    equal = proc (v1, v2: t) returns (bool)
	end equal
    similar = proc (v1, v2: t) returns (bool)
		where t has similar: proctype (t, t) returns (bool)
	end similar
    similar1 = proc (v1, v2: t) returns (bool)
		 where t has equal: proctype (t, t) returns (bool)
	end similar1
    copy = proc (v: t) returns (t)
	     where t has copy: proctype (t) returns (t)
	end copy
    copy1 = proc (v: t) returns (t)
	end copy1
    print = proc (v: t, ps: pstream)
	      where t has print: proctype (t, pstream)
	end print
    encode = proc (v: t, ist: istream) signals (not_possible(string))
	       where t has encode: proctype (t, istream)
					signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (t)
	       signals (end_of_file, not_possible(string))
	       where t has decode: proctype (istream) returns (t)
				  signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (v: t, tab: any) returns (int)
	end _gcd

end variant

proctype = applytype [t: type] is equal, similar, copy

    equal = proc (p1, p2: t) returns (bool)
	end equal
    similar = proc (p1, p2: t) returns (bool)
	end similar
    copy = proc (p: t) returns (t)
	end copy

end proctype

itertype = applytype [t: type] is equal, similar, copy

    equal = proc (i1, i2: t) returns (bool)
	end equal
    similar = proc (i1, i2: t) returns (bool)
	end similar
    copy = proc (i: t) returns (t)
	end copy

end itertype

% ---- date and time ---------------------------------------------------------

date = cluster is create, get_day, get_month, get_year, get_hour, get_minute,
		  get_second, get_all, unparse_date, unparse_time, unparse,
		  equal, similar, copy, lt, le, gt, ge, print, encode, decode,
		  _gcd

    create = proc (day, month, year, hour, minute, second: int) returns (cvt)
	       signals (bad_format)
	end create
    get_day = proc (d: cvt) returns (int)
	end get_day
    get_month = proc (d: cvt) returns (int)
	end get_month
    get_year = proc (d: cvt) returns (int)
	end get_year
    get_hour = proc (d: cvt) returns (int)
	end get_hour
    get_minute = proc (d: cvt) returns (int)
	end get_minute
    get_second = proc (d: cvt) returns (int)
	end get_second
    % day, month, year, hour, minute, second
    get_all = proc (d: cvt) returns (int, int, int, int, int, int)
	end get_all
    unparse_date = proc (d: cvt) returns (string)
	end unparse_date
    unparse_time = proc (d: cvt) returns (string)
	end unparse_time
    unparse = proc (d: cvt) returns (string)
	end unparse
    equal = proc (d1, d2: cvt) returns (bool)
	end equal
    similar = proc (d1, d2: cvt) returns (bool)
	end similar
    copy = proc (d: cvt) returns (cvt)
	end copy
    lt = proc (d1, d2: cvt) returns (bool)
	end lt
    le = proc (d1, d2: cvt) returns (bool)
	end le
    gt = proc (d1, d2: cvt) returns (bool)
	end gt
    ge = proc (d1, d2: cvt) returns (bool)
	end ge
    print = proc (d: cvt, ps: pstream)
	end print
    encode = proc (d: cvt, ist: istream) signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (d: cvt, tab: any) returns (int)
	end _gcd

end date

now = proc () returns (date)
    end now

% overflow: a number of days beyond the int range.
time = cluster is create, get_days, get_hours, get_minutes, get_seconds,
		  get_millis, get_micros, get_all, add, sub, mul, average, div,
		  lt, le, ge, gt, equal, similar, copy, t2r, format, unparse,
		  parse, print, encode, decode, _gcd

    create = proc (days, hours, minutes, seconds, millis, micros: int)
	       returns (cvt) signals (bad_format, overflow)
	end create
    get_days = proc (t: cvt) returns (int)
	end get_days
    get_hours = proc (t: cvt) returns (int)
	end get_hours
    get_minutes = proc (t: cvt) returns (int)
	end get_minutes
    get_seconds = proc (t: cvt) returns (int)
	end get_seconds
    get_millis = proc (t: cvt) returns (int)
	end get_millis
    get_micros = proc (t: cvt) returns (int)
	end get_micros
    % days, hours, minutes, seconds, millis, micros
    get_all = proc (t: cvt) returns (int, int, int, int, int, int)
	end get_all
    add = proc (t1, t2: cvt) returns (cvt) signals (overflow)
	end add
    sub = proc (t1, t2: cvt) returns (cvt) signals (negative_time)
	end sub
    mul = proc (t: cvt, n: int) returns (cvt)
	    signals (negative_multiplier, overflow)
	end mul
    average = proc (t: cvt, n: int) returns (cvt) signals (bad_divisor)
	end average
    div = proc (t: cvt, n: int) returns (cvt) signals (bad_divisor)
	end div
    lt = proc (t1, t2: cvt) returns (bool)
	end lt
    le = proc (t1, t2: cvt) returns (bool)
	end le
    ge = proc (t1, t2: cvt) returns (bool)
	end ge
    gt = proc (t1, t2: cvt) returns (bool)
	end gt
    equal = proc (t1, t2: cvt) returns (bool)
	end equal
    similar = proc (t1, t2: cvt) returns (bool)
	end similar
    copy = proc (t: cvt) returns (cvt)
	end copy
    t2r = proc (t: cvt) returns (real)
	end t2r
    format = proc (t: cvt, n: int) returns (string)
	end format
    unparse = proc (t: cvt) returns (string)
	end unparse
    parse = proc (s: string) returns (cvt) signals (bad_format, overflow)
	end parse
    print = proc (t: cvt, ps: pstream)
	end print
    encode = proc (t: cvt, ist: istream) signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	end decode
    _gcd = proc (t: cvt, tab: any) returns (int)
	end _gcd

end time

run_time = proc () returns (time)
    end run_time

% ---- binary object stream --------------------------------------------------

istream = cluster is open, can_read, can_write, empty, reset, flush,
		     get_date, set_date, get_name, close, abort, is_closed,
		     equal, similar, copy, puti, geti, putc, getc

    open = proc (fn: file_name, mode: string) returns (cvt)
	     signals (not_possible(string))
	end open
    can_read = proc (s: cvt) returns (bool)
	end can_read
    can_write = proc (s: cvt) returns (bool)
	end can_write
    empty = proc (s: cvt) returns (bool) signals (not_possible(string))
	end empty
    reset = proc (s: cvt) signals (not_possible(string))
	end reset
    flush = proc (s: cvt) signals (not_possible(string))
	end flush
    get_date = proc (s: cvt) returns (date) signals (not_possible(string))
	end get_date
    set_date = proc (s: cvt, d: date) signals (not_possible(string))
	end set_date
    get_name = proc (s: cvt) returns (file_name)
	end get_name
    close = proc (s: cvt) signals (not_possible(string))
	end close
    abort = proc (s: cvt)
	end abort
    is_closed = proc (s: cvt) returns (bool)
	end is_closed
    equal = proc (s1, s2: cvt) returns (bool)
	end equal
    similar = proc (s1, s2: cvt) returns (bool)
	end similar
    copy = proc (s: cvt) returns (cvt)
	end copy
    puti = proc (s: cvt, i: int) signals (not_possible(string))
	end puti
    geti = proc (s: cvt) returns (int)
	     signals (end_of_file, not_possible(string))
	end geti
    putc = proc (s: cvt, c: char) signals (not_possible(string))
	end putc
    getc = proc (s: cvt) returns (char)
	     signals (end_of_file, not_possible(string))
	end getc

end istream

% ---- character stream ------------------------------------------------------

stream = cluster is open, primary_input, primary_output, error_output,
		    create_input, create_output, get_contents,
		    can_read, can_write, is_closed, is_terminal, get_name,
		    get_lineno, set_lineno, get_line_length, get_page_length,
		    get_date, set_date, get_prompt, set_prompt,
		    get_input_buffered, get_output_buffered, get_eof_flag,
		    display, pending, getc, peekc, empty, getl, gets,
		    getc_image, gets_image, putc, puts, putl, putc_image,
		    puts_image, putleft, putright, putspace, flush,
		    set_output_buffered, set_input_buffered, set_eof_flag,
		    set_input_code, set_output_code, set_code,
		    get_input_code, get_output_code, get_code,
		    reset, close, abort, _close_all, _open_streams,
		    equal, similar, copy, print

    open = proc (fn: file_name, mode: string) returns (cvt)
	     signals (not_possible(string))
	end open
    primary_input = proc () returns (cvt)
	end primary_input
    primary_output = proc () returns (cvt)
	end primary_output
    error_output = proc () returns (cvt)
	end error_output
    create_input = proc (s: string) returns (cvt)
	end create_input
    create_output = proc () returns (cvt)
	end create_output
    get_contents = proc (s: cvt) returns (string)
		     signals (not_possible(string))
	end get_contents
    can_read = proc (s: cvt) returns (bool)
	end can_read
    can_write = proc (s: cvt) returns (bool)
	end can_write
    is_closed = proc (s: cvt) returns (bool)
	end is_closed
    is_terminal = proc (s: cvt) returns (bool)
	end is_terminal
    get_name = proc (s: cvt) returns (file_name)
		 signals (not_possible(string))
	end get_name
    get_lineno = proc (s: cvt) returns (int) signals (not_possible(string))
	end get_lineno
    set_lineno = proc (s: cvt, n: int)
	end set_lineno
    get_line_length = proc (s: cvt) returns (int) signals (no_limit)
	end get_line_length
    get_page_length = proc (s: cvt) returns (int) signals (no_limit)
	end get_page_length
    get_date = proc (s: cvt) returns (date) signals (not_possible(string))
	end get_date
    set_date = proc (s: cvt, d: date) signals (not_possible(string))
	end set_date
    get_prompt = proc (s: cvt) returns (string)
	end get_prompt
    set_prompt = proc (s: cvt, p: string)
	end set_prompt
    get_input_buffered = proc (s: cvt) returns (bool)
	end get_input_buffered
    get_output_buffered = proc (s: cvt) returns (bool)
	end get_output_buffered
    get_eof_flag = proc (s: cvt) returns (bool)
	end get_eof_flag
    display = proc (s: cvt) returns (bool) signals (not_possible(string))
	end display
    pending = proc (s: cvt) returns (bool)
	end pending
    getc = proc (s: cvt) returns (char)
	     signals (end_of_file, not_possible(string))
	end getc
    peekc = proc (s: cvt) returns (char)
	      signals (end_of_file, not_possible(string))
	end peekc
    empty = proc (s: cvt) returns (bool) signals (not_possible(string))
	end empty
    getl = proc (s: cvt) returns (string)
	     signals (end_of_file, not_possible(string))
	end getl
    gets = proc (s: cvt, stops: string) returns (string)
	     signals (end_of_file, not_possible(string))
	end gets
    getc_image = proc (s: cvt) returns (char)
		   signals (end_of_file, not_possible(string))
	end getc_image
    gets_image = proc (s: cvt, stops: string) returns (string)
		   signals (end_of_file, not_possible(string))
	end gets_image
    putc = proc (s: cvt, c: char) signals (not_possible(string))
	end putc
    puts = proc (s: cvt, str: string) signals (not_possible(string))
	end puts
    putl = proc (s: cvt, str: string) signals (not_possible(string))
	end putl
    putc_image = proc (s: cvt, c: char) signals (not_possible(string))
	end putc_image
    puts_image = proc (s: cvt, str: string) signals (not_possible(string))
	end puts_image
    putleft = proc (s: cvt, str: string, w: int)
		signals (negative_field_width, not_possible(string))
	end putleft
    putright = proc (s: cvt, str: string, w: int)
		 signals (negative_field_width, not_possible(string))
	end putright
    putspace = proc (s: cvt, n: int)
		 signals (negative_field_width, not_possible(string))
	end putspace
    flush = proc (s: cvt) signals (not_possible(string))
	end flush
    set_output_buffered = proc (s: cvt, b: bool)
			    signals (not_possible(string))
	end set_output_buffered
    set_input_buffered = proc (s: cvt, b: bool) signals (not_possible(string))
	end set_input_buffered
    set_eof_flag = proc (s: cvt, b: bool) signals (not_possible(string))
	end set_eof_flag
    set_input_code = proc (s: cvt, name: string)
		       signals (not_possible(string))
	end set_input_code
    set_output_code = proc (s: cvt, name: string)
			signals (not_possible(string))
	end set_output_code
    set_code = proc (s: cvt, name: string) signals (not_possible(string))
	end set_code
    get_input_code = proc (s: cvt) returns (string)
		       signals (not_possible(string))
	end get_input_code
    get_output_code = proc (s: cvt) returns (string)
			signals (not_possible(string))
	end get_output_code
    get_code = proc (s: cvt) returns (string) signals (not_possible(string))
	end get_code
    reset = proc (s: cvt) signals (not_possible(string))
	end reset
    close = proc (s: cvt) signals (not_possible(string))
	end close
    abort = proc (s: cvt)
	end abort
    _close_all = proc ()
	end _close_all
    _open_streams = iter () yields (cvt)
	end _open_streams
    equal = proc (s1, s2: cvt) returns (bool)
	end equal
    similar = proc (s1, s2: cvt) returns (bool)
	end similar
    copy = proc (s: cvt) returns (cvt)
	end copy
    print = proc (s: cvt, ps: pstream)
	end print

end stream

% ---- pretty-printing stream ------------------------------------------------

% start, stop, pause, text, textc, putleft, putright and putspace tell
% whether their output was written.
pstream = cluster is create, primary_output, start, stop, pause, text, textc,
		     putleft, putright, putspace, get_depth, get_hpos,
		     get_max_depth, set_max_depth, get_max_width,
		     set_max_width, get_flat, set_flat, get_wrap, set_wrap,
		     get_indent, set_indent, get_line_length, get_page_length,
		     equal, reset, print

    create = proc (s: stream, max_depth, max_width: int) returns (cvt)
	       signals (illegal_stream)
	end create
    primary_output = proc () returns (cvt)
	end primary_output
    start = proc (ps: cvt, open: string) returns (bool)
	end start
    stop = proc (ps: cvt, close: string) returns (bool)
	end stop
    pause = proc (ps: cvt, sep: string) returns (bool)
	end pause
    text = proc (ps: cvt, s: string) returns (bool)
	end text
    textc = proc (ps: cvt, c: char) returns (bool)
	end textc
    putleft = proc (ps: cvt, s: string, w: int) returns (bool)
		signals (negative_field_width)
	end putleft
    putright = proc (ps: cvt, s: string, w: int) returns (bool)
		 signals (negative_field_width)
	end putright
    putspace = proc (ps: cvt, n: int) returns (bool)
		 signals (negative_field_width)
	end putspace
    get_depth = proc (ps: cvt) returns (int)
	end get_depth
    get_hpos = proc (ps: cvt) returns (int)
	end get_hpos
    get_max_depth = proc (ps: cvt) returns (int)
	end get_max_depth
    set_max_depth = proc (ps: cvt, n: int)
	end set_max_depth
    get_max_width = proc (ps: cvt) returns (int)
	end get_max_width
    set_max_width = proc (ps: cvt, n: int)
	end set_max_width
    get_flat = proc (ps: cvt) returns (bool)
	end get_flat
    set_flat = proc (ps: cvt, b: bool)
	end set_flat
    get_wrap = proc (ps: cvt) returns (bool)
	end get_wrap
    set_wrap = proc (ps: cvt, b: bool)
	end set_wrap
    get_indent = proc (ps: cvt) returns (int)
	end get_indent
    set_indent = proc (ps: cvt, n: int)
	end set_indent
    get_line_length = proc (ps: cvt) returns (int) signals (no_limit)
	end get_line_length
    get_page_length = proc (ps: cvt) returns (int) signals (no_limit)
	end get_page_length
    equal = proc (ps1, ps2: cvt) returns (bool)
	end equal
    reset = proc (ps: cvt)
	end reset
    print = proc (ps: cvt, p: pstream)
	end print

end pstream

% ---- file names ------------------------------------------------------------

file_name = cluster is create, get_dir, get_name, get_suffix, get_other,
		       parse, unparse, make_output, make_temp, equal, similar,
		       copy, print, encode, decode

    create = proc (dir, name, suffix, other: string) returns (cvt)
	       signals (bad_format)
	end create
    get_dir = proc (fn: cvt) returns (string)
	end get_dir
    get_name = proc (fn: cvt) returns (string)
	end get_name
    get_suffix = proc (fn: cvt) returns (string)
	end get_suffix
    get_other = proc (fn: cvt) returns (string)
	end get_other
    parse = proc (s: string) returns (cvt) signals (bad_format)
	end parse
    unparse = proc (fn: cvt) returns (string)
	end unparse
    make_output = proc (fn: cvt, suffix: string) returns (cvt)
		    signals (bad_format)
	end make_output
    make_temp = proc (dir, name, suffix: string) returns (cvt)
		  signals (bad_format)
	end make_temp
    equal = proc (fn1, fn2: cvt) returns (bool)
	end equal
    similar = proc (fn1, fn2: cvt) returns (bool)
	end similar
    copy = proc (fn: cvt) returns (cvt)
	end copy
    print = proc (fn: cvt, ps: pstream)
	end print
    encode = proc (fn: cvt, ist: istream) signals (not_possible(string))
	end encode
    decode = proc (ist: istream) returns (cvt)
	       signals (end_of_file, not_possible(string))
	end decode

end file_name

% name and suffix of a directory entry, split at its last "."
split_directory_entry = proc (e: string) returns (string, string)
    end split_directory_entry

_check_directory_entry = proc (name, suffix: string) returns (string, string)
			   signals (bad_format)
    end _check_directory_entry

_directory_with_drive = proc (s: string) returns (bool)
    end _directory_with_drive

_is_atomic_directory = proc (s: string) returns (bool)
    end _is_atomic_directory

_is_path_delimiter = proc (c: char) returns (bool)
    end _is_path_delimiter

_path_delimiter = proc () returns (char)
    end _path_delimiter

_null_device_name = proc () returns (file_name)
    end _null_device_name

_dir_ent_size = proc () returns (int)
    end _dir_ent_size

_current_directory = proc (drive: string) returns (string)
		       signals (bad_format, not_possible(string))
    end _current_directory

file_name_to_string = proc (fn: file_name) returns (string)
    end file_name_to_string

file_name_nondirectory = proc (fn: file_name) returns (string)
    end file_name_nondirectory

directory_file_name = proc (fn: file_name) returns (file_name)
    end directory_file_name

file_name_as_directory = proc (fn: file_name) returns (file_name)
    end file_name_as_directory

file_name_drive = proc (fn: file_name) returns (string)
    end file_name_drive

file_name_proper_directory = proc (fn: file_name) returns (string)
    end file_name_proper_directory

file_name_is_absolute = proc (fn: file_name) returns (bool)
    end file_name_is_absolute

file_name_apply_directory = proc (fn, dir: file_name) returns (file_name)
    end file_name_apply_directory

file_name_absolutize = proc (fn: file_name) returns (file_name)
    end file_name_absolutize

file_name_simplify = proc (fn: file_name) returns (file_name)
    end file_name_simplify

file_name_expand_home_directory = proc (fn: file_name) returns (file_name)
    end file_name_expand_home_directory

file_name_fill_directory = proc (fn: file_name) returns (file_name)
    end file_name_fill_directory

file_name_fill_suffix = proc (fn: file_name, suffix: string)
			  returns (file_name)
    end file_name_fill_suffix

file_name_fill = proc (fn: file_name, suffix: string) returns (file_name)
    end file_name_fill

home_directory = proc (user: string) returns (file_name) signals (not_found)
    end home_directory

_home_dir = proc (user: string) returns (string) signals (not_found)
    end _home_dir

_fixup_dir_part = proc (s: string) returns (string)
    end _fixup_dir_part

_fixup_file_name = proc (fn: file_name, lexical: bool) returns (file_name)
    end _fixup_file_name

working_dir = proc () returns (string)
    end working_dir

set_working_dir = proc (s: string) signals (bad_format)
    end set_working_dir

default_root_directory = proc () returns (string)
    end default_root_directory

% ---- runtime environment and system interface ------------------------------

rt_env = cluster is create, one, get_system_version,
		    get_system_root_directory, set_system_root_directory,
		    get_working_directory, set_working_directory,
		    unset_working_directory, get_argument_vector,
		    get_program_name

    create = proc () returns (cvt)
	end create
    one = proc () returns (cvt)
	end one
    get_system_version = proc () returns (string)
	end get_system_version
    get_system_root_directory = proc (env: cvt) returns (file_name)
	end get_system_root_directory
    set_system_root_directory = proc (env: cvt, fn: file_name)
	end set_system_root_directory
    get_working_directory = proc (env: cvt) returns (file_name)
			      signals (undefined)
	end get_working_directory
    set_working_directory = proc (env: cvt, fn: file_name)
	end set_working_directory
    unset_working_directory = proc (env: cvt)
	end unset_working_directory
    get_argument_vector = proc () returns (sequence[string])
	end get_argument_vector
    get_program_name = proc () returns (string)
	end get_program_name

end rt_env

program_arguments = proc () returns (sequence[string])
    end program_arguments

program_name = proc () returns (string)
    end program_name

_cleanup_ = proc ()
    end _cleanup_

% closes every stream and ends the program with status 0
quit_ = proc ()
    end quit_

_stop = proc ()
    end _stop

file_exists = proc (fn: file_name) returns (bool)
		signals (not_possible(string))
    end file_exists

file_date = proc (fn: file_name, access: bool) returns (date)
	      signals (not_possible(string))
    end file_date

rename_file = proc (from, to: file_name) signals (not_possible(string))
    end rename_file

delete_file = proc (fn: file_name) signals (not_possible(string))
    end delete_file

directory_entry_names = iter (dir: file_name) yields (string)
			  signals (not_possible(string))
    end directory_entry_names

parse_line = proc (s: string) returns (array[string])
    end parse_line

% The wrappers over the C library.  Texts with a NUL character cannot be
% handed to it: not_possible.

_external_argc = proc () returns (int)
    end _external_argc

_external_argv = proc (i: int) returns (string) signals (bounds)
    end _external_argv

_external_getenv = proc (name: string) returns (string)
		     signals (not_found, not_possible(string))
    end _external_getenv

_external_getpwnam = proc (user: string) returns (_external_struct_passwd)
		       signals (not_found, not_possible(string))
    end _external_getpwnam

_external_struct_passwd = cluster is get_name, get_uid, get_gid, get_dir,
				     get_shell, get_passwd, get_gecos,
				     equal, similar, copy

    get_name = proc (pw: cvt) returns (string)
	end get_name
    get_uid = proc (pw: cvt) returns (int)
	end get_uid
    get_gid = proc (pw: cvt) returns (int)
	end get_gid
    get_dir = proc (pw: cvt) returns (string)
	end get_dir
    get_shell = proc (pw: cvt) returns (string)
	end get_shell
    get_passwd = proc (pw: cvt) returns (string)
	end get_passwd
    get_gecos = proc (pw: cvt) returns (string)
	end get_gecos
    equal = proc (pw1, pw2: cvt) returns (bool)
	end equal
    similar = proc (pw1, pw2: cvt) returns (bool)
	end similar
    copy = proc (pw: cvt) returns (cvt)
	end copy

end _external_struct_passwd

_external_stat = proc (path: string) returns (_external_struct_stat)
		   signals (not_possible(string))
    end _external_stat

_external_struct_stat = cluster is get_dev, get_ino, get_mode, get_nlink,
				   get_uid, get_gid, get_rdev, get_size,
				   get_atime, get_mtime, get_ctime,
				   is_block_device, is_character_device,
				   is_directory, is_fifo, is_regular,
				   is_symbolic_link, equal, similar, copy

    get_dev = proc (st: cvt) returns (int)
	end get_dev
    get_ino = proc (st: cvt) returns (int)
	end get_ino
    get_mode = proc (st: cvt) returns (int)
	end get_mode
    get_nlink = proc (st: cvt) returns (int)
	end get_nlink
    get_uid = proc (st: cvt) returns (int)
	end get_uid
    get_gid = proc (st: cvt) returns (int)
	end get_gid
    get_rdev = proc (st: cvt) returns (int)
	end get_rdev
    get_size = proc (st: cvt) returns (int)
	end get_size
    get_atime = proc (st: cvt) returns (int)
	end get_atime
    get_mtime = proc (st: cvt) returns (int)
	end get_mtime
    get_ctime = proc (st: cvt) returns (int)
	end get_ctime
    is_block_device = proc (st: cvt) returns (bool)
	end is_block_device
    is_character_device = proc (st: cvt) returns (bool)
	end is_character_device
    is_directory = proc (st: cvt) returns (bool)
	end is_directory
    is_fifo = proc (st: cvt) returns (bool)
	end is_fifo
    is_regular = proc (st: cvt) returns (bool)
	end is_regular
    is_symbolic_link = proc (st: cvt) returns (bool)
	end is_symbolic_link
    equal = proc (st1, st2: cvt) returns (bool)
	end equal
    similar = proc (st1, st2: cvt) returns (bool)
	end similar
    copy = proc (st: cvt) returns (cvt)
	end copy

end _external_struct_stat

_external_localtime = proc (t: int) returns (_external_struct_tm)
			signals (not_possible(string))
    end _external_localtime

_external_struct_tm = cluster is get_sec, get_min, get_hour, get_mday, get_mon,
				 get_year, get_wday, get_yday, get_isdst,
				 equal, similar, copy

    get_sec = proc (tm: cvt) returns (int)
	end get_sec
    get_min = proc (tm: cvt) returns (int)
	end get_min
    get_hour = proc (tm: cvt) returns (int)
	end get_hour
    get_mday = proc (tm: cvt) returns (int)
	end get_mday
    get_mon = proc (tm: cvt) returns (int)
	end get_mon
    get_year = proc (tm: cvt) returns (int)
	end get_year
    get_wday = proc (tm: cvt) returns (int)
	end get_wday
    get_yday = proc (tm: cvt) returns (int)
	end get_yday
    get_isdst = proc (tm: cvt) returns (int)
	end get_isdst
    equal = proc (tm1, tm2: cvt) returns (bool)
	end equal
    similar = proc (tm1, tm2: cvt) returns (bool)
	end similar
    copy = proc (tm: cvt) returns (cvt)
	end copy

end _external_struct_tm

% year, month (1-12), day, hour, minute, second of the local time
_external_gettime = proc () returns (int, int, int, int, int, int)
		      signals (not_possible(string))
    end _external_gettime

_external_errname = proc () returns (string)
    end _external_errname

_external_dir = cluster is open, read, close

    open = proc (path: string) returns (cvt) signals (not_possible(string))
	end open
    read = proc (d: cvt) returns (string)
	     signals (end_of_file, not_possible(string))
	end read
    close = proc (d: cvt)
	end close

end _external_dir

_external_rename = proc (from, to: string) signals (not_possible(string))
    end _external_rename

_external_unlink = proc (path: string) signals (not_possible(string))
    end _external_unlink

_external_getdcwd = proc (drive: int) returns (string)
		      signals (not_possible(string))
    end _external_getdcwd

_external_clock = proc () returns (_external_clock_t)
		    signals (not_possible(string))
    end _external_clock

_external_clock_t = cluster is get_sec, get_msec, get_usec

    get_sec = proc (t: cvt) returns (int)
	end get_sec
    get_msec = proc (t: cvt) returns (int)
	end get_msec
    get_usec = proc (t: cvt) returns (int)
	end get_usec

end _external_clock_t

% seconds, milliseconds and microseconds of processor time used
_get_runtime = proc () returns (int, int, int)
    end _get_runtime

_external_exit = proc (status: int)
    end _external_exit

_external_suspend = proc ()
    end _external_suspend

% ---- option parser ---------------------------------------------------------

getopt = cluster is create, create_long, options, get_optname, get_optarg,
		    optarg_is_empty, optarg_is_full, get_optind, get_opterr,
		    set_opterr, set_output, get_non_options, non_options

    create = proc (args: sequence[string], shortopts: string) returns (cvt)
	       signals (bad_format)
	end create
    create_long = proc (args: sequence[string], shortopts: string,
			longopts: sequence[struct[has_arg: int, name: string,
						  val: char]])
		    returns (cvt) signals (bad_format)
	end create_long
    options = iter (g: cvt) yields (char)
	end options
    get_optname = proc (g: cvt) returns (string)
	end get_optname
    get_optarg = proc (g: cvt) returns (string) signals (no_argument)
	end get_optarg
    optarg_is_empty = proc (g: cvt) returns (bool)
	end optarg_is_empty
    optarg_is_full = proc (g: cvt) returns (bool)
	end optarg_is_full
    get_optind = proc (g: cvt) returns (int)
	end get_optind
    get_opterr = proc (g: cvt) returns (bool)
	end get_opterr
    set_opterr = proc (g: cvt, b: bool)
	end set_opterr
    set_output = proc (g: cvt, s: stream)
	end set_output
    get_non_options = proc (g: cvt) returns (sequence[string])
	end get_non_options
    non_options = iter (g: cvt) yields (string)
	end non_options

end getopt
