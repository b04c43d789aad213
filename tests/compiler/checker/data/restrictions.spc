% Where clauses: a cluster's own, checked for every instance, and those of
% routines on their parameters.
set = cluster [t: type] is create
	where t has equal: proctype (t, t) returns (bool)
    create = proc () returns (cvt)
	end create
    end set

thing = cluster is equal
    equal = proc (a: cvt) returns (bool)
	end equal
    end thing

u = proc (a: set[thing], b: set[int], c: set[unknown_here], d: set[set[int]])
    end u

w = proc [n: int] (x: int) where n has copy: proctype (int) returns (int)
    end w
