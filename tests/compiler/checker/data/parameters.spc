% Generator instances with the wrong number or kind of parameters, and
% formal parameters of illegal types.
p = proc [t: type] (x: t) returns (t)
    end p

q = proc (a: sequence[int, int], b: sequence, c: sequence[3], d: sequence[p])
    end q

r = proc (x: p[3], y: p[int, int])
    end r

s = proc [n: sequence[int], f: real, c: char] (x: int)
    end s
