% Type sets by name and written in place, and a name that is none.
eqs = {t | t has equal: proctype (t, t) returns (bool)}

v = proc [t: type] (x: t) where t in eqs
    end v

v2 = proc [t: type] (x: t) where t in nosuch_set
    end v2

v3 = proc [t: type] (x: t) where t in {e | e has similar: proctype (e, e) returns (bool)}
    end v3
