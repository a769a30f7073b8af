#pragma once
// Years as the run base and the model files hold them: old runs store two digits, new ones
// four. A four-digit year stands as it is; a two-digit one up to lastOfThisCentury is this
// century's, a larger one the last's (the callers keep the pivots their files were made with).

inline int widenedYear(int year, int lastOfThisCentury)
{
    if (year >= 100) {
        return year;
    }
    return year <= lastOfThisCentury ? 2000 + year : 1900 + year;
}
