#!/usr/bin/env python3
"""Measures the real program from outside, on a virtual X display, beside the image viewers
people would use for the same loop: mpv (the 18 pictures as an image sequence), feh (Image1
alone) and ImageMagick's animate (looping at 20 pictures a second).

    bench/measure.py [--runs N] [--seconds S]     start, frames shown, CPU and memory, with ratios
    bench/measure.py --endurance MINUTES          a long run at the fastest pace, then a leak check

Each measurement runs on a fresh Xvfb (1280x1024, 24 bits) with nothing else on it; the
programs take turns, so every ratio compares figures taken side by side. It installs what it
needs from Debian, builds the program, and prints medians over the runs."""

import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "bench"
PROGRAM = BUILD / "app" / "quenlix"
FRAME_WATCH = BUILD / "bench" / "frame_watch"
PICTURES = [ROOT / "assets" / "frames" / f"Image{number}.jpg" for number in range(1, 19)]
SCREEN = (1280, 1024)
WINDOW = (1004, 603)
PACKAGES = ["cmake", "ninja-build", "g++", "gcc", "qt6-base-dev", "libgl-dev", "libjpeg-dev", "libgtest-dev",
            "libgmock-dev", "libbenchmark-dev", "libx11-dev", "libxext-dev", "libxdamage-dev", "xvfb", "xdotool",
            "mpv", "feh", "imagemagick", "valgrind"]
WARM_UP = 3.0


def install_missing():
    missing = [package for package in PACKAGES
               if "install ok installed" not in subprocess.run(
                   ["dpkg-query", "-W", "-f=${Status}", package], capture_output=True, text=True).stdout]
    if missing:
        as_root = [] if os.geteuid() == 0 else ["sudo"]
        print("Installing", " ".join(missing), flush=True)
        subprocess.run(as_root + ["apt-get", "update", "-q"], check=True)
        subprocess.run(as_root + ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "install", "-y", "-q",
                                  "--no-install-recommends"] + missing, check=True)


def build():
    subprocess.run(["cmake", "--preset", "bench"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "bench", "--target", "quenlix", "frame_watch"], cwd=ROOT,
                   check=True)


class VirtualDisplay:
    """A fresh Xvfb for one measurement; Xvfb names its display once it accepts clients."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                        f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
                                       pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            self.name = ":" + announced.readline().strip()
        self.runtime_dir = tempfile.mkdtemp(prefix="measure-runtime-")
        self.env = dict(os.environ, DISPLAY=self.name, XDG_RUNTIME_DIR=self.runtime_dir)
        time.sleep(0.3)  # let the server settle so that its start-up is not counted to the program
        return self

    def __exit__(self, *_):
        self.server.terminate()
        self.server.wait()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


# The programs compared, each showing the engine unscaled at the top-left of its window.
def subjects(list_file):
    pictures = [str(path) for path in PICTURES]
    return {
        "quenlix": [str(PROGRAM)],
        "mpv": ["mpv", "--no-config", "--vo=x11", "--no-audio", "--geometry=+0+0", "--mf-fps=20",
                "--loop-file=inf", f"mf://@{list_file}"],
        "feh": ["feh", "--geometry", "+0+0", pictures[0]],
        "animate": ["animate", "-delay", "5", "-geometry", "+0+0"] + pictures,
    }


def watch(display, command, seconds, log, during=None):
    """Runs the command under frame_watch: (first-picture ms, [(ms, frame)], pid, command output)."""
    watcher = subprocess.Popen([str(FRAME_WATCH), "--seconds", str(seconds), "--log", log]
                               + [str(path) for path in PICTURES] + ["--"] + command,
                               env=display.env, stdout=subprocess.PIPE, text=True)
    pid = int(watcher.stdout.readline().split()[1])
    first, frames = None, []
    for line in watcher.stdout:
        word, *values = line.split()
        if word == "first":
            first = float(values[0])
            if during:
                threading.Thread(target=during, args=(display, pid), daemon=True).start()
        elif word == "frame":
            frames.append((float(values[0]), int(values[1])))
    if watcher.wait() != 0:
        raise RuntimeError(f"frame_watch failed on {command[0]}")
    return first, frames, pid, Path(log).read_text(errors="replace")


def move_mouse_over_window(display):
    """A movement over the picture in pace mode: the fastest pace. The window is centred."""
    left, top = (SCREEN[0] - WINDOW[0]) // 2, (SCREEN[1] - WINDOW[1]) // 2
    for x, y in ((left + 400, top + 300), (left + 420, top + 310)):
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], env=display.env, check=True)


def frame_figures(frames, settle_ms):
    """Frames shown per second, sequence gaps and the periods between changes, after settle_ms."""
    frames = [frame for frame in frames if frame[0] >= settle_ms]
    if len(frames) < 3:
        return None
    periods = [later[0] - earlier[0] for earlier, later in zip(frames, frames[1:])]
    gaps = sum(1 for earlier, later in zip(frames, frames[1:]) if (later[1] - earlier[1]) % 18 not in (1, 17))
    span = frames[-1][0] - frames[0][0]
    ordered = sorted(periods)
    return {"fps": 1000 * (len(frames) - 1) / span, "gaps": gaps, "period_median": statistics.median(periods),
            "period_p99": ordered[min(len(ordered) - 1, int(0.99 * len(ordered)))], "longest": ordered[-1]}


def process_tree(pid):
    children = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError):
                continue
            children.setdefault(parent, []).append(int(entry.name))
    tree, pending = [], [pid]
    while pending:
        current = pending.pop()
        tree.append(current)
        pending += children.get(current, [])
    return tree


def cpu_seconds(pids):
    """On-CPU time of every thread of the processes, in seconds (the scheduler's nanoseconds)."""
    total = 0
    for pid in pids:
        for task in Path(f"/proc/{pid}/task").glob("*"):
            try:
                total += int((task / "schedstat").read_text().split()[0])
            except OSError:
                pass
    return total / 1e9


def status_kib(pid, field):
    match = re.search(rf"^{field}:\s+(\d+) kB", Path(f"/proc/{pid}/status").read_text(), re.M)
    return int(match.group(1)) if match else 0


def cpu_and_memory(command, window, fastest=False):
    """CPU of the program and of the X server per `window` seconds after a warm-up, peak RSS."""
    with VirtualDisplay() as display:
        program = subprocess.Popen(command, env=display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        time.sleep(1.0)
        if fastest:
            move_mouse_over_window(display)
        time.sleep(WARM_UP - 1.0)
        tree = process_tree(program.pid)
        program_before, server_before = cpu_seconds(tree), cpu_seconds([display.server.pid])
        time.sleep(window)
        program_cpu = cpu_seconds(tree) - program_before
        server_cpu = cpu_seconds([display.server.pid]) - server_before
        peak = max(status_kib(pid, "VmHWM") for pid in tree)
        os.killpg(program.pid, 15)
        program.wait()
    per_10s = 10 / window
    return {"program_cpu_ms": 1000 * program_cpu * per_10s, "server_cpu_ms": 1000 * server_cpu * per_10s,
            "total_cpu_ms": 1000 * (program_cpu + server_cpu) * per_10s, "peak_rss_mib": peak / 1024}


def median(samples, key):
    values = [sample[key] for sample in samples if sample is not None]
    return statistics.median(values) if values else float("nan")


def comparison(runs, seconds):
    work = Path(tempfile.mkdtemp(prefix="measure-"))
    list_file = work / "pictures.txt"
    list_file.write_text("".join(f"{path}\n" for path in PICTURES))
    log = str(work / "output.log")
    programs = subjects(list_file)
    start = {name: [] for name in programs}
    shown = {name: [] for name in ("quenlix", "quenlix fastest", "mpv", "animate")}
    usage = {name: [] for name in ("quenlix", "quenlix fastest", "mpv", "animate")}
    for run in range(1, runs + 1):
        print(f"run {run} of {runs}", flush=True)
        for name, command in programs.items():
            with VirtualDisplay() as display:
                start[name].append({"ms": watch(display, command, 0, log)[0]})
        for name in shown:
            command = programs[name.split()[0]]
            fastest = name.endswith("fastest")
            with VirtualDisplay() as display:
                _, frames, _, _ = watch(display, command, seconds + 1, log,
                                        during=(lambda d, _: move_mouse_over_window(d)) if fastest else None)
            shown[name].append(frame_figures(frames, frames[0][0] + 1000 if frames else 0))
        for name in usage:
            usage[name].append(cpu_and_memory(programs[name.split()[0]], seconds, name.endswith("fastest")))
    shutil.rmtree(work, ignore_errors=True)
    report(runs, start, shown, usage)


def report(runs, start, shown, usage):
    first = {name: median(samples, "ms") for name, samples in start.items()}
    cpu = {name: median(samples, "total_cpu_ms") for name, samples in usage.items()}
    print(f"\nMedians of {runs} runs; {os.cpu_count()} cores, {cpu_model()}, Xvfb {SCREEN[0]}x{SCREEN[1]}x24\n")
    print("| figure | quenlix | mpv | feh | animate | ratio, target |")
    print("| --- | --- | --- | --- | --- | --- |")
    print(f"| exec to frame 0 on screen (ms) | {first['quenlix']:.0f} | {first['mpv']:.0f} | {first['feh']:.0f} "
          f"| {first['animate']:.0f} | {first['quenlix'] / first['mpv']:.2f} x mpv (<= 0.5), "
          f"{first['quenlix'] / first['feh']:.2f} x feh (<= 1.5) |")
    for key, label in (("program_cpu_ms", "program CPU per 10 s at 20/s (ms)"),
                       ("server_cpu_ms", "X server CPU per 10 s at 20/s (ms)")):
        print(f"| {label} | {median(usage['quenlix'], key):.0f} | {median(usage['mpv'], key):.0f} | - "
              f"| {median(usage['animate'], key):.0f} | |")
    print(f"| program + X server CPU per 10 s at 20/s (ms) | {cpu['quenlix']:.0f} | {cpu['mpv']:.0f} | - "
          f"| {cpu['animate']:.0f} | {cpu['quenlix'] / cpu['animate']:.2f} x animate (<= 1.2), "
          f"{cpu['quenlix'] / cpu['mpv']:.2f} x mpv (<= 0.25) |")
    for name, label in (("quenlix", "at 20/s"), ("quenlix fastest", "at the fastest pace")):
        print(f"| frames shown per second {label} / sequence gaps | {median(shown[name], 'fps'):.1f} / "
              f"{median(shown[name], 'gaps'):.0f} | {median(shown['mpv'], 'fps'):.1f} / "
              f"{median(shown['mpv'], 'gaps'):.0f} | - | {median(shown['animate'], 'fps'):.1f} / "
              f"{median(shown['animate'], 'gaps'):.0f} | every tick shown: gaps 0 |" if name == "quenlix" else
              f"| frames shown per second {label} / sequence gaps | {median(shown[name], 'fps'):.1f} / "
              f"{median(shown[name], 'gaps'):.0f} | | | | one per refresh, gaps 0 |")
    fastest = usage["quenlix fastest"]
    print(f"| CPU at the fastest pace, program / + X server (% of one core) | "
          f"{median(fastest, 'program_cpu_ms') / 100:.1f} / {median(fastest, 'total_cpu_ms') / 100:.1f} | | | | < 15 |")
    print(f"| tick period at 20/s, median / 99th percentile (ms) | {median(shown['quenlix'], 'period_median'):.2f} / "
          f"{median(shown['quenlix'], 'period_p99'):.1f} | | | | 50 +- 0.5 / <= 56 |")
    print(f"| peak resident memory (MiB) | {median(usage['quenlix'], 'peak_rss_mib'):.1f} | "
          f"{median(usage['mpv'], 'peak_rss_mib'):.1f} | - | {median(usage['animate'], 'peak_rss_mib'):.1f} | <= 72 |")


def cpu_model():
    match = re.search(r"^model name\s*:\s*(.+)$", Path("/proc/cpuinfo").read_text(), re.M)
    return match.group(1).strip() if match else "unknown CPU"


def endurance(minutes):
    """The fastest pace for `minutes` with the mouse moving and keys that command nothing arriving."""
    work = Path(tempfile.mkdtemp(prefix="measure-"))
    log = str(work / "output.log")
    rss, stop = [], threading.Event()

    def steer(display, pid):
        left, top = (SCREEN[0] - WINDOW[0]) // 2, (SCREEN[1] - WINDOW[1]) // 2
        started = time.monotonic()
        while not stop.is_set():
            x, y = left + random.randrange(WINDOW[0]), top + random.randrange(WINDOW[1])
            subprocess.run(["xdotool", "mousemove", str(x), str(y), "key", random.choice("abqxz")], env=display.env)
            try:
                rss.append((time.monotonic() - started, status_kib(pid, "VmRSS")))
            except OSError:
                return
            time.sleep(0.1)

    with VirtualDisplay() as display:
        _, frames, _, output = watch(display, [str(PROGRAM)], minutes * 60, log, during=steer)
        stop.set()
    after_first_minute = [kib for seconds, kib in rss if seconds >= 60]
    stalls = [later[0] - earlier[0] for earlier, later in zip(frames, frames[1:])]
    print(f"\nEndurance, {minutes} min at the fastest pace with the mouse moving and keys arriving:")
    print(f"  frames shown: {len(frames)}, {len(frames) / (minutes * 60):.1f} per second")
    print(f"  longest time between frames: {max(stalls):.1f} ms (target: no stall over 100 ms)")
    if after_first_minute:
        print(f"  resident memory at one minute {after_first_minute[0] / 1024:.2f} MiB, highest after it "
              f"{max(after_first_minute) / 1024:.2f} MiB: growth {(max(after_first_minute) - after_first_minute[0]) / 1024:.2f} MiB"
              " (target < 1)")
    print(f"  error output: {'none' if not output.strip() else repr(output[:400])}")
    shutil.rmtree(work, ignore_errors=True)
    leak_check()


def leak_check():
    """Valgrind's leak check over a short run that ends with Escape, as a user ends it."""
    with VirtualDisplay() as display, tempfile.NamedTemporaryFile("r", suffix=".log") as report_file:
        program = subprocess.Popen(["valgrind", "--leak-check=full", "--show-leak-kinds=definite",
                                    f"--log-file={report_file.name}", str(PROGRAM)], env=display.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Quenlix"], env=display.env,
                       stdout=subprocess.DEVNULL, timeout=120)
        move_mouse_over_window(display)
        time.sleep(10)
        subprocess.run(["xdotool", "key", "Escape"], env=display.env)
        program.wait(timeout=60)
        text = report_file.read()
    if "LEAK SUMMARY" not in text and "no leaks are possible" not in text:
        raise RuntimeError("valgrind gave no leak summary:\n" + text[-2000:])
    lost = re.search(r"definitely lost: ([\d,]+) bytes", text)
    own = [block for block in text.split("\n==") if "definitely lost" in block
           and re.search(r"(EngineForm|EngineWindow|PictureBox|FrameTimer|FramePicture|main \()",
                         block)]
    print(f"  valgrind: definitely lost {lost.group(1) if lost else '0'} bytes; "
          f"losses that pass through the program's own code: {len(own)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5, help="runs of each measurement (default 5)")
    parser.add_argument("--seconds", type=float, default=10, help="length of each counting window (default 10)")
    parser.add_argument("--endurance", type=float, metavar="MINUTES", help="run the endurance test instead")
    arguments = parser.parse_args()
    install_missing()
    build()
    if arguments.endurance:
        endurance(arguments.endurance)
    else:
        comparison(arguments.runs, arguments.seconds)


if __name__ == "__main__":
    sys.exit(main())
