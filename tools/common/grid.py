"""The 2002-point wavelength grid of the runtime data library.

0.5 nm steps from 280 to 400 nm, 1 nm steps from 401 to 1700 nm, the two
points 1702 and 1705 nm, then 5 nm steps from 1710 to 4000 nm.  Every
extraterrestrial spectrum and every gas file of data/ is written on it.

The integration interval of a grid point is bounded by the midpoints to
its neighbours, except around the irregular points 1700, 1702 and 1705 nm
(see bin_edges_nm); its width is the integration weight the model applies
to that point (0.5 nm below 400 nm, 0.75 at 400, 1 to 1699, 1.75 at 1700,
2.5 at 1702, 3.75 at 1705, 5 above).
"""
import numpy as np


def wavelengths_tenths():
    """Grid wavelengths as whole numbers of tenths of a nanometre."""
    w = list(range(2800, 4000, 5))          # 280.0 ... 399.5
    w += list(range(4000, 17010, 10))       # 400 ... 1700
    w += [17020, 17050]
    w += list(range(17100, 40010, 50))      # 1710 ... 4000
    assert len(w) == 2002
    return np.array(w, dtype=np.int64)


def wavelengths_nm():
    return wavelengths_tenths() / 10.0


def bin_edges_nm():
    """Edges of the integration interval of every grid point (2003 values).

    The widths equal the model's integration weights, so a weighted grid sum
    of bin means reproduces the source's integral over the covered span.
    The irregular points 1700, 1702 and 1705 nm get 1.75, 2.5 and 3.75 nm.
    """
    lam = wavelengths_nm()
    edges = np.concatenate(([lam[0] - 0.25], 0.5 * (lam[1:] + lam[:-1]), [lam[-1] + 2.5]))
    i1700 = int(np.where(lam == 1700.0)[0][0])
    edges[i1700 + 1] = 1701.25   # between 1700 and 1702
    edges[i1700 + 2] = 1703.75   # between 1702 and 1705
    edges[i1700 + 3] = 1707.5    # between 1705 and 1710
    return edges


def bin_widths_nm():
    return np.diff(bin_edges_nm())


def format_wavelength_nm(lam_nm):
    """Text of a grid wavelength as the gas files write it (nm, one decimal).

    Every grid value is a multiple of 0.5 nm, so the text converts exactly
    to the same single-precision number as the spectrum file's tenths / 10.
    """
    return "%.1f" % lam_nm


if __name__ == "__main__":
    lam = wavelengths_nm()
    w = bin_widths_nm()
    for probe in (280.0, 399.5, 400.0, 401.0, 1700.0, 1702.0, 1705.0, 1710.0, 4000.0):
        i = int(np.where(lam == probe)[0][0])
        print(f"{probe:7.1f} nm  width {w[i]:5.2f} nm")
    print("points:", lam.size, " span:", bin_edges_nm()[0], "-", bin_edges_nm()[-1])
