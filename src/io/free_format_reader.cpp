#include "io/free_format_reader.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "io/io_failure.hpp"
#include "io/plain_number_index.hpp"

namespace telvan {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool endsUnquotedValue(char c) { return isBlank(c) || c == ',' || c == '/'; }
bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// A number as written in a deck: optional sign, digits with an optional
// decimal point (at least one digit), an optional exponent introduced by
// E or D in either case or by a sign alone.  The magnitude is rewritten in
// the form std::from_chars accepts.
struct NumberText {
    bool negative = false;
    char magnitude[96];
    std::size_t length = 0;
};

enum class NumberSyntax { Ok, Invalid, TooManyDigits };

NumberSyntax scanNumber(std::string_view text, NumberText& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        out.negative = text[i] == '-';
        ++i;
    }
    std::size_t digits = 0;
    bool point = false;
    auto put = [&](char c) {
        if (out.length + 1 >= sizeof(out.magnitude)) return false;
        out.magnitude[out.length++] = c;
        return true;
    };
    while (i < n && (isDigit(text[i]) || (text[i] == '.' && !point))) {
        if (text[i] == '.') point = true; else ++digits;
        if (digits > 30) return NumberSyntax::TooManyDigits;
        put(text[i]);
        ++i;
    }
    if (digits == 0) return NumberSyntax::Invalid;
    if (i < n) {
        const char c = text[i];
        const bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
        const bool sign = c == '+' || c == '-';
        if (!letter && !sign) return NumberSyntax::Invalid;
        if (letter) ++i;
        if (!put('e')) return NumberSyntax::Invalid;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-' && !put('-')) return NumberSyntax::Invalid;
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < n && isDigit(text[i])) {
            if (!put(text[i])) return NumberSyntax::Invalid;
            ++expDigits;
            ++i;
        }
        if (expDigits == 0) return NumberSyntax::Invalid;
    }
    if (i != n) return NumberSyntax::Invalid;
    out.magnitude[out.length] = '\0';
    return NumberSyntax::Ok;
}

// Magnitude conversion.  Returns false when the value overflows the type;
// values below the smallest denormal become zero.
template <typename Real>
bool convertMagnitude(const NumberText& t, Real& value) {
    const char* first = t.magnitude;
    const char* last = t.magnitude + t.length;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc() && ptr == last) return std::isfinite(value);
    if (ec == std::errc::result_out_of_range) {
        // Decide between underflow and overflow with a wider conversion.
        errno = 0;
        const long double wide = std::strtold(t.magnitude, nullptr);
        if (!std::isfinite(wide)) return false;
        if (wide >= static_cast<long double>(std::numeric_limits<Real>::max())) return false;
        value = static_cast<Real>(wide);
        return std::isfinite(value);
    }
    return false;
}

// The common case of data files, read at once: an optional minus sign, then
// digits (with a point and an E exponent) that std::from_chars reads to the
// end of the token.  Anything else (D exponents, sign-only exponents, a
// plus sign, more than 30 characters, errors) takes the general path.
bool plainNumber(const Destination& d, std::string_view text) {
    if (text.empty() || text.size() > 30) return false;
    const char first = text[0] == '-' && text.size() > 1 ? text[1] : text[0];
    if (!isDigit(first) && first != '.') return false;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    switch (d.kind) {
        case Destination::Kind::Whole: {
            std::int32_t v = 0;
            const auto [ptr, ec] = std::from_chars(begin, end, v);
            if (ec != std::errc() || ptr != end) return false;
            *static_cast<std::int32_t*>(d.target) = v;
            return true;
        }
        case Destination::Kind::Single: {
            float v = 0;
            const auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::general);
            if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
            *static_cast<float*>(d.target) = v;
            return true;
        }
        case Destination::Kind::Double: {
            double v = 0;
            const auto [ptr, ec] = std::from_chars(begin, end, v, std::chars_format::general);
            if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
            *static_cast<double*>(d.target) = v;
            return true;
        }
        case Destination::Kind::Text:
            return false;
    }
    return false;
}

// The plain numbers of the data files, read at once: an optional minus
// sign, at most 19 digits with an optional point, and an optional exponent
// (E or e, an optional sign, at most 3 digits).  Its value is
// digits × 10^exponent.
struct PlainNumber {
    std::uint64_t digits = 0;
    int exponent = 0;
    int digitCount = 0;
    bool negative = false;
    bool whole = true;  // digits only: no point, no exponent
};

// The run of digits at p appended to `digits` (modulo 2^64: the caller
// limits their count); returns where the run ends.  One digit at a time:
// two at a time takes fewer instructions but, ending a run at either of two
// tests, costs more mispredicted branches than it saves (measured in pairs).
const char* appendDigits(const char* p, std::uint64_t& digits) {
    auto digitAt = [](const char* q) { return static_cast<unsigned>(static_cast<unsigned char>(*q)) - unsigned{'0'}; };
    std::uint64_t value = digits;
    for (unsigned d = digitAt(p); d < 10; d = digitAt(++p)) value = value * 10 + d;
    digits = value;
    return p;
}

// Scans a plain number at p; returns where it ends, or nullptr when the text
// there does not start with one.  The scan stops at the character past the
// line (its line end, or the NUL after the text), which no number holds.
const char* scanPlainNumber(const char* p, PlainNumber& n) {
    n.negative = *p == '-';
    p += n.negative ? 1 : 0;
    const char* const first = p;
    std::uint64_t digits = 0;
    p = appendDigits(p, digits);
    int fraction = 0;
    if (*p == '.') {
        n.whole = false;
        const char* const afterPoint = ++p;
        p = appendDigits(p, digits);
        fraction = static_cast<int>(p - afterPoint);
    }
    // Leading zeros count too: a number of more than 30 digits is an error
    // of the general path, whatever their values.
    const auto count = static_cast<int>(p - first) - (n.whole ? 0 : 1);
    if (count == 0 || count > 19) return nullptr;
    int exponent = 0;
    if (*p == 'E' || *p == 'e') {
        n.whole = false;
        ++p;
        const bool negative = *p == '-';
        if (negative || *p == '+') ++p;
        // At most three exponent digits (a fourth ends the number there).
        if (!isDigit(p[0])) return nullptr;
        exponent = p[0] - '0';
        ++p;
        if (isDigit(*p)) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
            if (isDigit(*p)) {
                exponent = exponent * 10 + (*p - '0');
                ++p;
            }
        }
        if (negative) exponent = -exponent;
    }
    n.digits = digits;
    n.exponent = exponent - fraction;
    n.digitCount = count;
    return p;
}

// The powers of ten that doubles hold exactly.
constexpr double kExactPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kExactDoubleDigits = std::uint64_t{1} << 53;

// The correctly rounded double, where one multiplication or division of
// exact operands gives it (IEEE arithmetic rounds that one operation
// correctly); false otherwise.
bool exactDouble(const PlainNumber& n, double& value) {
    if (n.digits == 0) {
        value = 0;
        return true;
    }
    if (n.digits > kExactDoubleDigits || n.exponent > 22 || n.exponent < -22) return false;
    const double m = static_cast<double>(n.digits);
    value = n.exponent >= 0 ? m * kExactPowersOfTen[n.exponent] : m / kExactPowersOfTen[-n.exponent];
    return true;
}

// The correctly rounded float, through a double d within about two units
// of its last place of the decimal value (one or two correctly rounded
// operations on exact operands).  The nearest float of d is the nearest
// float of the decimal value unless a point half-way between two floats
// lies that close to d: such values, and those outside the normal floats,
// return false.
inline bool nearestFloatOf(double d, float& value);

[[gnu::always_inline]] inline bool nearestFloat(const PlainNumber& n, float& value) {
    if (n.digits == 0) {
        value = 0;
        return true;
    }
    if (n.digits > kExactDoubleDigits || n.exponent > 22 || n.exponent < -44) return false;
    const double m = static_cast<double>(n.digits);
    double d;
    if (n.exponent >= 0) {
        d = m * kExactPowersOfTen[n.exponent];
    } else if (n.exponent >= -22) {
        d = m / kExactPowersOfTen[-n.exponent];
    } else {
        d = m / kExactPowersOfTen[22] / kExactPowersOfTen[-n.exponent - 22];
    }
    return nearestFloatOf(d, value);
}

// The tail of nearestFloat: the float of d, unless d lies outside the normal
// floats or too near a half-way point.
inline bool nearestFloatOf(double d, float& value) {
    if (!(d >= static_cast<double>(std::numeric_limits<float>::min()) &&
          d < static_cast<double>(std::numeric_limits<float>::max()))) {
        return false;
    }
    // A normal float keeps the top 23 of the 52 fraction bits of a double;
    // the other 29 place d within its float step, the half-way point at 2^28.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr std::uint64_t kHalfStep = std::uint64_t{1} << 28;
    constexpr std::uint64_t kMargin = 16;  // units of the last place of d
    const std::uint64_t withinStep = bits & ((std::uint64_t{1} << 29) - 1);
    if (withinStep - (kHalfStep - kMargin) <= 2 * kMargin) return false;
    value = static_cast<float>(d);
    return true;
}

bool storePlainNumber(const Destination& d, const PlainNumber& n) {
    switch (d.kind) {
        case Destination::Kind::Whole: {
            if (!n.whole || n.digitCount > 9) return false;
            const auto v = static_cast<std::int32_t>(n.digits);
            *static_cast<std::int32_t*>(d.target) = n.negative ? -v : v;
            return true;
        }
        case Destination::Kind::Single: {
            float v = 0;
            if (!nearestFloat(n, v)) return false;
            *static_cast<float*>(d.target) = n.negative ? -v : v;
            return true;
        }
        case Destination::Kind::Double: {
            double v = 0;
            if (!exactDouble(n, v)) return false;
            *static_cast<double*>(d.target) = n.negative ? -v : v;
            return true;
        }
        case Destination::Kind::Text:
            return false;
    }
    return false;
}

// Value i of the index stored in a numeric destination, when the index
// holds it in that width (for the whole line: `lineFlags`).
bool storeIndexed(const Destination& d, const PlainNumberIndex& index, std::uint8_t lineFlags, std::size_t i) {
    auto holds = [&](std::uint8_t width) { return (lineFlags & width) != 0 || (index.held[i] & width) != 0; };
    switch (d.kind) {
        case Destination::Kind::Whole:
            if (!holds(PlainNumberIndex::kWhole)) return false;
            *static_cast<std::int32_t*>(d.target) = index.wholes[i];
            return true;
        case Destination::Kind::Single:
            if (!holds(PlainNumberIndex::kSingle)) return false;
            *static_cast<float*>(d.target) = index.singles[i];
            return true;
        case Destination::Kind::Double:
            if (!holds(PlainNumberIndex::kDouble)) return false;
            *static_cast<double*>(d.target) = index.reals[i];
            return true;
        case Destination::Kind::Text:
            return false;
    }
    return false;
}

}  // namespace

PlainNumberIndex PlainNumberIndex::of(const TextFile& file) {
    PlainNumberIndex index;
    const std::size_t lineCount = file.lineCount();
    index.lines.reserve(lineCount);
    index.stops.reserve(lineCount);
    // About one value per 10 bytes in the data files.
    const std::size_t values = file.content().size() / 10 + 16;
    index.wholes.reserve(values);
    index.singles.reserve(values);
    index.reals.reserve(values);
    index.held.reserve(values);
    index.begins.reserve(values);
    index.ends.reserve(values);
    constexpr std::uint8_t kAllWidths = kWhole | kSingle | kDouble;
    for (std::size_t l = 0; l < lineCount; ++l) {
        const std::string_view text = file.line(l);
        Line entry{static_cast<std::uint32_t>(index.held.size()), 0, 0};
        std::uint32_t stop = 0;
        if (text.size() < std::numeric_limits<std::uint32_t>::max() &&
            index.held.size() + text.size() < std::numeric_limits<std::uint32_t>::max()) {
            entry.flags = kIndexed | kAllWidths;
            // The scan of FreeFormatReader::readPlainNumbers, without destinations.
            const char* const begin = text.data();
            const char* const end = begin + text.size();
            const char* p = begin;
            for (;;) {
                while (*p == ' ' || *p == '\t') ++p;
                if (p == end) {
                    entry.flags |= kComplete;
                    break;
                }
                PlainNumber n;
                const char* const after = scanPlainNumber(p, n);
                if (after == nullptr || (after < end && !endsUnquotedValue(*after)) ||
                    entry.count == std::numeric_limits<std::uint16_t>::max()) {
                    stop = static_cast<std::uint32_t>(p - begin);
                    break;
                }
                // What a read stores for each width: the fast conversion,
                // else the text conversion that the reading of the value as
                // a token tries first; neither: the read takes the text.
                const std::string_view token(p, static_cast<std::size_t>(after - p));
                std::int32_t whole = 0;
                float single = 0;
                double real = 0;
                std::uint8_t held = 0;
                // A whole number has neither point nor exponent (the text
                // conversion reads no other to its end).
                if (storePlainNumber(Destination::of(whole), n) || (n.whole && plainNumber(Destination::of(whole), token))) {
                    held |= kWhole;
                }
                if (n.digits != 0 && n.digits <= kExactDoubleDigits && n.exponent >= -22 && n.exponent <= 22) {
                    // The double of exactDouble is the one nearestFloat rounds:
                    // one operation for both widths.
                    const double m = static_cast<double>(n.digits);
                    const double d = n.exponent >= 0 ? m * kExactPowersOfTen[n.exponent] : m / kExactPowersOfTen[-n.exponent];
                    real = n.negative ? -d : d;
                    held |= kDouble;
                    if (nearestFloatOf(d, single)) {
                        single = n.negative ? -single : single;
                        held |= kSingle;
                    }
                } else {
                    if (storePlainNumber(Destination::of(real), n)) held |= kDouble;
                    if (storePlainNumber(Destination::of(single), n)) held |= kSingle;
                }
                if ((held & kDouble) == 0 && plainNumber(Destination::of(real), token)) held |= kDouble;
                if ((held & kSingle) == 0 && plainNumber(Destination::of(single), token)) held |= kSingle;
                index.wholes.push_back(whole);
                index.singles.push_back(single);
                index.reals.push_back(real);
                index.held.push_back(held);
                index.begins.push_back(static_cast<std::uint32_t>(p - begin));
                index.ends.push_back(static_cast<std::uint32_t>(after - begin));
                entry.flags &= static_cast<std::uint8_t>(~(kAllWidths & ~held));
                ++entry.count;
                p = after;
            }
        }
        index.lines.push_back(entry);
        index.stops.push_back(stop);
    }
    return index;
}

// The common case of data files: numeric destinations and, at the cursor
// (past blanks and empty lines), plain numbers that end their values (at a
// blank, a comma, a slash or the line end).  Stores them as the general path
// would, one destination after the other, and returns how many it took; it
// stops at a text destination or at a value that is not a plain number,
// with the cursor at the start of that value (or at the end of the file),
// for the general path to read.  A line the file's index holds, entered at
// its start, is read from the index: the same values, the same cursor.
std::size_t FreeFormatReader::readPlainNumbers(std::span<const Destination> destinations, bool& firstToken) {
    std::size_t taken = 0;
    const std::size_t lineCount = file_->lineCount();
    const PlainNumberIndex* const index = numbers_;
    while (line_ < lineCount) {
        if (index != nullptr && column_ == 0 && (index->lines[line_].flags & PlainNumberIndex::kIndexed) != 0) {
            const PlainNumberIndex::Line entry = index->lines[line_];
            for (std::size_t i = entry.first, last = entry.first + entry.count;; ++i) {
                const Destination& d = destinations[taken];
                if (d.kind == Destination::Kind::Text) {
                    column_ = i == entry.first ? 0 : index->ends[i - 1];
                    return taken;
                }
                if (i == last) break;
                if (!storeIndexed(d, *index, entry.flags, i)) {
                    column_ = index->begins[i];
                    return taken;
                }
                separatorPending_ = true;
                tokenEndLine_ = line_;
                if (firstToken) {
                    lastRecordLine_ = line_ + 1;
                    firstToken = false;
                }
                // The read is complete: it goes on at the next line, the
                // cursor within this one no longer matters.
                if (++taken == destinations.size()) return taken;
            }
            if ((entry.flags & PlainNumberIndex::kComplete) == 0) {
                column_ = index->stops[line_];
                return taken;
            }
            ++line_;
            column_ = 0;
            continue;
        }
        // The values of the line, from the cursor.  The cursor's state is
        // kept here and set when the scan leaves the line (the stores of the
        // values could otherwise be taken for writes to it).
        const std::string_view text = file_->line(line_);
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        const char* p = begin + column_;
        const char* cursor = p;
        const std::size_t before = taken;
        const std::size_t wanted = destinations.size();
        bool lineEnd = false;
        for (;;) {
            const Destination& d = destinations[taken];
            if (d.kind == Destination::Kind::Text) break;
            // Within a line a blank is a space or a tab (a carriage return
            // ends the line); the line end stops the scan.
            while (*p == ' ' || *p == '\t') ++p;
            if (p == end) {
                lineEnd = true;
                break;
            }
            cursor = p;
            PlainNumber n;
            const char* const after = scanPlainNumber(p, n);
            if (after == nullptr || (after < end && !endsUnquotedValue(*after))) break;
            if (!storePlainNumber(d, n)) break;
            p = after;
            cursor = after;
            if (++taken == wanted) break;
        }
        if (taken > before) {
            separatorPending_ = true;
            tokenEndLine_ = line_;
            if (firstToken) {
                lastRecordLine_ = line_ + 1;
                firstToken = false;
            }
        }
        if (!lineEnd) {
            column_ = static_cast<std::size_t>(cursor - begin);
            return taken;
        }
        ++line_;
        column_ = 0;
    }
    return taken;
}

void FreeFormatReader::fail(std::size_t line0, std::string_view what, std::string_view value) const {
    std::string message = "\"";
    message += file_->name();
    message += "\", line ";
    message += std::to_string(line0 + 1);
    message += ": ";
    message += what;
    if (!value.empty() || what.find("value") != std::string_view::npos) {
        message += " \"";
        message += shownValue(value);
        message += "\"";
    }
    throw InputOutputFailure(message);
}

std::string FreeFormatReader::unclosedQuoteMessage(std::string_view context) const {
    std::string message = "\"";
    message += file_->name();
    message += "\", line ";
    message += std::to_string(unclosedQuoteLine_);
    message += ": the quoted text that opens here never closes (";
    message += context;
    message += ")";
    return message;
}

std::string_view FreeFormatReader::scanQuoted(char mark) {
    quotedBuffer_.clear();
    const std::size_t openLine = line_;
    for (;;) {
        if (line_ >= file_->lineCount()) {
            unclosedQuoteLine_ = openLine + 1;
            return {};  // caller sees atEnd()
        }
        const std::string_view text = file_->line(line_);
        if (column_ >= text.size()) {
            // A line end inside a quoted text contributes no character.
            ++line_;
            column_ = 0;
            continue;
        }
        const char c = text[column_];
        if (c == mark) {
            if (column_ + 1 < text.size() && text[column_ + 1] == mark) {
                quotedBuffer_.push_back(mark);
                column_ += 2;
                continue;
            }
            ++column_;
            tokenEndLine_ = line_;
            return quotedBuffer_;
        }
        quotedBuffer_.push_back(c);
        ++column_;
    }
}

FreeFormatReader::Token FreeFormatReader::nextToken() {
    for (;;) {
        if (line_ >= file_->lineCount()) return {Token::Kind::End, false, {}, line_};
        const std::string_view text = file_->line(line_);
        while (column_ < text.size() && isBlank(text[column_])) ++column_;
        if (column_ >= text.size()) {
            ++line_;
            column_ = 0;
            continue;
        }
        const char c = text[column_];
        const std::size_t startLine = line_;
        if (c == ',') {
            ++column_;
            tokenEndLine_ = startLine;
            if (separatorPending_) {
                separatorPending_ = false;
                continue;
            }
            return {Token::Kind::Null, false, {}, startLine};
        }
        if (c == '/') {
            ++column_;
            tokenEndLine_ = startLine;
            return {Token::Kind::Slash, false, {}, startLine};
        }
        separatorPending_ = true;
        if (c == '\'' || c == '"') {
            ++column_;
            const std::string_view value = scanQuoted(c);
            if (line_ >= file_->lineCount()) return {Token::Kind::End, false, {}, startLine};
            return {Token::Kind::Value, true, value, startLine};
        }
        const std::size_t begin = column_;
        bool allDigits = true;
        while (column_ < text.size() && !endsUnquotedValue(text[column_])) {
            const char v = text[column_];
            ++column_;
            // "r*'quoted text'": the repeat factor ends the token here.
            if (v == '*' && allDigits && column_ > begin + 1 && column_ < text.size() &&
                (text[column_] == '\'' || text[column_] == '"')) {
                break;
            }
            allDigits = allDigits && isDigit(v);
        }
        tokenEndLine_ = startLine;
        return {Token::Kind::Value, false, text.substr(begin, column_ - begin), startLine};
    }
}

void FreeFormatReader::assign(const Destination& d, const Token& token) {
    switch (d.kind) {
        case Destination::Kind::Text: {
            char* out = static_cast<char*>(d.target);
            const std::size_t n = token.text.size() < d.length ? token.text.size() : d.length;
            std::memcpy(out, token.text.data(), n);
            std::memset(out + n, ' ', d.length - n);
            return;
        }
        case Destination::Kind::Whole:
        case Destination::Kind::Single:
        case Destination::Kind::Double:
            break;
    }
    if (token.quoted) fail(token.line, "a text was found where a number is needed: value", token.text);
    if (plainNumber(d, token.text)) return;
    NumberText number;
    switch (scanNumber(token.text, number)) {
        case NumberSyntax::Ok:
            break;
        case NumberSyntax::TooManyDigits:
            fail(token.line, "a number of more than 30 digits cannot be read: value", token.text);
        case NumberSyntax::Invalid:
            fail(token.line, "cannot be read as a number: value", token.text);
    }
    switch (d.kind) {
        case Destination::Kind::Whole: {
            double magnitude = 0;
            if (!convertMagnitude(number, magnitude)) fail(token.line, "whole number out of range: value", token.text);
            // A fraction given for a whole number is dropped (truncation toward zero).
            double whole = std::trunc(number.negative ? -magnitude : magnitude);
            if (whole < -2147483648.0 || whole > 2147483647.0) {
                fail(token.line, "whole number out of range: value", token.text);
            }
            *static_cast<std::int32_t*>(d.target) = static_cast<std::int32_t>(whole);
            return;
        }
        case Destination::Kind::Single: {
            float magnitude = 0;
            if (!convertMagnitude(number, magnitude)) fail(token.line, "real number out of range: value", token.text);
            *static_cast<float*>(d.target) = number.negative ? -magnitude : magnitude;
            return;
        }
        case Destination::Kind::Double: {
            double magnitude = 0;
            if (!convertMagnitude(number, magnitude)) fail(token.line, "real number out of range: value", token.text);
            *static_cast<double*>(d.target) = number.negative ? -magnitude : magnitude;
            return;
        }
        case Destination::Kind::Text:
            return;
    }
}

ReadStatus FreeFormatReader::parseRead(std::span<const Destination> destinations) {
    separatorPending_ = false;
    lastRecordLine_ = line_ + 1;
    unclosedQuoteLine_ = 0;
    endedInsideRecord_ = false;
    bool firstToken = true;
    tokenEndLine_ = line_;
    std::size_t repeatLeft = 0;
    bool repeatNull = false;
    Token repeatToken{};

    for (std::size_t i = 0; i < destinations.size(); ++i) {
        const Destination& d = destinations[i];
        if (repeatLeft > 0) {
            --repeatLeft;
            if (!repeatNull) assign(d, repeatToken);
            continue;
        }
        if (const std::size_t plain = readPlainNumbers(destinations.subspan(i), firstToken); plain > 0) {
            i += plain - 1;
            continue;
        }
        Token t = nextToken();
        if (firstToken && t.kind != Token::Kind::End) {
            lastRecordLine_ = t.line + 1;
            firstToken = false;
        }
        switch (t.kind) {
            case Token::Kind::End:
                endedInsideRecord_ = !firstToken;
                return ReadStatus::EndOfFile;
            case Token::Kind::Slash:
                line_ = t.line + 1;
                column_ = 0;
                return ReadStatus::Ok;
            case Token::Kind::Null:
                continue;
            case Token::Kind::Value:
                break;
        }
        // Repeat factor r*v or r* (r a positive whole number without sign).
        std::size_t k = 0;
        while (!t.quoted && k < t.text.size() && isDigit(t.text[k])) ++k;
        if (!t.quoted && k > 0 && k < t.text.size() && t.text[k] == '*') {
            std::size_t r = 0;
            for (std::size_t j = 0; j < k; ++j) {
                r = r * 10 + static_cast<std::size_t>(t.text[j] - '0');
                if (r > 1000000000) fail(t.line, "repeat factor out of range: value", t.text);
            }
            if (r == 0) fail(t.line, "a repeat factor must be positive: value", t.text);
            std::string_view rest = t.text.substr(k + 1);
            if (rest.empty()) {
                // "r*" followed by a separator, or by a quoted text.
                const std::string_view lineText = file_->line(t.line);
                if (column_ < lineText.size() && (lineText[column_] == '\'' || lineText[column_] == '"')) {
                    const char mark = lineText[column_];
                    ++column_;
                    repeatBuffer_ = std::string(scanQuoted(mark));
                    if (line_ >= file_->lineCount()) {
                        endedInsideRecord_ = true;
                        return ReadStatus::EndOfFile;
                    }
                    repeatToken = {Token::Kind::Value, true, repeatBuffer_, t.line};
                    repeatNull = false;
                } else {
                    repeatNull = true;
                }
            } else {
                repeatBuffer_ = std::string(rest);
                repeatToken = {Token::Kind::Value, false, repeatBuffer_, t.line};
                repeatNull = false;
            }
            repeatLeft = r - 1;
            if (!repeatNull) assign(d, repeatToken);
            continue;
        }
        assign(d, t);
    }
    line_ = tokenEndLine_ + 1;
    column_ = 0;
    return ReadStatus::Ok;
}

ReadStatus FreeFormatReader::read(std::span<const Destination> destinations) {
    if (destinations.empty()) return ReadStatus::Ok;
    return parseRead(destinations);
}

ReadStatus FreeFormatReader::skipHeader() {
    FixedText<48> scratch;
    return readFields(scratch);
}

void FreeFormatReader::rewind() {
    line_ = 0;
    column_ = 0;
}

}  // namespace telvan
