% A program that uses the modules of modules.spc, right and wrong: its
% messages must be the same whether those modules come from their source
% or from a library file.
ok1 = proc (s: set[thing], t: set[int], u: set[string]) returns (thing)
    end ok1

ok2 = proc (x: set[set[int]]) signals (empty)
    end ok2

wrong_count = proc (a: set[int, int], b: thing[int], c: largest)
    end wrong_count

wrong_restriction = proc (a: set[array[int]], b: set[any])
    end wrong_restriction

missing = proc (a: set[nowhere], b: unknown_cluster)
    end missing
