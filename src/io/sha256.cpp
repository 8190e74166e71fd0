/*
 * Computes the SHA-256 digest of bytes held in memory. The digest function feeds the whole 64-byte
 * blocks to a compress function, then one or two padded blocks made from the remainder, and writes
 * the state out as bytes. The compress function is either plain C++ or, on x86-64 processors that
 * have them, the SHA instructions; both update the same eight-word state in place and must give
 * equal results for equal blocks.
 */
#include "io/sha256.hpp"

#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace telvan {

namespace {

// Read singly by the portable code and four at a time by the SHA instructions, so the entries must
// stay contiguous and in round order.
constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::uint32_t kInitialState[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

using Compress = void (*)(std::uint32_t state[8], const unsigned char* blocks, std::size_t count);

// n must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compressPortable(std::uint32_t state[8], const unsigned char* blocks, std::size_t count) {
    for (std::size_t b = 0; b < count; ++b, blocks += 64) {
        std::uint32_t w[64];
        for (int t = 0; t < 16; ++t) {
            const unsigned char* p = blocks + 4 * t;
            // Built from bytes, so the result does not depend on the machine's byte order: 61 62
            // 63 80 gives 0x61626380. Widening first keeps the shift by 24 out of signed
            // arithmetic.
            w[t] = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
        }
        for (int t = 16; t < 64; ++t) {
            const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        std::uint32_t a = state[0], b1 = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int t = 0; t < 64; ++t) {
            const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[t] + w[t];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b1) ^ (a & c) ^ (b1 & c));
            // The variables move down one place starting from h, so that each old value is read
            // before it is overwritten; t1 and t2 were taken from the old values beforehand.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b1;
            b1 = a;
            a = t1 + t2;
        }
        // The sums carry this block into the next one, and wrap modulo 2^32 as the algorithm
        // requires.
        state[0] += a;
        state[1] += b1;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#if defined(__x86_64__)

// Four rounds a step: the state as the instructions hold it (ABEF and
// CDGH), the message words four at a time in big-endian order.
__attribute__((target("sha,sse4.1"))) void compressShaExtensions(std::uint32_t state[8], const unsigned char* blocks,
                                                                  std::size_t count) {
    // Reverses the bytes within each 32-bit word, which turns the big-endian message into the
    // words the processor adds.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);  // CDAB
    __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);  // EFGH
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);  // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);      // CDGH
    for (std::size_t b = 0; b < count; ++b, blocks += 64) {
        const __m128i abefSaved = state0;
        const __m128i cdghSaved = state1;
        __m128i w[16];
        for (int g = 0; g < 16; ++g) {
            if (g < 4) {
                w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * g)), byteSwap);
            } else {
                // Extends the message by four words at once. For g = 4 these are words 16 to 19:
                // msg1 combines words 0 to 4, the alignr picks words 9 to 12 (seven back), and
                // msg2 adds the part that depends on the words two back, including the two just
                // made.
                const __m128i partial = _mm_add_epi32(_mm_sha256msg1_epu32(w[g - 4], w[g - 3]), _mm_alignr_epi8(w[g - 1], w[g - 2], 4));
                w[g] = _mm_sha256msg2_epu32(partial, w[g - 1]);
            }
            __m128i msg = _mm_add_epi32(w[g], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRoundConstants + 4 * g)));
            // Each instruction does two rounds with the low two words of msg, hence the shuffle
            // between them. The first leaves the new ABEF in state1 while the old ABEF in state0
            // serves as CDGH; the second swaps the roles back.
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
        }
        state0 = _mm_add_epi32(state0, abefSaved);
        state1 = _mm_add_epi32(state1, cdghSaved);
    }
    // Undoes the regrouping done at the start, so that the state leaves in the order a to h and
    // either function can continue from it.
    tmp = _mm_shuffle_epi32(state0, 0x1B);        // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1);     // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8);     // HGFE
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), state1);
}

// The extension code also uses SSSE3 and SSE4.1 (byte shuffle, alignr, blend), so all three bits
// are required; executing it without them would be an illegal instruction. A processor that lacks
// either cpuid leaf gets the portable code.
bool hasShaExtensions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = (c & bit_SSSE3) != 0;
    const bool sse41 = (c & bit_SSE4_1) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & bit_SHA) != 0;
}

Compress bestCompress() { return hasShaExtensions() ? compressShaExtensions : compressPortable; }

#else

Compress bestCompress() { return compressPortable; }

#endif

Sha256Digest digest(std::string_view bytes, Compress compress) {
    std::uint32_t state[8];
    std::memcpy(state, kInitialState, sizeof state);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 64;
    if (whole > 0) compress(state, data, whole);
    // The last bytes, the 0x80 that ends the message and its length in bits.
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() - 64 * whole;
    // An empty view may have a null pointer, which memcpy must not be given even for 0 bytes.
    if (rest > 0) std::memcpy(tail, data + 64 * whole, rest);
    tail[rest] = 0x80;
    // The 9 is the 0x80 byte plus 8 bytes of length: a rest of 55 just fits one block, a rest of
    // 56 needs two.
    const std::size_t tailBlocks = rest + 9 <= 64 ? 1 : 2;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    // Big-endian, lowest byte last: a 3-byte message has 24 bits, so tail[63] becomes 0x18. The
    // bytes between the 0x80 and the length stay zero from the initialization.
    for (int i = 0; i < 8; ++i) tail[64 * tailBlocks - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    compress(state, tail, tailBlocks);
    Sha256Digest out;
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = static_cast<std::uint8_t>(state[i] >> 24);
        out[4 * i + 1] = static_cast<std::uint8_t>(state[i] >> 16);
        out[4 * i + 2] = static_cast<std::uint8_t>(state[i] >> 8);
        out[4 * i + 3] = static_cast<std::uint8_t>(state[i]);
    }
    return out;
}

}  // namespace

Sha256Digest sha256(std::string_view bytes) {
    // Chosen on the first call and kept; the language makes this initialization happen once even
    // with several threads.
    static const Compress compress = bestCompress();
    return digest(bytes, compress);
}

// Takes the portable path on any processor, bypassing the choice above.
Sha256Digest sha256Portable(std::string_view bytes) { return digest(bytes, compressPortable); }

std::string toHex(const Sha256Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (const std::uint8_t byte : digest) {
        // High half first, so 0xAF becomes "af".
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0xF]);
    }
    return hex;
}

}  // namespace telvan
