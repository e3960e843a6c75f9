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
STALL = re.compile(r'\] (?:\w+: )?gui stall (\d+) ms')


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
    stalls = []          # (time, ms): the GUI thread's worst lateness of each report period
    try:
        f = open(path, encoding='utf-8', errors='replace')
    except OSError:
        return handled, from_history, strokes, times, stalls
    with f:
        for line in f:
            m = STALL.search(line)
            if m:
                t = stamp(line)
                if t:
                    stalls.append((t, int(m.group(1))))
                continue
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
    return handled, from_history, strokes, times, stalls


def class_over_epoch(path):
    """When the classroom was told class is over (the first live-status
    notice with status 2), in seconds since the epoch; None when it never was."""
    try:
        f = open(path, encoding='utf-8', errors='replace')
    except OSError:
        return None
    with f:
        for line in f:
            m = NOTICE.search(line)
            if not m or m.group(1) != 'notice':
                continue
            try:
                body = json.loads(m.group(2))
            except ValueError:
                continue
            if isinstance(body, dict) and str(body.get('type')) == '100' and body.get('status') == 2:
                t = stamp(line)
                return t.timestamp() if t else None
    return None


def read_samples(path):
    """(seconds, pid, rss_kb, cpu %, GUI thread cpu %, load average) a row;
    the last two None in samples of an older soak."""
    rows = []
    number = lambda v: float(v) if v else None
    try:
        for line in open(path).read().splitlines()[1:]:
            s, pid, rss, cpu, gui, load = (line.split('\t') + [''] * 6)[:6]
            rows.append((int(s), pid, int(rss or 0), number(cpu), number(gui), number(load)))
    except OSError:
        pass
    return rows


def cpu_windows(samples, warm_up, length=600):
    """The first window of `length` seconds after the warm-up and the last one
    of the run, each (from, to, rows) of the samples with a CPU figure. A run
    too short for two such windows gets two halves of what follows its
    warm-up (none of it for a run shorter than three warm-ups)."""
    rows = [r for r in samples if r[3] is not None]
    if len(rows) < 2:
        return None
    begin, end = rows[0][0], rows[-1][0]
    if end - begin < 3 * warm_up:
        warm_up = 0
    start = begin + warm_up
    length = min(length, (end - start) / 2.0)
    if length <= 0:
        return None
    first = [r for r in rows if start < r[0] <= start + length]
    last = [r for r in rows if end - length < r[0] <= end]
    if not first or not last:
        return None
    return (start, start + length, first), (end - length, end, last)


def mean(values):
    values = [v for v in values if v is not None]
    return sum(values) / len(values) if values else None


def load_range(rows):
    loads = [r[5] for r in rows if r[5] is not None]
    return ('load average %.1f-%.1f' % (min(loads), max(loads))) if loads else 'load average not sampled'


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
    ap.add_argument('--start-epoch', type=float, default=None,
                    help='when the samples\' seconds count from (seconds since the epoch)')
    a = ap.parse_args()

    sent_notices, sent_strokes, restarts, arrivals, events, began, ended = read_ledger(a.ledger)
    handled, from_history, drawn, times, stalls = read_classroom(a.classroom_log)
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
    for _, pid, *_ in samples:
        if pid not in pids:
            pids.append(pid)
    crashed = 'crashed' in session_text or len(pids) > 1
    out.append('  crashes: %d (classroom processes seen: %s; session exit status %d)'
               % (1 if crashed else 0, ' '.join(pids) or 'none', a.session_status))
    if crashed:
        problems.append('the classroom crashed')
    if a.session_status != 0:
        problems.append('the session ended with status %d' % a.session_status)

    # Memory: RSS after the warm-up against RSS at the end of the lesson, the
    # last sample before class over. What the classroom shows after it (the
    # evaluation page, a web page of its own) is not growth of the lesson; it
    # is printed beside it.
    if samples:
        over = class_over_epoch(a.classroom_log) if a.start_epoch is not None else None
        lesson = [r for r in samples if over is None or r[0] < over - a.start_epoch] or samples
        warm = [r for r in lesson if r[0] >= a.warm_up_seconds] or lesson[len(lesson) // 2:]
        first, last = warm[0], lesson[-1]
        change = (last[2] - first[2]) * 100.0 / first[2] if first[2] else 0.0
        cpus = [r[3] for r in samples if r[3] is not None]
        after = ''
        if last is not samples[-1]:
            after = ', %.1f MB after class over (%d s)' % (samples[-1][2] / 1024, samples[-1][0])
        out.append('  rss: %.1f MB after warm-up (%d s), %.1f MB at the %s (%d s): %+.1f%%%s; peak %.1f MB'
                   % (first[2] / 1024, first[0], last[2] / 1024, 'end' if over is None else 'lesson\'s end',
                      last[0], change, after, max(r[2] for r in samples) / 1024))
        # Runs long enough for a warm-up: the end within 5% of RSS after it.
        # Not for a sanitizer build: it keeps freed memory in quarantine and
        # shadow memory of its own, so its RSS says nothing about the program's.
        if a.asan_prefix:
            out.append('  rss: not judged in a sanitizer build (quarantine and shadow memory)')
        elif first[0] >= a.warm_up_seconds and abs(change) > 5.0:
            problems.append('RSS changed %+.1f%% after the warm-up' % change)
        if cpus:
            out.append('  cpu: mean %.1f%%, highest %.1f%% of one core (10 s samples; %s)'
                       % (sum(cpus) / len(cpus), max(cpus), load_range(samples)))
        gui = [r[4] for r in samples if r[4] is not None]
        if gui:
            out.append('  gui thread cpu: mean %.1f%%, highest %.1f%% of one core' % (sum(gui) / len(gui), max(gui)))
        windows = cpu_windows(samples, a.warm_up_seconds)
        if windows:
            (f0, f1, first_rows), (l0, l1, last_rows) = windows
            first_cpu, last_cpu = mean(r[3] for r in first_rows), mean(r[3] for r in last_rows)
            first_gui, last_gui = mean(r[4] for r in first_rows), mean(r[4] for r in last_rows)
            out.append('  cpu first window (%d-%d s): %.1f%% (gui thread %s; %s)'
                       % (f0, f1, first_cpu, '%.1f%%' % first_gui if first_gui is not None else 'n/a',
                          load_range(first_rows)))
            out.append('  cpu last window  (%d-%d s): %.1f%% (gui thread %s; %s)'
                       % (l0, l1, last_cpu, '%.1f%%' % last_gui if last_gui is not None else 'n/a',
                          load_range(last_rows)))
            if first_cpu:
                out.append('  cpu last/first: %.2f' % (last_cpu / first_cpu))
    else:
        out.append('  rss: no samples (the classroom was never seen)')
        problems.append('no samples of the classroom')

    # The GUI thread's longest stall while the lesson played (from the first
    # to the last notice or stroke handled) and over the whole run, start-up
    # included.
    if stalls:
        worst_t, worst = max(stalls, key=lambda x: x[1])
        played = [x for x in stalls if times and min(times) <= x[0] <= max(times)]
        if played:
            p_t, p_ms = max(played, key=lambda x: x[1])
            out.append('  gui thread longest stall: %d ms while the lesson played (at %s); %d ms over the whole run (at %s)'
                       % (p_ms, p_t.strftime('%H:%M:%S'), worst, worst_t.strftime('%H:%M:%S')))
        else:
            out.append('  gui thread longest stall: %d ms (at %s)' % (worst, worst_t.strftime('%H:%M:%S')))
    else:
        out.append('  gui thread longest stall: not measured (no "gui stall" lines in the log)')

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
