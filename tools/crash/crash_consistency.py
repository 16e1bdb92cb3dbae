#!/usr/bin/env python3
"""Crash consistency of the save files: runs the game headless on a script that
saves the profile over and over, kills it with SIGKILL at a random moment, and
checks, before the next run goes on from the same data directory, that every
save file reads back whole and that the profile holds the last save the game
reported done, or the one after it (never an older one, never a torn one).

    python3 tools/crash/crash_consistency.py [--runs N] [--seed S] [--roamer PATH] [--check PATH]

Build first: cmake --build --preset release --target roamer roamer_savecheck
Prints one line per failure and the figures at the end; exits 1 on any failure.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SAVES_PER_SCRIPT = 200000
CREDITS_PER_CALL = 2  # IncrementCredits pays double


def read_output(process, seen):
    for line in process.stdout:
        seen["lines"] += 1
        try:
            record = json.loads(line)
        except ValueError:
            continue
        if record.get("get") == "profile.Credits":
            seen["calls"] += 1
            seen["confirmed"] = record["value"]
        if "Has error maybe no file" in line:
            seen["damaged"].append(line.strip())


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-delay", type=float, default=1.5, help="longest wait before the kill, in seconds")
    parser.add_argument("--roamer", default=os.path.join(root, "build/release/roamer"))
    parser.add_argument("--check", default=os.path.join(root, "build/release/tools/roamer_savecheck"))
    args = parser.parse_args()
    rng = random.Random(args.seed)

    work = tempfile.mkdtemp(prefix="roamer-crash-")
    data = os.path.join(work, "data")
    script = os.path.join(work, "save-loop.script")
    with open(script, "w") as out:
        # Each answer to the get comes after the save before it is done.
        out.write("call PointsManager IncrementCredits 1\nget profile.Credits\n" * SAVES_PER_SCRIPT)

    failures = []
    credits = None  # on disk after the previous run; None before the first save
    total_saves = 0
    killed_mid_run = 0
    most_leftovers = 0
    started = time.monotonic()
    try:
        for run in range(1, args.runs + 1):
            process = subprocess.Popen([args.roamer, "script", script, "--data-dir", data],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            seen = {"lines": 0, "calls": 0, "confirmed": None, "damaged": []}
            reader = threading.Thread(target=read_output, args=(process, seen))
            reader.start()
            time.sleep(rng.uniform(0.0, args.max_delay))
            if process.poll() is None:
                killed_mid_run += 1
                process.send_signal(signal.SIGKILL)
            process.wait()
            reader.join()

            check = subprocess.run([args.check, data], capture_output=True, text=True)
            report = json.loads(check.stdout) if check.stdout else {}
            problem = None
            profile = report.get("profile")
            # The last save reported done, or the one after it that the kill cut short of its answer.
            low = seen["confirmed"] if seen["confirmed"] is not None else credits
            if check.returncode != 0:
                problem = "a save file does not read back: " + check.stdout.strip()
            elif seen["damaged"]:
                problem = "the game found a damaged file at start: " + seen["damaged"][0]
            elif profile is None:
                if low is not None:
                    problem = "the profile is gone"
            elif low is not None and not (low <= profile["Credits"] <= low + CREDITS_PER_CALL):
                problem = "profile holds %d credits, expected %d or %d" % (profile["Credits"], low,
                                                                          low + CREDITS_PER_CALL)
            elif low is None and profile["Credits"] not in (0, CREDITS_PER_CALL):
                problem = "profile holds %d credits before any save was reported" % profile["Credits"]
            if report.get("leftovers", 0) > 1:
                problem = problem or "%d temporary files left behind" % report["leftovers"]
            most_leftovers = max(most_leftovers, report.get("leftovers", 0))
            if problem:
                failures.append("run %d: %s" % (run, problem))
                print(failures[-1], flush=True)
            if profile is not None:
                credits = profile["Credits"]
            total_saves += seen["calls"]
            if run % 50 == 0:
                print("%d runs, %d saves reported, %d failures" % (run, total_saves, len(failures)), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(json.dumps({"runs": args.runs, "killed_mid_run": killed_mid_run, "saves_reported": total_saves,
                      "final_credits": credits, "most_temporary_files_left": most_leftovers,
                      "failures": len(failures), "seconds": round(time.monotonic() - started, 1)}))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
