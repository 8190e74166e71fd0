"""run_deck against the batch program: the same deck gives the numbers the
program prints, and the C++ API's doubles bit for bit."""
import re
import shutil
import struct
import subprocess

import numpy as np
import pytest

import telvan
from conftest import DATA, EXAMPLES, GOLDEN, run_batch

GOLDEN_DECKS = sorted((GOLDEN / "decks").glob("*.inp"))

# Report lines of a case and the broadband figures their numbers are, in
# the order printed ("field=" anchors each number).
_LINES = [
    (r"Zenith Angle \(apparent\) =", ["zenith", "azimuth"]),
    (r"- Rayleigh =", ["air_mass"]),
    (r"Extraterrestrial = .* Terrestrial =", ["extraterrestrial", "direct_normal", "beam_transmittance"]),
    (r"Sky Diffuse =", ["direct_tilt", "diffuse_tilt", "ground_reflected", "global_tilt"]),
    (r"^  Direct Beam = .* Diffuse = .* Global =", ["direct_horizontal", "diffuse_horizontal", "global_horizontal"]),
    (r"Rayleigh scattering =", ["rayleigh_diffuse", "aerosol_diffuse", "backscattered_diffuse"]),
    (r"Direct Beam, Normal Incidence =", ["direct_circumsolar", "diffuse_minus_circumsolar", None]),
    (r"^ E\.T\. = .* BEAM NORMAL =", ["illuminance_extraterrestrial", "illuminance_direct", "illuminance_diffuse",
                                     "illuminance_global", "illuminance_global_tilt"]),
    (r"^  BEAM NORMAL = .* DIFFUSE =", ["illuminance_direct_circumsolar", "illuminance_diffuse_circumsolar"]),
    (r"^ E\.T\. = .* BEAM = ", ["efficacy_extraterrestrial", "efficacy_direct", "efficacy_diffuse", "efficacy_global",
                               "efficacy_global_tilt"]),
    (r"^  BEAM = .* DIFFUSE =", ["efficacy_direct_circumsolar", "efficacy_diffuse_circumsolar"]),
    (r"UV-A IRRADIANCE \(315-400", ["uva_315"]),
    (r"UV-B IRRADIANCE \(280-315", ["uvb_315"]),
    (r"UV-A IRRADIANCE \(320-400", ["uva_320"]),
    (r"UV-B IRRADIANCE \(280-320", ["uvb_320"]),
    (r"ERYTHEMAL C\.I\.E\.", ["erythemal_cie"]),
    (r"Green et al\. \(1974\)", ["erythemal_green_1974"]),
    (r"Green et al\. \(1975\)", ["erythemal_green_1975"]),
    (r"Diffey \(1982\)", ["erythemal_diffey_bjorn"]),
    (r"Setlow", ["dna_damage"]),
    (r"PHOTOSYNTHESIS", ["photosynthesis_inhibition"]),
    (r"ACGIH", ["acgih_safety"]),
    (r"BIOLOGICAL ACTION", ["biological_action"]),
    (r"HIGHER PLANTS", ["higher_plants"]),
    (r"IMMUNOSUPPRESSION", ["immunosuppression"]),
    (r"CROSSLINKS", ["dna_protein_crosslinks"]),
    (r"SKIN CARCINOGENESIS", ["skin_cancer_humans", "skin_cancer_mice"]),
    (r"DOSE RATE IN MED/h", ["med_per_hour"]),
    (r"UV Index =", ["uv_index"]),
]
_NUMBER = re.compile(r"=\s*([-+]?[0-9.]+(?:D[-+][0-9]+)?|\*+)")


def printed_cases(report):
    """Per computed case of a report: {figure: printed text}."""
    blocks = report.split("* SOLAR POSITION (deg.):")[1:]
    cases = []
    for block in blocks:
        if "BROADBAND IRRADIANCES" not in block:
            continue  # a case the model rejected after its position
        figures = {}
        for line in block.splitlines():
            for pattern, names in _LINES:
                if re.search(pattern, line):
                    for name, text in zip(names, _NUMBER.findall(line)):
                        if name and name not in figures:
                            figures[name] = text
                    break
        cases.append(figures)
    return cases


def agrees(value, text):
    """A value agrees with a printed field when printing it the same way gives
    the same text: F fields by their decimals, D fields by their digits."""
    if text.startswith("*"):
        return True  # too wide for its field
    if "D" in text:
        mantissa, exponent = text.split("D")
        digits = len(mantissa.split(".")[1])
        return f"{value:.{digits - 1}e}" == f"{d_field_value(text):.{digits - 1}e}"
    decimals = len(text.split(".")[1]) if "." in text else 0
    mine = f"{value:.{decimals}f}"
    return mine == text or mine.replace("0.", ".", 1) == text


def printed_spreadsheet(path):
    """Cases of a spreadsheet file: (labels, rows of numbers)."""
    cases = []
    for line in path.read_text(encoding="latin-1").splitlines():
        fields = line.split()
        if fields and fields[0] == "Wvlgth":
            cases.append((fields[1:], []))
        elif fields:
            cases[-1][1].append(fields)
    return cases


def d_field_value(text):
    mantissa, exponent = text.split("D")
    return float(f"{mantissa}e{exponent}")


def expected_outputs(deck, tmp_path, batch_program):
    if deck.parent == GOLDEN / "decks":
        folder = GOLDEN / "expected" / deck.stem
        return folder / "TELVAN2.OUT", folder / "TELVAN2.EXT"
    return run_batch(batch_program, deck, tmp_path / "program")


@pytest.mark.parametrize("deck", GOLDEN_DECKS + [EXAMPLES / "reference-am15.inp"], ids=lambda p: p.stem)
def test_decks_agree_with_the_programs_report_and_spreadsheet(deck, tmp_path, library, frozen_library, batch_program):
    report_path, sheet_path = expected_outputs(deck, tmp_path, batch_program)
    # the golden outputs were made on the frozen library, the example's on the shipped one
    results = telvan.run_deck(deck, data=frozen_library if deck.parent == GOLDEN / "decks" else library, report=True)
    report = report_path.read_bytes().decode("latin-1")
    assert results.report_text == report

    printed = printed_cases(report)
    figures = results.broadband.join(results.cases[["zenith", "azimuth", "air_mass"]])
    if not results.days.empty:  # monthly-average days print daily sums, no case blocks
        assert printed == []
    else:
        assert len(printed) == len(figures)
        if deck.stem.endswith("reference-am15"):  # every block of the report is read
            assert len(printed[0]) == 50
        for row, case in zip(figures.itertuples(), printed):
            for name, text in case.items():
                assert agrees(getattr(row, name), text), (deck.stem, row.Index, name, getattr(row, name), text)

    if sheet_path.exists() and sheet_path.stat().st_size:
        spectra = results.spectra
        by_label = {spectra[v].attrs["label"]: v for v in spectra.data_vars}
        sheets = printed_spreadsheet(sheet_path)
        assert len(sheets) == len(figures)
        wavelengths = spectra["wavelength"].values
        for case, (labels, rows) in enumerate(sheets):
            assert rows, "a spreadsheet case without lines"
            for fields in rows:
                k = int(np.searchsorted(wavelengths, d_field_value(fields[0])))
                for label, text in zip(labels, fields[1:]):
                    if text.startswith("*"):
                        continue
                    value = spectra[by_label[label]].values[case, k]
                    assert f"{value:.4e}" == f"{d_field_value(text):.4e}", (deck.stem, case, label, fields[0])


def test_monthly_average_days_agree_with_the_report(frozen_library):
    deck = GOLDEN / "decks" / "05-daily-months.inp"
    report = (GOLDEN / "expected" / deck.stem / "TELVAN2.OUT").read_bytes().decode("latin-1")
    printed = re.findall(r"Extraterrestrial:\s+(\S+)\s+Direct:\s+(\S+)\s+Diffuse:\s+(\S+)\s+Global:\s+(\S+)", report)
    days = telvan.run_deck(deck, data=frozen_library).days
    computed = days[days["extraterrestrial"] > 0]
    assert len(computed) == len(printed) > 0
    for row, texts in zip(computed.itertuples(), printed):
        for name, text in zip(("extraterrestrial", "direct_horizontal", "diffuse", "global_horizontal"), texts):
            assert agrees(getattr(row, name), text), (name, getattr(row, name), text)


def test_values_are_the_cpp_apis_bit_for_bit(library, api_dump):
    """The helper program runs the deck through the C++ API and prints its
    doubles exactly (hexadecimal); the package must hand over the same bits."""
    deck = GOLDEN / "decks" / "04-dates-tracking-triangular-all-variables.inp"
    done = subprocess.run([api_dump, str(DATA), str(deck)], capture_output=True, text=True, check=True)
    results = telvan.run_deck(deck, data=library)
    broadband, cases, spectra = results.broadband, results.cases, results.spectra
    names = list(spectra.data_vars)
    checked = 0
    for line in done.stdout.splitlines():
        kind, case, name, bits = line.split()
        case = int(case)
        if kind == "broadband":
            value = broadband[name].iloc[case]
        elif kind == "geometry":
            value = cases[name].iloc[case]
        else:  # spectrum: name is code:index
            code, index = (int(v) for v in name.split(":"))
            value = spectra[names[code - 1]].values[case, index]
        assert struct.pack("<d", value) == struct.pack("<d", float.fromhex(bits)), (kind, case, name)
        checked += 1
    assert checked > 100


def test_failures_raise_oserror_or_valueerror_naming_the_cause(tmp_path, library):
    with pytest.raises(OSError, match="missing.inp"):
        telvan.run_deck(tmp_path / "missing.inp", data=library)
    deck = (EXAMPLES / "reference-am15.inp").read_text(encoding="latin-1").replace("'S&F_RURAL'", "'RURAL_XX'")
    with pytest.raises(ValueError, match="RURAL_XX"):
        telvan.run_deck(deck, data=library)
    with pytest.raises(OSError, match="no-such-directory"):
        telvan.DataLibrary(tmp_path / "no-such-directory")
    # A data file spoilt at its third line: the message names file and line.
    broken = tmp_path / "data"
    shutil.copytree(DATA, broken)
    lines = (broken / "Abs_O2.dat").read_text(encoding="latin-1").splitlines(True)
    lines[2] = "280.0 not-a-number\n"
    (broken / "Abs_O2.dat").write_text("".join(lines), encoding="latin-1")
    with pytest.raises(OSError, match=r"Abs_O2\.dat"):  # the manifest sees the change
        telvan.run_deck(EXAMPLES / "reference-am15.inp", data=telvan.DataLibrary(broken))
    (broken / "MANIFEST.sha256").unlink(missing_ok=True)  # a data set of one's own: the reader sees it
    with pytest.raises(OSError, match=r"Abs_O2\.dat.*\b3\b|\b3\b.*Abs_O2\.dat"):
        telvan.run_deck(EXAMPLES / "reference-am15.inp", data=telvan.DataLibrary(broken))


def test_jobs_do_not_change_the_results(library):
    deck = GOLDEN / "decks" / "03-airmass-variantC-scan-gaussian.inp"
    one = telvan.run_deck(deck, data=library, jobs=1)
    four = telvan.run_deck(deck, data=library, jobs=4)
    assert one.broadband.equals(four.broadband)
    assert one.spectra.equals(four.spectra)
    assert one.scans.equals(four.scans) and len(one.scans) > 0


def test_spectra_are_views_of_the_librarys_arrays(library):
    results = telvan.run_deck(EXAMPLES / "reference-am15.inp", data=library)
    first = results.native.spectrum(0, 8)
    again = results.native.spectrum(0, 8)
    assert np.shares_memory(first, again) and not first.flags.writeable
    del results
    assert np.isfinite(first).all()  # the view keeps the results alive
    text = (EXAMPLES / "reference-am15.inp").read_text(encoding="latin-1")
    some = telvan._telvan.run(library._native, text, spectra=True, codes=[8])
    np.testing.assert_array_equal(some.spectrum(0, 8), first)
    with pytest.raises(ValueError, match="no spectrum of code 2"):
        some.spectrum(0, 2)
