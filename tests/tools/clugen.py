#!/usr/bin/env python3
"""Generates a random, well-formed CLU program from a seed.

usage: clugen.py SEED [--class safe|overflow] [--gc-stress]

The same seed and class give the same program; without --class, every
third seed (SEED mod 3 = 2) is of the overflow class, the others safe.
--gc-stress adds loops that make garbage, so that the collector runs often.  The program prints what it
computes on the primary output: int and real arithmetic (which may divide by
zero, and in the overflow class may overflow), strings, arrays, records
(shared, copied, passed to procedures, compared with equal, similar and
similar1), sequences (constructors, new, fetch, addh, addl, remh, reml,
replace, subseq, concat, fill, e2s, a2s, elements and indexes loops),
structs (constructors, get_, replace_, =), oneofs and variants (make_,
is_, value_, change_, tagcase with an arm per tag, with tags sharing an
arm, with an others arm), loops over the built-in and its own iterators,
procedures that signal, and handlers that catch, resignal or let a signal
escape, own variables.  Procedures take and return records, sequences,
structs, oneofs and variants too.  --gc-stress garbage includes sequences,
structs, oneofs and variants.

Every int variable, array and sequence element, record and struct field and
oneof or variant value keeps a known range: an expression whose range
(computed from the ranges of its operands) does not fit is reduced with //
before it is stored; strings, arrays and sequences keep a known bound on
their size the same way.  So the generator knows each int
operation's range and whether its true result can lie outside the int
range.  A program is "may overflow" when one of int +, -, *, minus, abs or /
can overflow: those operations wrap in optimised code, so such a program
need only agree between the two unoptimised builds.  The first lines of the
program say which:

    % seed 17, class safe
    %% may-overflow: no

Some checks compare results with the values the generator computes itself
and print "MISMATCH ..." when they differ: int and real expressions of
literals, and blocks of aggregate operations on such values (the size,
elements and sums of a sequence after addh, addl, remh, reml, replace,
subseq and concat, and the original left unchanged; a fetch out of bounds
that must signal bounds; struct fields after replace_; the arm a tagcase
takes, including an others arm that must be taken, is_ and value_ with
wrong_tag, a variant changed through an alias; records shared, copied and
changed through a procedure, with equal and similar; records held by a
sequence and a oneof, seen changed through the variable that shares them,
with garbage made while they are held in --gc-stress programs).

Loops run a bounded number of times (their bounds are ranges too), routines
call only routines defined before them, and each routine's estimated work is
kept under a budget, so every program ends quickly.
"""

import random
import struct
import sys

INT_MIN = -(2**31)
INT_MAX = 2**31 - 1
VAR_BOUND = 10000      # int variables, elements and fields lie in [-VAR_BOUND, VAR_BOUND]
STR_BOUND = 60         # strings stored in variables are at most this long
ARRAY_BOUND = 40       # arrays grow only while smaller than this
WORK_BUDGET = 3000     # estimated statements executed per routine call
MAIN_BUDGET = 30000
SEQ_BOUND = 12         # sequences stored in variables have at most this many elements

# The generator's type names whose CLU names differ (the others are equates
# of the program's head, or built-in).
TYPE_NAMES = {"array": "array[int]", "seq": "iseq"}

# The signals user procedures may declare, with their value types.
SIGNALS = {"neg": ["int"], "odd": ["string"], "empty": []}

# Strings of ASCII, two-byte characters (the source is in Shift_JIS; 表 and
# ソ end in a backslash byte) and half-width katakana.
WORDS = ["a", "b", "xy", "cat", "dog", "", "hello", "Z", "9", "q r", "lo-hi", "mid",
         "漢字", "表示ab", "ソース", "ｶﾅ", "x漢y"]
CHARS = list("abxyz9 .") + ["漢", "ソ", "ｶ"]


def b2s(b):
    return "true" if b else "false"


class Signal(Exception):
    pass


def clu_int_op(kind, x, y=None):
    """The value of an int operation as the language defines it, or Signal
    with the name of the signal it raises."""
    if kind in ("div", "mod"):
        if y == 0:
            raise Signal("zero_divide")
        r = x % abs(y)  # the remainder is never negative
        v = r if kind == "mod" else (x - r) // y
    elif kind == "power":
        if y < 0:
            raise Signal("negative_exponent")
        v = x ** y
    else:
        v = {"add": lambda: x + y, "sub": lambda: x - y, "mul": lambda: x * y,
             "minus": lambda: -x, "abs": lambda: abs(x), "max": lambda: max(x, y),
             "min": lambda: min(x, y)}[kind]()
    if not INT_MIN <= v <= INT_MAX:
        raise Signal("overflow")
    return v


def single(x):
    """x rounded to single precision (the type real)."""
    return struct.unpack("f", struct.pack("f", x))[0]


def real_text(x):
    """A literal that reads as the single x."""
    for digits in range(6, 10):
        t = "%.*e" % (digits, x)
        if single(float(t)) == x:
            return t
    return "%.9e" % x


class Interval:
    def __init__(self, lo, hi):
        self.lo, self.hi = lo, hi

    def fits(self, lo=INT_MIN, hi=INT_MAX):
        return lo <= self.lo and self.hi <= hi

    def mag(self):
        return max(abs(self.lo), abs(self.hi))

    def clamp(self):
        return Interval(max(self.lo, INT_MIN), min(self.hi, INT_MAX))


class Expr:
    """An expression's text with its int range or string length bound."""

    def __init__(self, text, rng=None, length=0, const=False):
        self.text, self.rng, self.length = text, rng, length
        # Made of literals only: the compiler may fold it.
        self.const = const


class Var:
    def __init__(self, name, typ, assignable=True, rng=None):
        self.name, self.typ, self.assignable = name, typ, assignable
        # Loop variables and counters have their own ranges; others the bound.
        self.rng = rng or Interval(-VAR_BOUND, VAR_BOUND)


class Routine:
    def __init__(self, name, kind, params, results, sigs):
        self.name, self.kind = name, kind
        self.params, self.results, self.sigs = params, results, sigs
        self.cost = 1
        self.yields = 0    # iterators: the most values one call yields


class Gen:
    def __init__(self, seed, klass, gc_stress=False):
        self.r = random.Random(seed)
        self.gc_stress = gc_stress
        self.seed, self.klass = seed, klass
        self.may_overflow = False
        self.routines = []
        self.counter = 0
        self.uses_b2s = False

    # ---- helpers --------------------------------------------------------

    def chance(self, p):
        return self.r.random() < p

    def pick(self, seq):
        return self.r.choice(seq)

    def fresh(self, stem):
        self.counter += 1
        return "%s%d" % (stem, self.counter)

    def vars_of(self, env, typ, assignable=False):
        return [v for v in env["vars"] if v.typ == typ and (v.assignable or not assignable)]

    def check_int_op(self, rng):
        """Notes an op of the wrapping kinds; returns the range to carry on."""
        if not rng.fits():
            self.may_overflow = True
        return rng.clamp()

    def overflowing(self):
        return self.klass == "overflow"

    # ---- int expressions ------------------------------------------------

    def int_literal(self):
        if self.overflowing() and self.chance(0.25):
            n = self.pick([2147483647, 2147483000, 1073741824, 65536, 46341, 99999999])
        elif self.chance(0.15):
            n = self.pick([100, 1000, 255, 4096, 32767, 9999])
        else:
            n = self.r.randint(0, 20)
        if self.chance(0.2) and n != 0:
            return Expr("-%d" % n, Interval(-n, -n), const=True)
        return Expr(str(n), Interval(n, n), const=True)

    def int_leaf(self, env):
        choices = ["lit", "lit"]
        ints = self.vars_of(env, "int")
        if ints:
            choices += ["var"] * 4
        if self.vars_of(env, "string"):
            choices += ["size", "indexc"]
        if self.vars_of(env, "array"):
            choices += ["asize", "fetch"]
        if self.vars_of(env, "cell"):
            choices += ["field"]
        if self.vars_of(env, "real"):
            choices += ["r2i"]
        choices += ["aggregate"]
        kind = self.pick(choices)
        if kind == "aggregate":
            e = self.aggregate_int_leaf(env)
            if e:
                return e
            kind = "lit"
        if kind == "lit":
            return self.int_literal()
        if kind == "var":
            v = self.pick(ints)
            return Expr(v.name, v.rng)
        if kind == "size":
            return Expr("string$size(%s)" % self.pick(self.vars_of(env, "string")).name,
                        Interval(0, STR_BOUND))
        if kind == "indexc":
            return Expr("string$indexc('%s', %s)" % (self.pick(CHARS),
                                                    self.pick(self.vars_of(env, "string")).name),
                        Interval(0, STR_BOUND))
        if kind == "asize":
            return Expr("array[int]$size(%s)" % self.pick(self.vars_of(env, "array")).name,
                        Interval(0, ARRAY_BOUND + 10))
        if kind == "fetch":
            a = self.pick(self.vars_of(env, "array")).name
            if self.chance(0.3):
                i = self.small_int(env, -2, 8).text
            else:
                # Mostly within the bounds: the low bound moves with addl and reml.
                i = "array[int]$low(%s) + %s" % (a, self.small_int(env, 0, 3).text)
            return Expr("%s[%s]" % (a, i), Interval(-VAR_BOUND, VAR_BOUND))
        if kind == "field":
            return Expr("%s.n" % self.pick(self.vars_of(env, "cell")).name,
                        Interval(-VAR_BOUND, VAR_BOUND))
        # r2i may signal overflow itself (it is checked in every mode).
        m = self.pick([10, 1000, 30000])
        x = self.real_expr(env, 1)
        if x.const:
            x = self.opaque(x)
        return Expr("(real$r2i(%s) // %d)" % (x.text, m),
                    Interval(0, m - 1))

    def int_expr(self, env, depth):
        if depth <= 0 or self.chance(0.3):
            return self.int_leaf(env)
        kind = self.pick(["add", "add", "sub", "sub", "mul", "mul", "div", "mod", "minus",
                          "abs", "power", "maxmin", "call", "charcode"])
        if kind == "call":
            e = self.call_int_expr(env)
            if e:
                return e
            kind = "add"
        if kind == "charcode" and self.vars_of(env, "string"):
            s = self.pick(self.vars_of(env, "string")).name
            i = self.small_int(env, 0, 6) if self.chance(0.3) else self.small_int(env, 1, 3)
            return Expr("char$c2i(%s[%s])" % (s, i.text), Interval(0, 65535))
        a = self.int_expr(env, depth - 1)
        if kind == "power":
            n = self.pick([0, 1, 2, 2, 3, 5]) if not self.chance(0.05) else -1
            m = a.rng.mag() ** max(n, 0)
            if a.const and (n < 0 or m > INT_MAX):
                a = self.opaque(a)
            # power is checked in every mode: its overflow is an ordinary signal.
            return Expr("(%s ** %d)" % (a.text, n), Interval(-m, m).clamp(), const=a.const)
        if kind in ("minus", "abs", "charcode"):
            if kind == "abs":
                hi = a.rng.mag()
                lo = 0 if a.rng.lo <= 0 <= a.rng.hi else min(abs(a.rng.lo), abs(a.rng.hi))
                return self.safe_op(Expr("int$abs(%s)" % a.text, Interval(lo, hi), const=a.const), a)
            return self.safe_op(Expr("-(%s)" % a.text, Interval(-a.rng.hi, -a.rng.lo),
                                     const=a.const), a)
        if kind in ("div", "mod") and self.chance(0.6):
            # Mostly a divisor that is not zero, so that more code runs.
            n = self.r.randint(1, 12) * self.pick([1, 1, -1])
            b = Expr(str(n) if n > 0 else "-%d" % -n, Interval(n, n), const=True)
        else:
            b = self.int_expr(env, depth - 1)
        if a.const and b.const:
            v = self.fold_int(kind, a.rng.lo, b.rng.lo)
            if v is None:
                a = self.opaque(a)
            else:
                e = self.binary_int(kind, a, b)
                e.const, e.rng = True, Interval(v, v)
                return e
        return self.binary_int(kind, a, b)

    @staticmethod
    def fold_int(kind, x, y):
        """The value of a literal-only int op, or None when it signals
        (the compiler reports a folded signal as an error)."""
        if kind in ("div", "mod"):
            if y == 0:
                return None
            r = x % abs(y)
            v = r if kind == "mod" else (x - r) // y
        else:
            v = {"add": x + y, "sub": x - y, "mul": x * y, "maxmin": None}[kind]
        if v is None or not INT_MIN <= v <= INT_MAX:
            return None
        return v

    def opaque(self, e):
        """e through a call, so that no folding signals at compile time."""
        if e.rng is not None:
            return Expr("id(%s)" % e.text, e.rng)
        return Expr("rid(%s)" % e.text)

    def binary_int(self, kind, a, b):
        if kind == "maxmin":
            f = self.pick(["max", "min"])
            lo = (max if f == "max" else min)(a.rng.lo, b.rng.lo)
            hi = (max if f == "max" else min)(a.rng.hi, b.rng.hi)
            return Expr("int$%s(%s, %s)" % (f, a.text, b.text), Interval(lo, hi))
        if kind == "mod":
            m = max(b.rng.mag(), 1)
            return Expr("(%s // %s)" % (a.text, b.text), Interval(0, m - 1))
        if kind == "div":
            m = a.rng.mag()
            return self.safe_op(Expr("(%s / %s)" % (a.text, b.text), Interval(-m, m)), a, b)
        x, y = a.rng, b.rng
        if kind == "add":
            return self.safe_op(Expr("(%s + %s)" % (a.text, b.text),
                                     Interval(x.lo + y.lo, x.hi + y.hi)), a, b)
        if kind == "sub":
            return self.safe_op(Expr("(%s - %s)" % (a.text, b.text),
                                     Interval(x.lo - y.hi, x.hi - y.lo)), a, b)
        ps = [x.lo * y.lo, x.lo * y.hi, x.hi * y.lo, x.hi * y.hi]
        return self.safe_op(Expr("(%s * %s)" % (a.text, b.text), Interval(min(ps), max(ps))), a, b)

    def safe_op(self, e, *operands):
        """An op of the wrapping kinds: in the safe class one that may
        overflow is replaced by its first operand."""
        if not e.rng.fits() and not self.overflowing():
            return operands[0]
        e.rng = self.check_int_op(e.rng)
        return e

    def small_int(self, env, lo, hi):
        """An int expression whose value lies in [lo, hi]."""
        if self.chance(0.4):
            n = self.r.randint(lo, hi)
            return Expr(str(n) if n >= 0 else "-%d" % -n, Interval(n, n))
        e = self.int_expr(env, 1)
        span = hi - lo + 1
        if e.rng.fits(lo, hi):
            return e
        if lo == 0:
            return Expr("(%s // %d)" % (e.text, span), Interval(0, span - 1))
        return Expr("(%s // %d - %d)" % (e.text, span, -lo), Interval(lo, hi))

    def bounded(self, e, lo=-VAR_BOUND, hi=VAR_BOUND):
        """e reduced into [lo, hi] when its range does not fit."""
        if e.rng.fits(lo, hi):
            return e
        # (e // m) lies in [0, m - 1], (e // m - m/2) in [-m/2, m - 1 - m/2]:
        # only a modulus whose form fits the bounds is taken.
        m = self.pick([m for m in (7, 100, 1000, 2 * VAR_BOUND)
                       if m - 1 <= hi or (lo < 0 and lo <= -(m // 2) and m - 1 - m // 2 <= hi)])
        if m - 1 <= hi and (self.chance(0.5) or lo >= 0):
            return Expr("(%s // %d)" % (e.text, m), Interval(0, m - 1))
        return Expr("(%s // %d - %d)" % (e.text, m, m // 2), Interval(-(m // 2), m - 1 - m // 2))

    # ---- other expressions ----------------------------------------------

    def real_literal(self):
        return self.pick(["0.0", "1.0", "2.5", "0.1", "3.0", "-1.5", "1e10", "1e-10", "3.4e38",
                          "1.5e-38", "1e30", "0.3", "100.0", ".25", "7.0"])

    def real_expr(self, env, depth):
        reals = self.vars_of(env, "real")
        if depth <= 0 or self.chance(0.3):
            if reals and self.chance(0.5):
                return Expr(self.pick(reals).name)
            if self.chance(0.3):
                i = self.int_expr(env, 1)
                e = Expr("real$i2r(%s)" % i.text, const=i.const)
                e.val = float(i.rng.lo)
                return e
            lit = self.real_literal()
            e = Expr(lit, const=True)
            e.val = float(lit)
            return e
        kind = self.pick(["+", "-", "*", "/", "minus", "abs", "maxmin", "**"])
        a = self.real_expr(env, depth - 1)
        if kind in ("minus", "abs"):
            e = Expr(("-(%s)" if kind == "minus" else "real$abs(%s)") % a.text, const=a.const)
            if a.const:
                e.val = -a.val if kind == "minus" else abs(a.val)
            return e
        if kind == "**":
            if a.const:
                a = self.opaque(a)
            return Expr("(%s ** %s)" % (a.text, self.pick(["2.0", "0.5", "3.0", "-1.0"])))
        b = self.real_expr(env, depth - 1)
        if a.const and b.const:
            v = self.fold_real(kind, a.val, b.val)
            if v is None:
                a = self.opaque(a)
            else:
                e = self.binary_real(kind, a, b)
                e.const, e.val = True, v
                return e
        return self.binary_real(kind, a, b)

    def binary_real(self, kind, a, b):
        if kind == "maxmin":
            return Expr("real$%s(%s, %s)" % (self.pick(["max", "min"]), a.text, b.text))
        return Expr("(%s %s %s)" % (a.text, kind, b.text))

    @staticmethod
    def fold_real(kind, x, y):
        """The value of a literal-only real op, or None when folding it
        might signal (or come near the ends of the single range)."""
        if kind == "maxmin":
            return None
        if kind == "/" and y == 0:
            return None
        v = {"+": lambda: x + y, "-": lambda: x - y, "*": lambda: x * y,
             "/": lambda: x / y}[kind]()
        if v == 0 or 1e-30 < abs(v) < 1e30:
            return v
        return None

    def string_literal(self):
        w = self.pick(WORDS)
        return Expr('"%s"' % w, length=len(w))

    def string_expr(self, env, depth):
        strs = self.vars_of(env, "string")
        if depth <= 0 or self.chance(0.3):
            if strs and self.chance(0.6):
                return Expr(self.pick(strs).name, length=STR_BOUND)
            return self.string_literal()
        kind = self.pick(["cat", "cat", "unparse", "runparse", "substr", "rest", "c2s",
                          "append", "field"])
        if kind == "field" and self.vars_of(env, "cell"):
            return Expr("%s.s" % self.pick(self.vars_of(env, "cell")).name, length=STR_BOUND)
        if kind == "field" and self.chance(0.5):
            e = self.aggregate_string(env)
            if e:
                return e
        if kind == "unparse":
            return Expr("int$unparse(%s)" % self.int_expr(env, depth - 1).text, length=11)
        if kind == "runparse":
            return Expr("real$unparse(%s)" % self.real_expr(env, depth - 1).text, length=16)
        if kind == "c2s":
            return Expr("string$c2s('%s')" % self.pick(CHARS), length=1)
        a = self.string_expr(env, depth - 1)
        if kind == "substr":
            i = self.small_int(env, -1, 8) if self.chance(0.3) else self.small_int(env, 1, 3)
            n = self.small_int(env, -1, 10)
            return Expr("string$substr(%s, %s, %s)" % (a.text, i.text, n.text),
                        length=min(a.length, 10))
        if kind == "rest":
            i = self.small_int(env, 0, 8) if self.chance(0.3) else self.small_int(env, 1, 3)
            return Expr("string$rest(%s, %s)" % (a.text, i.text), length=a.length)
        if kind == "append":
            return Expr("string$append(%s, '%s')" % (a.text, self.pick(CHARS)),
                        length=a.length + 1)
        b = self.string_expr(env, depth - 1)
        return Expr("(%s || %s)" % (a.text, b.text), length=a.length + b.length)

    def stored_string(self, env):
        e = self.string_expr(env, 2)
        if e.length > STR_BOUND:
            return Expr("string$substr(%s, 1, %d)" % (e.text, STR_BOUND), length=STR_BOUND)
        return e

    def bool_expr(self, env, depth):
        if depth <= 0 or self.chance(0.4):
            kind = self.pick(["icmp", "icmp", "icmp", "scmp", "rcmp", "lit", "empty", "bvar",
                              "aggregate"])
            if kind == "aggregate":
                e = self.aggregate_bool(env)
                if e:
                    return e
                kind = "icmp"
            if kind == "icmp":
                return "(%s %s %s)" % (self.int_expr(env, 1).text,
                                       self.pick(["<", "<=", "=", "~=", ">", ">="]),
                                       self.int_expr(env, 1).text)
            if kind == "scmp":
                return "(%s %s %s)" % (self.string_expr(env, 1).text, self.pick(["<", "=", ">="]),
                                       self.string_expr(env, 1).text)
            if kind == "rcmp":
                return "(%s %s %s)" % (self.real_expr(env, 1).text, self.pick(["<", "=", ">"]),
                                       self.real_expr(env, 1).text)
            if kind == "empty" and self.vars_of(env, "string"):
                return "string$empty(%s)" % self.pick(self.vars_of(env, "string")).name
            if kind == "bvar" and self.vars_of(env, "bool"):
                return self.pick(self.vars_of(env, "bool")).name
            return self.pick(["true", "false"])
        kind = self.pick(["cand", "cor", "&", "|", "~"])
        if kind == "~":
            return "~(%s)" % self.bool_expr(env, depth - 1)
        return "(%s %s %s)" % (self.bool_expr(env, depth - 1), kind, self.bool_expr(env, depth - 1))

    # ---- sequences, structs, oneofs, variants ---------------------------

    def oracle_value(self):
        """An int expression whose value the generator knows, with no
        signal, no wrapping op and a small magnitude: (text, value)."""
        for _ in range(20):
            text, v, sig, wraps, _ = self.oracle_expr(2)
            if sig is None and not wraps and abs(v) <= 10**6:
                return text, v
        n = self.r.randint(-20, 20)
        return ("id(%d)" % n if n >= 0 else "id(-%d)" % -n), n

    def seq_literal(self, env):
        n = self.r.randint(0, 4)
        if n == 0:
            return Expr(self.pick(["iseq$new()", "iseq$[]"]), length=0)
        elems = ", ".join(self.bounded(self.int_expr(env, 1)).text for _ in range(n))
        return Expr("iseq$[%s]" % elems, length=n)

    def seq_expr(self, env, depth):
        """A sequence[int] expression; length is the most elements it has."""
        qs = self.vars_of(env, "seq")
        if depth <= 0 or self.chance(0.3):
            if qs and self.chance(0.6):
                return Expr(self.pick(qs).name, length=SEQ_BOUND)
            return self.seq_literal(env)
        kind = self.pick(["addh", "addl", "remh", "reml", "subseq", "concat", "fill", "e2s",
                          "replace", "a2s"])
        elem = lambda: self.bounded(self.int_expr(env, 1)).text
        if kind == "fill":
            return Expr("iseq$fill(%s, %s)" % (self.small_int(env, -1, 5).text, elem()), length=5)
        if kind == "e2s":
            return Expr("iseq$e2s(%s)" % elem(), length=1)
        if kind == "a2s" and self.vars_of(env, "array"):
            return Expr("iseq$a2s(%s)" % self.pick(self.vars_of(env, "array")).name,
                        length=ARRAY_BOUND + 10)
        a = self.seq_expr(env, depth - 1)
        if kind in ("addh", "addl"):
            return Expr("iseq$%s(%s, %s)" % (kind, a.text, elem()), length=a.length + 1)
        if kind in ("remh", "reml"):
            return Expr("iseq$%s(%s)" % (kind, a.text), length=a.length)
        if kind == "subseq":
            i = self.small_int(env, 0, 5) if self.chance(0.3) else self.small_int(env, 1, 2)
            n = self.small_int(env, -1, 6)
            return Expr("iseq$subseq(%s, %s, %s)" % (a.text, i.text, n.text),
                        length=min(a.length, 6))
        if kind == "replace":
            i = self.small_int(env, 0, 4) if self.chance(0.3) else self.small_int(env, 1, 2)
            return Expr("iseq$replace(%s, %s, %s)" % (a.text, i.text, elem()), length=a.length)
        b = self.seq_expr(env, depth - 1)
        return Expr("iseq$concat(%s, %s)" % (a.text, b.text), length=a.length + b.length)

    def stored_seq(self, env):
        e = self.seq_expr(env, 2)
        if e.length > SEQ_BOUND:
            return Expr("iseq$subseq(%s, 1, %d)" % (e.text, SEQ_BOUND), length=SEQ_BOUND)
        return e

    def tagged_expr(self, env, typ):
        """A oneof (opt) or variant (box) expression."""
        vs = self.vars_of(env, typ)
        if vs and self.chance(0.5):
            v = self.pick(vs).name
            return "oid(%s)" % v if typ == "opt" and self.chance(0.2) else v
        tag = self.pick(["num", "word", "none"])
        val = {"num": lambda: self.bounded(self.int_expr(env, 2)).text,
               "word": lambda: self.stored_string(env).text, "none": lambda: "nil"}[tag]()
        return "%s$make_%s(%s)" % (typ, tag, val)

    def pair_expr(self, env):
        ps = self.vars_of(env, "pair")
        if ps and self.chance(0.5):
            p = self.pick(ps).name
            if self.chance(0.5):
                return p
            if self.chance(0.5):
                return "pair$replace_n(%s, %s)" % (p, self.bounded(self.int_expr(env, 2)).text)
            return "pair$replace_s(%s, %s)" % (p, self.stored_string(env).text)
        n, s = self.bounded(self.int_expr(env, 2)).text, self.stored_string(env).text
        if self.chance(0.5):
            return "pair${n: %s, s: %s}" % (n, s)
        return "pair${s: %s, n: %s}" % (s, n)

    def cell_expr(self, env):
        cs = self.vars_of(env, "cell")
        if cs and self.chance(0.6):
            return self.pick(cs).name
        return "cell${n: %s, s: %s}" % (self.bounded(self.int_expr(env, 2)).text,
                                        self.stored_string(env).text)

    def value_expr(self, env, typ):
        """A value of typ fit to be stored (ints and strings within their bounds)."""
        if typ == "int":
            return self.bounded(self.int_expr(env, 2)).text
        if typ == "string":
            return self.stored_string(env).text
        if typ == "seq":
            return self.stored_seq(env).text
        if typ in ("opt", "box"):
            return self.tagged_expr(env, typ)
        if typ == "pair":
            return self.pair_expr(env)
        return self.cell_expr(env)

    def aggregate_int_leaf(self, env):
        """An int read from a sequence, struct, oneof or variant, or None."""
        kinds = [k for k, t in (("size", "seq"), ("fetch", "seq"), ("end", "seq"), ("n", "pair"),
                                ("onum", "opt"), ("bnum", "box")) if self.vars_of(env, t)]
        if not kinds:
            return None
        kind = self.pick(kinds)
        if kind == "size":
            return Expr("iseq$size(%s)" % self.pick(self.vars_of(env, "seq")).name,
                        Interval(0, SEQ_BOUND))
        if kind in ("fetch", "end"):
            q = self.pick(self.vars_of(env, "seq")).name
            if kind == "end":
                return Expr("iseq$%s(%s)" % (self.pick(["bottom", "top"]), q),
                            Interval(-VAR_BOUND, VAR_BOUND))
            i = self.small_int(env, 0, SEQ_BOUND + 1) if self.chance(0.15) else \
                self.small_int(env, 1, 2)
            return Expr("%s[%s]" % (q, i.text), Interval(-VAR_BOUND, VAR_BOUND))
        if kind == "n":
            p = self.pick(self.vars_of(env, "pair")).name
            return Expr(self.pick(["%s.n", "pair$get_n(%s)"]) % p, Interval(-VAR_BOUND, VAR_BOUND))
        typ = "opt" if kind == "onum" else "box"
        return Expr("%s$value_num(%s)" % (typ, self.pick(self.vars_of(env, typ)).name),
                    Interval(-VAR_BOUND, VAR_BOUND))

    def aggregate_string(self, env):
        kinds = [t for t in ("pair", "opt", "box") if self.vars_of(env, t)]
        if not kinds:
            return None
        typ = self.pick(kinds)
        v = self.pick(self.vars_of(env, typ)).name
        if typ == "pair":
            return Expr(self.pick(["%s.s", "pair$get_s(%s)"]) % v, length=STR_BOUND)
        return Expr("%s$value_word(%s)" % (typ, v), length=STR_BOUND)

    def aggregate_bool(self, env):
        """A test of a sequence, struct, oneof, variant or record, or None."""
        kinds = [t for t in ("seq", "pair", "opt", "box", "cell") if self.vars_of(env, t)]
        if not kinds:
            return None
        typ = self.pick(kinds)
        v = self.pick(self.vars_of(env, typ)).name
        if typ == "seq":
            if self.chance(0.4):
                return "iseq$empty(%s)" % v
            if self.chance(0.5):
                return "iseq$%s(%s, %s)" % (self.pick(["equal", "similar"]), v,
                                            self.stored_seq(env).text)
            return "(%s = %s)" % (v, self.stored_seq(env).text)
        if typ in ("opt", "box") and self.chance(0.7):
            return "%s$is_%s(%s)" % (typ, self.pick(["num", "word", "none"]), v)
        if typ == "cell":
            op = self.pick(["equal", "similar", "similar1", "="])
            w = self.cell_expr(env)
            return "(%s = %s)" % (v, w) if op == "=" else "cell$%s(%s, %s)" % (op, v, w)
        other = {"pair": lambda: self.pair_expr(env)}.get(typ, lambda: self.tagged_expr(env, typ))()
        if typ != "box" and self.chance(0.3):
            return "%s$similar(%s, %s)" % (typ, v, other)
        return "(%s = %s)" % (v, other)

    def show_aggregate(self, typ, name):
        """A statement that prints a sequence, struct, oneof, variant or record."""
        text = {"seq": "seq_text(%s)", "opt": "otext(%s)", "box": "btext(%s)",
                "pair": "int$unparse(%s.n) || \" \" || %s.s",
                "cell": "int$unparse(%s.n) || \" \" || %s.s"}[typ]
        return self.show('"%s = " || %s' % (name, text.replace("%s", name)))

    def stmt_aggregate(self, env, out, indent):
        """A declaration, change or print of a sequence, struct, oneof or variant."""
        typ = self.pick(["seq", "seq", "pair", "opt", "box"])
        vs = self.vars_of(env, typ, assignable=True)
        if not vs or self.chance(0.25):
            self.line(out, indent, self.declare(env, typ, self.value_expr(env, typ)))
            return
        v = self.pick(vs).name
        op = self.pick(["grow", "set", "change", "show", "show"])
        elem = lambda: self.bounded(self.int_expr(env, 2)).text
        if op == "show":
            self.line(out, indent, self.show_aggregate(typ, v))
        elif typ == "seq" and op == "grow":
            self.line(out, indent, "if iseq$size(%s) < %d then %s := iseq$%s(%s, %s) end" % (
                v, SEQ_BOUND, v, self.pick(["addh", "addl"]), v, elem()))
        elif typ == "seq" and op == "change":
            what = self.pick(["remh", "reml", "replace"])
            arg = ", %s, %s" % (self.small_int(env, 0, 4).text, elem()) if what == "replace" else ""
            self.line(out, indent, "%s := iseq$%s(%s%s)" % (v, what, v, arg)
                      + self.builtin_handler(env, indent))
        elif typ == "box" and op in ("grow", "change"):
            tag = self.pick(["num", "word", "none"])
            val = {"num": elem, "word": lambda: self.stored_string(env).text,
                   "none": lambda: "nil"}[tag]()
            self.line(out, indent, "box$change_%s(%s, %s)" % (tag, v, val))
        else:
            self.line(out, indent, "%s := %s" % (v, self.value_expr(env, typ))
                      + self.builtin_handler(env, indent))

    def stmt_tagcase(self, env, out, indent, depth):
        """A tagcase over a oneof or variant whose tag the generator does not
        follow: one arm per tag, tags sharing an arm, or an others arm."""
        typs = [t for t in ("opt", "box") if self.vars_of(env, t)]
        if not typs:
            return False
        typ = self.pick(typs)
        self.line(out, indent, "tagcase %s" % self.tagged_expr(env, typ))
        tags = ["num", "word", "none"]
        self.r.shuffle(tags)
        form = self.pick(["each", "shared", "others"])
        if form == "each":
            arms = [[t] for t in tags]
        elif form == "shared":
            arms = [tags[:2], tags[2:]]
        else:
            arms = [[t] for t in tags[:self.r.randint(1, 2)]]  # others needs a tag arm before it
        ttype = {"num": "int", "word": "string", "none": "null"}
        for arm in arms + ([None] if form == "others" else []):
            inner = self.child(env, 1, loop=False)
            label = "tag " + ", ".join(arm) if arm else "others"
            shown = '"%s %s"' % (typ, label)
            if arm and len(arm) == 1 and self.chance(0.7):
                v = self.fresh("t")
                self.line(out, indent + 1, "tag %s (%s: %s):" % (arm[0], v, ttype[arm[0]]))
                if arm[0] != "none":
                    inner["vars"].append(Var(v, ttype[arm[0]], False))
                    shown += ' || " " || %s' % ("int$unparse(%s)" % v if arm[0] == "num" else v)
            else:
                self.line(out, indent + 1, label + ":")
            if arm or self.chance(0.8):
                self.line(out, indent + 2, self.show(shown))
            self.block(inner, out, indent + 2, depth - 1, self.r.randint(0, 2))
            self.absorb(env, inner)
        self.line(out, indent, "end")
        return True

    def stmt_aggregate_oracle(self, out, indent):
        """Checks of sequence, struct, oneof, variant and record operations
        against the results computed here."""
        n = self.fresh("")
        self.line(out, indent, "begin")
        getattr(self, "oracle_" + self.pick(["seq", "seq", "pair", "opt", "opt", "box", "cell",
                                             "nested"]))(n, out, indent + 1)
        m = self.fresh("m")
        self.line(out, indent, 'end except others (%s: string): check("%s", %s, "no signal") end'
                  % (m, n, m))

    def seq_text_of(self, vals):
        return "iseq$[%s]" % ", ".join(str(v) if v >= 0 else "-%d" % -v for v in vals) \
            if vals else "iseq$new()"

    def oracle_seq(self, n, out, indent):
        vals, texts = [], []
        for _ in range(self.r.randint(0, 4)):
            t, v = self.oracle_value()
            texts.append(t)
            vals.append(v)
        q, q2 = self.fresh("q"), self.fresh("q")
        init = "iseq$[%s]" % ", ".join(texts) if texts or self.chance(0.5) else "iseq$new()"
        self.line(out, indent, "%s: iseq := %s" % (q, init))
        cur, expr = list(vals), q
        for _ in range(self.r.randint(1, 3)):
            op = self.pick(["addh", "addl", "remh", "reml", "replace", "subseq", "concat"])
            if op in ("remh", "reml", "replace") and not cur:
                op = "addh"
            if op in ("addh", "addl", "replace"):
                t, v = self.oracle_value()
                if op == "addh":
                    cur, expr = cur + [v], "iseq$addh(%s, %s)" % (expr, t)
                elif op == "addl":
                    cur, expr = [v] + cur, "iseq$addl(%s, %s)" % (expr, t)
                else:
                    i = self.r.randint(1, len(cur))
                    cur = cur[:i - 1] + [v] + cur[i:]
                    expr = "iseq$replace(%s, %d, %s)" % (expr, i, t)
            elif op == "remh":
                cur, expr = cur[:-1], "iseq$remh(%s)" % expr
            elif op == "reml":
                cur, expr = cur[1:], "iseq$reml(%s)" % expr
            elif op == "subseq":
                i = self.r.randint(1, len(cur) + 1)
                k = self.r.randint(0, 4)
                cur, expr = cur[i - 1:i - 1 + k], "iseq$subseq(%s, %d, %d)" % (expr, i, k)
            else:
                more = [self.r.randint(-9, 9) for _ in range(self.r.randint(0, 2))]
                cur, expr = cur + more, "iseq$concat(%s, %s)" % (expr, self.seq_text_of(more))
        self.line(out, indent, "%s: iseq := %s" % (q2, expr))
        self.line(out, indent, 'check("%s size", int$unparse(iseq$size(%s)), "%d")' % (n, q2, len(cur)))
        self.line(out, indent, 'check("%s kept", int$unparse(iseq$size(%s)), "%d")' % (n, q, len(vals)))
        if cur:
            k = self.r.randint(1, len(cur))
            self.line(out, indent, 'check("%s fetch", int$unparse(%s[%s]), "%d")' % (
                n, q2, self.pick([str(k), "id(%d)" % k]), cur[k - 1]))
        s, i = self.fresh("sum"), self.fresh("k")
        self.line(out, indent, "%s: int := 0" % s)
        if self.chance(0.5):
            self.line(out, indent, "for %s: int in iseq$elements(%s) do %s := %s + %s end" % (
                i, q2, s, s, i))
            want = sum(cur)
        else:
            self.line(out, indent, "for %s: int in iseq$indexes(%s) do %s := %s + %s * %s[%s] end"
                      % (i, q2, s, s, i, q2, i))
            want = sum((j + 1) * v for j, v in enumerate(cur))
        self.line(out, indent, 'check("%s sum", int$unparse(%s), "%d")' % (n, s, want))
        if self.chance(0.5):
            self.line(out, indent, 'check("%s equal", b2s(%s = %s), "true")' % (
                n, q2, self.seq_text_of(cur)))
        bad = self.pick([0, -1, len(cur) + 1, len(cur) + 2])
        bad_text = str(bad) if bad >= 0 else "-1"
        bad_text = self.pick([bad_text, "id(%s)" % bad_text])
        self.line(out, indent, 'show("MISMATCH %s bounds " || int$unparse(%s[%s]))' % (n, q2, bad_text))
        self.line(out, indent + 1, 'except when bounds: show("bounds %s") end' % n)

    def oracle_pair(self, n, out, indent):
        (t1, v1), (t2, v2) = self.oracle_value(), self.oracle_value()
        w1, w2 = self.pick(WORDS), self.pick(WORDS)
        p, p2, p3 = self.fresh("pr"), self.fresh("pr"), self.fresh("pr")
        init = self.pick(['pair${n: %s, s: "%s"}' % (t1, w1), 'pair${s: "%s", n: %s}' % (w1, t1)])
        self.line(out, indent, "%s: pair := %s" % (p, init))
        self.line(out, indent, "%s: pair := pair$replace_n(%s, %s)" % (p2, p, t2))
        self.line(out, indent, '%s: pair := pair$replace_s(%s, "%s")' % (p3, p2, w2))
        self.line(out, indent, 'check("%s n", int$unparse(%s.n), "%d")' % (n, p, v1))
        self.line(out, indent, 'check("%s n2", int$unparse(pair$get_n(%s)), "%d")' % (n, p3, v2))
        self.line(out, indent, 'check("%s s", %s.s || "/" || pair$get_s(%s), "%s/%s")' % (
            n, p2, p3, w1, w2))
        self.line(out, indent, 'check("%s equal", b2s(%s = pair${n: %s, s: "%s"}), "true")' % (
            n, p3, t2, w2))
        self.line(out, indent, 'check("%s differ", b2s(%s = %s), "%s")' % (
            n, p, p2, b2s(v1 == v2)))

    def tag_value(self):
        """A oneof or variant constructor of a tag chosen here: (tag, text
        of the value, what a tagcase arm shows for it)."""
        tag = self.pick(["num", "word", "none"])
        if tag == "num":
            t, v = self.oracle_value()
            return tag, t, "num %d" % v
        if tag == "word":
            w = self.pick(WORDS)
            return tag, '"%s"' % w, "word " + w
        return tag, "nil", "none"

    def oracle_tagcase(self, n, typ, subject, tag, want, out, indent):
        """A tagcase over subject, whose tag is tag, each arm checking that
        it is the one taken; sometimes an others arm that must be taken."""
        tags = ["num", "word", "none"]
        self.r.shuffle(tags)
        form = self.pick(["each", "others", "must_others", "shared"])
        if form == "each":
            arms = [[t] for t in tags]
        elif form == "shared":
            arms = [tags[:2], tags[2:]]
        else:
            listed = [t for t in tags if t != tag] if form == "must_others" else tags
            arms = [[t] for t in listed[:self.r.randint(1, 2)]]
        self.line(out, indent, "tagcase %s" % subject)
        for arm in arms:
            if len(arm) == 1 and arm[0] != "none":
                v = self.fresh("t")
                self.line(out, indent + 1, "tag %s (%s: %s):" % (arm[0], v, "int" if arm[0] == "num"
                                                                 else "string"))
                got = '"num " || int$unparse(%s)' % v if arm[0] == "num" else '"word " || ' + v
            else:
                self.line(out, indent + 1, "tag %s:" % ", ".join(arm))
                got = '"%s"' % (arm[0] if len(arm) == 1 else "tags " + " ".join(arm))
            expected = want if tag in arm and len(arm) == 1 else \
                "tags " + " ".join(arm) if tag in arm else "not %s" % " ".join(arm)
            self.line(out, indent + 2, 'check("%s arm", %s, "%s")' % (n, got, expected))
        covered = [t for arm in arms for t in arm]
        if len(covered) < 3:
            self.line(out, indent + 1, "others:")
            self.line(out, indent + 2, 'check("%s arm", "others", "%s")' % (
                n, "others" if tag not in covered else "tag " + tag))
        self.line(out, indent, "end")

    def oracle_tag_checks(self, n, typ, v, tag, want, out, indent):
        other = self.pick([t for t in ("num", "word", "none") if t != tag])
        self.line(out, indent, 'check("%s is", b2s(%s$is_%s(%s)) || b2s(%s$is_%s(%s)), "truefalse")'
                  % (n, typ, tag, v, typ, other, v))
        if tag != "none":
            got = "int$unparse(%s$value_num(%s))" % (typ, v) if tag == "num" else \
                "%s$value_word(%s)" % (typ, v)
            self.line(out, indent, 'check("%s value", "%s " || %s, "%s")' % (n, tag, got, want))
        got = {"num": "int$unparse(%s$value_num(%s))", "word": "%s$value_word(%s)",
               "none": "b2s(%s$value_none(%s) = nil)"}[other] % (typ, v)
        self.line(out, indent, 'show("MISMATCH %s value_%s " || %s)' % (n, other, got))
        self.line(out, indent + 1, 'except when wrong_tag: show("wrong_tag %s") end' % n)

    def oracle_opt(self, n, out, indent):
        u = self.fresh("u")
        tag, text, want = self.tag_value()
        if self.chance(0.4):
            # The tag chosen at run time, by a value computed here.
            t, c = self.oracle_value()
            k = self.r.randint(-5, 5)
            tag2, text2, want2 = self.tag_value()
            self.line(out, indent, "%s: opt := opt$make_none(nil)" % u)
            self.line(out, indent, "if %s > %d then %s := opt$make_%s(%s) else %s := opt$make_%s(%s) end"
                      % (t, k, u, tag, text, u, tag2, text2))
            if c <= k:
                tag, want = tag2, want2
        else:
            self.line(out, indent, "%s: opt := opt$make_%s(%s)" % (u, tag, text))
        self.oracle_tagcase(n, "opt", self.pick([u, "oid(%s)" % u]), tag, want, out, indent)
        self.oracle_tag_checks(n, "opt", u, tag, want, out, indent)
        if self.chance(0.5):
            tag2, text2, want2 = self.tag_value()
            self.line(out, indent, 'check("%s equal", b2s(%s = opt$make_%s(%s)), "%s")' % (
                n, u, tag2, text2, b2s(want == want2)))

    def oracle_box(self, n, out, indent):
        b, al = self.fresh("vb"), self.fresh("vb")
        tag, text, want = self.tag_value()
        self.line(out, indent, "%s: box := box$make_%s(%s)" % (b, tag, text))
        self.line(out, indent, "%s: box := %s" % (al, b))
        if self.chance(0.7):
            tag, text, want = self.tag_value()
            self.line(out, indent, "box$change_%s(%s, %s)" % (tag, al, text))
        self.oracle_tagcase(n, "box", b, tag, want, out, indent)
        self.oracle_tag_checks(n, "box", b, tag, want, out, indent)
        self.line(out, indent, 'check("%s same", b2s(%s = %s) || b2s(%s = box$make_%s(%s)), "truefalse")'
                  % (n, b, al, b, tag, text))

    def oracle_nested(self, n, out, indent):
        """Records held by a sequence and a oneof, shared with a variable;
        in --gc-stress programs the collector runs while they are held."""
        (t1, v1), (t2, v2), (t3, v3) = self.oracle_value(), self.oracle_value(), self.oracle_value()
        c, cs, cs2, h, h2 = (self.fresh(x) for x in ("c", "cq", "cq", "hd", "hd"))
        vals = [self.r.randint(-9, 9) for _ in range(self.r.randint(0, 3))]
        self.line(out, indent, '%s: cell := cell${n: %s, s: "%s"}' % (c, t1, self.pick(WORDS)))
        self.line(out, indent, '%s: cseq := cseq$[%s, cell${n: %s, s: "x"}]' % (cs, c, t2))
        grow = self.pick(["addh", "addl"])
        self.line(out, indent, "%s: cseq := cseq$%s(%s, %s)" % (cs2, grow, cs, c))
        self.line(out, indent, "%s: holder := holder$make_list(%s)" % (h, self.seq_text_of(vals)))
        self.line(out, indent, "%s: holder := holder$make_rec(%s[1])" % (h2, cs))
        if self.gc_stress:
            k, g = self.fresh("k"), self.fresh("g")
            self.line(out, indent, "for %s: int in int$from_to(1, 200) do" % k)
            self.line(out, indent + 1, "%s: cseq := cseq$fill(50, cell${n: %s, s: \"junk\"})" % (g, k))
            self.line(out, indent, "end")
        self.line(out, indent, "cset(%s, %s)" % (c, t3))
        self.line(out, indent, 'check("%s shared", int$unparse(%s[1].n) || " " || int$unparse(%s[2].n) '
                  '|| " " || int$unparse(cseq$size(%s)) || " " || int$unparse(holder$value_rec(%s).n), '
                  '"%d %d 2 %d")' % (n, cs, cs, cs, h2, v3, v2, v3))
        self.line(out, indent, 'check("%s ends", int$unparse(cseq$bottom(%s).n) || " " || '
                  'int$unparse(cseq$top(%s).n), "%d %d")' % (n, cs2, cs2, v3, v3 if grow == "addh" else v2))
        self.line(out, indent, "tagcase %s" % h)
        el = self.fresh("l")
        self.line(out, indent + 1, "tag list (%s: iseq):" % el)
        self.line(out, indent + 2, 'check("%s list", seq_text(%s), "%s")' % (
            n, el, "[" + " ".join(str(v) for v in vals) + "]"))
        self.line(out, indent + 1, "tag rec:")
        self.line(out, indent + 2, 'check("%s list", "rec", "list")' % n)
        self.line(out, indent, "end")

    def oracle_cell(self, n, out, indent):
        (t1, v1), (t2, v2) = self.oracle_value(), self.oracle_value()
        w = self.pick(WORDS)
        c, d, e = self.fresh("c"), self.fresh("c"), self.fresh("c")
        self.line(out, indent, '%s: cell := cell${n: %s, s: "%s"}' % (c, t1, w))
        self.line(out, indent, "%s: cell := %s" % (d, c))
        self.line(out, indent, "%s: cell := cell$%s(%s)" % (e, self.pick(["copy", "copy1"]), c))
        self.line(out, indent, 'check("%s shared", b2s(cell$equal(%s, %s)) || b2s(csame(%s, %s)), '
                  '"truetrue")' % (n, c, d, d, c))
        self.line(out, indent, 'check("%s copy", b2s(%s = %s) || b2s(cell$similar(%s, %s)), '
                  '"falsetrue")' % (n, c, e, c, e))
        self.line(out, indent, "cset(%s, %s)" % (d, t2))
        self.line(out, indent, 'check("%s alias", int$unparse(%s.n) || " " || int$unparse(%s.n), '
                  '"%d %d")' % (n, c, e, v2, v1))
        self.line(out, indent, 'check("%s similar", b2s(cell$%s(%s, %s)), "%s")' % (
            n, self.pick(["similar", "similar1"]), e, c, b2s(v1 == v2)))

    # ---- calls ----------------------------------------------------------

    def callable(self, env, kind):
        """Routines of the kind this one may call within its work budget."""
        return [r for r in self.routines[:env["index"]]
                if r.kind == kind and env["cost"] + env["mult"] * r.cost <= env["budget"]]

    def args_for(self, env, r):
        out = []
        for typ in r.params:
            if typ == "int":
                out.append(self.bounded(self.int_expr(env, 2)).text)
            elif typ == "string":
                out.append(self.string_expr(env, 1).text)
            else:
                out.append(self.value_expr(env, typ))
        return ", ".join(out)

    def note_call(self, env, r):
        env["cost"] += env["mult"] * r.cost

    def call_int_expr(self, env):
        cands = [r for r in self.callable(env, "proc") if r.results == ["int"]]
        if not cands or env["in_expr_call"]:
            return None
        r = self.pick(cands)
        self.note_call(env, r)
        env["in_expr_call"] = True
        args = self.args_for(env, r)
        env["in_expr_call"] = False
        return Expr("%s(%s)" % (r.name, args), Interval(-VAR_BOUND, VAR_BOUND))

    # ---- statements -----------------------------------------------------

    def line(self, out, indent, text):
        out.append("    " * indent + text)

    def declare(self, env, typ, init, rng=None, assignable=True, stem=None):
        v = Var(self.fresh(stem or {"int": "i", "string": "s", "real": "x", "bool": "b",
                                    "array": "a", "cell": "c", "seq": "q", "pair": "pr",
                                    "opt": "u", "box": "vb"}[typ]), typ, assignable, rng)
        env["vars"].append(v)
        tname = TYPE_NAMES.get(typ, typ)
        return "%s: %s := %s" % (v.name, tname, init)

    def show(self, text):
        return "show(%s)" % text

    def handler(self, env, sigs, indent):
        """A handler for a statement that may raise the user signals sigs
        (and failure or the built-in ones): catches some, resignals some
        this routine also declares, lets the others go."""
        arms = []
        mine = env["routine"].sigs
        caught = [s for s in sigs if self.chance(0.6)]
        resig = [s for s in sigs if s not in caught and s in mine and self.chance(0.5)]
        for s in caught:
            if SIGNALS[s] == ["int"]:
                v = self.fresh("n")
                arms.append("when %s (%s: int): %s" % (s, v, self.show(
                    '"caught %s " || int$unparse(%s)' % (s, v))))
            elif SIGNALS[s] == ["string"]:
                v = self.fresh("m")
                arms.append("when %s (%s: string): %s" % (s, v, self.show(
                    '"caught %s " || %s' % (s, v))))
            else:
                arms.append("when %s: %s" % (s, self.show('"caught %s"' % s)))
        if self.chance(0.3):
            v = self.fresh("f")
            arms.append("when failure (%s: string): %s" % (v, self.show('"failure: " || %s' % v)))
        if self.chance(0.25) or (env["routine"].kind == "main" and self.chance(0.5)):
            v = self.fresh("o")
            arms.append("others (%s: string): %s" % (v, self.show('"others: " || %s' % v)))
        text = ""
        if resig:
            text += " resignal " + ", ".join(resig)
        if arms:
            text += "\n" + "    " * (indent + 1) + "except " + ("\n" + "    " * (indent + 2)).join(arms)
            text += "\n" + "    " * (indent + 1) + "end"
        return text

    def stmt_call(self, env, out, indent):
        cands = self.callable(env, "proc")
        if not cands:
            return False
        r = self.pick(cands)
        self.note_call(env, r)
        call = "%s(%s)" % (r.name, self.args_for(env, r))
        targets = []
        for typ in r.results:
            vs = self.vars_of(env, typ, assignable=True)
            if not vs:
                return False
            targets.append(self.pick(vs).name)
        if len(set(targets)) < len(targets):
            targets = []
        if targets and self.chance(0.8):
            text = "%s := %s" % (", ".join(targets), call)
        elif len(r.results) == 1 and r.results[0] == "int":
            text = self.show('"%s = " || int$unparse(%s)' % (r.name, call))
        else:
            return False
        self.line(out, indent, text + self.handler(env, r.sigs, indent))
        return True

    def stmt_for_iter(self, env, out, indent, depth):
        cands = [r for r in self.callable(env, "iter")]
        if not cands:
            return False
        r = self.pick(cands)
        self.note_call(env, r)
        args = self.args_for(env, r)
        inner = self.child(env, r.yields)
        inner["exits"] = []  # the handler may have an others arm
        names = []
        for typ in r.results:
            rng = Interval(-VAR_BOUND, VAR_BOUND) if typ == "int" else None
            v = Var(self.fresh("y"), typ, False, rng)
            inner["vars"].append(v)
            names.append("%s: %s" % (v.name, TYPE_NAMES.get(typ, typ)))
        self.line(out, indent, "for %s in %s(%s) do" % (", ".join(names), r.name, args))
        self.block(inner, out, indent + 1, depth - 1, self.r.randint(1, 3))
        self.absorb(env, inner)
        self.line(out, indent, "end" + self.handler(env, r.sigs, indent))
        return True

    def child(self, env, mult, loop=True):
        c = dict(env)
        c["vars"] = list(env["vars"])
        c["mult"] = env["mult"] * max(mult, 1)
        c["in_loop"] = env["in_loop"] or loop
        return c

    def absorb(self, env, inner):
        env["cost"] = inner["cost"]

    def stmt_for_builtin(self, env, out, indent, depth):
        kind = self.pick(["from_to", "from_to", "by", "elements", "indexes", "chars",
                          "seq_elements", "seq_indexes"])
        if kind.startswith("seq_") and self.vars_of(env, "seq"):
            q = self.pick(self.vars_of(env, "seq")).name
            inner = self.child(env, SEQ_BOUND)
            op = kind[4:]
            v = Var(self.fresh("e"), "int", False,
                    Interval(-VAR_BOUND, VAR_BOUND) if op == "elements" else Interval(1, SEQ_BOUND))
            head = "for %s: int in iseq$%s(%s) do" % (v.name, op, q)
        elif kind in ("elements", "indexes") and self.vars_of(env, "array"):
            a = self.pick(self.vars_of(env, "array")).name
            inner = self.child(env, ARRAY_BOUND + 10)
            v = Var(self.fresh("e"), "int", False,
                    Interval(-VAR_BOUND, VAR_BOUND) if kind == "elements" else
                    Interval(-VAR_BOUND, VAR_BOUND))
            head = "for %s: int in array[int]$%s(%s) do" % (v.name, kind, a)
        elif kind == "chars" and self.vars_of(env, "string"):
            s = self.pick(self.vars_of(env, "string")).name
            inner = self.child(env, STR_BOUND)
            v = Var(self.fresh("ch"), "char", False)
            head = "for %s: char in string$chars(%s) do" % (v.name, s)
            inner["vars"].append(v)
            self.line(out, indent, head)
            self.line(out, indent + 1, "%s" % self.show('"char " || string$c2s(%s)' % v.name))
            inner["cost"] += inner["mult"]
            self.block(inner, out, indent + 1, depth - 1, self.r.randint(0, 1))
            self.absorb(env, inner)
            self.line(out, indent, "end")
            return True
        elif kind == "by":
            lo = self.small_int(env, -3, 3)
            hi = self.small_int(env, -3, 3)
            by = self.pick(["1", "2", "-1", "-2", "3"])
            inner = self.child(env, 7)
            v = Var(self.fresh("k"), "int", False, Interval(-3, 3))
            head = "for %s: int in int$from_to_by(%s, %s, %s) do" % (v.name, lo.text, hi.text, by)
        else:
            lo = self.small_int(env, -2, 2)
            hi = self.small_int(env, -1, 4)
            inner = self.child(env, 7)
            v = Var(self.fresh("k"), "int", False, Interval(-2, 4))
            head = "for %s: int in int$from_to(%s, %s) do" % (v.name, lo.text, hi.text)
        inner["vars"].append(v)
        self.line(out, indent, head)
        self.block(inner, out, indent + 1, depth - 1, self.r.randint(1, 3))
        self.absorb(env, inner)
        self.line(out, indent, "end")
        return True

    def stmt_while(self, env, out, indent, depth):
        n = self.r.randint(1, 5)
        decl = self.declare(env, "int", "0", Interval(0, n), assignable=False, stem="w")
        w = env["vars"][-1].name
        self.line(out, indent, decl)
        self.line(out, indent, "while %s < %d do" % (w, n))
        self.line(out, indent + 1, "%s := %s + 1" % (w, w))
        inner = self.child(env, n)
        self.block(inner, out, indent + 1, depth - 1, self.r.randint(1, 3))
        self.absorb(env, inner)
        self.line(out, indent, "end")
        return True

    def stmt_if(self, env, out, indent, depth):
        self.line(out, indent, "if %s then" % self.bool_expr(env, 2))
        inner = self.child(env, 1, loop=False)
        self.block(inner, out, indent + 1, depth - 1, self.r.randint(1, 2))
        self.absorb(env, inner)
        while self.chance(0.3):
            self.line(out, indent, "elseif %s then" % self.bool_expr(env, 1))
            inner = self.child(env, 1, loop=False)
            self.block(inner, out, indent + 1, depth - 1, self.r.randint(1, 2))
            self.absorb(env, inner)
        if self.chance(0.5):
            self.line(out, indent, "else")
            inner = self.child(env, 1, loop=False)
            self.block(inner, out, indent + 1, depth - 1, self.r.randint(1, 2))
            self.absorb(env, inner)
        self.line(out, indent, "end")
        return True

    def stmt_begin(self, env, out, indent, depth):
        self.line(out, indent, "begin")
        inner = self.child(env, 1, loop=False)
        inner["exits"] = []  # its others arm would catch them: an error
        self.block(inner, out, indent + 1, depth - 1, self.r.randint(1, 3))
        self.absorb(env, inner)
        v = self.fresh("o")
        sigs = [s for s in SIGNALS if self.chance(0.3)]
        h = self.handler(env, sigs, indent - 1)
        if "others" not in h:
            h += "\n" + "    " * indent + "except others (%s: string): %s\n" % (
                v, self.show('"block: " || %s' % v)) + "    " * indent + "end"
        self.line(out, indent, "end" + h)
        return True

    def stmt_exit_block(self, env, out, indent, depth):
        """A block that an exit statement inside it (maybe in a loop over
        an iterator) leaves for its handler."""
        label = self.fresh("found")
        self.line(out, indent, "begin")
        inner = self.child(env, 1, loop=False)
        inner["exits"] = env["exits"] + [label]
        self.block(inner, out, indent + 1, depth - 1, self.r.randint(1, 4))
        self.line(out, indent + 1, "exit %s(%s)" % (label, self.bounded(self.int_expr(inner, 1)).text))
        self.absorb(env, inner)
        v = self.fresh("n")
        self.line(out, indent, "end except when %s (%s: int): %s end" % (
            label, v, self.show('"exit %s " || int$unparse(%s)' % (label, v))))
        return True

    def oracle_expr(self, depth):
        """An int expression of literals, some through id so that they are
        computed at run time, with its value computed here: (text, value,
        signal, wraps, const), wraps telling whether an op of the wrapping
        kinds overflows, const that the text is literals only (an op of
        literals that signals goes through id: folded, it is an error).
        Operands are evaluated left to right."""
        if depth <= 0 or self.chance(0.25):
            n = self.pick([0, 1, 2, 3, 7, 10, 13, 100, 65536, 46341, INT_MAX]) \
                if self.chance(0.5) else self.r.randint(-20, 20)
            text = str(n) if n >= 0 else "(-%d)" % -n
            if n == INT_MAX and self.chance(0.5):
                n, text = INT_MIN, "(-2147483647 - id(1))"
            if self.chance(0.7):
                return "id(%s)" % text, n, None, False, False
            return text, n, None, False, "id" not in text
        kind = self.pick(["add", "sub", "mul", "div", "mod", "power", "minus", "abs", "max",
                          "min", "div", "mod"])
        a, x, sa, wa, ca = self.oracle_expr(depth - 1)
        if kind in ("minus", "abs"):
            try:
                v, sig, wraps = (None, sa, wa) if sa else (clu_int_op(kind, x), None, wa)
            except Signal as e:
                v, sig, wraps = None, str(e), True
                if ca:
                    a, ca = "id(%s)" % a, False
            text = "-(%s)" % a if kind == "minus" else "int$abs(%s)" % a
            return text, v, sig, wraps, ca
        if kind == "power":
            n = self.r.randint(-1, 4)
            b, y, sb, wb, cb = ("id(%d)" % n if n >= 0 else "id(-1)"), n, None, False, False
        else:
            b, y, sb, wb, cb = self.oracle_expr(depth - 1)
        if sa or sb:
            v, sig, wraps = None, sa or sb, wa or wb
        else:
            try:
                v, sig, wraps = clu_int_op(kind, x, y), None, wa or wb
            except Signal as e:
                v, sig = None, str(e)
                wraps = wa or wb or (sig == "overflow" and kind in ("add", "sub", "mul", "div"))
                if ca and cb:
                    a, ca = "id(%s)" % a, False
        sym = {"add": "+", "sub": "-", "mul": "*", "div": "/", "mod": "//", "power": "**"}
        text = ("(%s %s %s)" % (a, sym[kind], b) if kind in sym
                else "int$%s(%s, %s)" % (kind, a, b))
        return text, v, sig, wraps, ca and cb

    def real_oracle_expr(self, depth):
        """A real expression of literals (some through rid) and its single
        value computed here, or None when a value leaves [1e-30, 1e30]
        (where the signals overflow and underflow begin to matter); the
        signal zero_divide is expected as such."""
        if depth <= 0 or self.chance(0.3):
            x = single(self.pick([0.1, 0.5, 1.0, 2.0, 3.0, 7.0, 10.0, 0.3, 1e10, 1e-10,
                                  123.456, 6.02e23, 1.5e-20, 2.5]) * self.pick([1, 1, -1]))
            t = self.pick([real_text(x), repr(x) if "e" not in repr(x) else real_text(x)])
            if x < 0:
                t = "(-%s)" % t.lstrip("-")
            return ("rid(%s)" % t if self.chance(0.7) else t), x, None
        kind = self.pick(["+", "-", "*", "/", "/"])
        a, x, sa = self.real_oracle_expr(depth - 1)
        b, y, sb = self.real_oracle_expr(depth - 1)
        if a is None or b is None:
            return None, None, None
        text = "(%s %s %s)" % (a, kind, b)
        if sa or sb:
            return text, None, sa or sb
        if kind == "/" and y == 0:
            if "rid" not in a and "rid" not in b:
                text = "(rid(%s) / %s)" % (a, b)
            return text, None, "zero_divide"
        # The range is judged before rounding: a result below the smallest
        # single rounds to zero, but the runtime signals underflow for it.
        exact = {"+": x + y, "-": x - y, "*": x * y, "/": x / y if y else 0}[kind]
        if exact != 0 and not 1e-30 < abs(exact) < 1e30:
            return None, None, None
        v = single(exact)
        return text, v, None

    def stmt_real_oracle(self, out, indent):
        """A check of real arithmetic against the single value computed here."""
        for _ in range(20):
            text, v, sig = self.real_oracle_expr(3)
            if text:
                break
        else:
            return
        n = self.fresh("")
        m = self.fresh("m")
        if sig:
            self.line(out, indent, 'begin check("%s", real$unparse(%s), "%s")' % (n, text, sig))
            self.line(out, indent, 'end except others (%s: string): check("%s", %s, "%s") end' % (
                m, n, m, sig))
            return
        lit = real_text(v) if v >= 0 else "(-%s)" % real_text(-v)
        self.line(out, indent, 'begin rcheck("%s", %s, %s)' % (n, text, lit))
        self.line(out, indent, 'end except others (%s: string): check("%s", %s, "value") end' % (
            m, n, m))

    def stmt_oracle(self, out, indent):
        """A check of int arithmetic against the value computed here."""
        for _ in range(20):
            text, v, sig, wraps, _ = self.oracle_expr(3)
            if not wraps or self.overflowing():
                break
        else:
            return
        if wraps:
            self.may_overflow = True
        n = self.fresh("")
        want = '"%s"' % sig if sig else '"value " || int$unparse(%d)' % v if v >= 0 else \
            '"value " || int$unparse(-%d - 1)' % (-v - 1)
        self.line(out, indent, "begin")
        self.line(out, indent + 1, 'check("%s", "value " || int$unparse(%s), %s)' % (n, text, want))
        m = self.fresh("m")
        self.line(out, indent, 'end except others (%s: string): check("%s", %s, %s) end' % (
            m, n, m, want))

    def stmt_proc_value(self, env, out, indent):
        """A procedure held in a variable of its proctype and called."""
        cands = [r for r in self.callable(env, "proc")
                 if r.params == ["int"] and r.results == ["int"]]
        if cands and self.chance(0.7):
            r = self.pick(cands)
            self.note_call(env, r)
            name = r.name
            sigs = " signals (%s)" % ", ".join(
                x + ("(%s)" % ", ".join(SIGNALS[x]) if SIGNALS[x] else "") for x in r.sigs) \
                if r.sigs else ""
        else:
            name, sigs = "id", ""
        v = self.fresh("f")
        self.line(out, indent, "%s: proctype (int) returns (int)%s := %s" % (v, sigs, name))
        h = self.fresh("h")
        self.line(out, indent, self.show('"%s " || int$unparse(%s(%s))' % (
            v, v, self.bounded(self.int_expr(env, 2)).text)))
        self.line(out, indent + 1, "except others (%s: string): %s end" % (
            h, self.show('"%s: " || %s' % (v, h))))

    def stmt_simple(self, env, out, indent):
        kinds = ["decl_int", "decl_int", "set_int", "set_int", "show_int", "show_str",
                 "decl_str", "set_str", "show_real", "decl_real", "decl_arr", "arr_op",
                 "decl_cell", "cell_op", "decl_bool", "signal", "break", "own_bump", "exit", "return",
                 "oracle", "swap", "proc_value", "churn", "aggregate", "aggregate",
                 "aggregate", "aggregate_oracle"]
        kind = self.pick(kinds)
        ints = self.vars_of(env, "int", assignable=True)
        strs = self.vars_of(env, "string", assignable=True)
        if kind == "decl_int":
            self.line(out, indent, self.declare(env, "int", self.bounded(self.int_expr(env, 3)).text))
        elif kind == "set_int" and ints:
            v = self.pick(ints)
            self.line(out, indent, "%s := %s" % (v.name, self.bounded(self.int_expr(env, 3)).text)
                      + self.builtin_handler(env, indent))
        elif kind == "show_int" or (kind == "set_int" and not ints):
            self.line(out, indent, self.show('"%s " || int$unparse(%s)' % (
                self.fresh("v"), self.int_expr(env, 3).text)) + self.builtin_handler(env, indent))
        elif kind == "show_str":
            self.line(out, indent, self.show('"%s " || %s' % (self.fresh("t"), self.string_expr(env, 3).text))
                      + self.builtin_handler(env, indent))
        elif kind == "decl_str":
            self.line(out, indent, self.declare(env, "string", self.stored_string(env).text))
        elif kind == "set_str" and strs:
            self.line(out, indent, "%s := %s" % (self.pick(strs).name, self.stored_string(env).text))
        elif kind == "show_real":
            self.line(out, indent, self.show('"%s " || real$unparse(%s)' % (
                self.fresh("r"), self.real_expr(env, 3).text)) + self.real_handler(indent))
        elif kind == "decl_real":
            # Declared first: a handled signal must not leave it unset.
            self.line(out, indent, self.declare(env, "real", self.real_literal()))
            self.line(out, indent, "%s := %s" % (env["vars"][-1].name, self.real_expr(env, 2).text)
                      + self.real_handler(indent))
        elif kind == "decl_arr":
            init = self.pick(["array[int]$new()", "array[int]$[%s]", "array[int]$[%d: %s]",
                              "array[int]$fill(%d, %d, %s)"])
            elems = ", ".join(self.bounded(self.int_expr(env, 1)).text
                              for _ in range(self.r.randint(1, 4)))
            if "fill" in init:
                init = init % (self.r.randint(-2, 2), self.r.randint(0, 5),
                               self.bounded(self.int_expr(env, 1)).text)
            elif "%d" in init:
                init = init % (self.r.randint(-3, 3), elems)
            elif "%s" in init:
                init = init % elems
            self.line(out, indent, self.declare(env, "array", init))
        elif kind == "arr_op" and self.vars_of(env, "array"):
            a = self.pick(self.vars_of(env, "array")).name
            op = self.pick(["addh", "addl", "store", "remh", "reml", "show"])
            if op in ("addh", "addl"):
                self.line(out, indent, "if array[int]$size(%s) < %d then array[int]$%s(%s, %s) end"
                          % (a, ARRAY_BOUND, op, a, self.bounded(self.int_expr(env, 2)).text))
            elif op == "store":
                self.line(out, indent, "%s[%s] := %s" % (a, self.small_int(env, -2, 8).text,
                                                         self.bounded(self.int_expr(env, 2)).text)
                          + self.builtin_handler(env, indent))
            elif op in ("remh", "reml") and ints:
                self.line(out, indent, "%s := array[int]$%s(%s)" % (self.pick(ints).name, op, a)
                          + self.builtin_handler(env, indent))
            else:
                self.line(out, indent, self.show('"%s: " || int$unparse(array[int]$low(%s)) || ".." || '
                                                 'int$unparse(array[int]$high(%s))' % (a, a, a)))
        elif kind == "decl_cell":
            self.line(out, indent, self.declare(env, "cell", "cell${n: %s, s: %s}" % (
                self.bounded(self.int_expr(env, 2)).text, self.stored_string(env).text)))
            if self.chance(0.5):
                c = env["vars"][-1].name
                self.line(out, indent, self.declare(env, "cell", c))
        elif kind == "cell_op" and self.vars_of(env, "cell"):
            c = self.pick(self.vars_of(env, "cell")).name
            if self.chance(0.5):
                self.line(out, indent, "%s.n := %s" % (c, self.bounded(self.int_expr(env, 2)).text))
            elif self.chance(0.5):
                self.line(out, indent, "%s.s := %s" % (c, self.stored_string(env).text))
            else:
                self.line(out, indent, self.show('"%s = " || int$unparse(%s.n) || " " || %s.s' % (c, c, c)))
        elif kind == "decl_bool":
            self.line(out, indent, self.declare(env, "bool", self.bool_expr(env, 2)))
            self.uses_b2s = True
            self.line(out, indent, self.show('"%s " || b2s(%s)' % (env["vars"][-1].name,
                                                                    env["vars"][-1].name)))
        elif kind == "signal" and env["routine"].sigs and env["routine"].kind != "main":
            s = self.pick(env["routine"].sigs)
            vals = {"int": lambda: self.bounded(self.int_expr(env, 1)).text,
                    "string": lambda: self.string_expr(env, 1).text}
            args = ", ".join(vals[t]() for t in SIGNALS[s])
            self.line(out, indent, "if %s then signal %s%s end" % (
                self.bool_expr(env, 1), s, "(%s)" % args if args else ""))
        elif kind == "churn" and self.gc_stress and env["mult"] <= 10:
            # Garbage, so that the collector runs while the program holds
            # arrays, records, strings, owns and iterator states: some 2 MB
            # a loop, more than the collector lets be allocated between two
            # collections (1 MiB at least), so that each loop collects.
            k, g = self.fresh("k"), self.fresh("g")
            self.line(out, indent, "for %s: int in int$from_to(1, 2400) do" % k)
            if self.chance(0.5):
                self.line(out, indent + 1, "%s: array[int] := array[int]$fill(1, 200, %s)" % (g, k))
                self.line(out, indent + 1, "%s[1] := string$size(int$unparse(%s) || \"junk\")"
                          % (g, k))
            else:
                # Sequences, structs, oneofs and variants that die at once.
                self.line(out, indent + 1, "%s: iseq := iseq$addh(iseq$fill(100, %s), 1)" % (g, k))
                self.line(out, indent + 1, "%s := iseq$concat(iseq$e2s(%s[1]), iseq$reml(%s))"
                          % (g, g, g))
                self.line(out, indent + 1, "%s := iseq$addh(%s, box$value_num(box$make_num(opt$value_num("
                          "opt$make_num(pair$replace_n(pair${n: 0, s: \"junk\"}, %s).n)))))" % (g, g, k))
            self.line(out, indent, "end")
            env["cost"] += env["mult"] * 20
        elif kind == "swap" and len(ints) >= 2:
            x, y = self.r.sample(ints, 2)
            self.line(out, indent, "%s, %s := %s, %s" % (x.name, y.name, y.name, x.name))
        elif kind == "proc_value":
            self.stmt_proc_value(env, out, indent)
        elif kind == "aggregate":
            self.stmt_aggregate(env, out, indent)
        elif kind == "aggregate_oracle":
            self.stmt_aggregate_oracle(out, indent)
        elif kind == "oracle" and self.chance(0.4):
            self.stmt_real_oracle(out, indent)
        elif kind == "oracle":
            self.stmt_oracle(out, indent)
        elif kind == "exit" and env["exits"]:
            self.line(out, indent, "if %s then exit %s(%s) end" % (
                self.bool_expr(env, 1), self.pick(env["exits"]),
                self.bounded(self.int_expr(env, 1)).text))
        elif kind == "return" and env["routine"].kind != "main":
            r = env["routine"]
            vals = "" if r.kind == "iter" else " (%s)" % self.result_values(env, r.results)
            self.line(out, indent, "if %s then return%s end" % (self.bool_expr(env, 1), vals))
        elif kind == "break" and env["in_loop"]:
            self.line(out, indent, "if %s then break end" % self.bool_expr(env, 1))
        elif kind == "own_bump" and env["owns"]:
            v = self.pick(env["owns"])
            self.line(out, indent, "%s := (%s + %s) // 1000" % (v, v, self.int_expr(env, 1).text)
                      + self.builtin_handler(env, indent))
        else:
            self.line(out, indent, self.show('"%s " || int$unparse(%s)' % (
                self.fresh("v"), self.int_expr(env, 2).text)) + self.builtin_handler(env, indent))
        env["cost"] += env["mult"]
        return True

    def builtin_handler(self, env, indent):
        if not self.chance(0.4):
            return ""
        names = self.r.sample(["overflow", "zero_divide", "bounds", "negative_exponent",
                               "negative_size"], 2)
        v = self.fresh("h")
        return ("\n" + "    " * (indent + 1) + "except when %s, %s: %s\n" % (
            names[0], names[1], self.show('"builtin %s or %s"' % tuple(names)))
            + "    " * (indent + 2) + "others (%s: string): %s\n" % (v, self.show('"builtin: " || %s' % v))
            + "    " * (indent + 1) + "end")

    def real_handler(self, indent):
        v = self.fresh("h")
        return ("\n" + "    " * (indent + 1) + "except others (%s: string): %s end" % (
            v, self.show('"real: " || %s' % v)))

    def stmt(self, env, out, indent, depth):
        if depth > 0 and env["mult"] < 60:
            kind = self.pick(["simple"] * 6 + ["call", "call", "iter", "for", "while", "if",
                                               "if", "begin", "exit", "tagcase"])
        else:
            kind = self.pick(["simple"] * 4 + ["call"])
        if kind == "call" and self.stmt_call(env, out, indent):
            return
        if kind == "iter" and self.stmt_for_iter(env, out, indent, depth):
            return
        if kind == "for" and self.stmt_for_builtin(env, out, indent, depth):
            return
        if kind == "while" and self.stmt_while(env, out, indent, depth):
            return
        if kind == "if" and self.stmt_if(env, out, indent, depth):
            return
        if kind == "begin" and self.stmt_begin(env, out, indent, depth):
            return
        if kind == "exit" and self.stmt_exit_block(env, out, indent, depth):
            return
        if kind == "tagcase" and self.stmt_tagcase(env, out, indent, depth):
            return
        self.stmt_simple(env, out, indent)

    def block(self, env, out, indent, depth, count):
        for _ in range(count):
            self.stmt(env, out, indent, depth)

    # ---- routines -------------------------------------------------------

    def param_list(self, params):
        return ", ".join("arg%d: %s" % (i, TYPE_NAMES.get(t, t)) for i, t in enumerate(params))

    def routine(self, index):
        kind = "iter" if self.chance(0.3) else "proc"
        params = [self.pick(["int", "int", "string"]) if self.chance(0.75) else
                  self.pick(["cell", "cell", "seq", "pair", "opt", "box"])
                  for _ in range(self.r.randint(0, 3))]
        if kind == "iter":
            results = self.pick([["int"], ["int"], ["int", "string"], ["int"], ["int", "string"],
                                 ["opt"], ["seq", "int"], ["cell"]])
        else:
            results = self.pick([["int"], ["int"], ["int", "string"], ["cell"], ["seq"],
                                 ["opt"], ["pair", "int"]])
        sigs = sorted(s for s in SIGNALS if self.chance(0.35))
        name = self.fresh("it" if kind == "iter" else "p")
        r = Routine(name, kind, params, results, sigs)
        env = {"vars": [], "routine": r, "index": index, "cost": 0, "mult": 1,
               "budget": WORK_BUDGET, "in_loop": False, "in_expr_call": False, "owns": [], "exits": []}
        for i, t in enumerate(params):
            env["vars"].append(Var("arg%d" % i, t))
        out = []
        head = "%s = %s (%s)" % (name, kind, self.param_list(params))
        tlist = ", ".join(TYPE_NAMES.get(t, t) for t in results)
        head += (" yields (%s)" % tlist) if kind == "iter" else (" returns (%s)" % tlist)
        if sigs:
            head += " signals (%s)" % ", ".join(
                s + ("(%s)" % ", ".join(SIGNALS[s]) if SIGNALS[s] else "") for s in sigs)
        out.append(head)
        if self.chance(0.5):
            own = self.fresh("own")
            self.line(out, 1, "own %s: int := %d" % (own, self.r.randint(0, 5)))
            env["vars"].append(Var(own, "int", True, Interval(0, 999)))
            env["owns"].append(own)
            # Owns keep [0, 999]: only own_bump assigns them.
            env["vars"][-1].assignable = False
        if self.chance(0.4):
            # An own aggregate, kept between calls and changed by them.
            typ = self.pick(["seq", "cell", "opt", "box", "pair"])
            own = self.fresh("own")
            init = {"seq": "iseq$[%d, %d]" % (self.r.randint(0, 9), self.r.randint(0, 9)),
                    "cell": 'cell${n: %d, s: "own"}' % self.r.randint(0, 9),
                    "opt": "opt$make_num(%d)" % self.r.randint(0, 9),
                    "box": 'box$make_word("own")',
                    "pair": 'pair${n: %d, s: "own"}' % self.r.randint(0, 9)}[typ]
            self.line(out, 1, "own %s: %s := %s" % (own, TYPE_NAMES.get(typ, typ), init))
            env["vars"].append(Var(own, typ))
        if kind == "iter":
            n = self.r.randint(1, 4)
            k = self.fresh("k")
            self.line(out, 1, "for %s: int in int$from_to(1, %d) do" % (k, n))
            inner = self.child(env, n)
            inner["vars"].append(Var(k, "int", False, Interval(1, n)))
            self.signal_guards(inner, out, 2)
            self.block(inner, out, 2, 2, self.r.randint(1, 3))
            if self.chance(0.5):
                # The yielded values are computed first, so nothing in the
                # block signals: a signal of the loop body in the caller is
                # not the iterator's, and reaching this handler is a fault.
                names = []
                for t in results:
                    v = self.fresh("yv")
                    names.append(v)
                    self.line(out, 2, "%s: %s := %s" % (v, TYPE_NAMES.get(t, t),
                                                        self.result_values(inner, [t])))
                o = self.fresh("o")
                self.line(out, 2, "begin")
                self.line(out, 3, "yield (%s)" % ", ".join(names))
                self.line(out, 2, "end except others (%s: string): %s end" % (
                    o, self.show('"MISMATCH %s handled " || %s' % (name, o))))
            elif self.chance(0.3) and (self.vars_of(inner, "opt") or self.vars_of(inner, "box")):
                self.yield_in_tagcase(inner, results, out, 2)
            else:
                self.line(out, 2, "yield (%s)" % self.result_values(inner, results))
            self.block(inner, out, 2, 1, self.r.randint(0, 2))
            self.absorb(env, inner)
            self.line(out, 1, "end")
            r.yields = n
        else:
            self.signal_guards(env, out, 1)
            self.block(env, out, 1, 2, self.r.randint(2, 6))
            self.line(out, 1, "return (%s)" % self.result_values(env, results))
        out.append("    end " + name)
        r.cost = max(env["cost"], 1)
        self.routines.append(r)
        return out

    def yield_in_tagcase(self, env, results, out, indent):
        """A yield in each arm of a tagcase, the arm's value among those
        yielded where the types fit."""
        typ = self.pick([t for t in ("opt", "box") if self.vars_of(env, t)])
        self.line(out, indent, "tagcase %s" % self.pick(self.vars_of(env, typ)).name)
        t = self.fresh("t")
        self.line(out, indent + 1, "tag num (%s: int):" % t)
        inner = self.child(env, 1, loop=False)
        inner["vars"].append(Var(t, "int", False))
        vals = [t if r == "int" and self.chance(0.5) else self.value_expr(inner, r) for r in results]
        self.line(out, indent + 2, "yield (%s)" % ", ".join(vals))
        self.line(out, indent + 1, "others:")
        self.line(out, indent + 2, "yield (%s)" % self.result_values(env, results))
        self.line(out, indent, "end")

    def signal_guards(self, env, out, indent):
        """Signals of the routine's own, raised for some of its arguments."""
        for s in env["routine"].sigs:
            if not self.chance(0.7):
                continue
            ints = self.vars_of(env, "int")
            cond = ("(%s // %d = %d)" % (self.pick(ints).name, self.r.randint(2, 4),
                                          self.r.randint(0, 1))
                    if ints and self.chance(0.7) else self.bool_expr(env, 1))
            vals = {"int": lambda: self.bounded(self.int_expr(env, 1)).text,
                    "string": lambda: self.string_expr(env, 1).text}
            args = ", ".join(vals[t]() for t in SIGNALS[s])
            self.line(out, indent, "if %s then signal %s%s end" % (
                cond, s, "(%s)" % args if args else ""))

    def result_values(self, env, results):
        return ", ".join(self.value_expr(env, t) for t in results)

    def main(self):
        r = Routine("start_up", "main", [], [], [])
        env = {"vars": [], "routine": r, "index": len(self.routines), "cost": 0, "mult": 1,
               "budget": MAIN_BUDGET, "in_loop": False, "in_expr_call": False, "owns": [], "exits": []}
        out = ["start_up = proc ()"]
        for typ, init in (("int", "7"), ("string", '"start"'), ("array", "array[int]$[1, 2, 3]"),
                          ("real", "1.5"), ("cell", 'cell${n: 3, s: "c"}'), ("seq", "iseq$[4, 5]"),
                          ("pair", 'pair${n: 1, s: "p"}'), ("opt", "opt$make_num(2)"),
                          ("box", 'box$make_word("b")')):
            self.line(out, 1, self.declare(env, typ, init))
        for _ in range(self.r.randint(4, 10)):
            self.line(out, 1, "begin")
            inner = self.child(env, 1, loop=False)
            self.block(inner, out, 2, 3, self.r.randint(2, 6))
            self.absorb(env, inner)
            v = self.fresh("o")
            self.line(out, 1, "end except others (%s: string): %s end" % (
                v, self.show('"escaped: " || %s' % v)))
        for v in env["vars"]:
            if v.typ == "int":
                self.line(out, 1, self.show('"%s = " || int$unparse(%s)' % (v.name, v.name)))
            elif v.typ == "string":
                self.line(out, 1, self.show('"%s = " || %s' % (v.name, v.name)))
            elif v.typ in ("seq", "pair", "opt", "box", "cell"):
                self.line(out, 1, self.show_aggregate(v.typ, v.name))
        # Sometimes the program ends by a signal nobody handles.
        if self.chance(0.05):
            self.line(out, 1, "%s := array[int]$fetch(array[int]$new(), 1)"
                      % self.vars_of(env, "int")[0].name)
        out.append("    end start_up")
        return out

    def program(self):
        body = []
        for i in range(self.r.randint(2, 6)):
            body += self.routine(i) + [""]
        body += self.main()
        head = ["% seed {}, class {}".format(self.seed, self.klass),
                "%% may-overflow: {}".format("yes" if self.may_overflow else "no"),
                "",
                "cell = record[n: int, s: string]",
                "pair = struct[n: int, s: string]",
                "opt = oneof[num: int, word: string, none: null]",
                "box = variant[num: int, word: string, none: null]",
                "iseq = sequence[int]",
                "cseq = sequence[cell]",
                "holder = oneof[list: iseq, rec: cell]",
                "",
                "show = proc (s: string)",
                "    stream$putl(stream$primary_output(), s)",
                "    end show",
                "",
                "id = proc (n: int) returns (int)",
                "    return (n)",
                "    end id",
                "",
                "rid = proc (x: real) returns (real)",
                "    return (x)",
                "    end rid",
                "",
                "check = proc (n, got, want: string)",
                "    if got ~= want then",
                '        show("MISMATCH " || n || ": " || got || ", expected " || want)',
                "    end",
                "    end check",
                "",
                "rcheck = proc (n: string, got, want: real)",
                "    if got ~= want then",
                '        show("MISMATCH " || n || ": " || real$unparse(got) || ", expected " ||',
                "             real$unparse(want))",
                "    end",
                "    end rcheck",
                "",
                "b2s = proc (b: bool) returns (string)",
                '    if b then return ("true") end',
                '    return ("false")',
                "    end b2s",
                "",
                "oid = proc (u: opt) returns (opt)",
                "    return (u)",
                "    end oid",
                "",
                "cset = proc (c: cell, n: int)",
                "    c.n := n",
                "    end cset",
                "",
                "csame = proc (c, d: cell) returns (bool)",
                "    return (c = d)",
                "    end csame",
                "",
                "seq_text = proc (q: iseq) returns (string)",
                '    line: string := "["',
                "    for i: int in iseq$indexes(q) do",
                '        if i > 1 then line := line || " " end',
                "        line := line || int$unparse(q[i])",
                "    end",
                '    return (line || "]")',
                "    end seq_text",
                "",
                "otext = proc (u: opt) returns (string)",
                "    tagcase u",
                '        tag num (n: int): return ("num " || int$unparse(n))',
                '        tag word (w: string): return ("word " || w)',
                '        tag none: return ("none")',
                "    end",
                "    end otext",
                "",
                "btext = proc (b: box) returns (string)",
                "    tagcase b",
                '        tag num (n: int): return ("num " || int$unparse(n))',
                '        tag word (w: string): return ("word " || w)',
                '        others: return ("none")',
                "    end",
                "    end btext",
                ""]
        return "\n".join(head + body) + "\n"


def default_class(seed):
    return "overflow" if seed % 3 == 2 else "safe"


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: clugen.py SEED [--class safe|overflow]\n")
        return 2
    seed = int(argv[1])
    klass = default_class(seed)
    if "--class" in argv[2:-1]:
        klass = argv[argv.index("--class") + 1]
    if klass not in ("safe", "overflow"):
        sys.stderr.write("clugen.py: class is safe or overflow\n")
        return 2
    gen = Gen(seed, klass, "--gc-stress" in argv[2:])
    sys.stdout.buffer.write(gen.program().encode("shift_jis"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
