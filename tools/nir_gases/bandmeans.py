"""Band-mean transmittance of the grid bins from monochromatic optical depths.

The mean over a bin is taken in wavelength: a fine-grid point nu_i of the
log-uniform grid stands for the interval d(lambda) = lambda_i D, so its
weight is lambda_i = 1e7 / nu_i.  Each fine point belongs to the bin whose
integration interval (tools/common/grid.py) contains its wavelength.
"""
import numpy as np

import paths  # noqa: F401  (puts tools/common on the import path)
import grid


class Bins:
    def __init__(self, nu, lam_lo, lam_hi):
        """Bins of the grid points with lam_lo <= lambda <= lam_hi, over the fine grid nu."""
        lam = grid.wavelengths_nm()
        edges = grid.bin_edges_nm()
        sel = np.where((lam >= lam_lo) & (lam <= lam_hi))[0]
        self.index = sel
        self.lam = lam[sel]
        self.edges = edges[sel[0]:sel[-1] + 2]
        lam_f = 1e7 / np.asarray(nu)
        # fine points in increasing wavelength
        self.order = np.argsort(lam_f)
        lf = lam_f[self.order]
        self.start = np.searchsorted(lf, self.edges[:-1], side="left")
        stop = np.searchsorted(lf, self.edges[-1], side="left")
        self.stop = stop
        if np.any(np.diff(self.start) <= 0):
            raise ValueError("empty bin: fine grid too coarse or not covering the window")
        if self.start[0] == 0 and lf[0] > self.edges[0] + 1e-9:
            raise ValueError("fine grid does not cover the first bin")
        if stop == lf.size and lf[-1] < self.edges[-1] - 1e-3 * (self.edges[-1] - self.edges[-2]):
            raise ValueError("fine grid does not cover the last bin")
        self.w = lf[self.start[0]:stop].copy()
        self.wsum = np.add.reduceat(self.w, self.start - self.start[0])
        self.nu_mid = 1e7 / self.lam

    def sorted(self, a):
        return np.asarray(a)[self.order][self.start[0]:self.stop]

    def mean(self, values_sorted):
        return np.add.reduceat(values_sorted * self.w, self.start - self.start[0]) / self.wsum

    def transmittance(self, tau, factors):
        """Bin means of exp(-f tau) for every factor f: array (len(factors), nbins)."""
        ts = self.sorted(tau).astype(np.float32)
        out = np.empty((len(factors), self.lam.size))
        w = self.w.astype(np.float32)
        for k, f in enumerate(factors):
            e = np.exp(-np.float32(f) * ts) * w
            out[k] = np.add.reduceat(e.astype(np.float64), self.start - self.start[0]) / self.wsum
        return out
