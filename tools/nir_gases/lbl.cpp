// Line-by-line optical depth of a layered atmosphere.
//
// For one absorbing gas and one wavenumber chunk, computes the monochromatic
// optical depth of every layer on a log-uniform fine grid and writes the sums
// over the layers above each requested start level (one column per site
// level), in float32.
//
// Line shape: Voigt (Humlicek 1982, W4 rational approximation of the
// Faddeeva function), air- and self-broadened Lorentz half width
// (gamma_air (p - p_self) + gamma_self p_self) (296/T)^n_air, Doppler width
// of the isotopologue mass, air pressure shift delta_air p.
// Intensity: S(T) = S(296) * Q(296)/Q(T) * exp(-c2 E'' (1/T - 1/296))
//            * (1 - exp(-c2 nu/T)) / (1 - exp(-c2 nu/296));
// the partition-sum ratio Q(296)/Q(T) of every isotopologue and layer is
// supplied by the caller.
// Cut-off: every line is summed to |nu - nu0| <= cut (cm-1) and is zero
// beyond; with the pedestal option the profile value at the cut-off is
// subtracted inside it (the convention of the water-vapour continuum that
// is added separately).
//
// Grid: nu_i = nu_ref exp(i d); a coarse grid takes every K-th point.  The
// wings of every line are accumulated on the coarse grid and linearly
// interpolated (in the index) to the fine grid; within the core
// (|nu - nu0| <= max(8 coarse steps, 10 Voigt half widths)) the exact
// profile minus that interpolant is added on the fine grid, so the core is
// exact and the far wing is smooth.
//
// Usage:
//   lbl LINES LAYERS OUT i0 i1 nu_ref d K cut pedestal threshold levels...
// LINES  : binary, int64 count then count x 8 float64
//          (nu, S296, gamma_air, gamma_self, n_air, delta_air, E'', iso)
// LAYERS : text; first line "nlayer niso", second line the niso masses
//          (g/mol), then one line per layer from the bottom:
//          p_atm T_K column[molecule cm-2] p_self_atm q_ratio[niso]
// OUT    : binary float32, nlevels x (i1 - i0), level-major
// i0, i1 : global fine-grid index range of the chunk (multiples of K)
// threshold: a line is skipped in a layer when its integrated optical depth
//            S(T) * column is below this (cm-1); the skipped sum is logged.
// levels : start-level indices (0 = bottom of layer 0)
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const double kC2 = 1.4387769;          // second radiation constant, cm K
const double kSqrtPi = 1.7724538509055159;
// Doppler 1/e half width / nu0 per sqrt(T/M):  sqrt(2 R T / M) / c
const double kDoppler = 4.3014e-7;

// Real part of the Faddeeva function w(x + iy), y >= 0 (Humlicek 1982 W4).
double voigt_re(double x, double y) {
    typedef std::complex<double> C;
    const C t(y, -x);
    const double s = std::fabs(x) + y;
    C w;
    if (s >= 15.0) {
        w = t * 0.5641896 / (0.5 + t * t);
    } else if (s >= 5.5) {
        const C u = t * t;
        w = t * (1.410474 + u * 0.5641896) / (0.75 + u * (3.0 + u));
    } else if (y >= 0.195 * std::fabs(x) - 0.176) {
        w = (16.4955 + t * (20.20933 + t * (11.96482 + t * (3.778987 + t * 0.5642236)))) /
            (16.4955 + t * (38.82363 + t * (39.27121 + t * (21.69274 + t * (6.699398 + t)))));
    } else {
        const C u = t * t;
        w = std::exp(u) -
            t * (36183.31 - u * (3321.9905 - u * (1540.787 - u * (219.0313 - u * (35.76683 - u * (1.320522 - u * 0.56419)))))) /
                (32066.6 - u * (24322.84 - u * (9022.228 - u * (2186.181 - u * (364.2191 - u * (61.57037 - u * (1.841439 - u)))))));
    }
    return w.real();
}

struct Line { double nu, s, gair, gself, nair, dair, elow, iso; };
struct Layer { double p, t, col, pself; std::vector<double> qr; };

void die(const std::string& m) { std::fprintf(stderr, "lbl: %s\n", m.c_str()); std::exit(2); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 13) die("usage: lbl LINES LAYERS OUT i0 i1 nu_ref d K cut pedestal threshold levels...");
    const char* fl = argv[1];
    const char* fy = argv[2];
    const char* fo = argv[3];
    const long i0 = std::atol(argv[4]);
    const long i1 = std::atol(argv[5]);
    const double nuref = std::atof(argv[6]);
    const double d = std::atof(argv[7]);
    const long K = std::atol(argv[8]);
    const double cut = std::atof(argv[9]);
    const bool pedestal = std::atoi(argv[10]) != 0;
    const double thr = std::atof(argv[11]);
    std::vector<int> levels;
    for (int a = 12; a < argc; ++a) levels.push_back(std::atoi(argv[a]));
    if (i0 % K || i1 % K || i1 <= i0) die("chunk bounds must be multiples of K");

    // lines
    std::FILE* f = std::fopen(fl, "rb");
    if (!f) die("cannot open lines");
    int64_t nl = 0;
    if (std::fread(&nl, 8, 1, f) != 1) die("bad lines header");
    std::vector<Line> lines(nl);
    if (nl && std::fread(lines.data(), sizeof(Line), nl, f) != (size_t)nl) die("short lines file");
    std::fclose(f);

    // layers
    f = std::fopen(fy, "r");
    if (!f) die("cannot open layers");
    int nlay = 0, niso = 0;
    if (std::fscanf(f, "%d %d", &nlay, &niso) != 2) die("bad layers header");
    std::vector<double> mass(niso);
    for (int k = 0; k < niso; ++k) if (std::fscanf(f, "%lf", &mass[k]) != 1) die("bad masses");
    std::vector<Layer> lay(nlay);
    for (int l = 0; l < nlay; ++l) {
        Layer& L = lay[l];
        if (std::fscanf(f, "%lf %lf %lf %lf", &L.p, &L.t, &L.col, &L.pself) != 4) die("bad layer");
        L.qr.resize(niso);
        for (int k = 0; k < niso; ++k) if (std::fscanf(f, "%lf", &L.qr[k]) != 1) die("bad q ratio");
    }
    std::fclose(f);

    const long nf = i1 - i0;              // fine points of the chunk
    const long j0 = i0 / K;
    const long nc = nf / K + 1;           // coarse nodes j0 .. j0+nc-1 cover the chunk
    auto nu_of = [&](double gi) { return nuref * std::exp(gi * d); };
    const double nu_lo = nu_of((double)i0), nu_hi = nu_of((double)i1);

    std::vector<double> fine(nf), coarse(nc), node, nuf(nf);
    for (long i = 0; i < nf; ++i) nuf[i] = nu_of((double)(i0 + i));
    std::vector<std::vector<double>> out(levels.size(), std::vector<double>(nf, 0.0));
    double skipped = 0.0, kept = 0.0;
    long evals = 0;

    for (int l = 0; l < nlay; ++l) {
        const Layer& L = lay[l];
        if (L.col <= 0.0) continue;
        std::fill(fine.begin(), fine.end(), 0.0);
        std::fill(coarse.begin(), coarse.end(), 0.0);
        const double tr = 296.0 / L.t;
        for (const Line& ln : lines) {
            const double nu0 = ln.nu + ln.dair * L.p;
            if (nu0 < nu_lo - cut || nu0 > nu_hi + cut) continue;
            const int iso = (int)ln.iso;
            const double boltz = std::exp(-kC2 * ln.elow * (1.0 / L.t - 1.0 / 296.0));
            const double stim = (1.0 - std::exp(-kC2 * ln.nu / L.t)) / (1.0 - std::exp(-kC2 * ln.nu / 296.0));
            const double st = ln.s * L.qr[iso] * boltz * stim * L.col;   // integrated optical depth, cm-1
            if (st < thr) { skipped += st; continue; }
            kept += st;
            const double gl = (ln.gair * (L.p - L.pself) + ln.gself * L.pself) * std::pow(tr, ln.nair);
            const double sd = kDoppler * nu0 * std::sqrt(L.t / mass[iso]);   // 1/e half width
            const double ad = sd * std::sqrt(std::log(2.0));                // Doppler HWHM
            const double av = 0.5346 * gl + std::sqrt(0.2166 * gl * gl + ad * ad);
            const double y = gl / sd;
            const double amp = st / (sd * kSqrtPi);
            const double ped = pedestal ? amp * voigt_re(cut / sd, y) : 0.0;
            auto prof = [&](double dnu) { return amp * voigt_re(dnu / sd, y) - ped; };

            // coarse step at the line centre
            const double hc = nu0 * d * K;
            const double wcore = std::max(8.0 * hc, 10.0 * av);
            // coarse nodes within the cut-off
            long ja = (long)std::ceil((std::log((nu0 - cut) / nuref) / d) / K);
            long jb = (long)std::floor((std::log((nu0 + cut) / nuref) / d) / K);
            long jlo = (long)std::floor((std::log((nu0 - wcore) / nuref) / d) / K);
            long jhi = (long)std::ceil((std::log((nu0 + wcore) / nuref) / d) / K);
            jlo = std::max(jlo, ja);
            jhi = std::min(jhi, jb);
            const long jA = std::max(ja, j0), jB = std::min(jb, j0 + nc - 1);
            for (long j = jA; j <= jB; ++j) coarse[j - j0] += prof(nu_of((double)(j * K)) - nu0);
            evals += std::max(0L, jB - jA + 1);
            // core: exact profile minus the interpolant of this line's node values
            if (jhi > jlo) {
                node.resize(jhi - jlo + 1);
                for (long j = jlo; j <= jhi; ++j) node[j - jlo] = prof(nu_of((double)(j * K)) - nu0);
                const long ia = std::max(jlo * K, i0), ib = std::min(jhi * K, i1 - 1);
                for (long i = ia; i <= ib; ++i) {
                    const long j = i / K - jlo;
                    const double t = (double)(i % K) / K;
                    const double lin = (j + 1 < (long)node.size()) ? node[j] * (1.0 - t) + node[j + 1] * t : node[j];
                    fine[i - i0] += prof(nuf[i - i0] - nu0) - lin;
                }
                evals += std::max(0L, ib - ia + 1);
            }
        }
        // layer optical depth on the fine grid
        for (long i = 0; i < nf; ++i) {
            const long j = i / K;
            const double t = (double)(i % K) / K;
            const double w = coarse[j] * (1.0 - t) + (j + 1 < nc ? coarse[j + 1] : 0.0) * t;
            const double tau = fine[i] + w;
            for (size_t k = 0; k < levels.size(); ++k)
                if (l >= levels[k]) out[k][i] += tau;
        }
    }

    f = std::fopen(fo, "wb");
    if (!f) die("cannot open output");
    std::vector<float> buf(nf);
    for (size_t k = 0; k < levels.size(); ++k) {
        for (long i = 0; i < nf; ++i) buf[i] = (float)out[k][i];
        std::fwrite(buf.data(), 4, nf, f);
    }
    std::fclose(f);
    std::printf("lines %lld layers %d points %ld evaluations %ld kept %.6e skipped %.6e\n",
                (long long)nl, nlay, nf, evals, kept, skipped);
    return 0;
}
