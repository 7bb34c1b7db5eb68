# Every object of the build is compiled with the warnings, and in the sanitizer build with the
# sanitizers: the flags build_options carries reach each target, one added in any folder too.
# Usage: build_options.sh COMPILE_COMMANDS SANITIZE(0|1)
set -eu
/usr/bin/python3 - "$1" "$2" <<'PY'
import json, sys
commands = json.load(open(sys.argv[1]))
wanted = ["-Wall", "-Wextra"] + (["-fsanitize=address,undefined"] if sys.argv[2] == "1" else [])
missing = [(c["file"], w) for c in commands for w in wanted
           if not any(a.startswith(w) for a in c["command"].split())]
for f, w in missing:
    print(f"{f}: compiled without {w}")
print(f"{len(commands)} objects, {len(missing)} flags missing")
sys.exit(1 if missing or not commands else 0)
PY
