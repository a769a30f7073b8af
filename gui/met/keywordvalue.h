#pragma once
// What an AERMET keyword reads where the AERMET window holds its value: the rule the table of
// field rules gives "aermet.<KEYWORD or field>" (a number within its range, one of a few
// words, a text), and the form a few keywords read beyond it: a station's coordinates
// ("42.70N") and id, a file name, a version, a Fortran format, the variables of an onsite
// record, a Bowen ratio other than AERMET's missing value. AERMET refuses a job whose NWS_HGT
// reads "6.1m" or 0, so the window takes only what the keyword takes.

#include <QString>

// The refusal of text beyond key's rule (a line end in it, or not key's form); empty when
// key has no form or text is of it. An empty text is taken.
QString keywordFormRefusal(const QString& key, const QString& text);

// The refusal of text as key's value: its rule, then its form; empty when AERMET reads it. An
// empty text is taken: the keyword is then left out, or the job is incomplete.
QString keywordValueRefusal(const QString& key, const QString& text);

// "<where>: <refusal>", or empty when the keyword takes text.
QString keywordValueProblem(const QString& where, const QString& key, const QString& text);
