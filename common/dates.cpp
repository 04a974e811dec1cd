#include "common/dates.h"

#include <cstdio>

#include "common/encoding.h"
#include "common/errors.h"

namespace zel {
namespace {

// Howard Hinnant's days_from_civil / civil_from_days.
long long days_from_civil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

std::string two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string four(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", v);
    return buf;
}

}  // namespace

long long Date::serial() const {
    return days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

Date Date::from_serial(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

bool is_valid_date(int year, int month, int day) {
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
            if (++digits[index] > 4) return std::nullopt;
            parts[index] = parts[index] * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    if (index != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] == 0) return std::nullopt;
    if (digits[0] > 2 || digits[1] > 2 || digits[2] == 3) return std::nullopt;
    int year = parts[2];
    if (digits[2] <= 2) year += year < 50 ? 2000 : 1900;  // Windows' two-digit century window
    if (!is_valid_date(year, parts[1], parts[0])) return std::nullopt;
    return Date{year, parts[1], parts[0]};
}

std::string short_date(const Date& date) {
    return two(date.day) + "/" + two(date.month) + "/" + four(date.year);
}

std::string Formata_Data(const DateTime& DataIn, std::string_view Formato, DatePatterns patterns) {
    const std::string f = upper_ascii(Formato);
    const std::string dd = two(DataIn.date.day);
    const std::string mm = two(DataIn.date.month);
    const std::string aaaa = four(DataIn.date.year);
    const std::string aa = aaaa.substr(aaaa.size() - 2);
    const std::string hh = two(DataIn.time.hour);
    const std::string mi = two(DataIn.time.minute);
    const std::string ss = two(DataIn.time.second);

    if (f == "HHMMSS") return hh + mi + ss;
    if (f == "HH:MM:SS") return hh + ":" + mi + ":" + ss;
    if (f == "HH:MM") return hh + ":" + mi;
    if (f == "HHMM") return hh + mi;
    if (f == "MM:SS") return mi + ":" + ss;
    if (f == "AAAAMMDD") return aaaa + mm + dd;
    if (f == "DDMMAAAA") return dd + mm + aaaa;
    if (f == "DDMM") return dd + mm;
    if (f == "AAMM") return aa + mm;
    if (f == "AAAAMM") return aaaa + mm;
    if (f == "MMDD") return mm + dd;
    if (f == "DDMMAA") return dd + mm + aa;
    if (f == "MMAAAA") return mm + aaaa;
    if (f == "DD/MM/AAAA") return dd + "/" + mm + "/" + aaaa;
    if (f == "DD/MM/AA") return dd + "/" + mm + "/" + aa;
    if (f == "MM/DD/AAAA") return mm + "/" + dd + "/" + aaaa;
    if (f == "AAAA-MM-DD") return aaaa + "-" + mm + "-" + dd;
    if (f == "AAAA-DD-MM") return aaaa + "-" + dd + "-" + mm;
    if (patterns == DatePatterns::Guardian) {
        if (f == "AAAA") return aaaa;
        if (f == "DD-MM-AAAA") return dd + "-" + mm + "-" + aaaa;
    }
    return {};
}

int NumeroMes(const DateTime& DataIn, std::string_view Oque) {
    const std::string mode = upper_ascii(Oque);
    if (mode == "MES") return DataIn.date.month;
    if (mode == "ANO") return DataIn.date.year;
    return DataIn.date.day;
}

std::string TrocarPosicao(std::string_view Data) {
    const auto date = parse_short_date(Data);
    if (!date) throw ConversionError("'" + std::string(Data) + "' não é uma data válida");
    return Formata_Data(DateTime{*date, {}}, "MM/DD/AAAA");
}

}  // namespace zel
