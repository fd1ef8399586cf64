#!/usr/bin/python3
"""tools/check-local-names on small combined compiles of the build's compiler:
file-local functions of one name from two files are found, with and without
the fuzzer's instrumentation (g++: the sanitizers'); one file's overloads and
function template instances are not."""
import os
import subprocess
import sys
import tempfile

CHECK, COMPILER = sys.argv[1], sys.argv[2]

CASES = [
    # (name, {file: text}, expected exit status, names the report must hold)
    ("two files, one name, other parameters",
     {"a.cpp": "namespace {\nint Twice(int v) { return 2 * v; }\n}\nint A(int v) { return Twice(v); }\n",
      "b.cpp": "namespace {\nlong Twice(long v) { return v + v; }\n}\nlong B(long v) { return Twice(v); }\n"},
     1, ["Twice", "a.cpp", "b.cpp"]),
    ("static functions and templates of two files",
     {"a.cpp": "static int Put(int v) { return v; }\nint A(int v) { return Put(v); }\n",
      "b.cpp": "namespace {\ntemplate <class T> T Put(T* v) { return *v; }\n}\n"
               "double B(double v) { return Put(&v); }\n"},
     1, ["Put", "a.cpp", "b.cpp"]),
    ("one file's overloads and template instances",
     {"a.cpp": "namespace {\nint Put(int v) { return v; }\ndouble Put(double v) { return v; }\n"
               "template <class T> T Half(T v) { return v / 2; }\n}\n"
               "double A(int v) { return Put(v) + Put(0.5) + Half(v) + Half(1.0); }\n",
      "b.cpp": "namespace {\nint Other(int v) { return v; }\n}\nint B(int v) { return Other(v); }\n"},
     0, []),
]

# The debug information and instrumentation of the build's compiler: the
# clang build's line tables and fuzzer coverage, or g++'s full information
# and sanitizers. DWARF 4 for both: binutils' addr2line names the combined
# file as the source of every function in a DWARF 5 line table.
if "clang" in subprocess.run([COMPILER, "--version"], capture_output=True, text=True).stdout:
    FLAGS = [
        ["-gline-tables-only", "-gdwarf-4", "-fPIC"],
        ["-gline-tables-only", "-gdwarf-4", "-fPIC", "-fsanitize=address,undefined", "-fsanitize=fuzzer-no-link"],
    ]
else:
    FLAGS = [
        ["-g", "-gdwarf-4", "-fPIC"],
        ["-g", "-gdwarf-4", "-fPIC", "-fsanitize=address,undefined"],
    ]

failures = 0
for name, files, expected, words in CASES:
    for flags in FLAGS:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src"))
            os.makedirs(os.path.join(root, "build", "unity"))
            group = os.path.join(root, "build", "unity", "t_0.cpp")
            with open(group, "w") as out:
                for file_name, text in sorted(files.items()):
                    with open(os.path.join(root, "src", file_name), "w") as source:
                        source.write(text)
                    out.write('#include "src/%s"\n' % file_name)
            subprocess.run([COMPILER] + flags + ["-I", root, "-c", group, "-o", group + ".o"],
                           cwd=os.path.join(root, "build"), check=True)
            run = subprocess.run([CHECK, os.path.join(root, "build"), root], capture_output=True, text=True)
            missing = [word for word in words if word not in run.stdout]
            if run.returncode != expected or missing:
                failures += 1
                print("FAILED: %s (%s): exit %d, expected %d; missing %s\n%s%s"
                      % (name, " ".join(flags), run.returncode, expected, missing, run.stdout, run.stderr))
print("%d of %d checks failed" % (failures, len(CASES) * len(FLAGS)))
sys.exit(1 if failures else 0)
