#!/usr/bin/env python3
"""Peak resident memory per scene of a tour through every house of the map, and the worst frames.

Headless: the tour scenario runs through `tandelo --script` with --frame-stats; the peak of each
scene comes from the per-frame figures, the whole run's from the kernel (VmHWM, via
/usr/bin/time when there). Windowed (--window, needs xvfb-run and xdotool): the same scenario is
played with the mouse and the Escape key on a real window under Xvfb while the process's memory
is sampled; samples take the scene the headless run had at that moment of the tour.

    bench/tour_memory.py [--build build] [--script FILE] [--window] [--runs N]

The default tour is bench/scenarios/houses_tour.txt (title, map, 8 s in each house).
LP_NUM_THREADS and TANDELO_PRELOAD=0 pass through to the game.
"""
import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_frames(path):
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            w = line.split()
            rows.append({"frame": int(w[0]), "time": float(w[1]), "scene": w[2], "update": float(w[3]),
                         "draw": float(w[4]), "kb": int(w[7])})
    return rows


def peaks_by_scene(samples):
    """samples: (scene, kb) in order; returns [(scene, peak kb)] in order of first appearance."""
    order, peak = [], {}
    for scene, kb in samples:
        if scene not in peak:
            order.append(scene)
            peak[scene] = kb
        peak[scene] = max(peak[scene], kb)
    return [(s, peak[s]) for s in order]


def headless(args, work):
    frames = os.path.join(work, "frames.txt")
    cmd = [os.path.join(args.build, "tandelo"), "--script", args.script, "--writable", os.path.join(work, "w"),
           "--frame-stats", frames]
    timer = shutil.which("time") and os.path.exists("/usr/bin/time")
    if timer:
        cmd = ["/usr/bin/time", "-f", "maxrss_kb=%M"] + cmd
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("the tour failed:\n" + run.stderr)
    rows = read_frames(frames)
    hwm = None
    for line in run.stderr.splitlines():
        if line.startswith("maxrss_kb="):
            hwm = int(line.split("=")[1])
    return rows, hwm


def script_commands(path):
    cmds = []
    with open(path) as f:
        for line in f:
            words = []
            for w in line.split():
                if w.startswith("#"):  # a comment runs to the end of the line
                    break
                words.append(w)
            if words:
                cmds.append(words)
    return cmds


def windowed(args, work, timeline):
    """Plays the scenario with xdotool on a window under Xvfb; returns [(scene, kb)], VmHWM kb."""
    if not shutil.which("xvfb-run") or not shutil.which("xdotool"):
        print("windowed: needs xvfb-run and xdotool (apt-get install xvfb xdotool)")
        return None, None
    player = os.path.join(work, "play.sh")
    steps = []
    for c in script_commands(args.script):
        if c[0] == "wait":
            steps.append(f"sleep {c[1]}")
        elif c[0] == "tap":
            x, y = float(c[1]), 768 - float(c[2])
            steps.append(f"xdotool mousemove --window $win {x:.0f} {y:.0f} mousedown 1; sleep 0.017; xdotool mouseup 1; sleep 0.017")
        elif c[0] == "drag":
            x1, y1, x2, y2, s = (float(v) for v in c[1:6])
            n = max(1, int(s * 60))
            moves = "; ".join(f"xdotool mousemove --window $win {x1 + (x2 - x1) * i / n:.0f} {768 - (y1 + (y2 - y1) * i / n):.0f}; sleep 0.0167"
                              for i in range(1, n + 1))
            steps.append(f"xdotool mousemove --window $win {x1:.0f} {768 - y1:.0f} mousedown 1; sleep 0.017; {moves}; xdotool mouseup 1; sleep 0.017")
        elif c[0] == "key" and c[1] == "back":
            steps.append("xdotool key --window $win Escape; sleep 0.017")
    binary = os.path.join(args.build, "tandelo")
    with open(player, "w") as f:
        f.write(f"""#!/usr/bin/env bash
set -u
{shlex.quote(binary)} --writable {shlex.quote(os.path.join(work, 'w'))} --window 1024x768 &
pid=$!
win=""
for _ in $(seq 100); do win=$(xdotool search --pid $pid 2>/dev/null | head -1); [ -n "$win" ] && break; sleep 0.1; done
[ -n "$win" ] || {{ echo "no window"; kill $pid; exit 1; }}
echo "start $(date +%s.%N) $pid" > {shlex.quote(os.path.join(work, 'marks'))}
( while kill -0 $pid 2>/dev/null; do echo "$(date +%s.%N) $(awk '/VmRSS/{{print $2}}' /proc/$pid/status 2>/dev/null) $(awk '/VmHWM/{{print $2}}' /proc/$pid/status 2>/dev/null)"; sleep 0.05; done ) > {shlex.quote(os.path.join(work, 'rss'))} &
{chr(10).join(steps)}
sleep 1
kill $pid 2>/dev/null; wait $pid 2>/dev/null
sleep 0.2
""")
    os.chmod(player, 0o755)
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", player], env=env, capture_output=True, text=True)
    with open(os.path.join(work, "marks")) as f:
        start = float(f.read().split()[1])
    samples, hwm = [], 0
    times = [r["time"] for r in timeline]
    with open(os.path.join(work, "rss")) as f:
        for line in f:
            w = line.split()
            if len(w) < 3:
                continue
            t = float(w[0]) - start
            kb, hwm = int(w[1]), max(hwm, int(w[2]))
            # the scene the headless run showed at this moment of the tour
            i = min(range(len(times)), key=lambda k: abs(times[k] - t)) if t < times[-1] else len(times) - 1
            samples.append((timeline[i]["scene"], kb))
    return samples, hwm


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default=os.path.join(TOP, "build"))
    p.add_argument("--script", default=os.path.join(TOP, "bench/scenarios/houses_tour.txt"))
    p.add_argument("--window", action="store_true", help="also measure a real window under Xvfb")
    p.add_argument("--runs", type=int, default=1, help="headless runs (figures are medians)")
    args = p.parse_args()
    work = tempfile.mkdtemp(prefix="tandelo-tour-")
    try:
        results = [headless(args, work) for _ in range(args.runs)]
        rows = results[0][0]
        scenes = [s for s, _ in peaks_by_scene((r["scene"], r["kb"]) for r in rows)]
        per_run = [dict(peaks_by_scene((r["scene"], r["kb"]) for r in res[0])) for res in results]
        print(f"headless tour, {len(rows)} frames, LP_NUM_THREADS={os.environ.get('LP_NUM_THREADS', 'all')}, "
              f"TANDELO_PRELOAD={os.environ.get('TANDELO_PRELOAD', '1')}, medians of {args.runs} run(s)")
        print("| scene | peak MB |")
        print("|---|---|")
        for s in scenes:
            print(f"| {s} | {statistics.median(run.get(s, 0) for run in per_run) / 1024:.1f} |")
        hwms = [h for _, h in results if h]
        if hwms:
            print(f"| whole tour (VmHWM) | {statistics.median(hwms) / 1024:.1f} |")
        worst = [max(res[0], key=lambda r: r["update"] + r["draw"]) for res in results]
        for w in worst:
            print(f"worst frame: {w['update'] + w['draw']:.2f} ms (update {w['update']:.2f}, draw {w['draw']:.2f}) "
                  f"at frame {w['frame']} ({w['time']:.2f} s, {w['scene']})")
        # Frames at scene changes: the frame a scene is made in and the few after it (first draws).
        for res in results:
            near = [r for i, r in enumerate(res[0])
                    if any(0 <= i - j < 6 and res[0][j]["scene"] != res[0][j - 1]["scene"] for j in range(max(1, i - 5), i + 1))]
            if near:
                w = max(near, key=lambda r: r["update"] + r["draw"])
                print(f"worst frame at a scene change (its frame and the 5 after): {w['update'] + w['draw']:.2f} ms "
                      f"(update {w['update']:.2f}, draw {w['draw']:.2f}) at frame {w['frame']} ({w['time']:.2f} s, {w['scene']})")
        totals = sorted(r["update"] + r["draw"] for r in rows)
        print(f"frame ms: median {statistics.median(totals):.2f}, p99 {totals[int(0.99 * (len(totals) - 1))]:.2f}")
        if args.window:
            samples, hwm = windowed(args, work, rows)
            if samples:
                print("windowed tour (Xvfb), sampled every 50 ms")
                print("| scene | peak MB |")
                print("|---|---|")
                for s, kb in peaks_by_scene(samples):
                    print(f"| {s} | {kb / 1024:.1f} |")
                print(f"| whole tour (VmHWM) | {hwm / 1024:.1f} |")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
