#!/usr/bin/env python3
"""Part of Tallyrun's statistics with numpy, for the benchmark beside it: each run's highest
hourly value, highest 24-hour mean and annual mean per receptor, over the benchmark's result
file (a classic netCDF file read in place) and its run weights (run n, source s: 0.1 n + 0.01 s;
the last slot is blank).

    tallyrun_numpy.py file recordBegin recordBytes valOffset hours slots receptors runs
"""
import sys

import numpy as np


def main():
    path = sys.argv[1]
    begin, record_bytes, val_offset, hours, slots, receptors, runs = map(int, sys.argv[2:9])
    records = np.memmap(path, dtype='>f4', mode='r', offset=begin,
                        shape=(hours, record_bytes // 4))
    first = val_offset // 4
    weights = np.array([[0.1 * n + 0.01 * s if s < slots else 0.0 for s in range(1, slots + 1)]
                        for n in range(1, runs + 1)])
    hour_max = np.zeros((runs, receptors))
    day_max = np.zeros((runs, receptors))
    total = np.zeros((runs, receptors))
    for day in range(0, hours, 24):
        block = records[day:day + 24, first:first + slots * receptors]
        values = block.astype(np.float64).reshape(-1, slots, receptors)
        conc = np.matmul(weights, values)  # hour, run, receptor
        np.maximum(hour_max, conc.max(axis=0), out=hour_max)
        day_sum = conc.sum(axis=0)
        total += day_sum
        np.maximum(day_max, day_sum / values.shape[0], out=day_max)
    print(hour_max.max(), day_max.max(), (total / hours).max())


if __name__ == '__main__':
    main()
