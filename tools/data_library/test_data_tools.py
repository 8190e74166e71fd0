#!/usr/bin/python3
"""Tests of the data-library tools (python3 -m unittest, or run this file).

Expected values are worked out by hand or taken from reference tables,
never from earlier output of the tools.
"""
import sys
import tempfile
import unittest
from pathlib import Path

import numpy as np

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
sys.path.insert(0, str(TOOLS / "data_library"))
from common import grid                                            # noqa: E402
from common.airvac import air_to_vacuum_nm                         # noqa: E402
from common.binning import Spectrum                                # noqa: E402
from common.records import check_header, fmt_e, write_records      # noqa: E402
import make_albedo                                                 # noqa: E402
import make_ozone_uv                                               # noqa: E402
import make_photopic                                               # noqa: E402


class BinMeans(unittest.TestCase):
    def test_hand_computed_means(self):
        # points (0,0) (1,2) (2,2): over [0.5, 1.5] the line gives 0.75 + 1.0 = 1.75
        # bins [0,1]=1, [1,3]=4: over [0.5, 2] (0.5*1 + 1*4) / 1.5 = 3
        cases = [
            (Spectrum.from_points([0, 1, 2], [0, 2, 2]), [0.5, 1.5], 1.75, 1.0),
            (Spectrum.from_bins([0, 1, 3], [1, 4]), [0.5, 2.0], 3.0, 1.0),
            # a bin half outside the data: mean of the covered half, fraction 0.5
            (Spectrum.from_points([0, 1, 2], [0, 2, 2]), [1.5, 2.5], 2.0, 0.5),
            # the step 1 -> 10 is a gap: only [0,1] and [10,11] count
            (Spectrum.from_points([0, 1, 10, 11], [1, 1, 3, 3], max_gap=2), [0, 11], 2.0, 2 / 11),
        ]
        for spectrum, edges, mean, frac in cases:
            m, f = spectrum.bin_means(edges)
            self.assertAlmostEqual(m[0], mean, places=12)
            self.assertAlmostEqual(f[0], frac, places=12)

    def test_grid_sum_conserves_energy(self):
        rng = np.random.default_rng(1)
        x = np.sort(rng.uniform(250, 4100, 5000))
        y = rng.uniform(0, 2, x.size)
        s = Spectrum.from_points(x, y)
        edges = grid.bin_edges_nm()
        m, _ = s.bin_means(edges)
        self.assertAlmostEqual(np.sum(m * np.diff(edges)), s.integral(edges[0], edges[-1]), places=8)
        # the bin centres of from_bin_centres split the steps evenly
        b = Spectrum.from_bin_centres([1.0, 2.0, 4.0], [1.0, 1.0, 1.0])
        np.testing.assert_allclose(b.x, [0.5, 1.5, 3.0, 5.0])


class AirToVacuum(unittest.TestCase):
    def test_reference_lines(self):
        # NIST atomic spectra database: Na D2 5889.950 A air / 5891.583 A vacuum,
        # H-alpha 6562.79 A air / 6564.61 A vacuum.
        for air, vac in ((588.9950, 589.1583), (656.279, 656.461)):
            self.assertAlmostEqual(float(air_to_vacuum_nm(air)), vac, delta=0.0015)

    def test_refuses_far_ultraviolet(self):
        with self.assertRaises(ValueError):
            air_to_vacuum_nm([150.0])


class Records(unittest.TestCase):
    def test_number_and_header_rules(self):
        self.assertEqual(fmt_e(1.234567e-19, 6), "1.23457E-19")
        self.assertEqual(fmt_e(-0.0, 3), "0.00E+00")
        for bad in (float("nan"), float("inf")):
            with self.assertRaises(ValueError):
                fmt_e(bad)
        for bad in ("'quoted", ",comma", "/slash", " blank", "tab\there"):
            with self.assertRaises(ValueError):
                check_header(bad)
        with tempfile.TemporaryDirectory() as tmp:
            with self.assertRaises(ValueError):
                write_records(Path(tmp) / "x.dat", ["header", "280.0 nan"])


class OzoneFit(unittest.TestCase):
    T = make_ozone_uv.TEMPS

    def fit(self, y, t0=228.0):
        r = 1.0 - self.T / t0
        return make_ozone_uv.fit_point(np.asarray(y), r, make_ozone_uv.coefficient_bounds(t0))

    def test_recovers_known_coefficients(self):
        a, b, c = 1.0e-20, -2.0, 0.8
        r = 1.0 - self.T / 228.0
        p, kind = self.fit(a * (1 + b * r) / (1 + c * r))
        self.assertEqual(kind, "rational")
        np.testing.assert_allclose(p, [a, b, c], rtol=1e-6)

    def test_model_reduction_on_flat_and_empty_data(self):
        rng = np.random.default_rng(7)
        flat = 5e-22 * (1 + 0.01 * rng.standard_normal(self.T.size))
        p, kind = self.fit(flat)
        self.assertEqual(kind, "constant")
        self.assertAlmostEqual(p[0] / 5e-22, 1.0, delta=0.01)
        noise = 1e-25 * rng.standard_normal(self.T.size)
        noise -= noise.mean()
        p, kind = self.fit(noise)
        self.assertEqual(kind, "zero")
        self.assertTrue(np.all(p == 0))

    def test_bounds_keep_the_form_pole_free(self):
        for t0 in (228.0, 223.0):
            lo, hi = make_ozone_uv.coefficient_bounds(t0)
            for T in (180.0, 320.0):
                r = 1 - T / t0
                self.assertGreaterEqual(min(1 + lo * r, 1 + hi * r), make_ozone_uv.MIN_FACTOR - 1e-12)


class Photopic(unittest.TestCase):
    def test_wavelengths_of_the_421_records(self):
        lam = make_photopic.model_wavelengths()
        self.assertEqual((lam[0], lam[1], lam[40], lam[41], lam[-1]), (380.0, 380.5, 400.0, 401.0, 780.0))

    def test_vm397_slip(self):
        # neighbours of the CIE 1988 table: a smooth curve through them gives 0.0019776
        x = np.arange(390.0, 405.0)
        y = np.array([0.0008, 0.00091635, 0.0010477, 0.0011955, 0.0013611, 0.0015457, 0.0017508,
                      0.0018776, 0.0022273, 0.0025011, 0.0028, 0.0031159, 0.0034576, 0.0038268, 0.0042256])
        est = make_photopic.smooth_estimate_397(x, y)
        self.assertAlmostEqual(est / make_photopic.VM_397_CORRECTED, 1.0, delta=5e-4)


class Albedo(unittest.TestCase):
    def test_ecostress_percent_descending(self):
        text = ("Name: test\r\nNumber of X Values: 3\r\nY Units: Reflectance (percent)\r\n\r\n"
                "4.5\t 10.0\r\n2.0\t 50.0\r\n0.4\t 20.0\r\n")
        with tempfile.TemporaryDirectory() as tmp:
            p = Path(tmp) / "e.txt"
            p.write_text(text)
            x, y, _ = make_albedo.read_ecostress(p)
        x, y, _ = make_albedo.condition(x, y)
        np.testing.assert_allclose(x, [0.4, 2.0])          # 4.5 um is outside the model's span
        np.testing.assert_allclose(y, [0.2, 0.5])

    def test_row_limit_keeps_the_measured_range(self):
        x = np.round(np.arange(0.350, 2.5005, 0.001), 3)    # 2151 rows of a 1 nm spectrometer
        y = np.full(x.size, 0.3)
        y[100] = 1.2                                       # a bad value is dropped, not clipped
        xo, yo, notes = make_albedo.condition(x, y)
        self.assertLessEqual(xo.size, 2002)
        self.assertEqual((xo[0], xo[-1] <= 2.5), (0.35, True))
        self.assertTrue(np.all(np.diff(xo) > 0))
        self.assertTrue(np.all(yo == 0.3))
        self.assertNotIn(x[100], xo)


if __name__ == "__main__":
    unittest.main()
