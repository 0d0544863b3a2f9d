#!/usr/bin/env bash
# Repeats the video fault cases and prints one table row per case: runs,
# crashes, silent losses, and plain success texts for cut files. Every count
# but runs must be 0. Not part of the normal test run.
# Usage: scripts/fault-test-video.sh [runs]   (default 20; needs a build in
# ./build with the target video_capture_child; the full-disk case mounts a
# tmpfs and is skipped when that is not allowed)
#   kill9        a capture killed with kill -9 at a random moment, then the
#                start-up look: the file must be listed and named
#   disk_full    BL on a 512 KB tmpfs: the status names the full disk first,
#                the file keeps every frame written, and once there is room
#                the next start lists it
#   same_second  three starts into one name: three files, none replaced
#   source_ends  a source that stops after one second: said to be cut
# After each run `sha256sum -c 证据清单.sha256` in BL must pass.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-20}"
child="$PWD/build/tests/video/video_capture_child"
[ -x "$child" ] || { echo "build first: cmake --build build --target video_capture_child" >&2; exit 2; }
command -v ffprobe >/dev/null || { echo "needs ffprobe (ffmpeg)" >&2; exit 2; }
exec /usr/bin/python3 - "$child" "$runs" <<'PY'
import os, random, shutil, signal, subprocess, sys, tempfile, time

child, runs = sys.argv[1], int(sys.argv[2])
SOURCE = "testsrc=size=320x240:rate=25"
SAVED = " 录像已保存"            # saved, listed or not: wrong for a cut file
DISK_FULL = " 录像中断：磁盘已满"

def env(device=SOURCE):
    e = dict(os.environ, SCRIVEL_VIDEO_FORMAT="lavfi", SCRIVEL_VIDEO_DEVICE=device)
    e.pop("QT_LOGGING_RULES", None)
    return e

def frames(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                          "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", path],
                         capture_output=True, text=True).stdout.strip()
    return int(out) if out.isdigit() else 0

def listed_clean(bl, names):
    """Every listed file checks OK and every name is listed."""
    manifest = os.path.join(bl, "证据清单.sha256")
    if not os.path.exists(manifest):
        return not names
    ok = subprocess.run(["sha256sum", "-c", "证据清单.sha256"], cwd=bl, capture_output=True).returncode == 0
    text = open(manifest, encoding="utf-8").read()
    return ok and all(("  " + n + "\n") in text for n in names)

def crashed(rc):
    return rc < 0 and rc != -signal.SIGKILL

class Ran:
    def __init__(self, returncode, stdout):
        self.returncode, self.stdout = returncode, stdout

def run_child(args, device=SOURCE, timeout=120):
    """Runs the child until it ends by itself (its standard input stays open)."""
    r, w = os.pipe()
    try:
        p = subprocess.Popen([child] + args, env=env(device), stdin=r, stdout=subprocess.PIPE, text=True)
        try:
            out, _ = p.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            p.kill(); p.communicate()
            raise
        return Ran(p.returncode, out)
    finally:
        os.close(r); os.close(w)

def recover(home):
    p = subprocess.run([child, "--recover", home], env=env(), capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout

def case_kill9(home):
    bl = os.path.join(home, "BL"); os.makedirs(bl)
    path = os.path.join(bl, "2026年7月13日9时.avi")
    p = subprocess.Popen([child, path], env=env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    line = p.stdout.readline()
    while line and line.strip() != "frame":
        line = p.stdout.readline()
    time.sleep(random.uniform(0.0, 2.0))
    p.kill(); p.wait()
    c = int(crashed(p.returncode))
    rc, message = recover(home)
    c += int(rc != 0)
    loss = int(not os.path.exists(path) or frames(path) == 0 or path not in message
               or not listed_clean(bl, [os.path.basename(path)]))
    return c, loss, 0

def case_disk_full(home):
    bl = os.path.join(home, "BL"); os.makedirs(bl)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=512k", "tmpfs", bl], capture_output=True).returncode:
        return None
    try:
        path = os.path.join(bl, "x.avi")
        p = run_child([path])
        c = int(crashed(p.returncode))
        status = [l[len("status"):] for l in p.stdout.splitlines() if l.startswith("status")]
        ended = [l.split(" ", 3) for l in p.stdout.splitlines() if l.startswith("ended ")]
        plain = int(any(s.startswith(SAVED) for s in status))
        loss = 0
        if not status or not status[-1].startswith(DISK_FULL) or not ended:
            loss = 1
        elif frames(path) < int(ended[-1][2]):
            loss = 1
        subprocess.run(["mount", "-o", "remount,size=8m", bl], check=True)
        rc, message = recover(home)
        c += int(rc != 0)
        if not listed_clean(bl, ["x.avi"]):
            loss = 1
        return c, loss, plain
    finally:
        subprocess.run(["umount", "-l", bl])

def case_same_second(home):
    bl = os.path.join(home, "BL"); os.makedirs(bl)
    path = os.path.join(bl, "2026年7月13日9时0分30秒.avi")
    p = run_child([path, "3"])
    c = int(crashed(p.returncode))
    ended = [l.split(" ", 3) for l in p.stdout.splitlines() if l.startswith("ended ")]
    written = [e[3] for e in ended if int(e[2]) > 0]
    names = [os.path.basename(w) for w in written]
    loss = int(len(ended) != 3 or len(set(written)) != len(written)
               or not all(os.path.exists(w) and frames(w) > 0 for w in written)
               or not listed_clean(bl, names))
    return c, loss, 0

def case_source_ends(home):
    bl = os.path.join(home, "BL"); os.makedirs(bl)
    path = os.path.join(bl, "y.avi")
    p = run_child([path], device="testsrc=size=320x240:rate=25:duration=1")
    c = int(crashed(p.returncode))
    status = [l[len("status"):] for l in p.stdout.splitlines() if l.startswith("status")]
    plain = int(any(s.startswith(SAVED) for s in status))
    loss = int(frames(path) != 25 or not listed_clean(bl, ["y.avi"]))
    return c, loss, plain

cases = [("kill9", case_kill9), ("disk_full", case_disk_full), ("same_second", case_same_second),
         ("source_ends", case_source_ends)]
print(f"{'case':<14}{'runs':>6}{'crashes':>9}{'silent losses':>15}{'plain success for cut files':>29}")
bad = False
for name, fn in cases:
    totals = [0, 0, 0]; done = 0; skipped = False
    for _ in range(runs):
        home = tempfile.mkdtemp(prefix="scrivel-fault-video-")
        try:
            r = fn(home)
        except subprocess.TimeoutExpired:
            r = (0, 1, 0)  # hung: counted as a loss
        finally:
            shutil.rmtree(home, ignore_errors=True)
        if r is None:
            skipped = True
            break
        done += 1
        totals = [a + b for a, b in zip(totals, r)]
    if skipped:
        print(f"{name:<14}{'skipped (cannot mount a tmpfs)':>59}")
        continue
    bad = bad or any(totals)
    print(f"{name:<14}{done:>6}{totals[0]:>9}{totals[1]:>15}{totals[2]:>29}")
sys.exit(1 if bad else 0)
PY
