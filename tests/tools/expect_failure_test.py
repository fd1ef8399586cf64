#!/usr/bin/python3
"""tests/support/expect_failure.py, the runner of the tests that expect a
program to fail: a crash and a status other than 0 pass, status 0 and a
program that cannot start fail."""
import subprocess
import sys

WRAPPER = sys.argv[1]

CASES = [
    # (name, command, the wrapper's expected status, a text its output must hold)
    ("a crash (SIGSEGV)", ["sh", "-c", "kill -SEGV $$"], 0, "ended by SIGSEGV"),
    ("an abort (SIGABRT)", ["sh", "-c", "kill -ABRT $$"], 0, "ended by SIGABRT"),
    ("status 1", ["sh", "-c", "exit 1"], 0, "ended with status 1"),
    ("status 0", ["sh", "-c", "exit 0"], 1, "ended with status 0, yet it must fail"),
    ("no such program", ["/nonexistent/program"], 1, "could not be started"),
]

failures = 0
for name, command, expected, text in CASES:
    result = subprocess.run([sys.executable, WRAPPER] + command, capture_output=True, text=True, timeout=60)
    said = result.stdout + result.stderr
    if result.returncode != expected or text not in said:
        failures += 1
        print("FAILED: %s: status %d (expected %d), output:\n%s" % (name, result.returncode, expected, said))
    else:
        print("ok: %s" % name)
print("%d passed, %d failed" % (len(CASES) - failures, failures))
sys.exit(1 if failures else 0)
