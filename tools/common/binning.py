"""Energy-conserving bin means of tabulated spectra.

A tabulated spectrum is one of two things, and the integral over any
interval follows exactly from what it is:

* point samples (x_k, y_k): the function is the straight line between
  neighbouring samples (the trapezoid rule is its exact integral);
* bin means v_k over contiguous bins [e_k, e_k+1]: the function is constant
  inside each bin.

`Spectrum` holds the cumulative integral at its knots and evaluates it at
any wavelength inside its span, so that the mean over a target bin is
(F(b) - F(a)) / (b - a).  A target bin that sticks out of the span gets the
mean over the part it covers, and the covered fraction is reported, so the
caller decides what to do with partly covered bins (tail, skip, flag).
"""
import numpy as np


class Spectrum:
    """Piecewise-linear (points) or piecewise-constant (bins) function.

    For point samples, a step between neighbouring samples wider than
    `max_gap` is a gap in the data: it contributes neither to the integral
    nor to the covered length, so a bin that overlaps it is only partly
    covered (the line across a gap is not data).
    """

    def __init__(self, knots, values, kind, max_gap=None):
        self.kind = kind
        x = np.asarray(knots, dtype=float)
        v = np.asarray(values, dtype=float)
        if np.any(np.diff(x) <= 0):
            raise ValueError("knots must increase strictly")
        if kind == "points":
            if x.size != v.size or x.size < 2:
                raise ValueError("points need as many values as knots (at least 2)")
            seg = np.diff(x)
            live = np.ones(seg.size, bool) if max_gap is None else seg <= max_gap
            steps = np.where(live, 0.5 * (v[1:] + v[:-1]) * seg, 0.0)
        elif kind == "bins":
            if x.size != v.size + 1 or v.size < 1:
                raise ValueError("bins need one value fewer than edges")
            seg = np.diff(x)
            live = np.ones(seg.size, bool)
            steps = v * seg
        else:
            raise ValueError("kind is 'points' or 'bins'")
        self.x = x
        self.v = v
        self.live = live
        self.F = np.concatenate(([0.0], np.cumsum(steps)))
        self.C = np.concatenate(([0.0], np.cumsum(np.where(live, seg, 0.0))))

    @classmethod
    def from_points(cls, x, y, max_gap=None):
        return cls(x, y, "points", max_gap)

    @classmethod
    def from_bins(cls, edges, means):
        return cls(edges, means, "bins")

    @classmethod
    def from_bin_centres(cls, centres, means):
        """Bins whose edges lie midway between neighbouring centres; the two
        outer edges lie half a step outside the first and last centre."""
        c = np.asarray(centres, dtype=float)
        mid = 0.5 * (c[1:] + c[:-1])
        edges = np.concatenate(([c[0] - (mid[0] - c[0])], mid, [c[-1] + (c[-1] - mid[-1])]))
        return cls(edges, means, "bins")

    @property
    def start(self):
        return self.x[0]

    @property
    def end(self):
        return self.x[-1]

    def _locate(self, w):
        w = np.clip(np.asarray(w, dtype=float), self.x[0], self.x[-1])
        k = np.clip(np.searchsorted(self.x, w, side="right") - 1, 0, self.x.size - 2)
        return w, k, w - self.x[k]

    def cumulative(self, w):
        """Integral from the start of the span to w (w clipped to the span)."""
        w, k, d = self._locate(w)
        if self.kind == "points":
            slope = (self.v[k + 1] - self.v[k]) / (self.x[k + 1] - self.x[k])
            part = self.v[k] * d + 0.5 * slope * d * d
        else:
            part = self.v[k] * d
        return self.F[k] + np.where(self.live[k], part, 0.0)

    def covered(self, w):
        """Length of data (gaps excluded) from the start of the span to w."""
        w, k, d = self._locate(w)
        return self.C[k] + np.where(self.live[k], d, 0.0)

    def integral(self, a, b):
        """Integral over [a, b] intersected with the span."""
        return self.cumulative(b) - self.cumulative(a)

    def bin_means(self, edges):
        """Mean over each target bin's covered part, and the covered fraction.

        Bins that no data touch get mean NaN and fraction 0; the caller must
        replace or drop them before anything is written.
        """
        e = np.asarray(edges, dtype=float)
        covered = self.covered(e[1:]) - self.covered(e[:-1])
        frac = covered / (e[1:] - e[:-1])
        with np.errstate(invalid="ignore", divide="ignore"):
            mean = (self.cumulative(e[1:]) - self.cumulative(e[:-1])) / covered
        mean[covered <= 0] = np.nan
        return mean, frac


def interp_linear(x, y, xnew):
    """Linear interpolation inside the span of x; NaN outside (no extrapolation)."""
    return np.interp(xnew, x, y, left=np.nan, right=np.nan)
