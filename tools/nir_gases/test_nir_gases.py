"""Tests of the near-infrared gas tools.

    /usr/bin/python3 -m unittest tools/nir_gases/test_nir_gases.py      (from the repository top; ~10 s)

Expected values are worked out here from the formulas (or from scipy's
Faddeeva function), not taken from earlier runs of the code.
"""
import math
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import numpy as np

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import paths  # noqa: E402,F401
SKIPPED = 77      # exit status of a run as a program when the staged sources are absent (CTest: skipped)
if not paths.LINES.is_dir() or not paths.ATM.is_dir():
    if __name__ == "__main__":
        print(f"skipped: the staged sources are absent ({paths.SOURCES})")
        sys.exit(SKIPPED)
    raise unittest.SkipTest(f"staged sources absent ({paths.SOURCES})")
import atmosphere  # noqa: E402
import bandmeans  # noqa: E402
import check_files  # noqa: E402
import continua  # noqa: E402
import grid  # noqa: E402
import h2o_model  # noqa: E402
import linelists  # noqa: E402
import lowtran  # noqa: E402
import run_lbl  # noqa: E402
import sources_plan  # noqa: E402
from scipy.special import wofz  # noqa: E402

C2 = 1.4387769


def run_engine(lines, layers, i0, i1, d=4e-7, nu_ref=2470.0, k=25, cut=25.0, pedestal=False):
    """Run the C++ engine on a list of lines and (p, T, col, pself, qratio) layers; column from level 0."""
    exe = run_lbl.build_engine()
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        with open(tmp / "l.bin", "wb") as f:
            np.array([len(lines)], dtype=np.int64).tofile(f)
            np.array(lines, dtype=np.float64).tofile(f)
        with open(tmp / "y.txt", "w") as f:
            f.write(f"{len(layers)} 1\n18.0\n")
            for lay in layers:
                f.write(" ".join(repr(float(v)) for v in lay) + "\n")
        subprocess.run([str(exe), str(tmp / "l.bin"), str(tmp / "y.txt"), str(tmp / "o.bin"), str(i0), str(i1),
                        repr(nu_ref), repr(d), str(k), repr(cut), "1" if pedestal else "0", "0", "0"],
                       check=True, capture_output=True)
        tau = np.fromfile(tmp / "o.bin", dtype=np.float32).astype(float)
    return nu_ref * np.exp(np.arange(i0, i1) * d), tau


def exact_voigt(nu, nu0, s_col, gl, mass, t):
    sd = nu0 / 2.99792458e10 * math.sqrt(2 * 1.380649e-16 * t / (mass * 1.66053907e-24))
    return s_col * np.real(wofz((nu - nu0 + 1j * gl) / sd)) / (sd * math.sqrt(math.pi))


class LineEngine(unittest.TestCase):
    """The C++ line-by-line engine against the exact Voigt profile."""

    def window(self, nu0, half):
        i_c = math.log(nu0 / 2470.0) / 4e-7
        return int((i_c - half) // 25) * 25, int((i_c + half) // 25) * 25

    def test_profile_matches_faddeeva_in_every_regime(self):
        # (p atm: Lorentz-dominated, mixed, Doppler-dominated)
        for p in (1.0, 0.1, 0.001):
            with self.subTest(p=p):
                nu0, s, col = 4000.0, 1e-21, 1e22
                i0, i1 = self.window(nu0, 70000)
                nu, tau = run_engine([[nu0, s, 0.08, 0.4, 0.7, 0.0, 0.0, 0.0]], [[p, 296.0, col, 0.0, 1.0]], i0, i1)
                ex = exact_voigt(nu, nu0, s * col, 0.08 * p, 18.0, 296.0)
                ex[np.abs(nu - nu0) > 25.0] = 0.0
                self.assertLess(np.max(np.abs(tau - ex)) / ex.max(), 2e-4)           # core
                wing = (np.abs(nu - nu0) > 1.0) & (np.abs(nu - nu0) < 24.0)
                self.assertLess(np.max(np.abs(tau[wing] / ex[wing] - 1)), 5e-3)      # far wing, coarse grid
                self.assertAlmostEqual(np.trapz(tau, nu) / np.trapz(ex, nu), 1.0, delta=2e-4)

    def test_intensity_scaling_width_shift_and_cut_off(self):
        # T = 250 K, E'' = 1000 cm-1, Q(296)/Q(T) = 1.3, self-broadening and a pressure shift
        nu0, s, col, e, t, p, ps, qr = 5000.0, 1e-22, 1e22, 1000.0, 250.0, 0.8, 0.2, 1.3
        i0, i1 = self.window(nu0, 30000)
        nu, tau = run_engine([[nu0, s, 0.07, 0.35, 0.75, -0.01, e, 0.0]], [[p, t, col, ps, qr]], i0, i1)
        st = s * qr * math.exp(-C2 * e * (1 / t - 1 / 296)) * (1 - math.exp(-C2 * nu0 / t)) / \
            (1 - math.exp(-C2 * nu0 / 296)) * col
        gl = (0.07 * (p - ps) + 0.35 * ps) * (296 / t) ** 0.75
        ex = exact_voigt(nu, nu0 - 0.01 * p, st, gl, 18.0, t)
        self.assertLess(np.max(np.abs(tau - ex)) / ex.max(), 2e-4)
        self.assertEqual(float(np.max(tau[np.abs(nu - nu0) > 25.3])), 0.0)

    def test_pedestal_is_removed_inside_the_cut_off(self):
        nu0, s, col = 3000.0, 1e-21, 1e22
        i0, i1 = self.window(nu0, 90000)
        nu, tau = run_engine([[nu0, s, 0.08, 0.4, 0.7, 0.0, 0.0, 0.0]], [[1.0, 296.0, col, 0.0, 1.0]], i0, i1,
                             pedestal=True)
        ex = exact_voigt(nu, nu0, s * col, 0.08, 18.0, 296.0)
        ped = exact_voigt(np.array([nu0 + 25.0]), nu0, s * col, 0.08, 18.0, 296.0)[0]
        inside = np.abs(nu - nu0) < 20.0
        self.assertLess(np.max(np.abs(tau[inside] - (ex[inside] - ped))) / ex.max(), 2e-4)
        # continuous at the cut-off (no step of the size of the pedestal), nothing beyond it
        self.assertLess(np.max(np.abs(tau[np.abs(nu - nu0) > 24.9])), 0.01 * ped)
        self.assertEqual(float(np.max(tau[np.abs(nu - nu0) > 25.05])), 0.0)


class Atmosphere(unittest.TestCase):
    def test_columns_against_hydrostatics_and_the_reference_water(self):
        lay = atmosphere.Layers()
        air = lay.aircol[lay.site_level[1.0]:].sum()          # above sea level
        hydro = 1013.0e3 / (980.665 * 28.964 * 1.66053907e-24)     # p0 / (g m_air), molecules cm-2
        self.assertAlmostEqual(air / hydro, 1.0, delta=0.005)
        self.assertAlmostEqual(lay.column("O2") / (0.209 * air), 1.0, delta=0.005)
        self.assertAlmostEqual(atmosphere.precipitable_water_cm(lay.column("H2O")), 1.41642, delta=0.005)
        # site levels: pressure ratio of the level and the column above it
        for r in atmosphere.SITE_RATIOS:
            z = lay.zlev[lay.site_level[r]]
            p = lay.profile.at(z)[0]
            self.assertAlmostEqual(p / (1013.0 if r == 1.0 else r * 1013.25), 1.0, delta=1e-3)


class PartitionSums(unittest.TestCase):
    def test_rigid_rotor_harmonic_approximation_against_tips(self):
        # the approximation used for O2, CO, N2O, O3, NH3, SO2, tried on CO2 (linear, fundamentals
        # 1333, 667 (x2), 2349 cm-1) and CH4 (nonlinear) where TIPS tables are staged
        cases = {"CO2": (1.0, [(1333.0, 1), (667.4, 2), (2349.1, 1)]),
                 "CH4": (1.5, [(2917.0, 1), (1534.0, 2), (3019.0, 3), (1306.0, 3)])}
        for gas, (ex, vib) in cases.items():
            tt, qq = linelists._q_table(gas)
            for t in (200.0, 250.0, 300.0):
                def q(tk):
                    v = tk ** ex
                    for w, g in vib:
                        v *= (1 - math.exp(-C2 * w / tk)) ** (-g)
                    return v
                tab = np.interp(296.0, tt, qq) / np.interp(t, tt, qq)
                with self.subTest(gas=gas, t=t):
                    self.assertAlmostEqual(q(296.0) / q(t) / tab, 1.0, delta=0.01)


class WaterBandModel(unittest.TestCase):
    """h2o_model against the formulas worked by hand."""

    REC = dict(k=0.1, cls=3, aform=1, a1=0.2, a2=0.0, a3=0.0, mform=0, m1=0.0, m2=1.2, m3=0.1,
               jform=1, j1=0.5, j2=0.0, j3=0.1, p1=0.3, p2=0.0)

    def test_reference_amount_skips_the_joint_correction(self):
        t1, t2 = h2o_model.optical_depths(self.REC, 1.41642, 2.0, 0.8)
        bm1, bm2 = 1.2 * 2 ** 0.1, 1.2 * 1.66 ** 0.1
        bp = 1 - 0.3 * 0.2
        self.assertAlmostEqual(float(t1), bm1 * bp * 0.1 * (1.41642 * 2) ** 0.9426, places=12)
        self.assertAlmostEqual(float(t2), bm2 * bp * 0.1 * (1.66 * 1.41642) ** 0.9426, places=12)

    def test_joint_correction_replaces_both_paths(self):
        w, m, p = 2.0, 2.0, 0.8
        u1, u2 = m * w / 1.41642 - 1, 1.66 * w / 1.41642 - 1
        c1, c2 = (1 + 0.5 * u1) / (1 + 0.1 * u1), (1 + 0.5 * u2) / (1 + 0.1 * u2)
        t1, t2 = h2o_model.optical_depths(self.REC, w, m, p)
        self.assertAlmostEqual(float(t1), c1 * 0.94 * 0.1 * (w * m) ** 0.9426, places=12)
        self.assertAlmostEqual(float(t2), c2 * 0.94 * 0.1 * (1.66 * w) ** 0.9426, places=12)

    def test_limits_and_pressure_classes(self):
        cases = [  # (changes, w, m, p, expected tau1)
            # joint factor above 7 is limited to 7 (u = 10 * 12 / 1.41642 - 1)
            (dict(j1=5.0, j3=0.0), 12.0, 10.0, 1.0, 7.0 * 0.1 * 120 ** 0.9426),
            # class 4 at q = 0 exactly: no pressure correction whatever W
            (dict(cls=4, jform=-1), 0.41612, 3.0, 1.0, 1.2 * 3 ** 0.1 * 0.1 * (0.41612 * 3) ** 0.9426),
            # class 4 at p = 0.9: the W-dependent factor
            (dict(cls=4, jform=-1), 0.41612, 3.0, 0.9,
             1.2 * 3 ** 0.1 * (1 - 0.03) * (1 - 0.41612 * 3 * math.exp(-0.63486 + 6.9149 * 0.9 - 13.853 * 0.81))
             * 0.1 * (0.41612 * 3) ** 0.9426),
            # class 1: fixed 1 + 0.1623 q; w0 = 4.11467 so dw = 0: no joint
            (dict(cls=1), 4.11467, 1.0, 0.7, 1.2 * (1 + 0.1623 * 0.3) * 0.1 * 4.11467 ** 0.9426),
            # pressure factor limited to 0.3
            (dict(p1=10.0, jform=-1), 1.41642, 1.0, 0.6, 1.2 * 0.3 * 0.1 * 1.41642 ** 0.9426),
            # amount form 6 replaces the polynomial: Bw = 2 -> joint always (mass form 0)
            (dict(aform=6, a1=2.0), 1.41642, 1.0, 1.0, 1.0 * 0.1 * 1.41642 ** 0.9426),
        ]
        for ch, w, m, p, want in cases:
            rec = dict(self.REC, **ch)
            with self.subTest(ch=ch, p=p):
                self.assertAlmostEqual(float(h2o_model.optical_depths(rec, w, m, p)[0]), want, places=10)

    def test_no_absorption_record(self):
        rec = dict(self.REC, k=0.0)
        self.assertEqual(float(h2o_model.transmittance(rec, 5.0, 3.0, 0.8)), 1.0)


class BandModel(unittest.TestCase):
    def test_transmittance_of_one_homogeneous_layer(self):
        class One:      # one layer: 2 g cm-2 of water at 800 mb, 260 K
            n = 1
            site_level = {1.0: 0}
            col = {"H2O": np.array([2.0 / 18.01528 * 6.02214076e23])}
            pbar = {"H2O": np.array([800.0 / 1013.25])}
            tbar = {"H2O": np.array([260.0])}
        nu, t = lowtran.transmittance_points("H2O", One, 1.5)
        # 5500 cm-1 lies in the 4315-6150 set: a 0.5454, n 0.9362, m -1.6338; log10 C' = 0.64138
        ws = 2.0 * (800 / 1013.25) ** 0.9362 * (273.15 / 260) ** -1.6338 * 1.5
        want = math.exp(-(10 ** 0.64138 * ws) ** 0.5454)
        self.assertAlmostEqual(float(t[nu == 5500.0][0]), want, places=12)

    def test_bin_means_interpolate_inside_regions_and_are_one_outside(self):
        nu = np.array([100.0, 105.0, 110.0])
        tt = np.array([0.2, 0.4, 0.6])
        edges = 1e7 / np.array([112.0, 100.0])[::-1][::-1]     # one bin spanning 100-112 cm-1
        edges = np.sort(1e7 / np.array([112.0, 100.0]))
        saved = lowtran.region_edges
        lowtran.region_edges = lambda gas: [(100.0, 110.0)]
        try:
            got = lowtran.bin_means(nu, tt, "X", edges, samples=4000)
        finally:
            lowtran.region_edges = saved
        # inside 100-112.5 the line is 0.2 + 0.04 (nu - 100), held beyond 110; wavelength-uniform mean
        lam = np.linspace(edges[0], edges[1], 200001)
        v = 1e7 / lam
        ref = np.where(v <= 110.0, 0.2 + 0.04 * (v - 100.0), 0.6)
        self.assertAlmostEqual(got[0], ref.mean(), places=4)


class BinMeans(unittest.TestCase):
    def test_means_are_wavelength_weighted_over_the_grid_intervals(self):
        i0, i1, _ = run_lbl.chunk_bounds("CO")
        nu = run_lbl.nu_of(np.arange(i0, i1))
        b = bandmeans.Bins(nu, 2310.0, 2405.0)
        lam = 1e7 / nu
        np.testing.assert_allclose(b.mean(b.sorted(np.full(nu.size, 0.7))), 0.7, rtol=1e-12)
        # a function linear in wavelength averages to its value at the bin centre
        got = b.mean(b.sorted(lam))
        np.testing.assert_allclose(got, 0.5 * (b.edges[1:] + b.edges[:-1]), atol=2e-3)
        self.assertTrue(np.array_equal(b.lam, np.arange(2310.0, 2405.1, 5.0)))


class WaterContinuum(unittest.TestCase):
    def test_self_and_foreign_partners_of_a_scaled_path(self):
        # one 1 km layer at 260 K: 5e17 water and 2e19 air molecules cm-3; its water scaled by 3
        nw, nair, t, dz, s = 5e17, 2e19, 260.0, 1e5, 3.0

        class One:
            n, site_level = 1, {1.0: 0}
            pair_cols = {("H2O", "H2O"): [nw * nw * dz], ("H2O", "H2O", "T"): [t],
                         ("H2O", "AIR"): [nw * nair * dz], ("H2O", "AIR", "T"): [t],
                         ("N2", "H2O"): [0.0], ("N2", "H2O", "T"): [t]}
        nu, ts, tf = continua.h2o_continuum(One, 1.0, s)
        a = np.loadtxt(paths.LINES / "MT_CKD_4.3_H2O_continuum.txt", comments="#")
        a = a[a[:, 0] >= 2000.0]
        r = nu * np.tanh(C2 * nu / (2 * t))
        rho_ref = 1013.0e3 / (1.380649e-16 * 296.0)
        w = s * nw                                   # the scaled path's water; the partners of the
        self_want = a[:, 1] * (296.0 / t) ** a[:, 4] * r * w * w * dz / rho_ref   # foreign term are the rest
        foreign_want = a[:, 2] * r * w * (nair - w) * dz / rho_ref
        np.testing.assert_allclose(ts, self_want, rtol=1e-12)
        np.testing.assert_allclose(tf, foreign_want, rtol=1e-12)
        # the split the fitted paths use: s x (lines + foreign of the air) + s^2 x (self - foreign of the water)
        _, ts1, tfa, tfw = continua.h2o_continuum_parts(One, 1.0)
        np.testing.assert_allclose(s * tfa + s * s * (ts1 - tfw), self_want + foreign_want, rtol=1e-12)


class SourcePlan(unittest.TestCase):
    def plan(self, gas, lo, hi):
        lam = grid.wavelengths_nm()
        e = grid.bin_edges_nm()
        s = np.where((lam >= lo) & (lam <= hi))[0]
        w, _, _ = sources_plan.band_model_weight(gas, e[s[0]:s[-1] + 2])
        return lam[s], w

    def test_joins(self):
        # water vapour: lines from 440 nm to the HDO window, which keeps the band model
        lam, w = self.plan("H2O", 440, 4000)
        at = dict(zip(lam, w))
        self.assertTrue(np.all(w[lam < 3370.0] == 0.0))
        self.assertAlmostEqual(at[3370.0], 1 / 3)
        self.assertAlmostEqual(at[3375.0], 2 / 3)
        self.assertTrue(np.all(w[lam >= 3380.0] == 1.0))
        # CO2: the 5099 cm-1 band (1938-1984 nm) from lines, 5160-5555 cm-1 (1800-1938 nm) not staged
        lam, w = self.plan("CO2", 1036, 4000)
        at = dict(zip(lam, w))
        self.assertEqual(at[1855.0], 0.0)
        self.assertTrue(all(at[x] == 1.0 for x in np.arange(1860.0, 1941.0, 5.0)))
        np.testing.assert_allclose([at[1945.0], at[1950.0]], [2 / 3, 1 / 3])
        self.assertTrue(all(at[x] == 0.0 for x in np.arange(1955.0, 2486.0, 5.0)))

    def test_no_band_model_where_lines_are_staged(self):
        self.assertEqual(check_files.check_source_plan(), [])

        class Stale:      # the plan before the 5405-5555 cm-1 water and 5040-5160 cm-1 CO2 lines
            EXCEPTIONS = sources_plan.EXCEPTIONS
            COVERAGE = dict(sources_plan.COVERAGE, H2O=[(2960.0, 5405.3), (5555.0, 25225.0)],
                            CO2=[(4000.0, 5050.5), (5555.0, 11111.0)])

            @staticmethod
            def band_model_weight(gas, edges):
                saved = sources_plan.COVERAGE
                sources_plan.COVERAGE = Stale.COVERAGE
                try:
                    return sources_plan.band_model_weight(gas, edges)
                finally:
                    sources_plan.COVERAGE = saved
        errs = check_files.check_source_plan(Stale)
        self.assertTrue(any(e.startswith("H2O: 11 bins") and "(1800-1850 nm)" in e for e in errs), errs)
        self.assertTrue(any(e.startswith("CO2: ") and "(1945-1980 nm)" in e for e in errs), errs)
        # an exception lifts the check on its own span only
        ext = lambda gas: [(2000.0, 25225.0)] if gas == "H2O" else check_files.staged_extents(gas)  # noqa: E731
        self.assertEqual([e for e in check_files.check_source_plan(extents=ext) if e.startswith("H2O")], [])

        class NoException(Stale):
            EXCEPTIONS = {}
            COVERAGE = sources_plan.COVERAGE
        errs = check_files.check_source_plan(NoException)
        self.assertTrue(any(e.startswith("H2O: ") and "-4000 nm)" in e for e in errs), errs)


class FileChecker(unittest.TestCase):
    def good_text(self):
        lam = grid.wavelengths_nm()
        sel = lam[(lam >= 2310) & (lam <= 2405)]
        return "Abs_CO.dat header\n" + "".join(f"{grid.format_wavelength_nm(x)} 1.000000E-02\n" for x in sel)

    def test_faults_are_found(self):
        good = self.good_text()
        self.assertEqual(check_files.check_file("Abs_CO.dat", good), [])
        lines = good.split("\n")
        cases = {
            "missing wavelength": "\n".join(lines[:5] + lines[6:]),
            "tab": good.replace(" 1.0", "\t1.0", 1),
            "nan": good.replace("1.000000E-02", "nan", 1),
            "Fortran exponent": good.replace("E-02", "D-02", 1),
            "negative": good.replace("1.000000E-02", "-1.000000E-02", 1),
            "wavelength text": good.replace("2315.0 ", "2315.01 ", 1),
            "no header": "\n".join(lines[1:]),
            "CR LF": good.replace("\n", "\r\n"),
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assertNotEqual(check_files.check_file("Abs_CO.dat", text), [])

    def test_water_record_integers_and_mass_forms(self):
        lam = grid.wavelengths_nm()
        sel = lam[lam >= 440]
        rec = "1.0E-02 3 6 2.0E+00 0.0E+00 0.0E+00 0 0.0E+00 1.0E+00 0.0E+00 1 1.0E-01 0.0E+00 2.0E-01 3.0E-01 0.0E+00"
        good = "Abs_H2O.dat header\n" + "".join(f"{grid.format_wavelength_nm(x)} {rec}\n" for x in sel)
        self.assertEqual(check_files.check_file("Abs_H2O.dat", good), [])
        for bad in (rec.replace(" 3 6 ", " 3.0 6 ", 1), rec.replace(" 0 0.0E+00 1.0E+00", " 3 0.0E+00 1.0E+00", 1),
                    rec.replace(" 3 6 ", " 7 6 ", 1)):
            text = good.replace(rec, bad, 1)
            with self.subTest(bad):
                self.assertNotEqual(check_files.check_file("Abs_H2O.dat", text), [])


if __name__ == "__main__":
    unittest.main()
