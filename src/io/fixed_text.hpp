// Fixed-length text fields: every text variable of the model has a fixed
// length N.  Assignment cuts or pads with blanks; comparison ignores
// trailing blanks but not leading blanks or letter case.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace telvan {

// Text up to, not including, its trailing blanks.
constexpr std::string_view trimTrailingBlanks(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return text.substr(0, n);
}

// Text up to, not including, its first blank (all of it when it has none).
constexpr std::string_view upToFirstBlank(std::string_view text) {
    const std::size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text : text.substr(0, blank);
}

// Blank-padded comparison: trailing blanks are not significant.
constexpr bool sameText(std::string_view a, std::string_view b) {
    return trimTrailingBlanks(a) == trimTrailingBlanks(b);
}

template <std::size_t N>
class FixedText {
public:
    FixedText() { chars_.fill(' '); }
    FixedText(std::string_view text) { assign(text); }  // NOLINT: implicit by design

    void assign(std::string_view text) {
        const std::size_t n = text.size() < N ? text.size() : N;
        text.copy(chars_.data(), n);
        std::fill(chars_.begin() + n, chars_.end(), ' ');
    }
    FixedText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    // All N characters, trailing blanks included.
    std::string_view view() const { return {chars_.data(), N}; }
    std::string_view trimmed() const { return trimTrailingBlanks(view()); }
    std::string str() const { return std::string(trimmed()); }
    static constexpr std::size_t size() { return N; }
    char* data() { return chars_.data(); }

    bool operator==(std::string_view other) const { return sameText(view(), other); }
    template <std::size_t M>
    bool operator==(const FixedText<M>& other) const { return sameText(view(), other.view()); }

private:
    std::array<char, N> chars_{};
};

}  // namespace telvan
