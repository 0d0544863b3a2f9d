#!/usr/bin/env bash
# Repeats the audio and video fault cases and prints one table: for each case
# the runs, crashes, silent losses and plain success texts for cut files.
# Every count but runs must be 0; "worst ms" is the longest time from an
# audio fault to the status line saying so (at most 2000). Not part of the
# normal test run.
# Usage: scripts/fault-test.sh [runs] [case...]   (default 20 runs of every case;
# needs a build in ./build with the targets recording_fault_child and
# video_capture_child; cases that mount a tmpfs are skipped when that is not
# allowed)
#
# Audio (each with a PulseAudio of its own, set up as scripts/services/audio.sh
# does, a 440 Hz tone playing into its null sink; the recording panel's
# handlers in tests/audio/recording_fault_child):
#   audio_server_killed    the sound server killed -9 mid-recording: said
#                          within 2 s, the audio up to then in memory and in
#                          the recovery file, saved with a text that says cut
#   audio_input_suspended  the input suspended (pactl suspend-source): the same
#   audio_program_killed   the recording program killed -9: the next start
#                          rescues the audio into BL, at most 2 s short
#   audio_cache_read_only  the cache folder on a read-only tmpfs: said at the
#                          start, the recording saved whole
#   audio_recovery_garbage random bytes, a link to an outside recording, a pipe
#                          and a good recording in the recovery folder: only
#                          the good one reaches BL, the rest is set aside and
#                          named, the outside file unchanged
# Video (FFmpeg's test source, tests/video/video_capture_child):
#   kill9        a capture killed with kill -9 at a random moment, then the
#                start-up look: the file must be listed and named
#   disk_full    BL on a 512 KB tmpfs: the status names the full disk first,
#                the file keeps every frame written, and once there is room
#                the next start lists it
#   same_second  three starts into one name: three files, none replaced
#   source_ends  a source that stops after one second: said to be cut
# After each video run `sha256sum -c 证据清单.sha256` in BL must pass.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-20}"
[ $# -gt 0 ] && shift
video_child="$PWD/build/tests/video/video_capture_child"
audio_child="$PWD/build/tests/audio/recording_fault_child"
for c in "$video_child" "$audio_child"; do
  [ -x "$c" ] || { echo "build first: cmake --build build --target video_capture_child recording_fault_child" >&2; exit 2; }
done
for p in ffprobe pulseaudio pactl paplay; do
  command -v "$p" >/dev/null || { echo "needs $p (scripts/install-deps.sh)" >&2; exit 2; }
done
exec /usr/bin/python3 - "$video_child" "$audio_child" "$runs" "$@" <<'PY'
import os, random, shutil, signal, subprocess, sys, tempfile, time

child, runs = sys.argv[1], int(sys.argv[3])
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


# ---------------------------------------------------------------- audio ----
import math, queue, struct, threading

audio_child = sys.argv[2]
STARTED = "笔录.录音开始..."
SAVED_PLAIN = "笔录.录音保存成功"
CUT = "处中断"
TONE = os.path.join(tempfile.mkdtemp(prefix="scrivel-fault-tone-"), "tone.wav")

def write_wav(path, frames):
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVEfmt "
                + struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16) + b"data"
                + struct.pack("<I", len(frames)) + frames)

write_wav(TONE, b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / 8000)))
                         for i in range(8000 * 120)))

def wav_frames(path):
    """Frames in the data chunk of a plain 44-byte-header file, -1 if none."""
    try:
        with open(path, "rb") as f:
            head = f.read(44)
            size = os.fstat(f.fileno()).st_size
    except OSError:
        return -1
    if len(head) < 44 or head[:4] != b"RIFF" or head[8:16] != b"WAVEfmt " or head[36:40] != b"data":
        return -1
    return min(struct.unpack("<I", head[40:44])[0], size - 44) // 2

def monotonic_ms():
    return int(time.clock_gettime(time.CLOCK_MONOTONIC) * 1000)

class Pulse:
    """A PulseAudio of its own with a null sink, its monitor as input and a tone playing."""
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="scrivel-pa-", dir="/tmp")
        sock = os.path.join(self.dir, "pulse", "native")
        cfg = os.path.join(self.dir, "null.pa")
        with open(cfg, "w") as f:
            f.write(f"load-module module-native-protocol-unix auth-anonymous=1 socket={sock}\n"
                    "load-module module-null-sink sink_name=nullsink sink_properties=device.description=Null\n"
                    "load-module module-remap-source master=nullsink.monitor source_name=virtmic "
                    "source_properties=device.description=VirtMic\n"
                    "set-default-sink nullsink\nset-default-source virtmic\n")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, PULSE_SERVER="unix:" + sock)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.env.pop("QT_LOGGING_RULES", None)
        self.daemon = subprocess.Popen(["pulseaudio", "-n", "-F", cfg, "--daemonize=no", "--exit-idle-time=-1",
                                        "--use-pid-file=no", "--log-level=error"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if self.pactl("info"):
                break
            time.sleep(0.1)
        self.tone = subprocess.Popen(["paplay", "--device=nullsink", TONE], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self.env, capture_output=True).returncode == 0

    def kill(self):
        self.daemon.kill(); self.daemon.wait()

    def close(self):
        for p in (self.tone, self.daemon):
            if p.poll() is None:
                p.kill()
            p.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

class AudioChild:
    """tests/audio/recording_fault_child, one command at a time."""
    def __init__(self, env, home):
        self.p = subprocess.Popen([audio_child, home], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        self.lines, self.q = [], queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.p.stdout:
            self.q.put(line.rstrip("\n"))
        self.q.put(None)

    def wait_for(self, wanted, timeout):
        end = time.monotonic() + timeout
        for line in self.lines:
            if wanted(line):
                return line
        while time.monotonic() < end:
            try:
                line = self.q.get(timeout=max(0.01, end - time.monotonic()))
            except queue.Empty:
                break
            if line is None:
                return None
            self.lines.append(line)
            if wanted(line):
                return line
        return None

    def run(self, command, timeout=60):
        seen = len(self.lines)
        try:
            self.p.stdin.write(command + "\n"); self.p.stdin.flush()
        except BrokenPipeError:
            return False
        word = command.split(" ")[0]
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if any(l == "done " + word for l in self.lines[seen:]):
                return True
            if self.wait_for(lambda l: l == "done " + word, max(0.01, end - time.monotonic())) is None:
                return False
        return False

    def frames(self):
        seen = len(self.lines)
        if not self.run("frames"):
            return -1
        got = [l for l in self.lines[seen:] if l.startswith("frames ")]
        return int(got[-1].split()[1]) if got else -1

    def statuses(self):
        return [l.split(" ", 2)[2] for l in self.lines if l.startswith("status ")]

    def kind(self, k):
        return [l.split(" ", 1)[1] for l in self.lines if l.startswith(k + " ")]

    def finish(self):
        """Quits; returns 1 for a crash (a signal we did not send, or no clean exit)."""
        try:
            self.p.stdin.write("quit\n"); self.p.stdin.flush()
        except BrokenPipeError:
            pass
        try:
            rc = self.p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.p.kill(); self.p.wait()
            return 1
        return int(rc != 0)

def recovery_dir(home):
    return os.path.join(home, "cache", "scrivel", "recovery")

worst_ms = {}

def audio_input_lost(name, home, fault):
    pulse = Pulse()
    try:
        env = dict(pulse.env, XDG_CACHE_HOME=os.path.join(home, "cache"))
        os.makedirs(os.path.join(home, "BL"))
        child = AudioChild(env, home)
        if not child.run("record") or STARTED not in child.statuses():
            return child.finish(), 1, 0
        time.sleep(random.uniform(1.0, 3.0))
        t0 = monotonic_ms()
        fault(pulse)
        line = child.wait_for(lambda l: l.startswith("status ") and CUT in l, 10)
        loss = 0
        if line is None:
            loss = 1
        else:
            ms = int(line.split(" ", 2)[1]) - t0
            worst_ms[name] = max(worst_ms.get(name, 0), ms)
            loss = int(ms > 2000)
        frames = child.frames()
        left = os.listdir(recovery_dir(home)) if os.path.isdir(recovery_dir(home)) else []
        if len(left) != 1 or wav_frames(os.path.join(recovery_dir(home), left[0])) != frames:
            loss = 1
        path = os.path.join(home, "BL", "cut.wav")
        plain = 0
        if not child.run("save " + path):
            loss = 1
        else:
            if wav_frames(path) != frames or frames <= 0:
                loss = 1
            last = child.statuses()[-1]
            plain = int(SAVED_PLAIN in last)
            if CUT not in last and not plain:
                loss = 1
        return child.finish(), loss, plain
    finally:
        pulse.close()

def case_audio_server_killed(home):
    return audio_input_lost("audio_server_killed", home, lambda pulse: pulse.kill())

def case_audio_input_suspended(home):
    return audio_input_lost("audio_input_suspended", home, lambda pulse: pulse.pactl("suspend-source", "virtmic", "1"))

def case_audio_program_killed(home):
    pulse = Pulse()
    try:
        env = dict(pulse.env, XDG_CACHE_HOME=os.path.join(home, "cache"))
        os.makedirs(os.path.join(home, "BL"))
        child = AudioChild(env, home)
        if not child.run("record"):
            return child.finish(), 1, 0
        time.sleep(random.uniform(1.0, 4.0))
        frames = child.frames()
        child.p.kill(); child.p.wait()
        rescuer = AudioChild(env, home)
        ok = rescuer.run("recover")
        rescued = rescuer.kind("recovered")
        loss = int(not ok or len(rescued) != 1 or wav_frames(rescued[0]) < frames - 2 * 8000 - 800
                   or not listed_clean(os.path.join(home, "BL"), [os.path.basename(rescued[0])] if rescued else []))
        return rescuer.finish(), loss, 0
    finally:
        pulse.close()

def case_audio_cache_read_only(home):
    cache = os.path.join(home, "cache")
    os.makedirs(os.path.join(home, "BL")); os.makedirs(cache)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k,ro", "tmpfs", cache], capture_output=True).returncode:
        return None
    pulse = Pulse()
    try:
        child = AudioChild(dict(pulse.env, XDG_CACHE_HOME=cache), home)
        loss = 0
        if not child.run("record") or not any(s.startswith(STARTED) and "恢复文件" in s for s in child.statuses()):
            loss = 1
        time.sleep(1.0)
        frames = child.frames()
        path = os.path.join(home, "BL", "r.wav")
        if not child.run("save " + path) or wav_frames(path) < frames or frames <= 0:
            loss = 1
        return child.finish(), loss, 0
    finally:
        pulse.close()
        subprocess.run(["umount", "-l", cache])

def case_audio_recovery_garbage(home):
    folder = recovery_dir(home)
    os.makedirs(folder); os.makedirs(os.path.join(home, "BL"))
    good = b"".join(struct.pack("<h", (i * 37) % 3000) for i in range(8000))
    write_wav(os.path.join(folder, "recording-20260101-000000-1.wav"), b"")
    with open(os.path.join(folder, "recording-20260101-000000-1.wav"), "ab") as f:
        f.write(good)
    with open(os.path.join(folder, "recording-20260101-000000-2.wav"), "wb") as f:
        f.write(os.urandom(random.randint(1, 64000)))
    outside = os.path.join(home, "outside.wav")
    write_wav(outside, b"")
    with open(outside, "ab") as f:
        f.write(good)
    before = open(outside, "rb").read()
    os.symlink(outside, os.path.join(folder, "recording-20260101-000000-3.wav"))
    os.mkfifo(os.path.join(folder, "recording-20260101-000000-4.wav"))
    child = AudioChild(dict(os.environ, XDG_CACHE_HOME=os.path.join(home, "cache"),
                            PULSE_SERVER="unix:/nonexistent"), home)
    ok = child.run("recover")
    rescued, damaged = child.kind("recovered"), child.kind("damaged")
    bl = [n for n in os.listdir(os.path.join(home, "BL")) if not n.startswith(".")]
    loss = int(not ok or len(rescued) != 1 or len(damaged) != 3 or open(outside, "rb").read() != before
               or len(bl) != 2 or wav_frames(rescued[0]) != 8000 or bool(os.listdir(folder)))
    return child.finish(), loss, 0

cases = [("audio_server_killed", case_audio_server_killed), ("audio_input_suspended", case_audio_input_suspended),
         ("audio_program_killed", case_audio_program_killed), ("audio_cache_read_only", case_audio_cache_read_only),
         ("audio_recovery_garbage", case_audio_recovery_garbage),
         ("kill9", case_kill9), ("disk_full", case_disk_full), ("same_second", case_same_second),
         ("source_ends", case_source_ends)]
only = sys.argv[4:]
print(f"{'case':<24}{'runs':>6}{'crashes':>9}{'silent losses':>15}{'plain success for cut files':>29}{'worst ms':>10}")
bad = False
for name, fn in cases:
    if only and name not in only:
        continue
    totals = [0, 0, 0]; done = 0; skipped = False
    for _ in range(runs):
        home = tempfile.mkdtemp(prefix="scrivel-fault-")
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
        print(f"{name:<24}{'skipped (cannot mount a tmpfs)':>59}")
        continue
    bad = bad or any(totals)
    worst = str(worst_ms[name]) if name in worst_ms else "-"
    print(f"{name:<24}{done:>6}{totals[0]:>9}{totals[1]:>15}{totals[2]:>29}{worst:>10}", flush=True)
sys.exit(1 if bad else 0)
PY
