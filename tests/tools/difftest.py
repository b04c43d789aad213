#!/usr/bin/env python3
"""Differential runs of generated CLU programs.

usage: difftest.py ROOT FIRST COUNT WORK [--keep DIR] [--jobs N]
                   [--clang PATH] [--c-optimize] [--gc-stress]

For each seed FIRST .. FIRST+COUNT-1, clugen.py writes a program; the
installed norva of ROOT compiles it without optimisation, with -O and with
--optimize=space, and norbind links each with the definition file's C
compiler and with clang.  Every build runs (primary input /dev/null, ten
seconds at most) and its primary output, error output and exit status are
compared with those of the unoptimised build of the default compiler: all
six builds must agree for a program whose int arithmetic stays in range,
the two unoptimised builds for one that may overflow (the optimised int
operations wrap by design; those builds are not made).  --c-optimize adds
builds whose C is compiled at -O2, which must agree too.  A build that
crashes (an exit status other than 0 or 1) or runs too long is a fault
even when all agree, and so is a line "MISMATCH ..." in the output: the
generator checks some int arithmetic against the value it computes itself.  Optimised code
names no routine in an unhandled-signal failure, so "unhandled exception:
NAME in ROUTINE" is compared as "unhandled exception: NAME".  With
--gc-stress the plain build of each program runs once more with the
collector's statistics on, and the run fails when the programs collect
fewer than MIN_COLLECTIONS times each on average (a generator whose garbage
stays within the collector's window would test nothing).

A program whose builds disagree (or that does not compile) is kept in the
--keep directory (default WORK/failures) as seed-N.clu with seed-N.txt, what
differed.  The exit status is 1 when any program was kept, else 0.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import clugen  # noqa: E402

MODES = [("plain", []), ("time", ["-O"]), ("space", ["--optimize=space"])]
RUN_SECONDS = 10
# With --gc-stress the programs must make the collector run, on average at
# least this often each (counted in the plain build's run with the
# collector's statistics on).  A program that allocates less than the
# collector's window between collections never collects at all.
MIN_COLLECTIONS = 5
COLLECTION_LINE = b"for collection #"
COLLECTOR_STARTED = b"Grow heap to"  # the first statistics line
ROUTINE_NAME = re.compile(rb"(unhandled exception: [^ \n]+) in [^ \n]+")


def normalise(data):
    return ROUTINE_NAME.sub(rb"\1", data)


def definition_cc(root):
    cc = ""
    with open(os.path.join(root, "lib", "norbind.def")) as f:
        for line in f:
            if line.startswith("CC="):
                cc = line[3:].strip()
    return cc


def with_compiler(def_cc, compiler):
    """norbind.def's CC with its first word replaced by compiler."""
    parts = def_cc.split(" ", 1)
    return compiler + (" " + parts[1] if len(parts) > 1 else "")


def env_for(root):
    env = dict(os.environ)
    env["NORVAROOT"] = root
    env.pop("NORVA_PLATFORM", None)
    return env


def run(cmd, cwd, env, timeout=120):
    try:
        p = subprocess.run(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired as e:
        return "timeout", e.stdout or b"", e.stderr or b""


def build_and_run(root, env, work, name, mode, flags, compilers):
    """The results of one mode: {compiler name: (status, out, err)} or a
    failure text."""
    mdir = os.path.join(work, mode)
    os.makedirs(mdir)
    shutil.copy(os.path.join(work, name + ".clu"), mdir)
    status, out, err = run([os.path.join(root, "bin", "norva")] + flags + [name + ".clu"],
                           mdir, env)
    if status != 0 or not os.path.exists(os.path.join(mdir, name + ".c")):
        return "norva %s: status %s\n%s" % (" ".join(flags) or "(plain)", status,
                                             (out + err).decode("latin-1"))
    results = {}
    for cc_name, cc in compilers:
        cdir = os.path.join(mdir, cc_name)
        os.makedirs(cdir)
        cmd = [os.path.join(root, "bin", "norbind"), "-o", name]
        if cc:
            cmd += ["-c", cc]
        status, out, err = run(cmd + [os.path.join("..", name + ".c")], cdir, env)
        if status != 0:
            return "norbind (%s, %s): status %s\n%s" % (mode, cc_name, status,
                                                       (out + err).decode("latin-1"))
        status, out, err = run(["./" + name], cdir, env, RUN_SECONDS)
        results[cc_name] = (status, normalise(out), normalise(err))
    return results


def first_difference(a, b):
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return "line %d: %r vs %r" % (i + 1, x[:200], y[:200])
    return "line %d: one output ends (%d vs %d lines)" % (min(len(la), len(lb)) + 1,
                                                          len(la), len(lb))


def compare(results):
    """The differences from the reference build, one text per build."""
    ref_key = next(iter(results))
    ref = results[ref_key]
    diffs = []
    for key, got in results.items():
        if key == ref_key:
            continue
        if got[0] != ref[0]:
            diffs.append("%s: exit status %s, %s: %s" % (key, got[0], ref_key, ref[0]))
        for i, what in ((1, "primary output"), (2, "error output")):
            if got[i] != ref[i]:
                diffs.append("%s vs %s, %s: %s" % (key, ref_key, what,
                                                   first_difference(got[i], ref[i])))
    return diffs


def test_seed(args, compilers, seed):
    gen = clugen.Gen(seed, clugen.default_class(seed), args.gc_stress)
    source = gen.program()
    name = "d%d" % seed
    work = os.path.join(args.work, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, name + ".clu"), "w", encoding="shift_jis") as f:
        f.write(source)
    env = env_for(args.root)
    modes = MODES if not gen.may_overflow else MODES[:1]
    results, problems = {}, []
    for mode, flags in modes:
        r = build_and_run(args.root, env, work, name, mode, flags, compilers)
        if isinstance(r, str):
            problems.append(r)
            continue
        for cc_name, res in r.items():
            results["%s.%s" % (mode, cc_name)] = res
    for key, (status, _, _) in results.items():
        # A program ends normally (0) or by an unhandled signal or failure (1).
        if status == "timeout":
            problems.append("%s ran longer than %d s" % (key, RUN_SECONDS))
        elif status not in (0, 1):
            problems.append("%s: exit status %s (a crash?)" % (key, status))
    for key, (_, out, _) in results.items():
        for line in out.split(b"\n"):
            if line.startswith(b"MISMATCH"):
                problems.append("%s: %s" % (key, line.decode("latin-1")))
    if results:
        problems += compare(results)
    collections = count_collections(work, name, env) if args.gc_stress else None
    klass = "%s, %s" % (gen.klass, "may overflow" if gen.may_overflow else "in range")
    if problems:
        keep(args, seed, source, klass, problems, results)
        return seed, klass, problems, collections
    shutil.rmtree(work, ignore_errors=True)
    return seed, klass, [], collections


def count_collections(work, name, env):
    """How many collections the plain build's run makes, from the
    collector's statistics; None when it printed none (a runtime on the C
    heap) or the build is missing."""
    program = os.path.join(work, "plain", "cc", name)
    if not os.path.exists(program):
        return None
    _, _, err = run([program], os.path.dirname(program), dict(env, GC_PRINT_STATS="1"),
                    RUN_SECONDS)
    if COLLECTOR_STARTED not in err:
        return None
    return err.count(COLLECTION_LINE)


def keep(args, seed, source, klass, problems, results):
    os.makedirs(args.keep, exist_ok=True)
    with open(os.path.join(args.keep, "seed-%d.clu" % seed), "w", encoding="shift_jis") as f:
        f.write(source)
    with open(os.path.join(args.keep, "seed-%d.txt" % seed), "w") as f:
        f.write("seed %d (%s): regenerate with clugen.py %d%s\n\n" % (
            seed, klass, seed, " --gc-stress" if args.gc_stress else ""))
        f.write("\n".join(problems) + "\n")
        for key, (status, out, err) in results.items():
            f.write("\n== %s: exit status %s\n" % (key, status))
            f.write("-- error output\n%s\n" % err.decode("latin-1")[:2000])


def main():
    ap = argparse.ArgumentParser(description="differential runs of generated CLU programs")
    ap.add_argument("root")
    ap.add_argument("first", type=int)
    ap.add_argument("count", type=int)
    ap.add_argument("work")
    ap.add_argument("--keep")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--clang", default=shutil.which("clang"))
    ap.add_argument("--gc-stress", action="store_true",
                    help="generate programs that make garbage (clugen.py --gc-stress)")
    ap.add_argument("--c-optimize", action="store_true",
                    help="also build each with both C compilers at -O2")
    args = ap.parse_args()
    args.root = os.path.abspath(args.root)
    args.work = os.path.abspath(args.work)
    args.keep = os.path.abspath(args.keep or os.path.join(args.work, "failures"))
    compilers = [("cc", "")]
    if args.clang:
        compilers.append(("clang", with_compiler(definition_cc(args.root), args.clang)))
    if args.c_optimize:
        def_cc = definition_cc(args.root)
        compilers += [(name + "-O2", (cc or def_cc) + " -O2") for name, cc in list(compilers)]
    failed = 0
    collections = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(test_seed, args, compilers, s)
                   for s in range(args.first, args.first + args.count)]
        for fut in futures:
            seed, klass, problems, made = fut.result()
            if made is not None:
                collections.append(made)
            if problems:
                failed += 1
                print("DIFF seed %d (%s): %s" % (seed, klass, problems[0].splitlines()[0]))
                print("     kept as %s" % os.path.join(args.keep, "seed-%d.clu" % seed))
            else:
                print("ok seed %d (%s)" % (seed, klass))
            sys.stdout.flush()
    print("%d of %d programs disagree" % (failed, args.count))
    if collections:
        average = sum(collections) / len(collections)
        print("%.1f collections a program" % average)
        if average < MIN_COLLECTIONS:
            print("the programs made the collector run less than %d times each on average"
                  % MIN_COLLECTIONS)
            return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
