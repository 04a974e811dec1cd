/*
 * Converts calendar dates to and from a day count, and writes and reads them as text. The day
 * count carries the arithmetic: seconds_since_1970 starts from it and http_date splits its seconds
 * into a day count and a remainder. Formata_Data looks a pattern name up in kPatterns and hands
 * the layout to render, which writes one field for each letter. Of the routines here,
 * parse_short_date alone checks a date with is_valid_date; the others take the fields as given.
 */
#include "common/dates.h"

#include <cstdio>

#include "common/encoding.h"
#include "common/errors.h"

namespace quilmora::common {
namespace {

// Howard Hinnant's days_from_civil / civil_from_days.
long long days_from_civil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before.
    y -= m <= 2;
    // Integer division cuts toward zero; the shift by 399 makes negative years round down, which
    // keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // With months numbered from March as 0, (153 * month + 2) / 5 is the number of days before the
    // month: 0, 31, 61, 92 and so on. Adding -3 to an unsigned value wraps around and still gives
    // 0 for March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves day zero from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// `v` with at least `width` digits, zero padded ("%0*d").
std::string padded(int v, int width) {
    if (v >= 0 && v < 10000) {
        char buf[4] = {static_cast<char>('0' + v / 1000), static_cast<char>('0' + v / 100 % 10),
                       static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
        const int digits = v >= 1000 ? 4 : v >= 100 ? 3 : v >= 10 ? 2 : 1;
        const int shown = digits > width ? digits : width;
        // Takes the last `shown` characters, so 7 at width 2 turns "0007" into "07". The width
        // must not exceed the four characters of buf; the callers here pass 2 and 4.
        return std::string(buf + 4 - shown, static_cast<std::size_t>(shown));
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

std::string two(int v) { return padded(v, 2); }
std::string four(int v) { return padded(v, 4); }

}  // namespace

long long Date::serial() const {
    return days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

Date Date::from_serial(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing, so the last day of a leap year stays in its own
    // year: doe 1460 gives yoe 3 and doy 365, which comes out below as 29 February.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the March-based year before, so they get one year
    // back.
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

long long seconds_since_1970(const DateTime& t) { return t.date.serial() * 86400 + t.time.seconds_of_day(); }

std::string http_date(long long utc) {
    static const char* const kWeekdays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};  // 1970-01-01 a Thursday
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Rounds down before 1970 too, so `second` stays within 0 to 86399: utc -1 is day -1 and
    // second 86399, written as "Wed, 31 Dec 1969 23:59:59 GMT".
    const long long days = utc >= 0 ? utc / 86400 : (utc - 86399) / 86400;
    const Date day = Date::from_serial(days);
    const long long second = utc - days * 86400;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02lld:%02lld:%02lld GMT", kWeekdays[((days % 7) + 7) % 7],
                  day.day, kMonths[day.month - 1], day.year, second / 3600, second % 3600 / 60, second % 60);
    return text;
}


bool is_valid_date(int year, int month, int day) {
    // The month must pass this test before it indexes kDays.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : kDays[month - 1];
    return day <= last;
}

std::optional<Date> parse_short_date(std::string_view text) {
    // Trim blanks the way a date edit ignores them.
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int parts[3] = {0, 0, 0};
    std::size_t digits[3] = {0, 0, 0};
    int index = 0;
    for (char c : text) {
        if (c == '/') {
            if (++index > 2) return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            // The limit of four digits also keeps the number built below from overflowing.
            if (++digits[index] > 4) return std::nullopt;
            parts[index] = parts[index] * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (index != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0) return std::nullopt;
    // A year has one, two or four digits; three are refused.
    if (digits[0] > 2 || digits[1] > 2 || digits[2] == 3) return std::nullopt;
    int year = parts[2];
    // 49 becomes 2049 and 50 becomes 1950; a single digit counts too, so 5 becomes 2005.
    if (digits[2] <= 2) year += year < 50 ? 2000 : 1900;  // Windows' two-digit century window
    if (!is_valid_date(year, parts[1], parts[0])) return std::nullopt;
    return Date{year, parts[1], parts[0]};
}

std::string short_date(const Date& date) {
    return two(date.day) + "/" + two(date.month) + "/" + four(date.year);
}

namespace {

// A pattern and its layout: D day, M month, Y four-digit year, y two-digit
// year, h hour, m minute, s second; any other character stands for itself.
struct Pattern {
    std::string_view name;
    std::string_view layout;
    bool guardian_only;
};

// MM in a name is the month in "DDMM" but the minute in "HHMM", so each layout is spelled out
// instead of being derived from the name.
constexpr Pattern kPatterns[] = {
    {"HHMMSS", "hms", false},         {"HH:MM:SS", "h:m:s", false},     {"HH:MM", "h:m", false},
    {"HHMM", "hm", false},            {"MM:SS", "m:s", false},          {"AAAAMMDD", "YMD", false},
    {"DDMMAAAA", "DMY", false},       {"DDMM", "DM", false},            {"AAMM", "yM", false},
    {"AAAAMM", "YM", false},          {"MMDD", "MD", false},            {"DDMMAA", "DMy", false},
    {"MMAAAA", "MY", false},          {"DD/MM/AAAA", "D/M/Y", false},   {"DD/MM/AA", "D/M/y", false},
    {"MM/DD/AAAA", "M/D/Y", false},   {"AAAA-MM-DD", "Y-M-D", false},   {"AAAA-DD-MM", "Y-D-M", false},
    {"AAAA", "Y", true},              {"DD-MM-AAAA", "D-M-Y", true},
};

// Whether `text` is `pattern` with the letters a to z in either case.
bool same_pattern(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only `text` is folded, so the names in kPatterns must be written in capitals.
        const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (c != pattern[i]) return false;
    }
    return true;
}

std::string render(const DateTime& d, std::string_view layout) {
    std::string out;
    out.reserve(layout.size() * 2 + 2);
    for (char c : layout) {
        switch (c) {
        case 'D': out += two(d.date.day); break;
        case 'M': out += two(d.date.month); break;
        case 'Y': out += four(d.date.year); break;
        case 'y': {
            const std::string year = four(d.date.year);
            out += year.substr(year.size() - 2);
            break;
        }
        case 'h': out += two(d.time.hour); break;
        case 'm': out += two(d.time.minute); break;
        case 's': out += two(d.time.second); break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string Formata_Data(const DateTime& DataIn, std::string_view Formato, DatePatterns patterns) {
    for (const Pattern& p : kPatterns) {
        // For the synchronizer a guardian pattern such as "AAAA" is therefore like an unknown one:
        // the result is an empty text.
        if (p.guardian_only && patterns != DatePatterns::Guardian) continue;
        if (same_pattern(Formato, p.name)) return render(DataIn, p.layout);
    }
    return {};
}

int NumeroMes(const DateTime& DataIn, std::string_view Oque) {
    const std::string mode = upper_ascii(Oque);
    if (mode == "MES") return DataIn.date.month;
    if (mode == "ANO") return DataIn.date.year;
    return DataIn.date.day;
}

}  // namespace quilmora::common
