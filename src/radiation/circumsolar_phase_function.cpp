/*
 * Evaluates the aerosol phase function close to the sun from one of three families of fits, chosen
 * by the aerosol model. selectPhaseFunction does the work that depends on wavelength and humidity
 * once, and returns the four table sets around them, the polynomial coefficients or just the
 * family. The caller then evaluates that selection at each θ: phaseSetValue at the nodes followed
 * by interpolateTabulatedPhase, or sraPhase, or bdPhase.
 */
#include "radiation/circumsolar_phase_function.hpp"

#include <cmath>
#include <cstddef>

#include "aerosol/aerosol_state.hpp"

namespace telvan {

namespace {

// Rational fits Pa(θ) = (u + v θ + w θ²) / (1 + z θ), θ in degrees.
struct RationalSet {
    double u, v, w, z;
};
// kSetTable numbers these sets from 1, so their order must not change. Sets 14 and 15 have a
// negative z; their denominators reach 0 only near 75 and 40 degrees, far outside the integration.
constexpr RationalSet kSets[kPhaseSetCount] = {
    {75.076, 15.489, -0.63666, 13.223},     {14.112, -1.5781, 0.11803, 1.2411},   {31.334, 0.078401, 0.15612, 4.8454},
    {13.636, -1.9645, 0.10512, 0.3839},     {232.3, -48.726, 3.135, 4.8947},      {286.85, -63.482, 3.9161, 3.8698},
    {15.367, -1.8062, 0.091857, 0.49924},   {8.9154, -1.2369, 0.055255, 0.05388}, {41.211, -6.5633, 0.35612, 0.75109},
    {7.991, -0.91351, 0.03869, 0.070524},   {1.525, 678.18, -29.405, 428.76},     {26.742, -2.6073, 0.23645, 2.5487},
    {16.769, -2.4267, 0.15085, 0.84414},    {3.3641, -0.37048, 0.013674, -0.013413}, {4.1232, -0.5204, 0.021062, -0.025236},
    {1.993, 17273, -809.84, 8574.4},        {0.79497, 0.080383, -0.002775, 0.09951}, {0.72947, 0.47274, -0.012227, 0.62264},
    {1.1549, 0.23963, -0.0088949, 0.204},   {1698, -425.03, 28.967, 30.9},        {525.35, 131.03, -9.2447, 67.011},
    {56.571, -8.8617, 0.48769, 1.3827},     {101.15, -11.792, 1.0288, 7.0975},    {48.028, -8.692, 0.5231, 1.0421},
    {37.104, -5.8167, 0.31294, 0.56116},    {256.51, -62.645, 4.4611, 3.2847},
};

// Nodes of the S&F table: relative humidity (%) and wavelength (µm).
constexpr float kHumidityNodes[kPhaseHumidityNodeCount] = {0.0f, 70.0f, 80.0f, 99.0f};
constexpr float kWavelengthNodes[kPhaseWavelengthNodeCount] = {0.3f, 0.55f, 0.694f, 1.06f, 1.536f};

// Set number by model (rural, urban, maritime, tropospheric), humidity node
// and wavelength node.
constexpr int kSetTable[4][4][5] = {
    {{3, 2, 2, 2, 4}, {3, 2, 2, 2, 4}, {3, 3, 3, 13, 4}, {21, 23, 23, 23, 24}},
    {{11, 12, 13, 13, 4}, {1, 12, 12, 13, 4}, {1, 12, 12, 13, 4}, {21, 23, 23, 23, 23}},
    {{7, 7, 7, 14, 14}, {22, 7, 8, 8, 15}, {5, 9, 9, 9, 10}, {20, 26, 26, 26, 25}},
    {{11, 17, 17, 18, 18}, {11, 17, 17, 17, 18}, {16, 19, 19, 17, 18}, {15, 16, 16, 19, 19}},
};

// SRA coefficients: each is (e + f x + g x² + h x³) / (1 + p x + q x²) with
// x the wavelength in µm (at most 2.5), in the order c0, c1, c2, c3, a0, a1, a2.
struct CoefficientFit {
    double e, f, g, h, p, q;
};
// selectPhaseFunction picks a row by index and splits it after the fourth entry, so the order of
// rows and entries matters. An h or q of 0 just drops that term.
constexpr CoefficientFit kSraFits[3][7] = {
    {// SRA_CONTL
     {4.1983, -4.5782, 1.8095, 0.023009, -1.4302, 0.81463},
     {-6.3223, 6.8886, -1.5299, 0.19363, -1.2267, 0.63892},
     {3.7043, -5.0188, 1.2353, -0.13367, -1.1047, 0.53007},
     {-0.74424, 1.1329, -0.29929, 0.020114, -1.0218, 0.48272},
     {-5.0313, 60.924, 377.11, -0.56641, -10.092, 35.529},
     {-179.83, 299.04, -171.04, 31.246, -3.9319, 18.244},
     {120.84, -320.92, 182.49, -33.577, -3.4496, 12.734}},
    {// SRA_URBAN
     {0.84772, 0.19722, -0.26051, 0.13604, -1.4856, 0.85833},
     {-0.045872, -4.8712, 3.927, -0.49406, -1.2365, 0.70588},
     {-0.13977, 3.3633, -3.1214, 0.48134, -1.1779, 0.62786},
     {-0.00060261, -0.70206, 0.75497, -0.16314, -0.87101, 0.36801},
     {787.06, 267.02, 531.65, 0, 490.27, 0},
     {-16.651, 26.858, -16.459, 3.4092, -3.8694, 14.497},
     {11.956, -31.224, 16.935, -3.598, -3.4317, 10.448}},
    {// SRA_MARIT
     {5.3667, -2.6223, 0.36658, 0, 0.024301, 0},
     {-1.9614, 0.24074, 1.5583, -0.34084, -0.053584, 0.45265},
     {-1.3035, 3.7942, -3.9983, 0.61291, -1.5559, 2.0313},
     {0.37894, -1.1823, 1.2189, -0.24736, -2.5674, 3.1382},
     {4184.9, 92707, -26720, 2893, -254.94, 4683.5},
     {-3236.7, 6653.4, -4421.3, 927.19, -8.8844, 208.63},
     {258.04, -852.99, 647.57, -144.5, -6.9472, 31.93}},
};

// Node bracket of a value on an ascending grid: the same node twice when the
// value is at or beyond an end of the grid or equals a node.  (A relative
// humidity below 0 %, which no atmosphere produces, takes the 0 % row.)
template <std::size_t N>
void bracket(float value, const float (&nodes)[N], int& low, int& high) {
    if (value <= nodes[0]) {
        low = high = 0;
        return;
    }
    if (value >= nodes[N - 1]) {
        low = high = static_cast<int>(N - 1);
        return;
    }
    // The value lies strictly between the end nodes here, so the loop stops before it runs off the
    // array. A humidity of 75 gives nodes 1 and 2; 70 gives node 1 twice.
    int i = 0;
    while (nodes[i + 1] <= value) ++i;  // nodes[i] <= value < nodes[i + 1]
    low = i;
    high = nodes[i] == value ? i : i + 1;
}

double linear(double y1, double y2, double x, double x1, double x2) {
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

}  // namespace

// Set numbers count from 1. On the axis the result is u: set 1 gives 75.076 there and (75.076 +
// 15.489 - 0.63666) / 14.223 ≈ 6.32 at 1 degree, a steep forward peak.
double phaseSetValue(int set, double theta) {
    const RationalSet& s = kSets[set - 1];
    return (s.u + s.v * theta + s.w * theta * theta) / (1.0 + s.z * theta);
}

namespace {

PhaseFunctionSelection tabulatedSelection(std::int32_t model, float relativeHumidity, float wavelengthMicron, int col1,
                                          int col2) {
    PhaseFunctionSelection sel;
    sel.family = PhaseFunctionSelection::Family::Tabulated;
    int row1, row2;
    // At or above 99 % the table's last row serves alone; an exact node
    // selects that node alone.
    bracket(relativeHumidity, kHumidityNodes, row1, row2);
    // The model must lie between kSfRural and kSfTropospheric, or the index leaves the table.
    // Rural at 75 % and 0.6 µm takes rows 1 and 2 and columns 1 and 2, hence sets 2, 2, 3 and 3.
    const auto& table = kSetTable[model - kSfRural];
    sel.sets[0] = table[row1][col1];
    sel.sets[1] = table[row1][col2];
    sel.sets[2] = table[row2][col1];
    sel.sets[3] = table[row2][col2];
    sel.humidityBracket = row1 != row2;
    sel.wavelengthBracket = col1 != col2;
    sel.wavelengthColumn = static_cast<std::uint8_t>(col1);
    sel.humidity = relativeHumidity;
    sel.humidityLow = kHumidityNodes[row1];
    sel.humidityHigh = kHumidityNodes[row2];
    sel.wavelength = wavelengthMicron;
    sel.wavelengthLow = kWavelengthNodes[col1];
    sel.wavelengthHigh = kWavelengthNodes[col2];
    return sel;
}

}  // namespace

// Lets prepareCircumsolarSky tabulate a bracket before a wavelength is known. The low node is
// entered as the wavelength; the slopes and node values it needs do not read that field.
PhaseFunctionSelection tabulatedSelectionForColumns(std::int32_t model, float relativeHumidity, int col1, int col2) {
    return tabulatedSelection(model, relativeHumidity, kWavelengthNodes[col1], col1, col2);
}

PhaseFunctionSelection selectPhaseFunction(std::int32_t model, float relativeHumidity, float wavelengthMicron) {
    PhaseFunctionSelection sel;
    if (model >= kSfRural && model <= kSfTropospheric) {
        int col1, col2;
        bracket(wavelengthMicron, kWavelengthNodes, col1, col2);
        return tabulatedSelection(model, relativeHumidity, wavelengthMicron, col1, col2);
    }
    if (model == kBdC1 || model == kBdC) {
        sel.family = PhaseFunctionSelection::Family::Bd;
        return sel;
    }
    // Models not caught above end here, and those other than urban and maritime use the first row
    // of fits.
    sel.family = PhaseFunctionSelection::Family::Sra;
    const int fitIndex = (model == kSraUrban) ? 1 : (model == kSraMaritime) ? 2 : 0;
    const double x = wavelengthMicron < 2.5f ? static_cast<double>(wavelengthMicron) : 2.5;
    double coefficients[7];
    for (int k = 0; k < 7; ++k) {
        const CoefficientFit& f = kSraFits[fitIndex][k];
        coefficients[k] = (f.e + f.f * x + f.g * x * x + f.h * x * x * x) / (1.0 + f.p * x + f.q * x * x);
    }
    for (int k = 0; k < 4; ++k) sel.c[k] = coefficients[k];
    for (int k = 0; k < 3; ++k) sel.a[k] = coefficients[4 + k];
    return sel;
}

bool tabulatedLogLinear(const PhaseFunctionSelection& sel, double y1, double y2, double logY1, double logY2,
                        double& slope) {
    // In wavelength the fits change by orders of magnitude between nodes, so
    // positive values are interpolated log-linearly unless nearly constant.
    if (!(y1 > 1e-05 && y2 > 1e-05)) return false;
    // The two wavelength nodes must differ. slope is written even when the function then returns
    // false, so callers may use it only on true. Between 0.55 and 0.694 µm the limit of 0.01 means
    // a change of 0.00144 in the logarithm, about 0.14 %.
    slope = (logY2 - logY1) / (sel.wavelengthHigh - sel.wavelengthLow);
    return std::fabs(slope) > 0.01;
}

double interpolateTabulatedPhase(const PhaseFunctionSelection& sel, const double y[4], const double logY[4]) {
    auto inWavelength = [&](int i1, int i2) {
        double slope = 0;
        if (tabulatedLogLinear(sel, y[i1], y[i2], logY[i1], logY[i2], slope)) {
            return std::exp(logY[i1] + slope * (sel.wavelength - sel.wavelengthLow));
        }
        return linear(y[i1], y[i2], sel.wavelength, sel.wavelengthLow, sel.wavelengthHigh);
    };
    double phase = y[0];
    double A = 0, B = 0;
    if (sel.wavelengthBracket) {
        A = inWavelength(0, 1);
        phase = A;
    }
    // B belongs to the low wavelength node. When the wavelength is bracketed too, B remains the
    // result only if A or B is not positive; otherwise the two wavelength interpolations are
    // joined in humidity: 10 at 70 % and 14 at 80 % give 12 at 75 %.
    if (sel.humidityBracket) {
        B = linear(y[0], y[2], sel.humidity, sel.humidityLow, sel.humidityHigh);
        phase = B;
    }
    if (sel.wavelengthBracket && sel.humidityBracket && A > 0 && B > 0) {
        phase = linear(A, inWavelength(2, 3), sel.humidity, sel.humidityLow, sel.humidityHigh);
    }
    return phase;
}

// L must be ln(θ + 1). Above 1 degree the phase is the exponential of a cubic in L; up to and
// including 1 degree a quadratic in θ serves, whose value on the axis is a[0].
double sraPhase(const PhaseFunctionSelection& sel, double theta, double L) {
    if (theta > 1.0) return std::exp(sel.c[0] + sel.c[1] * L + sel.c[2] * L * L + sel.c[3] * L * L * L);
    return sel.a[0] + sel.a[1] * theta + sel.a[2] * theta * theta;
}

// Depends on θ alone, so prepareCircumsolarSky can tabulate it once for all wavelengths. On the
// axis it is 2.4148.
double bdPhase(double theta) {
    return (2.4148 + 0.59238 * theta - 0.032609 * theta * theta) / (1.0 + 0.23295 * theta);
}

}  // namespace telvan
