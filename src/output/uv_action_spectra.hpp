// Biological action spectra of the ultraviolet: the relative effectiveness of
// radiation of each wavelength for erythema, DNA damage, photosynthesis
// inhibition, immunosuppression, skin carcinogenesis and other effects, as
// published analytic fits (dimensionless, 1 near the most effective
// wavelength for most of them).
#pragma once

#include <array>
#include <cstddef>

namespace telvan {

inline constexpr std::size_t kActionSpectrumCount = 13;

// Order of the weights, the order of the dose-rate lines of the report.
enum ActionSpectrum : std::size_t {
    kErythemaCie = 0,             // CIE erythema, McKinley & Diffey (1987)
    kErythemaGreen1974,           // Green et al. (1974)
    kErythemaGreen1975,           // Green et al. (1975)
    kErythemaDiffeyBjorn,         // Diffey (1982) modified by Björn (1989)
    kDnaDamageSetlow,             // Setlow (1974)
    kPhotosynthesisInhibition,    // Caldwell et al. (1986)
    kAcgihSafety,                 // Wester (1981)
    kBiologicalAction,            // Caldwell (1971) and Green (1974)
    kHigherPlants,                // polychromatic action, Caldwell et al. (1986)
    kImmunosuppression,           // deFabo et al. (1990)
    kDnaProteinCrosslinks,        // Peak & Peak (1986)
    kSkinCancerHumans,            // de Gruijl & Van der Leun (1994)
    kSkinCancerMice,              // de Gruijl & Van der Leun (1994)
};

using ActionWeights = std::array<float, kActionSpectrumCount>;

// The thirteen weights at a wavelength in nm (meant for 280 to 400 nm; each
// weight is 0 outside the range its fit covers).  No allocation, no state.
ActionWeights computeActionWeights(float wavelength);

}  // namespace telvan
