#!/usr/bin/python3
"""Tests of tools/telvan-csv and tools/telvan-plot on small spreadsheet, scan and
report fixtures (tests/fixtures/tools), and on the output of a real run when the
batch program is named by TELVAN_BATCH_PROGRAM (CTest sets it).

    /usr/bin/python3 tests/tools/telvan_tools_test.py
"""
import csv
import importlib.machinery
import importlib.util
import io
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
TOOLS = SOURCE / "tools"
FIXTURES = SOURCE / "tests" / "fixtures" / "tools"
PYTHON = "/usr/bin/python3"


def load_tool(name):
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), str(TOOLS / name))
    module_spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(module_spec)
    loader.exec_module(module)
    return module


def run_tool(name, *args, cwd=None):
    return subprocess.run([PYTHON, str(TOOLS / name), *map(str, args)], capture_output=True, text=True, cwd=cwd)


def png_size(path):
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    assert data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


def read_csv_text(text):
    return list(csv.reader(io.StringIO(text)))


class TempDirTest(unittest.TestCase):
    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="telvan-tools-"))
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)

    def write(self, name, lines):
        path = self.dir / name
        path.write_bytes("".join(line + "\r\n" for line in lines).encode("ascii"))
        return path


class FortranNumbers(unittest.TestCase):
    def test_fields_of_the_program(self):
        fortran_real = load_tool("telvan-csv").fortran_real
        cases = [
            (".28000D+03", 280.0),        # D10.5: no leading zero
            (".44321D-26", 4.4321e-27),
            ("0.1234D+01", 1.234),        # D10.4 of the scan file
            ("-.1234D+01", -1.234),       # a negative D10.4 fits its field
            ("0.4321-105", 0.4321e-105),  # three-digit exponent without its letter
            (".00000D+00", 0.0),
            ("1.5E3", 1500.0),
            (" 280.8", 280.8),            # F6.1
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(fortran_real(text), expected)
        self.assertTrue(math.isnan(fortran_real("**********")))
        for bad in ("", "D+03", "1.2.3", "abc", "1.0D"):
            with self.subTest(bad=bad), self.assertRaises(ValueError):
                fortran_real(bad)


class SpreadsheetToCsv(TempDirTest):
    # two-cases.EXT, written by hand in the program's layout (CR LF, D10.5, one
    # header per case); its values as numbers, row by row.
    EXPECTED = [
        ["1", "280.0", "4.4321e-27", "1.1477e-23", "0.12345"],
        ["1", "280.5", "2.6419e-25", "3.9809e-22", ""],  # asterisks: a value that did not fit
        ["1", "400.0", "0.98765", "1.25", "0.0"],
        ["2", "280.0", "1e-30", "2e-26", "0.11111"],
        ["2", "400.0", "0.5", "0.75", "0.22222"],
    ]
    HEADER = ["case", "Wvlgth", "Dir._normal_irrad.", "Global_horiz_irrad", "Atmos._reflectance"]

    def test_tidy_table_round_trips_the_values(self):
        result = run_tool("telvan-csv", FIXTURES / "two-cases.EXT")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        rows = read_csv_text(result.stdout)
        self.assertEqual(rows[0], self.HEADER)
        self.assertEqual(len(rows) - 1, len(self.EXPECTED))
        for got, expected in zip(rows[1:], self.EXPECTED):
            self.assertEqual(got[:2], expected[:2])
            for g, e in zip(got[2:], expected[2:]):
                if e == "":
                    self.assertEqual(g, "")
                else:
                    self.assertEqual(float(g), float(e))

    def test_pandas_reads_the_table_as_it_is(self):
        import pandas
        out = self.dir / "spectra.csv"
        result = run_tool("telvan-csv", FIXTURES / "two-cases.EXT", "-o", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        frame = pandas.read_csv(out)
        self.assertEqual(list(frame.columns), self.HEADER)
        self.assertEqual(frame["case"].dtype.kind, "i")
        self.assertTrue(all(frame[c].dtype.kind == "f" for c in self.HEADER[1:]))
        self.assertEqual(frame.groupby("case").size().to_dict(), {1: 3, 2: 2})
        self.assertTrue(math.isnan(frame.loc[1, "Atmos._reflectance"]))
        self.assertEqual(frame.loc[(frame.case == 2) & (frame.Wvlgth == 400.0), "Global_horiz_irrad"].item(), 0.75)

    def test_report_adds_the_geometry_of_each_case(self):
        result = run_tool("telvan-csv", FIXTURES / "two-cases.EXT", "--report", FIXTURES / "two-cases.OUT")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = read_csv_text(result.stdout)
        self.assertEqual(rows[0][:7], ["case", "zenith_deg", "azimuth_deg", "air_mass", "date", "hour_lst", "Wvlgth"])
        self.assertEqual(rows[1][:7], ["1", "77.014", "100.51", "4.374", "2024-09-21", "7.0", "280.0"])
        self.assertEqual(rows[5][:7], ["2", "39.475", "182.56", "1.295", "2024-09-21", "12.5", "400.0"])

    def test_variable_chosen_twice_gets_distinct_columns(self):
        path = self.write("twice.EXT", ["Wvlgth Global_horiz_irrad Global_horiz_irrad", ".28000D+03 .10000D+01 .10000D+01"])
        result = run_tool("telvan-csv", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_csv_text(result.stdout)[0], ["case", "Wvlgth", "Global_horiz_irrad", "Global_horiz_irrad_2"])

    def test_incomplete_files_are_refused_unless_allowed(self):
        # (lines, file ends inside its last line, what the refusal names, cases kept with --allow-incomplete)
        header = "Wvlgth Global_horiz_irrad"
        two_rows = [header, ".28000D+03 .10000D+01", ".28050D+03 .20000D+01"]
        cases = {
            # A signal stops a run between cases: every case before the marker is whole.
            "signal.EXT": (two_rows + two_rows + ["", " *** RUN STOPPED *** signal SIGTERM: the run was "
                                                  "interrupted after case 2, the last complete case"],
                           False, ":8: the run stopped early: signal SIGTERM", ["1", "2"]),
            # A failure may cut the last case at a record end: it goes unless as long as the one before.
            "failure.EXT": (two_rows + two_rows[:2] + ["", " *** RUN STOPPED *** input/output failure: "
                                                       "cannot write to \"TELVAN2.OUT\": No space left on device"],
                            False, "No space left on device", ["1"]),
            "failure-whole.EXT": (two_rows + two_rows + ["", " *** RUN STOPPED *** input/output failure: x"],
                                  False, "input/output failure: x", ["1", "2"]),
            "killed-mid-line.EXT": (two_rows + [header, ".28000D+03 .1"], True,
                                    ":5: the file is cut inside case 2 (its last line is cut short)", ["1"]),
        }
        for name, (lines, cut, why, kept) in cases.items():
            with self.subTest(name=name):
                path = self.write(name, lines)
                if cut:
                    path.write_bytes(path.read_bytes()[:-2])
                refused = run_tool("telvan-csv", path, "-o", self.dir / "refused.csv")
                self.assertEqual(refused.returncode, 1, refused.stderr)
                self.assertIn(why, refused.stderr)
                self.assertIn("--allow-incomplete", refused.stderr)
                self.assertFalse((self.dir / "refused.csv").exists())
                allowed = run_tool("telvan-csv", path, "--allow-incomplete")
                self.assertEqual(allowed.returncode, 0, allowed.stderr)
                rows = read_csv_text(allowed.stdout)[1:]
                self.assertEqual(sorted({r[0] for r in rows}), kept)
                self.assertTrue(all(len(r) == 3 for r in rows))
                self.assertIn("warning", allowed.stderr)
        plot = run_tool("telvan-plot", self.dir / "signal.EXT", "--no-report", "-o", self.dir / "p.png")
        self.assertEqual(plot.returncode, 1, plot.stderr)
        self.assertIn("the run stopped early", plot.stderr)

    def test_malformed_files_are_refused_with_the_line(self):
        cases = {
            "letters.EXT": (["Wvlgth Global_horiz_irrad", ".28000D+03 .10000D+01", ".28050D+03 .1000OD+01"], ":3:"),
            "short.EXT": (["Wvlgth Global_horiz_irrad Difuse_horiz_irrad", ".28000D+03 .10000D+01"], ":2:"),
            "headless.EXT": ([".28000D+03 .10000D+01"], ":1:"),
            "report.EXT": ([" SPECTRUM:", "Wvlgth"], "neither a spreadsheet"),
            "daily.EXT": ([], "the file is empty"),
        }
        for name, (lines, where) in cases.items():
            with self.subTest(name=name):
                result = run_tool("telvan-csv", self.write(name, lines))
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertIn(where, result.stderr)
        missing = run_tool("telvan-csv", self.dir / "none.EXT")
        self.assertEqual(missing.returncode, 1)
        self.assertIn("none.EXT", missing.stderr)


class ScansToCsv(unittest.TestCase):
    def test_scan_records_round_trip_and_the_error_case_is_named(self):
        result = run_tool("telvan-csv", FIXTURES / "scans.SCN")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = read_csv_text(result.stdout)
        self.assertEqual(rows[0], ["case", "Wvlgth", "Extraterr_spectrum", "Dir._normal_irrad.", "Direct+circumsolar",
                                   "Global_horiz_irrad", "Global_tilt_irrad."])
        self.assertEqual(len(rows), 4)  # the warning lines are no records; case 2 has none
        expected = [[280.8, 0.1299, 0.4321e-105, 0.7595e-17, 0.1483e-16, 0.1478e-16],
                    [281.8, 0.2343, 0.2320e-15, 0.2344e-15, 0.4573e-15, 0.4560e-15],
                    [282.8, 0.3010, 0.3034e-14, 0.3064e-14, 0.5960e-14, 0.5944e-14]]
        for got, values in zip(rows[1:], expected):
            self.assertEqual(got[0], "1")
            self.assertEqual([float(v) for v in got[1:]], values)
        self.assertIn("case 2 has no scan records", result.stderr)
        self.assertIn("Lower limit for scans needs to be", result.stderr)

    def test_case_headers_are_read(self):
        scans = load_tool("telvan-csv").read_scans(FIXTURES / "scans.SCN")
        self.assertEqual([(c.fwhm, c.step, c.shape) for c in scans.cases],
                         [(1.0, 1.0, "Gaussian"), (2.0, 0.5, "Triangular")])
        self.assertEqual(scans.cases[0].messages[0], "* WARNING * Lower limit for scans is not > WV1 + FWHM.")


class Plots(TempDirTest):
    def test_png_of_the_requested_size(self):
        cases = [
            ("two-cases.EXT", ["-v", "4", "-v", "Atmos._reflectance"], (640, 360)),
            ("two-cases.EXT", ["-c", "2", "--log"], (333, 277)),
            ("scans.SCN", ["-v", "Global_horiz_irrad,9", "--dpi", "150"], (1001, 599)),
        ]
        for name, options, (width, height) in cases:
            with self.subTest(name=name, options=options):
                out = self.dir / f"{name}-{width}.png"
                result = run_tool("telvan-plot", FIXTURES / name, *options, "--size", f"{width}x{height}", "-o", out)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(png_size(out), (width, height))
                self.assertGreater(out.stat().st_size, 5000)  # axes, lines and lettering, not an empty canvas

    def test_default_output_beside_the_file(self):
        shutil.copy(FIXTURES / "two-cases.EXT", self.dir / "TELVAN2.EXT")
        result = run_tool("telvan-plot", self.dir / "TELVAN2.EXT")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(png_size(self.dir / "TELVAN2.EXT.png"), (1000, 600))

    def test_variables_by_code_and_by_label_select_the_same_data(self):
        plot = load_tool("telvan-plot")
        sheet = plot.readers.read_telvan_file(FIXTURES / "two-cases.EXT")
        by_code = plot.select_series(sheet, ["4", "32"], [1, 2])
        by_label = plot.select_series(sheet, ["Global_horiz_irrad", "atmos._reflectance"], [1, 2])
        self.assertEqual(by_code, by_label)
        self.assertEqual([(n, label) for n, label, _, _ in by_code],
                         [(1, "Global_horiz_irrad"), (1, "Atmos._reflectance"),
                          (2, "Global_horiz_irrad"), (2, "Atmos._reflectance")])
        _, _, x, y = by_code[2]
        self.assertEqual((x, y), ([280.0, 400.0], [2e-26, 0.75]))
        scans = plot.readers.read_telvan_file(FIXTURES / "scans.SCN")
        (_, label, x, y), = plot.select_series(scans, ["9"], [1, 2])  # case 2 has no records
        self.assertEqual((label, y), ("Direct+circumsolar", [0.7595e-17, 0.2344e-15, 0.3064e-14]))

    def test_legend_names_cases_from_the_report(self):
        plot = load_tool("telvan-plot")
        sheet = plot.readers.read_telvan_file(FIXTURES / "two-cases.EXT")
        names, title = plot.case_names(sheet, FIXTURES / "two-cases.OUT")
        self.assertEqual(names, {1: "2024-09-21 07:00", 2: "2024-09-21 12:30"})
        self.assertEqual(title, "Tool fixture: two dated cases")
        scans = plot.readers.read_telvan_file(FIXTURES / "scans.SCN")  # same count of cases, no dates
        self.write("zenith.OUT", [line for line in (FIXTURES / "two-cases.OUT").read_text("latin-1").splitlines()
                                  if "Year =" not in line])
        names, _ = plot.case_names(scans, self.dir / "zenith.OUT")
        self.assertEqual(names, {1: "Z = 77.01°, AM 4.37", 2: "Z = 39.48°, AM 1.29"})

    def test_usage_errors(self):
        cases = [
            (["-v", "Global_tilt_irrad."], "no variable 'Global_tilt_irrad.'"),
            (["-v", "8"], "variable 8 (Global_tilt_irrad.) is not in the file"),
            (["-v", "33"], "no variable code 33"),
            (["-c", "3"], "no case 3"),
            (["--size", "640"], "WIDTHxHEIGHT"),
        ]
        for options, message in cases:
            with self.subTest(options=options):
                result = run_tool("telvan-plot", FIXTURES / "two-cases.EXT", *options, "-o", self.dir / "x.png")
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
                self.assertFalse((self.dir / "x.png").exists())


@unittest.skipUnless(os.environ.get("TELVAN_BATCH_PROGRAM"), "TELVAN_BATCH_PROGRAM names no batch program")
class ResultsTableGeometry(TempDirTest):
    """The geometry of the cases from the results table of telvan run, beside the files."""

    def test_table_beside_the_spreadsheet_gives_each_case_its_geometry(self):
        deck = SOURCE / "tests" / "golden" / "decks" / "04-dates-tracking-triangular-all-variables.inp"
        run = subprocess.run([os.environ["TELVAN_COMMAND"], "run", str(deck), "--out", str(self.dir / "o"), "--name", "d",
                              "--quiet", "--data", str(SOURCE / "tests" / "fixtures" / "library")],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        for name in ("d.EXT", "d.SCN"):
            result = run_tool("telvan-csv", self.dir / "o" / name)
            self.assertEqual(result.returncode, 0, result.stderr)
            rows = list(csv.DictReader(io.StringIO(result.stdout)))
            by_case = {}
            for row in rows:
                by_case.setdefault(row["case"], row)
            # Three computed cases (the third record is at night); the fourth
            # record's local date, as the deck gives it.
            self.assertEqual(sorted(by_case), ["1", "2", "3"])
            self.assertEqual((by_case["1"]["date"], by_case["1"]["hour_lst"]), ("2000-06-21", "12.0"))
            self.assertEqual((by_case["3"]["date"], by_case["3"]["hour_lst"]), ("2000-06-21", "8.0"))
            self.assertAlmostEqual(float(by_case["1"]["zenith_deg"]), 16.565, places=3)
        # A stopped run's table is refused unless allowed.
        table = (self.dir / "o" / "d.csv").read_text()
        (self.dir / "o" / "d.csv").write_text(table + "# RUN STOPPED: signal SIGINT: the run was interrupted\r\n")
        self.assertEqual(run_tool("telvan-csv", self.dir / "o" / "d.EXT").returncode, 1)
        self.assertEqual(run_tool("telvan-csv", self.dir / "o" / "d.EXT", "--allow-incomplete").returncode, 0)


class RealRun(TempDirTest):
    """The tools on the spreadsheet file of the reference deck, run on the shipped data library."""

    def test_reference_spectrum_to_csv_and_png(self):
        for entry in (SOURCE / "data").iterdir():
            if entry.name != "README.md":
                os.symlink(entry, self.dir / entry.name)
        shutil.copy(SOURCE / "examples" / "reference-am15.inp", self.dir / "TELVAN2.INP")
        run = subprocess.run([os.environ["TELVAN_BATCH_PROGRAM"]], cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)

        result = run_tool("telvan-csv", self.dir / "TELVAN2.EXT", "--report", self.dir / "TELVAN2.OUT")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = list(csv.DictReader(io.StringIO(result.stdout)))
        self.assertEqual(len(rows), 2002)  # every wavelength of the 280-4000 nm grid
        self.assertEqual((rows[0]["Wvlgth"], rows[-1]["Wvlgth"]), ("280.0", "4000.0"))
        self.assertEqual(rows[0]["zenith_deg"], "48.19")
        # Global = direct normal x cos(zenith) + diffuse, at every wavelength, to the
        # five digits of the file: the columns are the variables their labels name.
        cos_zenith = math.cos(math.radians(48.19))
        for row in rows[::50]:
            direct, diffuse, total = (float(row[k]) for k in ("Dir._normal_irrad.", "Difuse_horiz_irrad",
                                                                 "Global_horiz_irrad"))
            self.assertAlmostEqual(direct * cos_zenith + diffuse, total, delta=2e-4 * total + 1e-30)

        out = self.dir / "reference.png"
        result = run_tool("telvan-plot", self.dir / "TELVAN2.EXT", "-v", "1,2,3,4,8", "--size", "900x500", "-o", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(png_size(out), (900, 500))


if __name__ == "__main__":
    unittest.main()
