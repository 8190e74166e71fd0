"""run_deck: a deck, from a path or its text, run in memory."""
import os
import shutil
import tempfile
from pathlib import Path

import numpy as np
import pandas as pd

from . import _telvan
from ._library import resolve
from ._names import BROADBAND, CASES, DAILY, SCANS, SPECTRA

__all__ = ["run_deck", "Results", "default_jobs"]


def default_jobs(jobs):
    """Threads for `jobs`: None or 0 -> one per processor this process may use."""
    if jobs is None or jobs == 0:
        try:
            return max(1, len(os.sched_getaffinity(0)))
        except AttributeError:  # not Linux
            return max(1, os.cpu_count() or 1)
    if int(jobs) < 1:
        raise ValueError(f"jobs must be None, 0 (one per processor) or at least 1; got {jobs!r}")
    return int(jobs)


def _is_deck_text(deck):
    return isinstance(deck, str) and ("\n" in deck or "\r" in deck)


class Results:
    """The results of a run, as pandas and xarray objects.

    Attributes
    ----------
    cases : pandas.DataFrame
        One row per computed case (per time step in massMode 4), in deck
        order: ``record`` (the card-17a record, from 1), ``step``, ``time``
        (local standard time of a dated case, else NaT), ``zenith`` and
        ``azimuth`` [degrees], ``air_mass`` and the water, ozone and aerosol
        masses [1], and for dated cases ``declination`` [degrees],
        ``radius_vector`` [AU], ``equation_of_time`` [min], ``solar_time`` [h].
    broadband : pandas.DataFrame
        Every broadband figure of each case, same rows; irradiances in
        W m-2, illuminances in klux, efficacies in lm W-1, UV bands and dose
        rates in (effective) W m-2, ``med_per_hour`` in MED h-1, ``uv_index``.
        Figures of a block the deck does not ask for are 0.  docs/python.md
        lists every column.
    spectra : xarray.Dataset or None
        Dimensions ``case`` x ``wavelength`` [nm]: the 32 catalogue variables
        with ``units``, ``long_name``, ``code`` and ``label`` attributes; None
        when run with ``spectra=False``.
    scans : pandas.DataFrame
        The smoothed spectra of the scan option (card 14), one row per case
        and slit centre: ``case``, ``wavelength`` [nm] and five spectra
        [W m-2 nm-1].  Empty without scans.
    days : pandas.DataFrame
        massMode 4: one row per monthly-average day (MJ m-2, kJ m-2, klux).
    skipped : int
        Card-17a records not computed (sun below the horizon and the like).
    report_text : str or None
        The report, when run with ``report=True``.
    native : object
        The extension's results: ``spectrum(i, code)`` gives one spectrum of
        one case as a read-only numpy view of the library's array.
    """

    def __init__(self, native, report_text=None):
        self.native = native
        self.skipped = native.skipped
        self.report_text = report_text
        self._cases = self._broadband = self._spectra = self._scans = self._days = None

    def __len__(self):
        return self.native.count

    @property
    def cases(self):
        if self._cases is None:
            raw = self.native.cases()
            df = pd.DataFrame({"record": raw["record"], "step": raw["step"]})
            dated = raw["has_date"].astype(bool)
            times = pd.Series(pd.NaT, index=df.index, dtype="datetime64[ns]")
            if dated.any():
                base = pd.to_datetime(pd.DataFrame({"year": raw["year"][dated], "month": raw["month"][dated],
                                                    "day": raw["day_of_month"][dated]}))
                times[dated] = (base + pd.to_timedelta(raw["hour"][dated], unit="h")).to_numpy()
            df["time"] = times
            for name, _, _ in CASES[3:]:
                df[name] = raw[name]
            if not dated.any():
                df = df.drop(columns=["declination", "radius_vector", "equation_of_time", "solar_time"])
            self._cases = df
        return self._cases

    @property
    def broadband(self):
        if self._broadband is None:
            raw = self.native.broadband()
            self._broadband = pd.DataFrame({name: raw[name] for name, _, _ in BROADBAND})
        return self._broadband

    @property
    def spectra(self):
        if self._spectra is None and self.native.has_spectra:
            self._spectra = spectra_dataset([self.native], [range(self.native.count)])
        return self._spectra

    @property
    def scans(self):
        if self._scans is None:
            frames = []
            for i in range(self.native.count):
                table = self.native.scans(i)
                if len(table):
                    frame = pd.DataFrame(table, columns=SCANS)
                    frame.insert(0, "case", i)
                    frames.append(frame)
            self._scans = (pd.concat(frames, ignore_index=True) if frames
                           else pd.DataFrame(columns=["case"] + SCANS))
        return self._scans

    @property
    def days(self):
        if self._days is None:
            raw = self.native.days()
            self._days = pd.DataFrame({name: raw[name] for name, _, _ in DAILY if name in raw})
        return self._days

    def __repr__(self):
        return f"<telvan.Results: {len(self)} cases, {self.skipped} skipped>"


def spectra_dataset(natives, selections, case_index=None, case_dim="case"):
    """The 32 spectra of the selected cases of one or more runs, as one Dataset.

    selections[k] lists the cases of natives[k]; case_index labels the rows."""
    import xarray as xr

    labels = _telvan.catalogue_labels()
    wavelengths = None
    pairs = [(nat, i) for nat, sel in zip(natives, selections) for i in sel]
    for nat, i in pairs:
        w = nat.wavelengths(i)
        if wavelengths is None:
            wavelengths = np.array(w)
        elif len(w) != len(wavelengths) or not np.array_equal(w, wavelengths):
            raise ValueError("the cases do not share one wavelength grid")
    n = 0 if wavelengths is None else len(wavelengths)
    data = {}
    for code, (name, unit, long_name) in enumerate(SPECTRA, start=1):
        block = np.empty((len(pairs), n))
        for row, (nat, i) in enumerate(pairs):
            block[row] = nat.spectrum(i, code)
        data[name] = ((case_dim, "wavelength"), block,
                      {"units": unit, "long_name": long_name, "code": code, "label": labels[code - 1]})
    coords = {"wavelength": ("wavelength", wavelengths if wavelengths is not None else np.empty(0),
                             {"units": "nm", "long_name": "wavelength"})}
    if case_index is not None:
        coords[case_dim] = case_index
    return xr.Dataset(data, coords=coords)


def run_deck(deck, data=None, jobs=None, *, spectra=True, report=False, progress=False, output_directory=None):
    """Run an input deck and return its results in memory.

    Parameters
    ----------
    deck : str or path-like
        The path of a deck file, or the text of a deck (a string holding a
        line end).  docs/deck.md describes the format card by card.
    data : None, str, path-like or DataLibrary, optional
        The data library.  Default: ``telvan.DataLibrary()``, loaded once per
        process.
    jobs : int, optional
        Threads that share the cases of the deck [1 or more; None or 0: one
        per processor].  The results do not depend on it.
    spectra : bool, default True
        Keep the 32 spectral variables of every case (``Results.spectra``).
    report : bool, default False
        Also produce the report text (``Results.report_text``), exactly as
        the batch program writes it.
    progress : bool, default False
        Show a progress bar (tqdm) over the cases.
    output_directory : str or path-like, optional
        Also write the report, spreadsheet and scan files there (created
        exclusively, never overwritten), as the batch program would.

    Returns
    -------
    Results
        ``.cases``, ``.broadband``, ``.spectra``, ``.scans``, ``.days``,
        ``.report_text``.

    Raises
    ------
    ValueError
        A deck value the model refuses (the message names the card and the
        value).
    OSError
        A missing deck or data file, or a malformed one (the message names
        the file and the line).

    References
    ----------
    .. [1] M. Iqbal, "An Introduction to Solar Radiation", Academic Press,
       1983 (spectral transmittances, direct, diffuse and global irradiance).
    .. [2] E. P. Shettle and R. W. Fenn, "Models for the aerosols of the
       lower atmosphere and the effects of humidity variations on their
       optical properties", AFGL-TR-79-0214, 1979.
    """
    library = resolve(data)
    if _is_deck_text(deck):
        text, name = deck, "TELVAN2.INP"
    else:
        path = Path(deck)
        with open(path, "rb") as f:
            text = f.read().decode("latin-1")
        name = path.name
    jobs = default_jobs(jobs)
    bar, callback = _progress_bar(progress, text)
    tmp = None
    out_dir = "" if output_directory is None else str(output_directory)
    if report and not out_dir:
        tmp = tempfile.mkdtemp(prefix="telvan-report-")
        out_dir = tmp
    try:
        native = _telvan.run(library._native, text, name=name, jobs=jobs, spectra=spectra,
                             output_directory=out_dir, output_name="" if not out_dir else "TELVAN2",
                             progress=callback)
        report_text = None
        if report:
            report_file = [f for f in native.files if f.upper().endswith(".OUT")]
            report_text = Path(report_file[0]).read_bytes().decode("latin-1") if report_file else None
    finally:
        if bar is not None:
            bar.close()
        if tmp is not None:
            shutil.rmtree(tmp, ignore_errors=True)
    return Results(native, report_text)


def _progress_bar(progress, text=None, total=None, unit="case"):
    """A tqdm bar and the callback that moves it; (None, None) when not asked
    for or when tqdm is not installed."""
    if not progress:
        return None, None
    try:
        from tqdm.auto import tqdm
    except ImportError:
        return None, None
    bar = tqdm(total=total, unit=unit)

    def callback(done, read):
        bar.total = max(bar.total or 0, read)
        bar.n = done
        bar.refresh()

    return bar, callback


# Cases per run when a call spreads many over threads: the runs of one
# call go to the threads one by one, and a finished run's spectra are
# copied out and freed (32 spectra of 2002 doubles are 0.5 MB per case).
CHUNK_CASES = 256


def chunks(items, size=CHUNK_CASES):
    """Consecutive slices of at most `size` items."""
    return [items[i:i + size] for i in range(0, len(items), size)]


def execute(library, texts, *, jobs, spectra, codes=(), progress=False, cases=None, consume=None):
    """Run several decks (texts) on up to `jobs` threads.

    One deck spreads its cases over the threads; several decks run one per
    thread.  `cases` gives the number of cases of each deck for the progress
    bar; `codes` the catalogue codes of the spectra kept (all when empty).
    With `consume`, consume(k, results) is called on this thread as
    the run of texts[k] ends, and its results are not kept; otherwise the
    results are returned in the order of the texts."""
    jobs = default_jobs(jobs)
    kept = [None] * len(texts)
    if not texts:
        return kept

    def take(k, native):
        if consume is None:
            kept[k] = native
        else:
            consume(k, native)

    if len(texts) == 1:
        bar, callback = _progress_bar(progress)
        try:
            take(0, _telvan.run(library._native, texts[0], jobs=jobs, spectra=spectra, codes=list(codes),
                                progress=callback))
        finally:
            if bar is not None:
                bar.close()
        return kept
    total = sum(cases) if cases is not None else len(texts)
    bar, _ = _progress_bar(progress, total=total)

    def one(k):
        return _telvan.run(library._native, texts[k], jobs=1, spectra=spectra, codes=list(codes))

    def advance(k):
        if bar is not None:
            bar.update(cases[k] if cases is not None else 1)

    try:
        if jobs == 1:
            for k in range(len(texts)):
                take(k, one(k))
                advance(k)
            return kept
        from concurrent.futures import FIRST_COMPLETED, ThreadPoolExecutor, wait
        with ThreadPoolExecutor(max_workers=min(jobs, len(texts))) as pool:
            # At most two runs per thread in flight, so that memory stays bounded.
            pending, queue = {}, iter(range(len(texts)))
            for k in queue:
                pending[pool.submit(one, k)] = k
                if len(pending) >= 2 * jobs:
                    break
            while pending:
                done, _ = wait(pending, return_when=FIRST_COMPLETED)
                for future in done:
                    k = pending.pop(future)
                    take(k, future.result())
                    advance(k)
                    nxt = next(queue, None)
                    if nxt is not None:
                        pending[pool.submit(one, nxt)] = nxt
        return kept
    finally:
        if bar is not None:
            bar.close()
