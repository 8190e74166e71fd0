"""Layered U.S. Standard Atmosphere (AFGL 1986) for the line-by-line tool.

Levels: the 50 AFGL levels (0-120 km), extra levels every 0.5 km below
10 km, and the site levels where the pressure is 0.9, 0.8, 0.7 and 0.6 times
1013.25 mb; one level 0.41 km below sea level (1.05 x 1013.25 mb) extends the
profile downwards (temperature on the 0-1 km lapse rate, mixing ratios of the
surface).  Between levels ln p, T and ln(mixing ratio) are linear in z; the
number densities follow from p / kT.

Each layer between two levels is described, per gas, by its column
(molecule cm-2) and its absorber-weighted pressure and temperature
(Curtis-Godson means); the self-broadening partial pressure is the
absorber-weighted partial pressure.  Pair columns (integral of n_a n_b dz)
serve the collision-induced bands.

Profiles: p, T, H2O, O3, O2, CO2 from the libRadtran transcription of the
AFGL tables; CH4, CO, N2O, N2 mixing ratios from the libRadtran/RFM files;
NO, SO2, NH3 from the AFGL trace-gas table (LBLRTM transcription).
"""
from pathlib import Path

import numpy as np

from paths import ATM

K_BOLTZ = 1.380649e-16          # erg/K
P0_MB = 1013.25
SITE_RATIOS = (1.05, 1.0, 0.9, 0.8, 0.7, 0.6)   # site pressure / 1013.25 mb
GASES = ("H2O", "O3", "O2", "CO2", "CH4", "CO", "N2O", "N2", "NO", "SO2", "NH3")


def _table(path):
    rows = [l.split() for l in Path(path).read_text().splitlines()
            if l.strip() and not l.lstrip().startswith("#")]
    return np.array(rows, dtype=float)


def afgl_levels():
    """AFGL US Standard levels, bottom-up: z km, p mb, T K, vmr per gas."""
    lr = _table(ATM / "libRadtran_afglus.dat")[::-1]
    z, p, t, air = lr[:, 0], lr[:, 1], lr[:, 2], lr[:, 3]
    vmr = {"O3": lr[:, 4] / air, "O2": lr[:, 5] / air, "H2O": lr[:, 6] / air, "CO2": lr[:, 7] / air}
    for gas in ("ch4", "co", "n2o", "n2"):
        v = _table(ATM / f"libRadtran_afglus_{gas}_vmr.dat")[::-1]
        if not np.allclose(v[:, 0], z):
            raise ValueError(f"{gas} profile levels differ")
        vmr[gas.upper()] = v[:, 1]
    tr = _table(ATM / "AFGL1986_trace_gases_LBLRTM.txt")
    if not np.allclose(tr[:, 0], z):
        raise ValueError("trace-gas levels differ")
    vmr["NO"], vmr["SO2"], vmr["NH3"] = tr[:, 1] * 1e-6, tr[:, 2] * 1e-6, tr[:, 4] * 1e-6
    return z, p, t, vmr


class Profile:
    """Continuous profile through the AFGL levels (and below sea level)."""

    def __init__(self):
        self.z, self.p, self.t, self.vmr = afgl_levels()

    def at(self, z):
        z = np.asarray(z, dtype=float)
        zz, lp, tt = self.z, np.log(self.p), self.t
        # extend linearly from the lowest segment for z < 0
        s_lp = (lp[1] - lp[0]) / (zz[1] - zz[0])
        s_t = (tt[1] - tt[0]) / (zz[1] - zz[0])
        lpz = np.where(z < zz[0], lp[0] + s_lp * (z - zz[0]), np.interp(z, zz, lp))
        tz = np.where(z < zz[0], tt[0] + s_t * (z - zz[0]), np.interp(z, zz, tt))
        pz = np.exp(lpz)
        v = {g: np.exp(np.interp(z, zz, np.log(np.maximum(self.vmr[g], 1e-30)))) for g in GASES}
        return pz, tz, v

    def z_of_pressure(self, p_mb):
        """Altitude (km) at which the profile pressure is p_mb."""
        lo, hi = -3.0, 30.0
        for _ in range(80):
            mid = 0.5 * (lo + hi)
            if self.at(mid)[0] > p_mb:
                lo = mid
            else:
                hi = mid
        return 0.5 * (lo + hi)


class Layers:
    """Layers of the column, per-gas layer quantities, and site levels."""

    NSUB = 24   # quadrature points per layer

    def __init__(self):
        prof = Profile()
        self.profile = prof
        site_z = {r: (0.0 if r == 1.0 else prof.z_of_pressure(r * P0_MB)) for r in SITE_RATIOS}
        z = set(np.round(prof.z, 6)) | set(np.round(np.arange(0.5, 10.0, 0.5), 6))
        z |= {round(v, 6) for v in site_z.values()}
        z = np.array(sorted(z))
        self.zlev = z
        self.site_level = {r: int(np.argmin(abs(z - site_z[r]))) for r in SITE_RATIOS}
        self.site_z = site_z
        n = z.size - 1
        self.n = n
        self.col = {g: np.zeros(n) for g in GASES}
        self.pbar = {g: np.zeros(n) for g in GASES}
        self.tbar = {g: np.zeros(n) for g in GASES}
        self.pself = {g: np.zeros(n) for g in GASES}
        self.aircol = np.zeros(n)
        self.pair_cols = {}
        pairs = (("N2", "N2"), ("N2", "O2"), ("N2", "H2O"), ("O2", "O2"), ("O2", "N2"), ("O2", "H2O"),
                 ("H2O", "H2O"), ("H2O", "AIR"))
        for pr in pairs:
            self.pair_cols[pr] = np.zeros(n)
            self.pair_cols[pr + ("T",)] = np.zeros(n)
        x, wq = np.polynomial.legendre.leggauss(self.NSUB)
        for l in range(n):
            za, zb = z[l], z[l + 1]
            zq = 0.5 * (za + zb) + 0.5 * (zb - za) * x
            wz = 0.5 * (zb - za) * wq * 1e5          # cm
            pq, tq, vq = prof.at(zq)
            nair = pq * 1e3 / (K_BOLTZ * tq)          # mb -> dyn cm-2 is x1000
            self.aircol[l] = np.sum(nair * wz)
            dens = {g: vq[g] * nair for g in GASES}
            dens["AIR"] = nair
            for g in GASES:
                c = np.sum(dens[g] * wz)
                self.col[g][l] = c
                self.pbar[g][l] = np.sum(pq * dens[g] * wz) / c / P0_MB
                self.tbar[g][l] = np.sum(tq * dens[g] * wz) / c
                self.pself[g][l] = np.sum(pq * vq[g] * dens[g] * wz) / c / P0_MB
            for pr in pairs:
                pc = np.sum(dens[pr[0]] * dens[pr[1]] * wz)
                self.pair_cols[pr][l] = pc
                self.pair_cols[pr + ("T",)][l] = np.sum(tq * dens[pr[0]] * dens[pr[1]] * wz) / pc

    def column(self, gas, site=1.0):
        return self.col[gas][self.site_level[site]:].sum()


def precipitable_water_cm(h2o_column):
    """Molecules cm-2 of water vapour -> cm of precipitable water."""
    return h2o_column * 18.01528 / 6.02214076e23


if __name__ == "__main__":
    L = Layers()
    print("levels", L.zlev.size, "layers", L.n)
    for r in SITE_RATIOS:
        i = L.site_level[r]
        print(f"site p/p0 {r:4.2f}  z {L.zlev[i]:7.3f} km  p {L.profile.at(L.zlev[i])[0]:8.2f} mb  "
              f"w {precipitable_water_cm(L.column('H2O', r)):.4f} cm")
    loschmidt = 2.6867811e19
    for g in GASES:
        print(f"{g:4s} column {L.column(g):.5e} molecule cm-2 = {L.column(g) / loschmidt:.5e} atm-cm")
