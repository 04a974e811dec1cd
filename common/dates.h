#pragma once
// Calendar values, the date patterns of Formata_Data, and the day/month/year
// text the store's machines use as their short date form.

#include <optional>
#include <string>
#include <string_view>

namespace quilmora::common {

struct Date {
    int year = 1899;
    int month = 12;
    int day = 30;

    // Days since 1970-01-01 (proleptic Gregorian); negative before it.
    long long serial() const;
    static Date from_serial(long long days);
    Date add_days(long long days) const { return from_serial(serial() + days); }

    friend bool operator==(const Date& a, const Date& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day;
    }
    friend bool operator!=(const Date& a, const Date& b) { return !(a == b); }
    friend bool operator<(const Date& a, const Date& b) { return a.serial() < b.serial(); }
    friend bool operator<=(const Date& a, const Date& b) { return !(b < a); }
    friend bool operator>(const Date& a, const Date& b) { return b < a; }
    friend bool operator>=(const Date& a, const Date& b) { return !(a < b); }
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;

    int seconds_of_day() const { return hour * 3600 + minute * 60 + second; }
    friend bool operator==(const TimeOfDay& a, const TimeOfDay& b) {
        return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
    }
};

struct DateTime {
    Date date;
    TimeOfDay time;
};

bool is_valid_date(int year, int month, int day);

// Seconds since 1970-01-01 00:00 of a date and time read as UTC; differences
// of two of them are the seconds between them.
long long seconds_since_1970(const DateTime& t);

// The value of an HTTP Date header for `utc`, seconds since 1970 UTC, as a
// server writes it ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string http_date(long long utc);

// Reads the machine's short date form, day/month/year ("14/11/2020"; one-digit
// day and month and a two-digit year are accepted as Windows does).
std::optional<Date> parse_short_date(std::string_view text);
// The machine's short date form: DD/MM/AAAA.
std::string short_date(const Date& date);

// Which table of patterns Formata_Data knows. The guardian's build of the
// helpers knows two patterns more than the synchronizer's.
enum class DatePatterns { Synchronizer, Guardian };

std::string Formata_Data(const DateTime& DataIn, std::string_view Formato,
                         DatePatterns patterns = DatePatterns::Synchronizer);

// One part of the date: "MES" the month, "ANO" the year, anything else the day
// (letter case folded for a to z).
int NumeroMes(const DateTime& DataIn, std::string_view Oque);

}  // namespace quilmora::common
