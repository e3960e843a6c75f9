#!/usr/bin/env python3
"""Summary of one lesson soak (tools/soak.sh): what the development service
sent and did (its soak ledger) against what the classroom handled (its log's
"zor.soak" lines), the memory and CPU samples, and how the session ended.
Exit status 0 when nothing was lost, handled twice or crashed and the
classroom came back after every restart; 1 otherwise."""

import argparse
import collections
import datetime
import json
import os
import re
import sys

# "[time][thread] Info: notice {...}" (the log writer's form).
NOTICE = re.compile(r'\] (?:\w+: )?(notice|history) (\{.*\})\s*$')
STROKE = re.compile(r'\] (?:\w+: )?stroke (\d+) by (\S+) on ')
STAMP = re.compile(r'^\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})\]')


def stamp(line):
    m = STAMP.match(line)
    return datetime.datetime.strptime(m.group(1), '%Y-%m-%d %H:%M:%S.%f') if m else None


def read_ledger(path):
    sent_notices, sent_strokes = [], []
    restarts = []        # (server, phase) in order
    arrivals = []        # server names of "student <server> in", in order
    events = []          # everything but notices and strokes, in order
    began = ended = False
    try:
        lines = open(path, encoding='utf-8').read().splitlines()
    except OSError:
        lines = []
    for line in lines:
        words = line.split()
        if len(words) == 2 and words[0] == 'notice':
            sent_notices.append(int(words[1]))
            continue
        if len(words) == 2 and words[0] == 'stroke':
            sent_strokes.append(int(words[1]))
            continue
        events.append(words)
        if words[:1] == ['restart'] and len(words) == 3:
            restarts.append((words[1], words[2]))
        elif words[:1] == ['student'] and len(words) == 3:
            arrivals.append(words[1])
        elif words == ['soak', 'begin']:
            began = True
        elif words == ['soak', 'end']:
            ended = True
    return sent_notices, sent_strokes, restarts, arrivals, events, began, ended


def read_classroom(path):
    handled = collections.Counter()
    from_history = collections.Counter()
    strokes = collections.Counter()
    times = []
    try:
        f = open(path, encoding='utf-8', errors='replace')
    except OSError:
        return handled, from_history, strokes, times
    with f:
        for line in f:
            m = NOTICE.search(line)
            if m:
                try:
                    seq = json.loads(m.group(2)).get('seq')
                except ValueError:
                    seq = None
                if isinstance(seq, int):
                    (from_history if m.group(1) == 'history' else handled)[seq] += 1
                    t = stamp(line)
                    if t:
                        times.append(t)
                continue
            m = STROKE.search(line)
            if m:
                strokes[int(m.group(1))] += 1
                t = stamp(line)
                if t:
                    times.append(t)
    return handled, from_history, strokes, times


def read_samples(path):
    rows = []
    try:
        for line in open(path).read().splitlines()[1:]:
            s, pid, rss, cpu = (line.split('\t') + [''] * 4)[:4]
            rows.append((int(s), pid, int(rss or 0), float(cpu) if cpu else None))
    except OSError:
        pass
    return rows


def few(values, n=8):
    values = sorted(values)
    text = ' '.join(str(v) for v in values[:n])
    return text + (' ...' if len(values) > n else '')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--ledger', required=True)
    ap.add_argument('--classroom-log', required=True)
    ap.add_argument('--samples', required=True)
    ap.add_argument('--session', required=True)
    ap.add_argument('--session-status', type=int, default=0)
    ap.add_argument('--asan-prefix', default='')
    ap.add_argument('--warm-up-seconds', type=int, default=300)
    a = ap.parse_args()

    sent_notices, sent_strokes, restarts, arrivals, events, began, ended = read_ledger(a.ledger)
    handled, from_history, drawn, times = read_classroom(a.classroom_log)
    samples = read_samples(a.samples)
    problems = []

    out = ['lesson soak summary']
    out.append('  lesson: %s' % ('played to its end' if ended else 'began, did not end' if began else 'never began'))
    if not ended:
        problems.append('the lesson did not run to its end')

    # Notices: each one sent is handled exactly once, live or from history.
    sent = set(sent_notices)
    got = handled + from_history
    missing = sent - set(got)
    twice = {s for s, n in got.items() if n > 1}
    unknown = set(got) - sent
    out.append('  notices: sent %d, handled %d (%d live, %d from history), missing %d, handled twice %d, never sent %d'
               % (len(sent), sum(got.values()), sum(handled.values()), sum(from_history.values()),
                  len(missing), len(twice), len(unknown)))
    if missing:
        out.append('    missing: ' + few(missing))
        problems.append('%d notices lost' % len(missing))
    if twice:
        out.append('    twice: ' + few(twice))
        problems.append('%d notices handled twice' % len(twice))
    if len(sent_notices) != len(sent):
        problems.append('the ledger names a notice twice')

    strokes = set(sent_strokes)
    missing = strokes - set(drawn)
    twice = {s for s, n in drawn.items() if n > 1}
    out.append('  strokes: sent %d, drawn %d, missing %d, drawn twice %d'
               % (len(strokes), sum(drawn[s] for s in strokes), len(missing), len(twice)))
    if missing:
        out.append('    missing: ' + few(missing))
        problems.append('%d strokes lost' % len(missing))
    if twice:
        out.append('    twice: ' + few(twice))
        problems.append('%d strokes drawn twice' % len(twice))

    # Restarts, and whether the student came back after each.
    for server in ('chat', 'relay', 'media'):
        ups = 0
        back = 0
        waiting = False
        for words in events:
            if words == ['restart', server, 'up']:
                ups += 1
                waiting = True
            elif words == ['student', server, 'in'] and waiting:
                back += 1
                waiting = False
        arrivals_here = arrivals.count(server)
        out.append('  %s: restarted %d, student back after %d, reconnects %d'
                   % (server, ups, back, max(0, arrivals_here - 1)))
        if back < ups:
            problems.append('the classroom did not come back to the %s server after a restart' % server)

    # Crashes: a classroom process that ended other than by the session, or
    # more than one classroom process.
    session_text = open(a.session, errors='replace').read() if os.path.exists(a.session) else ''
    pids = []
    for _, pid, _, _ in samples:
        if pid not in pids:
            pids.append(pid)
    crashed = 'crashed' in session_text or len(pids) > 1
    out.append('  crashes: %d (classroom processes seen: %s; session exit status %d)'
               % (1 if crashed else 0, ' '.join(pids) or 'none', a.session_status))
    if crashed:
        problems.append('the classroom crashed')
    if a.session_status != 0:
        problems.append('the session ended with status %d' % a.session_status)

    # Memory: RSS after the warm-up against RSS at the end.
    if samples:
        warm = [r for r in samples if r[0] >= a.warm_up_seconds] or samples[len(samples) // 2:]
        first, last = warm[0], samples[-1]
        change = (last[2] - first[2]) * 100.0 / first[2] if first[2] else 0.0
        cpus = [r[3] for r in samples if r[3] is not None]
        out.append('  rss: %.1f MB after warm-up (%d s), %.1f MB at the end (%d s): %+.1f%%; peak %.1f MB'
                   % (first[2] / 1024, first[0], last[2] / 1024, last[0], change, max(r[2] for r in samples) / 1024))
        # Runs long enough for a warm-up: the end within 5% of RSS after it.
        # Not for a sanitizer build: it keeps freed memory in quarantine and
        # shadow memory of its own, so its RSS says nothing about the program's.
        if a.asan_prefix:
            out.append('  rss: not judged in a sanitizer build (quarantine and shadow memory)')
        elif first[0] >= a.warm_up_seconds and abs(change) > 5.0:
            problems.append('RSS changed %+.1f%% after the warm-up' % change)
        if cpus:
            out.append('  cpu: mean %.1f%%, highest %.1f%% of one core (10 s samples)' % (sum(cpus) / len(cpus), max(cpus)))
    else:
        out.append('  rss: no samples (the classroom was never seen)')
        problems.append('no samples of the classroom')

    if len(times) > 1:
        times.sort()
        gap, where = max((b - a_, a_) for a_, b in zip(times, times[1:]))
        out.append('  largest gap in handling: %.1f s (from %s)' % (gap.total_seconds(), where.strftime('%H:%M:%S')))

    if a.asan_prefix:
        folder = os.path.dirname(a.asan_prefix) or '.'
        # A process with nothing to report still writes the suppressions it
        # used: only files with an error in them are reports.
        def is_report(name):
            try:
                with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
                    return any('ERROR: ' in line for line in f)
            except OSError:
                return False
        reports = [f for f in os.listdir(folder)
                   if f.startswith(os.path.basename(a.asan_prefix)) and is_report(f)]
        out.append('  sanitizer reports: %d%s' % (len(reports), (' (' + ' '.join(sorted(reports)) + ')') if reports else ''))
        if reports:
            problems.append('sanitizer reports')

    out.append('  result: ' + ('PASS' if not problems else 'FAIL: ' + '; '.join(problems)))
    print('\n'.join(out))
    return 0 if not problems else 1


if __name__ == '__main__':
    sys.exit(main())
