% Modules that reach the program beside this file through a library file:
% a cluster whose parameter must have equal (an operation that names the
% parameter itself), a cluster that has it, routines with type and value
% parameters, signals and an iterator.
set = cluster [t: type] is create, insert, member, elements
	where t has equal: proctype (t, t) returns (bool)
    create = proc () returns (cvt)
	end create
    insert = proc (s: cvt, x: t)
	end insert
    member = proc (s: cvt, x: t) returns (bool)
	end member
    elements = iter (s: cvt) yields (t)
	end elements
    end set

thing = cluster is create, equal, lt
    create = proc (n: int) returns (cvt)
	end create
    equal = proc (a, b: cvt) returns (bool)
	end equal
    lt = proc (a, b: cvt) returns (bool)
	end lt
    end thing

largest = proc [t: type] (s: sequence[t]) returns (t) signals (empty)
	    where t has lt: proctype (t, t) returns (bool)
    end largest

repeat = proc [n: int] (s: string) returns (string) signals (negative(int))
    end repeat
