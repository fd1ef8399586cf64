#!/usr/bin/python3
"""The README's set-up commands: where it says how many commands set a fresh
machine up, the block that follows lists that many, each a script in tools/
that can be run, and they are tools/run and tools/test, the two the
architecture names."""
import os
import re
import sys

ROOT = sys.argv[1]
NUMBERS = {"one": 1, "two": 2, "three": 3, "four": 4}


def commands_after(text, at):
    """The commands of the first indented block after position at: the
    first word of each of its lines that does not go on a comment."""
    lines = text[at:].split("\n")
    block, started = [], False
    for line in lines[1:]:
        if line.startswith("    "):
            started = True
            word = line.strip().split()[0]
            if not word.startswith("#"):
                block.append(word)
        elif started and line.strip():
            break
        elif started and not line.strip():
            break
    return block


def main():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        text = f.read()
    claims = list(re.finditer(r"these (\w+) commands", text))
    failures = []
    if not claims:
        failures.append("the README names no number of set-up commands")
    for claim in claims:
        said = NUMBERS.get(claim.group(1))
        listed = commands_after(text, claim.end())
        if said is None or len(listed) != said:
            failures.append("the README says %r and lists %d: %s" % (claim.group(0), len(listed), listed))
        for command in listed:
            path = os.path.join(ROOT, command)
            if not (os.path.isfile(path) and os.access(path, os.X_OK)):
                failures.append("the README lists %s, which is no script in tools/ to run" % command)
        if sorted(listed) != ["tools/run", "tools/test"]:
            failures.append("the set-up commands are %s, not tools/run and tools/test" % listed)
    for failure in failures:
        print(failure)
    if not failures:
        print("the README lists its %d set-up commands: %s" % (len(listed), listed))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
