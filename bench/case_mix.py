"""A realistic mix of cases of the analysis with the correlation, the same for a seed on every machine.

Half of them as published control samples and their patients come: means uniform on 0 to 200, SDs on 1 to 30,
N from 4-30, 4-500 or 30-120, r uniform on -0.95 to 0.95, the individual's X uniform within 4 SDs of its
mean and Y its predicted score plus a normal residual with the regression's error SD (three times as large
in one case in twenty), kept within 4 SDs of its mean. The other half, a tenth each: N = 4; r = +-0.999;
X and Y 4 SDs from their means on opposite sides with r of 0.9, 0.95 or 0.999 (very large discrepancies);
the individual exactly on the line; X at its mean. Numbers are written as they are typed: two decimals,
the correlation three.
"""
import random

COLUMNS = ["id", "mean_x", "sd_x", "mean_y", "sd_y", "r", "n", "x", "y"]
KINDS = ["typical", "n of 4", "r of 0.999", "very large discrepancy", "on the line", "x at its mean"]


def _kind(rng):
    draw = rng.random()
    if draw < 0.5:
        return KINDS[0]
    return KINDS[1 + min(4, int((draw - 0.5) * 10))]


def case(rng, kind):
    """One case of the kind: (mean_x, sd_x, mean_y, sd_y, r, n, x, y) as typed texts."""
    mean_x, sd_x = rng.uniform(0, 200), rng.uniform(1, 30)
    mean_y, sd_y = rng.uniform(0, 200), rng.uniform(1, 30)
    low, high = rng.choice([(4, 30), (4, 500), (30, 120)])
    n = rng.randint(low, high)
    r = rng.uniform(-0.95, 0.95)
    x = mean_x + sd_x * rng.uniform(-4, 4)
    if kind == "n of 4":
        n = 4
    elif kind == "r of 0.999":
        r = rng.choice([-0.999, 0.999])
    elif kind == "x at its mean":
        x = mean_x
    slope = r * sd_y / sd_x
    predicted = mean_y + slope * (x - mean_x)
    residual_sd = sd_y * (1 - r * r) ** 0.5
    y = predicted + rng.gauss(0, residual_sd * (3 if rng.random() < 0.05 else 1))
    y = min(mean_y + 4 * sd_y, max(mean_y - 4 * sd_y, y))
    if kind == "very large discrepancy":
        r = rng.choice([0.9, 0.95, 0.999])
        side = rng.choice([-1, 1])
        x, y = mean_x + side * 4 * sd_x, mean_y - side * 4 * sd_y
    texts = [f"{mean_x:.2f}", f"{sd_x:.2f}", f"{mean_y:.2f}", f"{sd_y:.2f}", f"{r:.3f}", str(n), f"{x:.2f}"]
    if kind == "on the line":
        # The individual's obtained Y is the predicted score of the typed numbers, to two decimals.
        typed = [float(t) for t in texts]
        y = typed[2] + typed[4] * typed[3] / typed[1] * (typed[6] - typed[0])
    return texts + [f"{y:.2f}"]


def cases(count, seed):
    """count rows of the mix: [id, the eight inputs, kind]."""
    rng = random.Random(seed)
    rows = []
    for i in range(count):
        kind = _kind(rng)
        rows.append([f"case{i}"] + case(rng, kind) + [kind])
    return rows
