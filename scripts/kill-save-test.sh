#!/usr/bin/env bash
# Kills a template save with kill -9 at random moments and reports what the
# template looks like afterwards. Not part of the normal test run.
# Usage: scripts/kill-save-test.sh [runs]   (default 200; needs a build in ./build)
# Each run starts build/tests/transcript/template_saver (saves the same
# transcript again and again, as the save command composes it), kills it after
# a random 0..150 ms, then checks the template: torn (not whole lines / no
# header), partial (fewer than 73 keys), mixed (values of more than one save),
# and counts our temporary files left in BL before and after the start-up
# clean-up. Every count after the clean-up must be 0.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-200}"
saver="$PWD/build/tests/transcript/template_saver"
[ -x "$saver" ] || { echo "build first: cmake --build build --target template_saver" >&2; exit 2; }
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
exec /usr/bin/python3 - "$saver" "$home" "$runs" <<'PY'
import os, random, re, signal, subprocess, sys, time
saver, home, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
bl = os.path.join(home, "BL")
template = os.path.join(bl, "2026.7.13-单位-姓名.ini")
value = re.compile(r"^(num\d+|beizu)=(\w+\.\d+):\1$")
fixed = ("num1=", "num2=", "num3=", "num10=", "num16=")
temp = re.compile(r"^\..+\.scrivel-[A-Za-z0-9]{6}\.tmp$")

def check(data):
    if not data.startswith(b"[set]\r\n") or not data.endswith(b"\r\n"):
        return "torn"
    lines = [l for l in data[7:].decode("gb18030").split("\r\n") if l]
    saves = set()
    for l in lines:
        m = value.match(l)
        if m:
            saves.add(m.group(2))
        elif not l.startswith(fixed):
            return "torn"
    if len(lines) != 73:
        return "partial"
    return "mixed" if len(saves) > 1 else "whole"

counts = {"torn": 0, "partial": 0, "mixed": 0, "whole": 0, "missing": 0}
changed = temps_before = temps_after = 0
# A first complete template, so that every kill has an old one to keep.
subprocess.run([saver, home, "first", "1"], check=True, stdout=subprocess.DEVNULL)
for run in range(runs):
    before = open(template, "rb").read()
    p = subprocess.Popen([saver, home, "r%d" % run, "100000"], stdout=subprocess.DEVNULL)
    time.sleep(random.uniform(0.0, 0.150))
    p.send_signal(signal.SIGKILL)
    p.wait()
    if not os.path.exists(template):
        counts["missing"] += 1
        continue
    after = open(template, "rb").read()
    counts[check(after)] += 1
    changed += after != before
    temps_before += sum(1 for n in os.listdir(bl) if temp.match(n))
    subprocess.run([saver, home, "--clean-up"], check=True, stdout=subprocess.DEVNULL)
    temps_after += sum(1 for n in os.listdir(bl) if temp.match(n))
print("runs %d: whole %d (new save on disk in %d), torn %d, mixed %d, partial %d, missing %d; "
      "temporary files left by kills %d, after start-up clean-up %d"
      % (runs, counts["whole"], changed, counts["torn"], counts["mixed"], counts["partial"],
         counts["missing"], temps_before, temps_after))
bad = counts["torn"] + counts["mixed"] + counts["partial"] + counts["missing"] + temps_after
sys.exit(1 if bad else 0)
PY
