"""Fit of the water-vapour band-model records (Abs_H2O.dat).

For every grid wavelength from 440 to 4000 nm the record's coefficients are
least-squares fitted so that the band model (h2o_model.py) reproduces the
band-mean transmittances of h2o_paths.py over precipitable water 0.1-12 cm,
air masses 1-10 and pressure ratios 0.6-1.05 (1008 points per wavelength).
Two structures are tried, each with the reference classes 1, 2 and 3
(class 3 has free linear and quadratic pressure coefficients; 1 and 2 fixed
ones), and the best one is kept:

* path-amount form: the correction is a function of the path water w m
  alone (joint form 0, 1 or 2).  The amount correction is the constant 2
  (amount form 6, coefficients 2 and 0) and the mass form is 0, which makes
  the joint correction apply to every path; the mass coefficients are then
  unused (1 and 0: a unit correction).
* separable form: the joint correction is off (-1); amount form 1 or 2 times
  mass form 0 or 1.  This one lets the amount act apart from the mass, as the
  self continuum does (it grows with w^2 m).

The loss is robust (soft L1, scale 0.01 in T) and the structure kept is the
one with the fewest points beyond |dT| = 0.02, then the smallest 95th
percentile.  Denominators are kept positive over the whole range of use
(w <= 12 cm, m >= 1); the mass forms 3 and 5 (square and fractional roots of
m - 1) are not used, because a zenith sun can give an optical mass a hair
below 1.  Records whose transmittance never drops below 0.99999 get k = 0
(no absorption).

    python3 fit_h2o.py        (needs cache/h2o_paths.npz; writes data/Abs_H2O.dat)
"""
import json
import multiprocessing as mp
import time

import numpy as np
from scipy.optimize import least_squares

import paths  # noqa: F401  (puts tools/common on the import path)
import grid
import h2o_model
from paths import CACHE, DATA, LOGS, WORKERS
from records import Log, fmt_e, write_records

W0 = h2o_model.REFERENCE_WATER
LOSS = "soft_l1"     # robust: the target is the share of points within |dT| <= 0.02
F_SCALE = 0.01
REFINE_BEST = 3              # structures refitted where points remain beyond 0.02
REFINE_SCALES = (0.012, 0.02)
REFINE_MAX_WORSE = 0.005     # a refit may raise the largest |dT| of the wavelength by this much at most


def points():
    d = np.load(CACHE / "h2o_paths.npz")
    p, w, m = np.meshgrid(d["p"], d["w"], d["m"], indexing="ij")
    return d["lam"], d["T"], w.ravel(), m.ravel(), p.ravel()


def zero_record():
    return [0.0, 1, 0, 0.0, 0.0, 0.0, 1, 0.0, 0.0, 0.0, -1, 0.0, 0.0, 0.0, 0.0, 0.0]


class Model:
    """One structure of the record: parameter vector <-> record."""

    def __init__(self, kind, form, cls, mform=None):
        self.kind, self.form, self.cls, self.mform = kind, form, cls, mform
        self.free_p = cls == 3
        w0 = W0[cls]
        if kind == "joint":
            names = ["d"] if form == 0 else ["a", "b", "c"]
            lo = [-1.5] if form == 0 else [-5.0, -5.0, 0.0]
            hi = [1.5] if form == 0 else [5.0, 5.0, 0.98 if form == 1 else 50.0]
        else:
            names = ["aL", "aQ", "aD"]
            lo = [-5.0, -5.0, -0.98 / (12.0 - w0) if form == 1 else 0.0]
            hi = [5.0, 5.0, 0.98 / w0 if form == 1 else 50.0]
            if mform == 0:
                names += ["mD"]
                lo += [-1.5]
                hi += [1.5]
            else:
                names += ["mL", "mQ", "mD"]
                lo += [-5.0, -5.0, 0.0]
                hi += [5.0, 5.0, 50.0]
        if self.free_p:
            names += ["pL", "pQ"]
            lo += [-3.0, -5.0]
            hi += [3.0, 5.0]
        self.names = ["logk"] + names
        self.lo = np.array([-40.0] + lo)
        self.hi = np.array([10.0] + hi)

    def record(self, th):
        v = dict(zip(self.names, th))
        r = dict(k=float(np.exp(v["logk"])), cls=self.cls, p1=v.get("pL", 0.0), p2=v.get("pQ", 0.0))
        if self.kind == "joint":
            r.update(aform=6, a1=2.0, a2=0.0, a3=0.0, mform=0, m1=0.0, m2=1.0, m3=0.0, jform=self.form)
            if self.form == 0:
                r.update(j1=0.0, j2=1.0, j3=v["d"])
            else:
                r.update(j1=v["a"], j2=v["b"], j3=v["c"])
        else:
            r.update(aform=self.form, a1=v["aL"], a2=v["aQ"], a3=v["aD"], jform=-1, j1=0.0, j2=0.0, j3=0.0)
            if self.mform == 0:
                r.update(mform=0, m1=0.0, m2=1.0, m3=v["mD"])
            else:
                r.update(mform=1, m1=v["mL"], m2=v["mQ"], m3=v["mD"])
        return r

    def label(self):
        if self.kind == "joint":
            return f"path-amount joint form {self.form}, class {self.cls}"
        return f"separable amount form {self.form} x mass form {self.mform}, class {self.cls}"


def fit_one(t, w, m, p):
    """Best record for one wavelength: (record dict, label, errors)."""
    if 1.0 - t.min() < 1e-5:
        rec = h2o_model.as_record(zero_record())
        return rec, "no absorption", np.abs(h2o_model.transmittance(rec, w, m, p) - t)
    tc = np.clip(t, 1e-12, 1 - 1e-12)
    tau = -np.log(tc)
    big_w = w * m
    inf = (t > 0.01) & (t < 0.99) & (p == 1.0)
    if inf.sum() >= 3:
        g, lk = np.polyfit(np.log(big_w[inf]), np.log(tau[inf]), 1)
    elif t.max() < 0.5:
        g, lk = 0.0, np.log(max(30.0, tau[p == 1.0].min()))   # opaque everywhere
    else:
        g, lk = 1.0, np.log(np.mean(tau / big_w))
    structures = []
    for cls in (1, 2, 3):
        w0 = W0[cls]
        d0 = float(np.clip(g - h2o_model.EXPONENT, -1.4, 1.4))
        logk0 = lk + g * np.log(w0) - h2o_model.EXPONENT * np.log(w0)
        structures.append((0, Model("joint", 0, cls), [logk0, d0]))
        # rational approximations of y^d0 as starting values
        y = big_w / w0
        u = y - 1.0
        cy = y ** d0
        for form in (1, 2):
            uu = u if form == 1 else u * u
            A = np.column_stack([u, u * u, -uu * cy])
            abc = np.linalg.lstsq(A, cy - 1.0, rcond=None)[0]
            structures.append((1, Model("joint", form, cls), [logk0, *abc]))
        dw = w - w0
        bwy = (w / w0) ** d0
        for form in (1, 2):
            dd = dw if form == 1 else dw * dw
            A = np.column_stack([dw, dw * dw, -dd * bwy])
            abc = np.linalg.lstsq(A, bwy - 1.0, rcond=None)[0]
            structures.append((1, Model("separable", form, cls, 0), [logk0, *abc, d0]))
            x = m - 1.0
            bmy = m ** d0
            A = np.column_stack([x, x * x, -x * bmy])
            mm = np.linalg.lstsq(A, bmy - 1.0, rcond=None)[0]
            structures.append((1, Model("separable", form, cls, 1), [logk0, *abc, *mm]))
    # simplest first: the two-coefficient power law in the path water with the fixed pressure
    # corrections of classes 1 and 2, then class 3; a structure that already matches every point
    # to 0.002 ends the search (keeps weak bands free of ill-determined coefficients)
    structures.sort(key=lambda s: (s[0], s[1].cls == 3))

    def solve(model, th0, loss, scale):
        def resid(th):
            r = h2o_model.as_record([model.record(th)[f] for f in h2o_model.FIELDS])
            return h2o_model.transmittance(r, w, m, p) - t
        try:
            sol = least_squares(resid, th0, bounds=(model.lo, model.hi), loss=loss, f_scale=scale, max_nfev=400,
                                x_scale="jac")
        except ValueError:
            return None
        rec = h2o_model.as_record([model.record(sol.x)[f] for f in h2o_model.FIELDS])
        err = np.abs(h2o_model.transmittance(rec, w, m, p) - t)
        if not np.all(np.isfinite(err)):
            return None
        score = (round(float(np.mean(err > 0.02)), 3), round(float(np.percentile(err, 95)), 4),
                 float(np.sqrt(np.mean(err ** 2))))
        return score, rec, model.label(), err, model, sol.x

    tried = []
    for _, model, th0 in structures:
        th0 = list(th0) + ([0.5, 0.0] if model.free_p else [])
        th0 = np.clip(np.array(th0, dtype=float), model.lo + 1e-9, model.hi - 1e-9)
        r = solve(model, th0, LOSS, F_SCALE)
        if r is None:
            continue
        tried.append(r)
        if r[3].max() <= 0.002:
            break
    tried.sort(key=lambda r: r[0])
    best = tried[0]
    # where points remain beyond 0.02, the best structures again with a loss that gives up on the
    # points far beyond and pulls in those near the limit; kept only when no point gets much worse
    if best[0][0] > 0:
        worst = tried[0][3].max() + REFINE_MAX_WORSE
        for r in tried[:REFINE_BEST]:
            for scale in REFINE_SCALES:
                q = solve(r[4], np.clip(r[5], r[4].lo + 1e-9, r[4].hi - 1e-9), "arctan", scale)
                if q is not None and q[0] < best[0] and q[3].max() <= worst:
                    best = q
    return best[1], best[2], best[3]


def _work(args):
    i, t, w, m, p = args
    rec, label, err = fit_one(t, w, m, p)
    return i, rec, label, err


def record_line(lam, rec):
    v = [grid.format_wavelength_nm(lam)]
    for f in h2o_model.FIELDS:
        x = rec[f]
        v.append(str(int(x)) if f in ("cls", "aform", "mform", "jform") else fmt_e(x, 7))
    return " ".join(v)


# the log's bands: 440-700 nm, then every 100 nm to 4000 nm (the last one includes 4000 nm)
REGIONS = ((440, 700),) + tuple((a, a + 100 if a < 3900 else 4000.1) for a in range(700, 4000, 100))
TARGET_BAND, TARGET_ALL = 98.0, 99.0     # % of the points within 0.02: every 100-nm band, all points


def main():
    LOGS.mkdir(exist_ok=True)
    log = Log(LOGS / "fit_h2o.log", "fit_h2o.py: water-vapour band-model records")
    t0 = time.time()
    lam, T, w, m, p = points()
    nb = lam.size
    tasks = [(i, T[..., i].ravel(), w, m, p) for i in range(nb)]
    with mp.Pool(WORKERS) as pool:
        res = pool.map(_work, tasks, chunksize=8)
    res.sort(key=lambda r: r[0])
    errs = np.array([r[3] for r in res])          # [bin, point]
    labels = [r[2] for r in res]
    lines = ["Abs_H2O.dat water-vapour band model: wavelength nm (vacuum), k, class, amount form and 3 coefficients, "
             "mass form and 3, joint form and 3, 2 pressure coefficients; tools/nir_gases/fit_h2o.py"]
    lines += [record_line(lam[i], res[i][1]) for i in range(nb)]
    write_records(DATA / "Abs_H2O.dat", lines)
    log(f"{nb} records {lam[0]:.1f}-{lam[-1]:.1f} nm; {errs.shape[1]} fitted points per wavelength "
        f"(w 0.1-12 cm x m 1-10 x p/p0 0.6-1.05); {time.time() - t0:.0f} s")
    all_e = errs.ravel()
    log(f"all points: |dT| 95th percentile {np.percentile(all_e, 95):.4f}, 99th {np.percentile(all_e, 99):.4f}, "
        f"max {all_e.max():.4f}; fraction within 0.02: {np.mean(all_e <= 0.02) * 100:.2f} %")
    summary = {"all": {"p95": float(np.percentile(all_e, 95)), "p99": float(np.percentile(all_e, 99)),
                       "max": float(all_e.max()), "within_0.02_pct": float(np.mean(all_e <= 0.02) * 100)},
               "regions": []}
    for a, b in REGIONS:
        s = (lam >= a) & (lam < b)
        e = errs[s].ravel()
        worst = int(np.argmax(errs[s].max(axis=1)))
        log(f"  {a:5.0f}-{min(b, 4000):5.0f} nm: {s.sum():4d} records, |dT| p95 {np.percentile(e, 95):.4f}, "
            f"p99 {np.percentile(e, 99):.4f}, max {e.max():.4f} (at {lam[s][worst]:.1f} nm), "
            f"within 0.02: {np.mean(e <= 0.02) * 100:.1f} %")
        summary["regions"].append({"nm": [a, min(b, 4000)], "records": int(s.sum()),
                                   "p95": float(np.percentile(e, 95)), "p99": float(np.percentile(e, 99)),
                                   "max": float(e.max()), "worst_nm": float(lam[s][worst]),
                                   "within_0.02_pct": float(np.mean(e <= 0.02) * 100)})
    short = [r for r in summary["regions"] if r["nm"][0] >= 700 and r["within_0.02_pct"] < TARGET_BAND]
    met = not short and summary["all"]["within_0.02_pct"] >= TARGET_ALL
    log(f"targets (>= {TARGET_BAND:g} % within 0.02 in every 100-nm band from 700 nm, >= {TARGET_ALL:g} % of all "
        f"points): {'met' if met else 'NOT met'}" +
        ("" if not short else "; bands below: " + ", ".join(
            f"{r['nm'][0]:.0f}-{r['nm'][1]:.0f} ({r['within_0.02_pct']:.1f} %)" for r in short)))
    summary["targets_met"] = met
    if short:
        # where the points beyond 0.02 of those bands lie on the fitted paths
        _, w_all, m_all, p_all = points()[1:]
        sel = np.zeros(lam.size, dtype=bool)
        for r in short:
            sel |= (lam >= r["nm"][0]) & (lam < (r["nm"][1] if r["nm"][1] < 4000 else 4000.1))
        over = errs[sel] > 0.02
        where = {}
        for name, v in (("w", w_all), ("m", m_all), ("p", p_all)):
            vals = np.unique(v)
            share = [float(np.mean(over[:, v == x]) * 100) for x in vals]
            where[name] = dict(zip([float(x) for x in vals], share))
            log(f"  points beyond 0.02 in those bands, share by {name}: " +
                ", ".join(f"{x:g}: {y:.1f} %" for x, y in zip(vals, share)))
        summary["beyond_by_path"] = where
        # the same bands over the paths of ordinary climates only
        sub = (w_all <= 4.0) & (p_all >= 0.8)
        log(f"  those bands over the paths with w <= 4 cm and p/p0 >= 0.8: within 0.02: " + ", ".join(
            f"{r['nm'][0]:.0f}-{r['nm'][1]:.0f} "
            f"{np.mean(errs[(lam >= r['nm'][0]) & (lam < (r['nm'][1] if r['nm'][1] < 4000 else 4000.1))][:, sub] <= 0.02) * 100:.1f} %"
            for r in short))
    kinds = {}
    for lab in labels:
        key = lab.split(",")[0]
        kinds[key] = kinds.get(key, 0) + 1
    log("structures chosen: " + "; ".join(f"{k}: {v}" for k, v in sorted(kinds.items())))
    summary["structures"] = kinds
    bad = np.argsort(errs.max(axis=1))[::-1][:10]
    log("ten worst wavelengths (max |dT|, p95): " +
        ", ".join(f"{lam[i]:.0f} nm ({errs[i].max():.3f}, {np.percentile(errs[i], 95):.3f})" for i in bad))
    (LOGS / "fit_h2o.json").write_text(json.dumps(summary, indent=1) + "\n")
    np.savez_compressed(CACHE / "h2o_fit_errors.npz", lam=lam, err=errs, labels=np.array(labels))
    log.close()


if __name__ == "__main__":
    main()
