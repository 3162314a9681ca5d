#!/usr/bin/env bash
# Hostile inputs against the real Player and Kelvaro, each on a private
# Xvfb display with openbox: FIFOs, 10 GB sparse files, empty, truncated,
# random and damaged files under every media extension, pictures of huge
# declared sizes, lying WAV headers, a video named .wav, loops, folders and
# unreadable files, and damaged projects. Not part of ctest.
#
#   scripts/hostile-run.sh [build folder]    (default: build)
#
# Environment: HOSTILE_DISPLAYS (default "43 44 45 46"; one run per display
# at a time), HOSTILE_ONLY (a regular expression on the case names),
# HOSTILE_KEEP=1 keeps the work folder and its logs.
#
# A run has answered when the program exits, or shows a box, or has its
# main window up and honours a close request sent later. The Player is
# given the file and "/Q"; the editor the file (or a project's document)
# with "/S /Q", so that a project it can open plays and quits at its end.
# A box is answered with Escape; a program still running 4 s after its
# start (1.5 s after its last box) is sent Alt+F4 through the window
# manager. Every run is killed at 20 s. Peak memory is the program's
# ru_maxrss from wait4. A fault: a signal, a kill, an answer after 5 s, a
# close not honoured within 5 s, or more than 300 MB.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
displays=${HOSTILE_DISPLAYS:-"43 44 45 46"}

for tool in Xvfb openbox xdotool ffmpeg convert python3; do
    command -v "$tool" >/dev/null || { echo "hostile-run: $tool is missing" >&2; exit 2; }
done

cmake --build "$build" --target Kelvaro Player hostile_projects --parallel 4 >/dev/null

work=$(mktemp -d /tmp/kelvaro-hostile.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ "${HOSTILE_KEEP:-0}" = 1 ]; then
        echo "work folder kept: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

for d in $displays; do
    if [ -e "/tmp/.X11-unix/X$d" ]; then
        echo "hostile-run: display :$d is taken" >&2
        exit 2
    fi
    Xvfb ":$d" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb-$d.log" 2>&1 &
    pids+=($!)
done
for d in $displays; do
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
    mkdir -p "$work/wm-$d"
    HOME="$work/wm-$d" DISPLAY=":$d" openbox >"$work/openbox-$d.log" 2>&1 &
    pids+=($!)
done
sleep 1

cat >"$work/driver.py" <<'PYTHON'
import os, random, re, shutil, signal, stat, struct, subprocess, sys, threading, time, zlib, queue

work, build, displays = sys.argv[1], sys.argv[2], sys.argv[3].split()
only = re.compile(os.environ.get("HOSTILE_ONLY", ""))
media = os.path.join(work, "media")
projects = os.path.join(work, "projects")
os.makedirs(media)
os.makedirs(projects)
rng = random.Random(20240229)
GB10 = 10 << 30
EXTS = ["wav", "mp3", "mp4", "avi", "mov", "png", "jpg", "gif", "tif", "bmp", "pct"]
KIND = {"wav": "sound", "mp3": "sound", "mp4": "movie", "avi": "movie", "mov": "movie"}

def sh(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def ff(out, *args):
    sh("ffmpeg", "-nostdin", "-y", "-v", "error", *args, out)

def put(name, data):
    path = os.path.join(media, name)
    with open(path, "wb") as f:
        f.write(data)
    return path

def seed_bytes(ext):
    with open(os.path.join(work, "seed." + ext), "rb") as f:
        return f.read()

# The real files every damaged one starts from: a second of sound or movie,
# a small picture.
tone = ["-f", "lavfi", "-i", "sine=frequency=440:duration=1"]
frames = ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1"]
ff(os.path.join(work, "seed.wav"), *tone, "-ar", "22050", "-ac", "1", "-c:a", "pcm_s16le")
ff(os.path.join(work, "seed.mp3"), *tone, "-c:a", "libmp3lame")
ff(os.path.join(work, "seed.mp4"), *frames, *tone, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest")
ff(os.path.join(work, "seed.avi"), *frames, *tone, "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-shortest")
ff(os.path.join(work, "seed.mov"), *frames, *tone, "-c:v", "mjpeg", "-c:a", "pcm_s16le", "-shortest")
for ext in ["png", "jpg", "gif", "tif", "bmp", "pct"]:
    sh("convert", "-size", "64x48", "gradient:red-blue", os.path.join(work, "seed." + ext))

cases = []  # (name, file, element kind for a project)

def case(name, path, kind):
    cases.append((name, path, kind))

for ext in EXTS:
    kind = KIND.get(ext, "image")
    seed = seed_bytes(ext)
    case("good." + ext, put("good." + ext, seed), kind)
    fifo = os.path.join(media, "fifo." + ext)
    os.mkfifo(fifo)
    case("fifo." + ext, fifo, kind)
    sparse = put("sparse." + ext, seed)
    os.truncate(sparse, GB10)
    case("sparse." + ext, sparse, kind)
    zeros = put("sparse-zeros." + ext, b"")
    os.truncate(zeros, GB10)
    case("sparse-zeros." + ext, zeros, kind)
    case("empty." + ext, put("empty." + ext, b""), kind)
    for cut in [16, len(seed) // 4, len(seed) // 2, len(seed) * 9 // 10]:
        name = "cut%d.%s" % (cut, ext)
        case(name, put(name, seed[:cut]), kind)
    case("random." + ext, put("random." + ext, bytes(rng.getrandbits(8) for _ in range(65536))), kind)
    damaged = bytearray(seed)
    for _ in range(max(8, len(damaged) // 100)):
        damaged[rng.randrange(32, len(damaged))] = rng.getrandbits(8)
    case("damaged." + ext, put("damaged." + ext, bytes(damaged)), kind)

# Pictures declaring 65535 x 65535 (or more) behind a few bytes.
def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

def png(w, h):
    rows = zlib.compress(b"\0" + b"\x80" * 3 * 64)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + png_chunk(b"IDAT", rows) + png_chunk(b"IEND", b""))

def gif(w, h):
    return (b"GIF89a" + struct.pack("<HHBBB", w, h, 0, 0, 0) + b"," + struct.pack("<HHHHB", 0, 0, w, h, 0)
            + b"\x08" + b"\x05" + b"\x00\x01\x02\x03\x04" + b"\x00;")

def bmp(w, h):
    return (b"BM" + struct.pack("<IHHI", 54 + 64, 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, 0, 2835, 2835, 0, 0) + b"\x7f" * 64)

def tif(w, h):
    entries = [(256, 4, 1, w), (257, 4, 1, h), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 8 + 2 + 12 * 9 + 4), (277, 3, 1, 1), (278, 4, 1, h), (279, 4, 1, 64)]
    ifd = struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries) + b"\0\0\0\0"
    return b"II*\0" + struct.pack("<I", 8) + ifd + b"\x55" * 64

def jpg_huge():
    data = bytearray(seed_bytes("jpg"))
    at = data.find(b"\xff\xc0")
    if at < 0:
        at = data.find(b"\xff\xc2")
    data[at + 5:at + 9] = b"\xff\xff\xff\xff"
    return bytes(data)

def pct_huge():
    data = bytearray(seed_bytes("pct"))
    data[512 + 6:512 + 10] = b"\xff\xff\xff\xff"
    return bytes(data)

for name, data in [("huge.png", png(65535, 65535)), ("huge-wide.png", png(0x7FFFFFFF, 1)),
                   ("huge.gif", gif(65535, 65535)), ("huge.bmp", bmp(65535, 65535)),
                   ("huge-wide.bmp", bmp(0x7FFFFFFF, -1)), ("huge.tif", tif(65535, 65535)),
                   ("huge-tall.tif", tif(1, 0xFFFFFFFF)), ("huge.jpg", jpg_huge()), ("huge.pct", pct_huge())]:
    case(name, put(name, data), "image")

# WAV headers that lie.
def wav(tag=1, channels=1, rate=22050, bits=16, align=None, data_size=None, fmt_size=16, riff=None,
        samples=44100, with_data=True):
    pcm = bytes((i * 7) & 0xFF for i in range(samples))
    align = channels * bits // 8 if align is None else align
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", fmt_size) + fmt
    if with_data:
        body += b"data" + struct.pack("<I", len(pcm) if data_size is None else data_size) + pcm
    return b"RIFF" + struct.pack("<I", len(body) if riff is None else riff) + body

for name, data in [("wav-data-past-end.wav", wav(data_size=0xFFFFFFF0)),
                   ("wav-riff-past-end.wav", wav(riff=0xFFFFFFF0, data_size=0xFFFFFFF0)),
                   ("wav-0-channels.wav", wav(channels=0)), ("wav-0-bits.wav", wav(bits=0)),
                   ("wav-unknown-tag.wav", wav(tag=0x1234)), ("wav-0-rate.wav", wav(rate=0)),
                   ("wav-0-align.wav", wav(align=0)), ("wav-255-channels.wav", wav(channels=255)),
                   ("wav-huge-fmt.wav", wav(fmt_size=0xFFFFFFF0)), ("wav-no-data.wav", wav(with_data=False)),
                   ("wav-odd-align.wav", wav(bits=12, align=3))]:
    case(name, put(name, data), "sound")

ff(os.path.join(media, "video-only.wav"), *frames, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-f", "mp4")
case("video-only.wav", os.path.join(media, "video-only.wav"), "sound")
ff(os.path.join(media, "audio-only.mp4"), *tone, "-c:a", "aac")
case("audio-only.mp4", os.path.join(media, "audio-only.mp4"), "movie")

# The index first and the pictures cut off after it.
ff(os.path.join(work, "indexed.mp4"), *frames, *tone, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
   "-shortest", "-movflags", "+faststart")
indexed = open(os.path.join(work, "indexed.mp4"), "rb").read()
case("index-only.mp4", put("index-only.mp4", indexed[:indexed.find(b"mdat") + 12]), "movie")
# Pictures that shrink midway.
ff(os.path.join(work, "large.mpg"), "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=0.5", "-c:v", "mpeg1video")
ff(os.path.join(work, "small.mpg"), "-f", "lavfi", "-i", "testsrc=size=32x16:rate=25:duration=0.5", "-c:v", "mpeg1video")
case("shrinking.mpg", put("shrinking.mpg", open(os.path.join(work, "large.mpg"), "rb").read()
                          + open(os.path.join(work, "small.mpg"), "rb").read()), "movie")
# A three-hour film of 25 pictures a second and 48 kHz sound: its index is
# over 6 MB, at the end and (as streamed files have it) at the front.
ff(os.path.join(work, "minute.mp4"), "-f", "lavfi", "-i", "testsrc=size=16x16:rate=25:duration=60", "-f", "lavfi",
   "-i", "sine=frequency=440:duration=60:sample_rate=48000", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
   "-b:a", "32k")
with open(os.path.join(work, "minutes.txt"), "w") as f:
    f.write("file 'minute.mp4'\n" * 180)
ff(os.path.join(media, "film-index-last.mp4"), "-f", "concat", "-safe", "0", "-i", os.path.join(work, "minutes.txt"),
   "-c", "copy")
ff(os.path.join(media, "film-index-first.mp4"), "-i", os.path.join(media, "film-index-last.mp4"), "-c", "copy",
   "-movflags", "+faststart")
for name in ["film-index-last.mp4", "film-index-first.mp4"]:
    case(name, os.path.join(media, name), "movie")
LONG = {"film-index-last.mp4", "film-index-first.mp4"}

os.mkdir(os.path.join(media, "folder.wav"))
case("folder.wav", os.path.join(media, "folder.wav"), "sound")
os.mkdir(os.path.join(media, "folder.png"))
case("folder.png", os.path.join(media, "folder.png"), "image")
os.symlink("loop.wav", os.path.join(media, "loop.wav"))
case("loop.wav", os.path.join(media, "loop.wav"), "sound")
os.symlink("loop-b.mp4", os.path.join(media, "loop-a.mp4"))
os.symlink("loop-a.mp4", os.path.join(media, "loop-b.mp4"))
case("loop-a.mp4", os.path.join(media, "loop-a.mp4"), "movie")
locked = put("unreadable.wav", seed_bytes("wav"))
os.chmod(locked, 0)
case("unreadable.wav", locked, "sound")
locked = put("unreadable.png", seed_bytes("png"))
os.chmod(locked, 0)
case("unreadable.png", locked, "image")

# Root reads every file whatever its mode: those runs are made as nobody.
as_nobody = set()
if os.geteuid() == 0:
    if shutil.which("setpriv"):
        as_nobody = {"unreadable.wav", "unreadable.png"}
    else:
        cases[:] = [c for c in cases if not c[0].startswith("unreadable.")]
        print("note: unreadable cases skipped (root ignores modes, no setpriv)")

helper = os.path.join(build, "tests", "hostile_projects")
helper_env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=os.path.join(work, "helper-home"))

def media_project(name, source, kind):
    folder = os.path.join(projects, "p-" + re.sub(r"[^A-Za-z0-9]", "-", name))
    leaf = os.path.basename(source)
    subprocess.run([helper, "media", folder, kind, leaf], check=True, env=helper_env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    target = os.path.join(folder, "Media", leaf)
    st = os.lstat(source)
    if stat.S_ISFIFO(st.st_mode):
        os.mkfifo(target)
    elif stat.S_ISLNK(st.st_mode):
        os.symlink(os.readlink(source), target)
        other = os.path.join(media, os.readlink(source))
        if os.path.islink(other) and not os.path.lexists(os.path.join(folder, "Media", os.readlink(source))):
            os.symlink(os.readlink(other), os.path.join(folder, "Media", os.readlink(source)))
    elif stat.S_ISDIR(st.st_mode):
        os.mkdir(target)
    elif st.st_size >= GB10:
        sh("cp", "--sparse=always", source, target)
    else:
        shutil.copyfile(source, target)
        os.chmod(target, stat.S_IMODE(st.st_mode))
    return os.path.join(folder, os.path.basename(folder) + ".TPD")

os.makedirs(helper_env["HOME"])
runs = []  # (case, program, arguments, as nobody)
for name, path, kind in cases:
    if not only.search(name):
        continue
    nobody = name in as_nobody
    runs.append((name, "Player", [path, "/Q"], nobody))
    runs.append((name, "Kelvaro", [path, "/S", "/Q"], nobody))
    runs.append(("project:" + name, "Kelvaro", [media_project(name, path, kind), "/S", "/Q"], nobody))
subprocess.run([helper, "crafted", projects], check=True, env=helper_env,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
for name in ["direct-bag", "empty-slots", "huge-lock", "huge-strokes", "unknown-class", "huge-page", "lying-bag"]:
    if only.search(name):
        document = os.path.join(projects, name, name + ".TPD")
        runs.append(("project:" + name, "Kelvaro", [document, "/S", "/Q"], False))
        runs.append(("project:" + name, "Player", [document, "/Q"], False))
if os.geteuid() == 0 and as_nobody:
    for top in [media, projects]:
        os.chmod(top, 0o755)

def xdo(display, *args, tool="xdotool"):
    try:
        r = subprocess.run([tool, *args], env=dict(os.environ, DISPLAY=":" + display),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=3)
    except subprocess.TimeoutExpired:
        return [""]
    return r.stdout.split("\n")

# A box is a dialog or a modal window (its title may be the program's), or
# any window not named as the main windows and palette are; the splash is
# known by its title. Window numbers come back in later runs.
kinds = {}
MAIN_TITLES = {"Kelvaro", "Kelvaro 3"}

def window_kind(display, pid, w, title, document):
    if title.startswith("Kelvaro v"):
        return "splash"
    if not title:
        return "unnamed"  # still being made, or gone already
    if title not in MAIN_TITLES and title != document:
        return "box"
    if (display, pid, w) not in kinds:
        props = " ".join(xdo(display, "-id", w, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", tool="xprop"))
        kinds[(display, pid, w)] = "box" if "_TYPE_DIALOG" in props or "_STATE_MODAL" in props else "main"
    return kinds[(display, pid, w)]

def windows(display, pid, document):
    shown = []
    for w in xdo(display, "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "."):
        w = w.strip()
        if w:
            title = xdo(display, "getwindowname", w)[0]
            shown.append((w, title, window_kind(display, pid, w, title, document)))
    return shown

def press(display, w, key):
    xdo(display, "windowactivate", w)
    time.sleep(0.2)
    xdo(display, "key", key)

def run_one(display, index, name, program, args, nobody):
    home = os.path.join(work, "home-%d" % index)
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "XDG_RUNTIME_DIR": runtime,
           "DISPLAY": ":" + display, "SDL_AUDIODRIVER": "dummy", "QT_QPA_PLATFORM": "xcb",
           "LANG": os.environ.get("LANG", "C.UTF-8")}
    argv = [os.path.join(build, "bin", program), *args]
    if nobody:
        for top, dirs, files in os.walk(home):
            for p in [top] + [os.path.join(top, f) for f in files]:
                os.chown(p, 65534, 65534)
        argv = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *argv]
    with open(os.path.join(work, "log-%d-%s.txt" % (index, program)), "w") as log:
        log.write(" ".join(argv) + "\n")
        log.flush()
        start = time.monotonic()
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                start_new_session=True)
        # The main window is named after the project it shows.
        document = os.path.splitext(os.path.basename(args[0]))[0]
        w = Watch(display, proc.pid, start, program == "Kelvaro", document)
        try:
            w.watch()
        finally:
            if w.status is None:
                os.killpg(proc.pid, signal.SIGKILL)
                os.wait4(proc.pid, 0)
    if os.WIFSIGNALED(w.status):
        code = "sig%d" % os.WTERMSIG(w.status)
    else:
        code = str(os.WEXITSTATUS(w.status))
    peak = w.rusage.ru_maxrss / 1024.0
    answered = w.answered
    if answered is None:
        answered = w.ended if w.close_sent is None else w.window_up
    faults = []
    if w.killed:
        faults.append("KILLED at 20 s")
    elif os.WIFSIGNALED(w.status):
        faults.append("CRASH " + code)
    if answered > 5:
        faults.append("SLOW")
    if w.close_sent is not None and not w.killed and w.ended - w.close_sent > 5:
        faults.append("CLOSE SLOW")
    if peak > 300:
        faults.append("BIG")
    # A long film plays on until it is closed.
    if name.split(":")[-1] in LONG and (program == "Player" or name.startswith("project:")) and (
            w.close_sent is None or w.boxes):
        faults.append("REFUSED")
    how = "exit" if w.close_sent is None else "closed"
    if w.boxes:
        how += " after box '%s'" % "', '".join(dict.fromkeys(w.boxes))
    verdict = "FAULT " + " ".join(faults) if faults else "ok"
    return (name, program, code, answered, w.ended, peak, verdict, how, index)


class Watch:
    """Follows one run to its end: answers its boxes, closes it once quiet."""

    def __init__(self, display, pid, start, splash, document):
        self.display, self.pid, self.start, self.document = display, pid, start, document
        # The editor's windows are up once its splash has come and gone.
        self.splash_due = splash
        self.answered = None  # seconds to the first answer: exit or box
        self.boxes = []
        self.last_box = None
        self.window_up = None
        self.close_sent = None
        self.last_close = 0
        self.status = self.rusage = None
        self.killed = False
        self.ended = None

    def watch(self):
        while True:
            pid, st, ru = os.wait4(self.pid, os.WNOHANG)
            now = time.monotonic() - self.start
            if pid:
                self.status, self.rusage, self.ended = st, ru, now
                return
            if now > 20:
                os.killpg(self.pid, signal.SIGKILL)
                _, self.status, self.rusage = os.wait4(self.pid, 0)
                self.ended = time.monotonic() - self.start
                self.killed = True
                return
            shown = windows(self.display, self.pid, self.document)
            box = [(w, t) for w, t, k in shown if k == "box"]
            main = [w for w, t, k in shown if k == "main"]
            if box:
                if self.answered is None:
                    self.answered = now
                w, t = box[0]
                if not self.boxes or self.boxes[-1] != t or now - self.last_box > 1:
                    self.boxes.append(t)
                    self.last_box = now
                    press(self.display, w, "Escape")
                time.sleep(0.1)
                continue
            splash = any(k == "splash" for _, _, k in shown)
            if splash:
                self.splash_due = False
            if self.window_up is None and main and not splash and not self.splash_due:
                self.window_up = now
            quiet_since = max(4.0, (self.last_box or 0) + 1.5)
            # Sent again while unanswered: a press can land before the
            # window manager has given the window its focus.
            if self.window_up is not None and now > quiet_since and (
                    self.close_sent is None or now - self.last_close > 1.5):
                if self.close_sent is None:
                    self.close_sent = now
                self.last_close = now
                if main:
                    press(self.display, main[0], "alt+F4")
            time.sleep(0.05)

work_queue = queue.Queue()
for i, r in enumerate(runs):
    work_queue.put((i, r))
results = []
lock = threading.Lock()

def worker(display):
    while True:
        try:
            i, r = work_queue.get_nowait()
        except queue.Empty:
            return
        try:
            result = run_one(display, i, *r)
        except Exception as error:
            result = (r[0], r[1], "?", 0.0, 0.0, 0.0, "FAULT driver: %r" % error, "", i)
        with lock:
            results.append(result)
            sys.stderr.write("%4d/%d %-34s %-8s %s\n" % (len(results), len(runs), result[0], result[1], result[6]))

threads = [threading.Thread(target=worker, args=(d,)) for d in displays]
for t in threads:
    t.start()
for t in threads:
    t.join()

results.sort(key=lambda r: r[8])
print("%-36s %-8s %5s %7s %7s %8s  %s" % ("case", "program", "exit", "answer", "total", "peak MB", "verdict"))
for name, program, code, answered, ended, peak, verdict, how, _ in results:
    print("%-36s %-8s %5s %6.2fs %6.2fs %8.1f  %s (%s)" % (name, program, code, answered, ended, peak, verdict, how))
faults = [r for r in results if r[6] != "ok"]
print("\n%d runs of %d cases; answer at most %.2f s, peak at most %.1f MB; %d faults"
      % (len(results), len({r[0] for r in results}), max(r[3] for r in results), max(r[5] for r in results), len(faults)))
for r in faults:
    print("  fault: %s %s: %s, exit %s, %.2f s, %.1f MB (log-%d-%s.txt)" % (r[0], r[1], r[6], r[2], r[3], r[5], r[8], r[1]))
sys.exit(1 if faults else 0)
PYTHON

status=0
python3 "$work/driver.py" "$work" "$build" "$displays" || status=$?
exit $status
