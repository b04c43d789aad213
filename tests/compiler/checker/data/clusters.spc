% Cluster headers: an exported name without an operation, an operation
% defined twice, a hidden operation, cvt outside an operation header, and
% failure listed in a procedure's signals.
c = cluster is create, get, missing
    rep = int
    create = proc () returns (cvt)
	end create
    get = proc (x: cvt) returns (int)
	end get
    get = proc (x: cvt) returns (bool)
	end get
    hidden = proc (x: cvt)
	end hidden
    end c

d = proc (x: cvt) signals (failure(string))
    end d

% A cluster without rep is no error while specifications are created.
e = cluster is create
    create = proc () returns (cvt)
	end create
    end e
