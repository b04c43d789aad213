% Modules nobody defines: the specification that names them is recorded
% all the same, and the names are listed as undefined.
p = proc (x: nosuch, y: maker[int]) returns (nosuch)
    end p

% A module defined later in the file is not undefined: its user is
% checked again once its interface is known.
q = proc (r: later) returns (int)
    end q

later = cluster is create
    create = proc () returns (cvt)
	end create
    end later
