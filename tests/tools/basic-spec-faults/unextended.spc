% A selector before any # extend: the compiler's parser reads selector as
% an identifier there, so the reader stops at it.
record = selector [t: type] is get_
    get_ = proc [ft: type] (r: t) returns (ft)
	end get_
end record
