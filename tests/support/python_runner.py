#!/usr/bin/python3
"""Runs the tests' Python scripts one after another in one interpreter, so that
the modules they import (numpy and scipy take most of a short script's time)
are imported once per test process instead of once per script.

Requests on standard input: a line with the number of arguments, then each
argument on a line of its own (the script's path first). Each answer on
standard output: a line "<exit status> <length>", then that many bytes of what
the script printed to its standard output and error. Each script runs as its
own __main__ with a fresh module namespace, its folder first on the path.
"""
import io
import os
import runpy
import sys
import traceback


def run(argv):
    captured = io.TextIOWrapper(io.BytesIO(), encoding="utf-8", newline="", write_through=True)
    saved = sys.argv, sys.stdout, sys.stderr, list(sys.path)
    sys.argv = argv
    sys.stdout = sys.stderr = captured
    sys.path.insert(0, os.path.dirname(os.path.abspath(argv[0])))
    status = 0
    try:
        runpy.run_path(argv[0], run_name="__main__")
    except SystemExit as end:
        if end.code is None:
            status = 0
        elif isinstance(end.code, int):
            status = end.code
        else:
            print(end.code, file=sys.stderr)
            status = 1
    except BaseException:  # the script's fault is its answer, not the runner's end
        traceback.print_exc()
        status = 1
    finally:
        captured.flush()
        sys.argv, sys.stdout, sys.stderr = saved[0], saved[1], saved[2]
        sys.path[:] = saved[3]
    return status, captured.buffer.getvalue()


def main():
    requests = sys.stdin.buffer
    answers = sys.stdout.buffer
    while True:
        line = requests.readline()
        if not line:
            return
        count = int(line)
        argv = [requests.readline().rstrip(b"\n").decode("utf-8") for _ in range(count)]
        status, output = run(argv)
        answers.write(b"%d %d\n" % (status, len(output)))
        answers.write(output)
        answers.flush()


if __name__ == "__main__":
    main()
