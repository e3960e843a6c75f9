#!/usr/bin/env python3
"""Two soaks started together on one machine (tools/soak.sh in two trees,
each with its own ZOR_SOAK_OUT), side by side: the classroom's CPU of each,
paired sample by sample, with their ratio over the whole run and per band of
the load average, and RSS after the warm-up against RSS at the end.

    tools/soak/compare.py [--offset S] [--warm-up S] this/samples.tsv other/samples.tsv

--offset is how many seconds later the second soak started than the first."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from summary import read_samples, mean  # noqa: E402


def pair(a, b, offset):
    """Each sample of `a` with the sample of `b` nearest in time (within 6 s)."""
    out = []
    j = 0
    for row in a:
        t = row[0] - offset
        while j + 1 < len(b) and abs(b[j + 1][0] - t) <= abs(b[j][0] - t):
            j += 1
        if b and abs(b[j][0] - t) <= 6 and row[3] is not None and b[j][3] is not None:
            out.append((row, b[j]))
    return out


def rss(rows, warm_up):
    warm = [r for r in rows if r[0] >= warm_up and r[2]]
    if not warm:
        return 'n/a'
    first, last = warm[0][2], warm[-1][2]
    return '%.1f -> %.1f MB (%+.1f%%, peak %.1f)' % (
        first / 1024, last / 1024, (last - first) * 100.0 / first, max(r[2] for r in warm) / 1024)


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--offset', type=float, default=0.0)
    p.add_argument('--warm-up', type=int, default=300)
    p.add_argument('this')
    p.add_argument('other')
    a = p.parse_args()
    this, other = read_samples(a.this), read_samples(a.other)
    pairs = [(x, y) for x, y in pair(this, other, a.offset) if x[0] >= a.warm_up]
    if not pairs:
        print('no paired samples after the warm-up')
        return 1
    print('paired samples after %d s: %d' % (a.warm_up, len(pairs)))
    cpu_a, cpu_b = mean(x[3] for x, _ in pairs), mean(y[3] for _, y in pairs)
    print('cpu mean: %.1f%% against %.1f%% (ratio %.2f)' % (cpu_a, cpu_b, cpu_a / cpu_b if cpu_b else 0))
    gui = mean(x[4] for x, _ in pairs)
    if gui is not None:
        print('gui thread cpu mean (first): %.1f%%, highest %.1f%%'
              % (gui, max(x[4] for x, _ in pairs if x[4] is not None)))
    print('rss first: %s' % rss(this, a.warm_up))
    print('rss other: %s' % rss(other, a.warm_up))
    bands = [(0, 5), (5, 10), (10, 15), (15, 25), (25, 35), (35, 1e9)]
    for lo, hi in bands:
        rows = [(x, y) for x, y in pairs if x[5] is not None and lo <= x[5] < hi]
        if rows:
            ca, cb = mean(x[3] for x, _ in rows), mean(y[3] for _, y in rows)
            print('  load %s: %3d samples, %.1f%% against %.1f%% (ratio %.2f)'
                  % ('%g-%g' % (lo, hi) if hi < 1e9 else '%g+' % lo, len(rows), ca, cb, ca / cb if cb else 0))
    return 0


if __name__ == '__main__':
    sys.exit(main())
