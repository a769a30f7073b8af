#pragma once
// What the run control page keeps that other units set and read without the page: the
// model version of the current run, as the input writers work it out.

#include <QString>

struct ModcntCore
{
    int modelVersion = 0; // characters 2 to 6 of the run's MODEL, 0 when not a number
};

// Characters 2 to 6 of a MODEL text ("A19191" -> 19191) when all five are digits, else 0.
int ModelVersionOf(const QString& model);
