#!/usr/bin/python3
"""Extraterrestrial spectra Spctrm_1.dat ... Spctrm_7.dat on the 2002-point grid.

Each source is read as what it is (point samples or bin means, see
common/binning.py) and averaged over the integration interval of every grid
point, so that the weighted grid sum reproduces the source's integral.
Sources that stop short of 4000 nm are continued with the shape of the
ASTM E-490-00a spectrum, scaled to the source over the last 100 nm it
covers.

File layout: record 1 a quoted source text (its first 24 characters name
the spectrum), record 2 the total solar irradiance the file corresponds to,
then one line per grid point: wavelength in tenths of a nm (integer) and
irradiance in W m-2 nm-1 at 1 AU.
"""
import sys
from pathlib import Path

import numpy as np

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
from common import grid                      # noqa: E402
from common.binning import Spectrum          # noqa: E402
from common.sources import SOURCES as STAGED    # noqa: E402
from common.records import Log, fmt_e, write_records   # noqa: E402

SOURCES = STAGED / "solar"
DATA = TOOLS.parent / "data"
TAIL_WINDOW_NM = 100.0


def load(name, **kw):
    return np.loadtxt(SOURCES / name, comments="#", **kw)


def e490():
    d = load("E490_00a_AM0.txt")
    return Spectrum.from_points(d[:, 0] * 1000.0, d[:, 1] / 1000.0)   # um -> nm, per um -> per nm


class Composite:
    """A source spectrum continued by a scaled E-490 shape beyond its end."""

    def __init__(self, main, ref, tail_from=None):
        self.main = main
        self.ref = ref
        self.scale = 1.0
        self.tail_from = tail_from          # None: no tail needed in 280-4000 nm
        if tail_from is not None:
            a, b = tail_from - TAIL_WINDOW_NM, tail_from
            self.scale = main.integral(a, b) / ref.integral(a, b)

    def integral(self, a, b):
        end = self.main.end if self.tail_from is None else self.tail_from
        total = self.main.integral(a, min(b, end)) if a < end else 0.0
        if b > end:
            total += self.scale * self.ref.integral(max(a, end), b)
        return total

    def bin_means(self, edges):
        e = np.asarray(edges)
        return np.array([self.integral(a, b) / (b - a) for a, b in zip(e[:-1], e[1:])])

    def full_range_total(self):
        """Integral over the whole spectrum: the source where it exists, the
        E-490 shape below it (unscaled; far ultraviolet, a few tenths of a W/m2
        at most) and the scaled E-490 shape above it."""
        ref = self.ref
        end = self.main.end if self.tail_from is None else self.tail_from
        scale_hi = self.scale
        if self.tail_from is None:
            a = self.main.end - TAIL_WINDOW_NM
            scale_hi = self.main.integral(a, self.main.end) / ref.integral(a, self.main.end)
        below = ref.integral(ref.start, self.main.start)
        above = scale_hi * ref.integral(end, ref.end)
        return self.main.integral(self.main.start, end) + below + above, below, above, scale_hi


class Hybrid:
    """TSIS-1 HSRS: the 0.1 nm sampled, 1 nm resolution product inside its
    span (202-2730 nm) and the 1 nm bins of the full-spectrum extension
    elsewhere.  Both are the same spectrum; the finer sampling resolves the
    0.5 nm and 1 nm grid bins, which the 1 nm bins (offset by half a
    nanometre from the grid bins) cannot."""

    def __init__(self, fine, fse):
        self.fine = fine
        self.fse = fse

    def bin_means(self, edges):
        e = np.asarray(edges)
        out = np.empty(e.size - 1)
        for i, (a, b) in enumerate(zip(e[:-1], e[1:])):
            src = self.fine if (a >= self.fine.start and b <= self.fine.end) else self.fse
            out[i] = src.integral(a, b) / (b - a)
        return out


def model_weights():
    """Integration weights of a 280-4000 nm run: the bin widths, with half
    weights at the two limits of the run."""
    w = grid.bin_widths_nm().copy()
    w[0] *= 0.5
    w[-1] *= 0.5
    return w


def spectra(ref):
    """(file number, text, source object, stated TSI or None, note, source's own 280-4000 integral)"""
    out = []

    f = load("tsis1_hsrs_v2_fse_1nm_bins.txt")
    fse = Spectrum.from_bin_centres(f[:, 0], f[:, 1])
    r = load("tsis1_hsrs_v2_1nm_res_0.1nm_step.txt")
    fine = Spectrum.from_points(r[:, 0], r[:, 1])
    out.append(dict(
        n=1, text="TSIS-1 HSRS v2 FSE 2023  Coddington et al. 2021 GRL and 2023 ESS",
        src=Hybrid(fine, fse), composite=Composite(fse, ref), stated=None,
        reference=fse, kind="1 nm bins (FSE) + 0.1 nm points (1 nm resolution product)",
        # The staged FSE stops at 10000.5 nm; the whole FSE (to 200 um) integrates
        # to 1361.489 W/m2 according to the staging note, which the E-490 shape
        # above 10 um reproduces (see the log).
        whole_source_total=1361.489))

    out.append(dict(
        n=2, text="ASTM E-490-00a AM0 2000  ASTM E490-00a zero air mass table",
        src=None, composite=Composite(ref, ref), stated=1366.1, reference=ref,
        kind="points (um, W m-2 um-1)"))

    w = load("wehrli85.txt")
    weh = Spectrum.from_bin_centres(w[:, 0], w[:, 1])
    out.append(dict(
        n=3, text="Wehrli 1985 WRC AM0      PMOD/WRC publication 615 Davos",
        src=None, composite=Composite(weh, ref), stated=1367.0, reference=weh,
        kind="interval means, edges midway between centres"))

    k = load("kurudz_0.1nm.dat")
    kur = Spectrum.from_bin_centres(k[:, 0], k[:, 1] / 1000.0)      # mW -> W
    out.append(dict(
        n=4, text="Kurucz 1992 synthetic    0.1 nm means as distributed with LBLRTM",
        src=None, composite=Composite(kur, ref), stated=None, reference=kur,
        kind="0.1 nm bin means (mW m-2 nm-1)"))

    s = load("solar_iss_meftah2018.txt")
    iss = Spectrum.from_points(s[:, 0], s[:, 1])
    out.append(dict(
        n=5, text="SOLAR-ISS Meftah 2018    A&A 611 A1; E-490 shape above 3000 nm",
        src=None, composite=Composite(iss, ref, tail_from=iss.end), stated=None, reference=iss,
        kind="points, 0.05-0.2 nm steps"))

    t = load("thuillier2003_1nm.txt")
    thu = Spectrum.from_bin_centres(t[:, 0], t[:, 1])
    out.append(dict(
        n=6, text="Thuillier 2003 ATLAS-1   Solar Phys. 214 1; E-490 shape >2397 nm",
        src=None, composite=Composite(thu, ref, tail_from=thu.end), stated=None, reference=thu,
        kind="1 nm bin means centred on whole nm"))

    h = load("whi2008_quiet_sun_0.1nm.txt")
    whi = Spectrum.from_bin_centres(h[:, 0], h[:, 1])
    out.append(dict(
        n=7, text="WHI 2008 quiet Sun LASP  Woods 2009 GRL; E-490 shape >2400 nm",
        src=None, composite=Composite(whi, ref, tail_from=whi.end), stated=None, reference=whi,
        kind="0.1 nm bin means"))
    return out


def main():
    log = Log(TOOLS / "data_library" / "logs" / "spectra.log", "Extraterrestrial spectra")
    ref = e490()
    lam10 = grid.wavelengths_tenths()
    edges = grid.bin_edges_nm()
    w = model_weights()
    log(f"grid: {lam10.size} points, integration span {edges[0]} - {edges[-1]} nm")
    log("energy check, W/m2: weighted grid sum of a 280-4000 nm run (half weights at both ends)")
    log("  against the source's own integral over 280-4000 nm (tail included where the source stops)")
    log("")
    log(" file  grid sum   source 280-4000  diff %    tail from  tail scale  record 2  (origin)")
    rows = []
    for s in spectra(ref):
        comp = s["composite"]
        means = (s["src"] or comp).bin_means(edges)
        if not np.all(np.isfinite(means)) or np.any(means <= 0):
            raise SystemExit(f"Spctrm_{s['n']}: non-positive or missing bin mean")
        grid_sum = float(np.sum(w * means))
        own = comp.integral(280.0, 4000.0)
        diff = 100.0 * (grid_sum / own - 1.0)
        total, below, above, scale_hi = comp.full_range_total()
        if s["stated"] is not None:
            tsi, origin = s["stated"], "stated by the source"
        elif "whole_source_total" in s:
            tsi, origin = s["whole_source_total"], "integral of the whole source product"
        else:
            tsi, origin = round(total, 2), "full-range integral (computed)"
        tail = f"{comp.tail_from:9.2f}  {comp.scale:9.5f}" if comp.tail_from else "        -          -"
        log(f"   {s['n']}  {grid_sum:9.3f}  {own:12.3f}     {diff:+8.5f}  {tail}  {tsi:8.2f}  ({origin})")
        if abs(diff) > 0.1:
            raise SystemExit(f"Spctrm_{s['n']}: energy check fails ({diff:+.4f} %)")
        rows.append((s, grid_sum, own, total, below, above, scale_hi, tsi, origin))
        text = s["text"]
        assert len(text) <= 64 and "'" not in text and "\"" not in text, text
        lines = ["'" + text + "'", f"{tsi:.2f}"]
        lines += [f"{l} {fmt_e(v, 6)}" for l, v in zip(lam10, means)]
        write_records(DATA / f"Spctrm_{s['n']}.dat", lines, header_lines=1)

    log("")
    log("full-range totals, W/m2: source over its own span + E-490 shape outside it")
    log(" file  source span (nm)         in span    below   above (scale)   total")
    for s, grid_sum, own, total, below, above, scale_hi, tsi, origin in rows:
        m = s["reference"] if s["n"] != 1 else s["composite"].main
        span = f"{m.start:8.2f}-{m.end:9.2f}"
        log(f"   {s['n']}  {span}  {total - below - above:10.3f}  {below:7.3f}  {above:7.3f} ({scale_hi:.4f})  {total:8.3f}")
    log("")
    log("TSIS-1: whole-FSE integral 1361.489 W/m2 (staging note, netCDF to 200 um); the staged part plus the")
    log(f"  E-490 shape above 10000.5 nm gives {rows[0][3]:.3f} W/m2.")

    # The two TSIS-1 products describe one spectrum: their integrals must agree.
    f = load("tsis1_hsrs_v2_fse_1nm_bins.txt")
    r = load("tsis1_hsrs_v2_1nm_res_0.1nm_step.txt")
    fse = Spectrum.from_bin_centres(f[:, 0], f[:, 1])
    fine = Spectrum.from_points(r[:, 0], r[:, 1])
    a, b = 202.5, 2729.5
    log(f"TSIS-1 consistency: 1 nm bins {fse.integral(a, b):.3f}, 0.1 nm product {fine.integral(a, b):.3f} W/m2 "
        f"over {a}-{b} nm")
    # Kurucz: the 1 nm file is the same spectrum averaged over grid-aligned 1 nm bins.
    k1 = load("kurudz_1.0nm.dat")
    spec4 = np.loadtxt(DATA / "Spctrm_4.dat", skiprows=2)
    sel = (spec4[:, 0] >= 4010) & (spec4[:, 0] <= 16990)
    lam1 = spec4[sel, 0] / 10.0
    v1 = np.interp(lam1, k1[:, 0], k1[:, 1] / 1000.0)
    dev = np.abs(spec4[sel, 1] / v1 - 1.0)
    log("Kurucz consistency: 401-1699 nm bin means from the 0.1 nm file vs the separately averaged 1 nm file:")
    log(f"  mean deviation {100 * dev.mean():.3f} %, 99th percentile {100 * np.percentile(dev, 99):.3f} %, "
        f"max {100 * dev.max():.3f} % (the two products were averaged independently from the original)")
    log.close()


if __name__ == "__main__":
    main()
