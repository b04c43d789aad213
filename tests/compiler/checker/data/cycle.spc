% Modules that use each other in a cycle are all installed in the second
% pass, where each sees the other's interface: the equates below name an
% operation list does not have.
list = cluster is cons, first
    cons = proc (n: node, rest: list) returns (cvt)
	end cons
    first = proc (l: cvt) returns (node)
	end first
    end list

node = cluster is value
    value = proc (x: cvt) returns (list)
	end value
    end node

cons = list$cons
bad = list$nothing
