#!/usr/bin/env python3
"""RSS growth per reconnect from the runs of bench_reconnect.sh.

Each argument is "<build>|<kind>|<run folder>", kind "reconnects" or "quiet";
a run folder holds rss.txt ("<epoch> <kB>" lines) and the soak's output
(soak/home/.../logs/main/log_*.txt, the classroom's log)."""

import argparse
import glob
import os
import sys

# The soak summary's reading of the classroom's log: its time stamps and when
# class was over.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'soak'))
import summary  # noqa: E402


def stamp(line):
    t = summary.stamp(line)
    return t.timestamp() if t else None


def classroom_log(run):
    logs = sorted(glob.glob(os.path.join(run, 'soak', 'home', 'zor_kx_student', 'logs', 'main', 'log_*.txt')),
                  key=os.path.getmtime)
    return logs[-1] if logs else None


def read_run(run, warm_up):
    """(rss at the window's start kB, at its end kB, relay reconnects,
    media reconnects, window seconds) or None."""
    samples = []
    try:
        with open(os.path.join(run, 'rss.txt')) as f:
            for line in f:
                t, kb = line.split()
                samples.append((float(t), int(kb)))
    except OSError:
        return None
    log = classroom_log(run)
    if not samples or not log:
        return None
    joins, logins = [], []
    with open(log, errors='replace') as f:
        for line in f:
            if 'rtc joined room' in line:
                joins.append(stamp(line))
            elif line.rstrip().endswith('Info: logged in'):
                logins.append(stamp(line))
    over = summary.class_over_epoch(log)
    if not joins:
        return None
    begin = joins[0] + warm_up
    end = over if over is not None else samples[-1][0]
    window = [s for s in samples if begin <= s[0] <= end]
    if len(window) < 2:
        return None
    first, last = window[0], window[-1]
    relay = sum(1 for t in logins[1:] if t is not None and first[0] < t <= last[0])
    media = sum(1 for t in joins[1:] if t is not None and first[0] < t <= last[0])
    return first[1], last[1], relay, media, last[0] - first[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--warm-up', type=float, default=120)
    ap.add_argument('runs', nargs='+')
    a = ap.parse_args()
    builds = {}
    order = []
    for entry in a.runs:
        build, kind, run = entry.split('|', 2)
        if build not in builds:
            order.append(build)
            builds[build] = {}
        builds[build][kind] = read_run(run, a.warm_up)
    ok = True
    verdicts = []
    print('\nRSS from %.0f s after the room was joined to class over' % a.warm_up)
    print('%-48s %-11s %9s %9s %9s %7s %7s %8s' % ('build', 'run', 'start MB', 'end MB', 'growth', 'relay', 'media',
                                                    'window s'))
    for build in order:
        runs = builds[build]
        for kind in ('reconnects', 'quiet'):
            r = runs.get(kind)
            if r is None:
                print('%-48s %-11s no samples or no log' % (build[-48:], kind))
                ok = False
                continue
            print('%-48s %-11s %9.1f %9.1f %+9.1f %7d %7d %8.0f'
                  % (build[-48:], kind, r[0] / 1024, r[1] / 1024, (r[1] - r[0]) / 1024, r[2], r[3], r[4]))
        rec, quiet = runs.get('reconnects'), runs.get('quiet')
        if rec and quiet:
            n = rec[2] + rec[3]
            extra = ((rec[1] - rec[0]) - (quiet[1] - quiet[0])) / 1024
            if n:
                per = extra / n
                print('  %s: %+.2f MB per reconnect (%d reconnects; %+.1f MB beyond the quiet run): goal %s'
                      % (build[-60:], per, n, extra, 'met' if per < 0.5 else 'NOT met'))
                verdicts.append((build, per < 0.5))
            else:
                print('  %s: no reconnect in the window' % build[-60:])
                verdicts.append((build, False))
        else:
            verdicts.append((build, False))
    met = [b for b, v in verdicts if v]
    missed = [b for b, v in verdicts if not v]
    print('\ngoal: under 0.5 MB per reconnect: %s' % '; '.join(
        part for part in ('met by ' + ', '.join(met) if met else '', 'NOT met by ' + ', '.join(missed) if missed else '')
        if part))
    return 0 if ok and not missed else 1


if __name__ == '__main__':
    sys.exit(main())
