#!/usr/bin/env python3
"""Runs a program that must fail, for a test that expects the failure.

Usage: expect_failure.py <program> [arguments...]

The test passes (status 0) when the program ends with a status other than
0 or is ended by a signal (a crash, which CTest's WILL_FAIL would report
as the test's own failure), and fails when the program ends with status 0
or cannot be started. The program's output passes through.
"""

import signal
import subprocess
import sys


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        status = subprocess.call(argv[1:])
    except OSError as error:
        print("expect_failure: %s could not be started: %s" % (argv[1], error), file=sys.stderr)
        return 1
    if status < 0:
        try:
            name = signal.Signals(-status).name
        except ValueError:
            name = "signal %d" % -status
        print("expect_failure: the program was ended by %s: the failure expected" % name)
        return 0
    if status != 0:
        print("expect_failure: the program ended with status %d: the failure expected" % status)
        return 0
    print("expect_failure: the program ended with status 0, yet it must fail", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
