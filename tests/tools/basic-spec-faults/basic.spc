% A specification with one fault of each kind the check finds, types that
% it does not define among them; faults.expected holds what it reports.

a = cluster [t: type] is similar, size, copy, elements, fetch, gone, low,
			 print, decode, equal
	 where t has equal: proctype (t, t) returns (bool)    % on the module

    similar = proc (a1, a2: cvt) returns (bool)          % no where clause
	end similar
    size = proc (a: cvt) returns (int)                   % a where clause
	     where t has size: proctype (t) returns (int)
	end size
    copy = proc (a: cvt) returns (cvt)                   % the wrong operation
	     where t has equal: proctype (t, t) returns (bool)
	end copy
    elements = proc (a: cvt) returns (t)                 % an iterator's entry
	end elements
    fetch = proc (a: cvt) returns (t) signals (bounds)   % an argument short
	end fetch
    gone = proc (a: cvt)                                 % no entry
	end gone
    low = proc (a: cvt) returns (int)                    % declared, not defined
	end low
    print = proc (a: cvt, ps: pstream) signals (failure) % failure listed
	end print
    decode = proc (s: stream) returns (cvt)              % where on another name
	       where u has decode: proctype (stream) returns (u)
	end decode

end a

# extend

record = selector [t: type] is get_, get_x, set_, equal, copy

    get_ = proc [ft: type] (r: t) returns (ft)
	end get_
    get_x = proc (r: t) returns (int)                    % the same entry as get_
	end get_x
    set_ = proc [ft: type] (v: ft)                       % the field number and v only
	end set_
    copy = proc (r: t) returns (t)                       % not the type of i$copy
	     where t has copy: proctype (t, t) returns (t)
	end copy

end record

# normal

p = proc (i: int) returns (int)                          % listed as not CLU-level
    end p

a = cluster is twice                                     % a second definition of a

    twice = proc (x: cvt)
	end twice

end a

i = cluster is copy                                      % a component type

    copy = proc (x: cvt) returns (cvt)
	end copy

end i
