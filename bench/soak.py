#!/usr/bin/env python3
"""A long run of the European map with its traffic (the player's car parked in a
quest lot, a credit saved every game minute), as the game runs it headless.

    python3 bench/soak.py [--minutes 30] [--roamer build/release/roamer] [--sanitized build/debug/roamer]

--roamer: the build whose resident memory is sampled once every game minute;
  the samples are printed, and the run fails when the memory of the last
  minutes has grown past that of the first minutes after warming up (by more
  than 5 % plus 4 MiB).
--sanitized: a build with AddressSanitizer and UndefinedBehaviorSanitizer
  (the debug preset): it runs the demo and then the same soak, and the run
  fails on any sanitizer report. Either may be left out with --no-release.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

REPORT = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|WARNING: AddressSanitizer")


def soak_script(minutes):
    lines = [
        "# written by bench/soak.py",
        "set GameManager.SelectedCar prefab:PlayerCar",
        "call GameManager LoadScene 6",
        "frames 10",
        "place @ParkingQuests/Quest_1/Target",
    ]
    for minute in range(1, minutes + 1):
        lines += ["seconds 60", "call PointsManager IncrementCredits 1", "get TrafficMonitor.carsWatched"]
    lines += ["expect TrafficMonitor.carsLost == 0", "expect TrafficMonitor.carsStuck == 0"]
    return "\n".join(lines) + "\n"


def resident_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run(command, env=None, sample=False):
    """Runs the game; with sample, returns the resident memory at each minute's answer."""
    stderr = tempfile.TemporaryFile(mode="w+")
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=stderr, text=True, env=env)
    samples = []
    for line in process.stdout:
        if sample and '"get":"TrafficMonitor.carsWatched"' in line:
            samples.append(resident_kib(process.pid))
    code = process.wait()
    stderr.seek(0)
    return code, samples, stderr.read()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--minutes", type=int, default=30)
    parser.add_argument("--roamer", default=os.path.join(root, "build/release/roamer"))
    parser.add_argument("--no-release", action="store_true", help="skip the memory samples")
    parser.add_argument("--sanitized", help="a sanitizer build to run the demo and the soak with")
    args = parser.parse_args()
    if args.minutes < 12:
        parser.error("--minutes must be 12 or more: the first minutes are the warm-up")

    failed = False
    with tempfile.TemporaryDirectory(prefix="roamer-soak-") as work:
        script = os.path.join(work, "soak.script")
        with open(script, "w") as out:
            out.write(soak_script(args.minutes))
        assets = os.path.join(root, "assets")

        if args.sanitized:
            env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:halt_on_error=0:" + os.environ.get("ASAN_OPTIONS", ""),
                       UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=0:" + os.environ.get("UBSAN_OPTIONS", ""))
            for name, command in (("demo", [args.sanitized, "--assets", assets, "demo", "--date", "2026-03-14"]),
                                  ("soak", [args.sanitized, "--assets", assets, "script", script,
                                            "--date", "2026-03-14"])):
                began = time.monotonic()
                code, _, errors = run(command, env)
                reports = len(REPORT.findall(errors))
                print("sanitized %s: exit %d, %d sanitizer reports, %.0f s" % (name, code, reports,
                                                                                time.monotonic() - began))
                if reports or code != 0:
                    failed = True
                    for line in errors.splitlines():
                        if REPORT.search(line):
                            print("  " + line)

        if not args.no_release:
            began = time.monotonic()
            code, samples, errors = run([args.roamer, "--assets", assets, "script", script, "--date", "2026-03-14"],
                                        sample=True)
            print("release soak: exit %d, %.0f s, resident memory at each game minute (MiB):" % (
                code, time.monotonic() - began))
            known = [s for s in samples if s is not None]
            for minute, kib in enumerate(samples, start=1):
                print("  minute %3d  %s" % (minute, "-" if kib is None else "%.1f" % (kib / 1024)))
            if code != 0 or len(known) < args.minutes:
                print("the run did not reach its end" + (": " + errors.strip()[-400:] if errors.strip() else ""))
                failed = True
            else:
                # Warm-up: the first minutes fill pools and caches; after that the memory must stay put.
                warm = max(known[5:10])
                late = min(known[-5:])
                limit = warm * 1.05 + 4096
                print("warmed up (minutes 6-10) at most %.1f MiB; last 5 minutes at least %.1f MiB; limit %.1f MiB"
                      % (warm / 1024, late / 1024, limit / 1024))
                if late > limit:
                    print("resident memory grew over the run")
                    failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
