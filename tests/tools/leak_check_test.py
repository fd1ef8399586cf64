#!/usr/bin/env python3
"""The leak checker of the sanitizer build, as the tests and journeys run it
with the project's suppressions (tests/support/lsan.supp).

Usage: leak_check_test.py <leak_planted executable> <suppressions file>

Each case runs leak_planted (tests/tools/leak_planted.cpp) with one planted
leak, in two shapes of the allocation's stack: as the unwinder gives it
walking through the library's frames, and cut short inside the library
(malloc_context_size=2: the allocator and one frame, what a library built
without frame pointers leaves the fast unwinder). A system library's own
one-time allocation must pass in both; a leak of our own code must fail,
also when it is made in a callback of GLib's main loop (every event handler
of the program runs below that loop), and its report must name the
function that leaked. Each system library's leak is also run without the
suppressions, where it must be reported: a library that freed its block
would pass for nothing.
"""

import concurrent.futures
import os
import subprocess
import sys

SHAPES = {"whole stack": "", "cut inside the library": "malloc_context_size=2"}

# (planted leak, must the run fail?)
CASES = [
    ("ours", True),
    ("ours-in-loop", True),
    ("fontconfig", False),
    ("expat", False),
    ("freetype", False),
    ("dbus", False),
    ("gobject", False),
]


def run(program, suppressions, what, shape):
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0"
    env["LSAN_OPTIONS"] = ":".join(o for o in ("suppressions=" + suppressions if suppressions else "",
                                                "print_suppressions=0", shape) if o)
    return subprocess.run([program, what], env=env, capture_output=True, text=True, timeout=120)


def main(program, suppressions):
    failures = []
    runs = [(what, must_fail, shape_name, shape) for what, must_fail in CASES for shape_name, shape in SHAPES.items()]
    # Each system library's leak without any suppression: it is there to be
    # suppressed (a library that freed its block would pass for nothing).
    controls = [what for what, must_fail in CASES if not must_fail]
    # The runs wait mostly on the symbolizer: side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(runs) + len(controls)) as pool:
        results = list(pool.map(lambda r: run(program, suppressions, r[0], r[3]), runs))
        unsuppressed = list(pool.map(lambda what: run(program, None, what, ""), controls))
    for what, result in zip(controls, unsuppressed):
        if "LeakSanitizer: detected memory leaks" not in result.stderr or result.returncode == 0:
            failures.append("%s: no leak reported without the suppressions (status %d)\n%s"
                            % (what, result.returncode, result.stderr))
    for (what, must_fail, shape_name, shape), result in zip(runs, results):
        reported = "LeakSanitizer: detected memory leaks" in result.stderr
        if result.returncode == 2 and not reported:
            failures.append("%s (%s): the leak was not planted:\n%s" % (what, shape_name, result.stderr))
        elif must_fail and not (reported and result.returncode != 0):
            failures.append("%s (%s): our own leak passed (status %d)\n%s"
                            % (what, shape_name, result.returncode, result.stderr))
        elif must_fail and "PlantedLeakOfOurOwn" not in result.stderr and shape_name == "whole stack":
            failures.append("%s (%s): the report does not name the function that leaked\n%s"
                            % (what, shape_name, result.stderr))
        elif not must_fail and (reported or result.returncode != 0):
            failures.append("%s (%s): a system library's own allocation failed the run (status %d)\n%s"
                            % (what, shape_name, result.returncode, result.stderr))
        else:
            print("%-13s %-24s %s" % (what, shape_name, "reported" if reported else "passed"))
    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
