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
    """Piecewise-linear (points) or piecewise-constant (bins) function."""

    def __init__(self, knots, values, kind):
        self.kind = kind
        x = np.asarray(knots, dtype=float)
        v = np.asarray(values, dtype=float)
        if np.any(np.diff(x) <= 0):
            raise ValueError("knots must increase strictly")
        if kind == "points":
            if x.size != v.size or x.size < 2:
                raise ValueError("points need as many values as knots (at least 2)")
            steps = 0.5 * (v[1:] + v[:-1]) * np.diff(x)
        elif kind == "bins":
            if x.size != v.size + 1 or v.size < 1:
                raise ValueError("bins need one value fewer than edges")
            steps = v * np.diff(x)
        else:
            raise ValueError("kind is 'points' or 'bins'")
        self.x = x
        self.v = v
        self.F = np.concatenate(([0.0], np.cumsum(steps)))

    @classmethod
    def from_points(cls, x, y):
        return cls(x, y, "points")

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

    def cumulative(self, w):
        """Integral from the start of the span to w (w clipped to the span)."""
        w = np.clip(np.asarray(w, dtype=float), self.x[0], self.x[-1])
        k = np.clip(np.searchsorted(self.x, w, side="right") - 1, 0, self.x.size - 2)
        d = w - self.x[k]
        if self.kind == "points":
            slope = (self.v[k + 1] - self.v[k]) / (self.x[k + 1] - self.x[k])
            return self.F[k] + self.v[k] * d + 0.5 * slope * d * d
        return self.F[k] + self.v[k] * d

    def integral(self, a, b):
        """Integral over [a, b] intersected with the span."""
        return self.cumulative(b) - self.cumulative(a)

    def bin_means(self, edges):
        """Mean over each target bin's covered part, and the covered fraction.

        Bins that the span does not touch get mean NaN and fraction 0; the
        caller must replace or drop them before anything is written.
        """
        e = np.asarray(edges, dtype=float)
        lo = np.clip(e[:-1], self.x[0], self.x[-1])
        hi = np.clip(e[1:], self.x[0], self.x[-1])
        covered = hi - lo
        frac = covered / (e[1:] - e[:-1])
        with np.errstate(invalid="ignore", divide="ignore"):
            mean = (self.cumulative(hi) - self.cumulative(lo)) / covered
        mean[covered <= 0] = np.nan
        return mean, frac


def interp_linear(x, y, xnew):
    """Linear interpolation inside the span of x; NaN outside (no extrapolation)."""
    return np.interp(xnew, x, y, left=np.nan, right=np.nan)
