% A generator without its parameters is reported once, and its operations
% are unknown without a further message; a user selector written without
% the parameter that stands for its type, and a user applytype with two,
% have operations that cannot be typed.
bare = sequence$fetch

# extend

usel = selector is get_
    get_ = proc [ft: type] (r: int) returns (ft)
	end get_
    end usel

twice = applytype [t, u: type] is copy
    copy = proc (x: t) returns (t)
	end copy
    end twice

fromsel = usel[a: int]$get_a

between = proc ()
    end between

fromapp = twice (int)$copy
