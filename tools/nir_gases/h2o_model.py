"""The water-vapour band model that reads Abs_H2O.dat records (vectorised).

Given one record and arrays of precipitable water w (cm), the optical mass m
of the sun's path and the pressure ratio p, gives the optical depths of the
sun's path and of the diffuse path (fixed mass 1.66), with the limits of
every correction and the conditions of the joint amount-and-mass correction.

Record fields (after the wavelength): k, class, amount form and its three
coefficients, mass form and three, joint form and three, two pressure
coefficients.
"""
import numpy as np

REFERENCE_WATER = {1: 4.11467, 2: 2.92232, 3: 1.41642, 4: 0.41612, 5: 0.05663}
EXPONENT = 0.9426
FIELDS = ("k", "cls", "aform", "a1", "a2", "a3", "mform", "m1", "m2", "m3",
          "jform", "j1", "j2", "j3", "p1", "p2")


def as_record(values):
    rec = dict(zip(FIELDS, values))
    for f in ("cls", "aform", "mform", "jform"):
        rec[f] = int(rec[f])
    return rec


def _mass_correction(rec, m):
    x = m - 1.0
    f, a, b, c = rec["mform"], rec["m1"], rec["m2"], rec["m3"]
    if f == 0:
        return b * m ** c
    if f == 1:
        return (1 + a * x + b * x * x) / (1 + c * x)
    if f == 2:
        return (1 + a * x + b * x * x) / (1 + c * x * x)
    if f == 3:
        return (1 + a * x + b * x * x) / (1 + c * np.sqrt(x))
    if f == 5:
        return (1 + a * x ** 0.25) / (1 + c * x ** 0.1)
    raise ValueError(f"mass form {f}")


def _joint(rec, y):
    u = y - 1.0
    f, a, b, c = rec["jform"], rec["j1"], rec["j2"], rec["j3"]
    if f == 0:
        return b * y ** c
    if f == 1:
        return (1 + a * u + b * u * u) / (1 + c * u)
    if f == 2:
        return (1 + a * u + b * u * u) / (1 + c * u * u)
    raise ValueError(f"joint form {f}")


def optical_depths(rec, w, m, p):
    """Optical depths (sun's path of mass m, diffuse path of mass 1.66)."""
    w, m, p = np.broadcast_arrays(np.asarray(w, float), np.asarray(m, float), np.asarray(p, float))
    k = rec["k"]
    if k <= 0:
        return np.zeros(w.shape), np.zeros(w.shape)
    w0 = REFERENCE_WATER.get(rec["cls"], 4.11467)
    dw = w - w0
    bw = 1 + rec["a1"] * dw + rec["a2"] * dw * dw
    if rec["aform"] == 1:
        bw = bw / (1 + rec["a3"] * dw)
    elif rec["aform"] == 2:
        bw = bw / (1 + rec["a3"] * dw * dw)
    elif rec["aform"] == 6:
        bw = rec["a1"] + rec["a2"] * dw
    bw = np.clip(bw, 0.05, 7.0)
    m2 = np.full(w.shape, 1.66)
    bm1 = np.clip(_mass_correction(rec, m), 0.05, 7.0)
    bm2 = np.clip(_mass_correction(rec, m2), 0.1, 6.0)
    f1, f2 = bm1 * bw, bm2 * bw
    if rec["jform"] != -1:
        use = (np.abs(bw - 1) >= 1e-6) & ((rec["mform"] == 0) | (bm1 <= 0.968) | (bm1 >= 1.0441))
        if np.any(use):
            f1 = np.where(use, np.clip(_joint(rec, m * w / w0), 0.05, 7.0), f1)
            f2 = np.where(use, np.clip(_joint(rec, m2 * w / w0), 0.1, 6.0), f2)
    q = 1.0 - p
    cls = rec["cls"]
    big_w = w * m
    poly = 1 - rec["p1"] * q - rec["p2"] * q * q
    if cls == 2:
        bp = 1 + 0.08721 * q
    elif cls == 3:
        bp = poly
    elif cls == 4:
        bp = poly * (1 - big_w * np.exp(-0.63486 + 6.9149 * p - 13.853 * p * p))
    elif cls == 5:
        bp = poly * (1 - big_w * np.exp(8.9243 - 18.197 * p + 2.4141 * p * p))
    else:
        bp = 1 + 0.1623 * q
    bp = np.where(q == 0.0, 1.0, np.clip(bp, 0.3, 1.7))
    return f1 * bp * k * (w * m) ** EXPONENT, f2 * bp * k * (1.66 * w) ** EXPONENT


def transmittance(rec, w, m, p):
    """Transmittance of the sun's path of mass m."""
    return np.exp(-optical_depths(rec, w, m, p)[0])
