# extend
fn = applytype [t: type] is equal
    call = proc (f: t, args: sequence[any]) returns (int)
        end call
    equal = proc (f, g: t) returns (bool)
        end equal
    end fn
