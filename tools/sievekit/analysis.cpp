/*
 * Computes concentrations as sums of value times emission over the sources of a result file,
 * averages them over periods and writes them for all receptors, listed ones, the nearest one or a
 * point weighted from four. analyse makes one Analysis for one run: it finds the interval, picks
 * the receptors, matches the emissions, then takes the hours in order and closes with counts and
 * contributions. The choice of receptors comes before the buffers, whose sizes depend on it.
 * Values read, period sums and counters carry over from hour to hour, so the hours cannot be
 * reordered.
 */
#include "analysis.h"

#include "analysisoutput.h"
#include "analysisspec.h"
#include "emissionlist.h"
#include "dateroutines.h"
#include "hourprefetch.h"
#include "runlog.h"
#include "sourcename.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace sievekit {

namespace {

// Marks a contribution that could not be computed; computed ones are at least 0, so the two cannot
// be confused.
constexpr double kMissingValue = -0.1;
constexpr double kFillThreshold = 9e36;
// The split between large and small products, in single precision as the results were
// always computed: it keeps the last decimals of the sums stable.
constexpr double kSplit = 1.0e-4f;
// Share of a period's hours that divisor takes as the least to divide by.
constexpr float kCompleteness = 0.75f;
constexpr double kSearchRadius = 50000.0;
// Added to each distance before squaring, so a receptor exactly at the point gets weight 1 instead
// of a division by zero.
constexpr double kDistanceOffset = 1.0;
constexpr int kAttributionHours = 24;

enum class Selection { AllReceptors, Listed, Nearest, Interpolated };

// Adds value x emission of one source to the receptors' sums; fill values and negative
// values add nothing. Written without a branch so that it vectorises: adding +0 leaves a sum
// as it is, as the sums are never -0.
[[gnu::always_inline]] inline void addProducts(const float* values, std::size_t count,
                                               double emission, double* high, double* low)
{
#pragma omp simd
    for (std::size_t k = 0; k < count; ++k) {
        const double value = values[k];
        double product = value * emission;
        product = value > kFillThreshold ? 0.0 : product;
        product = value < 0.0 ? 0.0 : product;
        // Named apart: added in place, the choice becomes a branch again.
        const double large = product > kSplit ? product : 0.0;
        const double small = product > kSplit ? 0.0 : product;
        high[k] += large;
        low[k] += small;
    }
}

// Receptors summed side by side: their sums stay in registers while every source passes.
constexpr std::size_t kReceptorBlock = 8;

// The concentrations of Count neighbouring receptors, whose values of source j start at
// values + j * stride.
template <std::size_t Count>
[[gnu::always_inline]] inline void sumSources(const float* values, std::size_t stride,
                                              const std::vector<double>& emissions,
                                              double* concentrations)
{
    double high[Count] = {};
    double low[Count] = {};
    for (std::size_t j = 0; j < emissions.size(); ++j) {
        addProducts(values + j * stride, Count, emissions[j], high, low);
    }
    // The two sums meet only after the last source; adding them earlier would change the rounding.
    for (std::size_t k = 0; k < Count; ++k) {
        concentrations[k] = high[k] + low[k];
    }
}

// The concentrations of count neighbouring receptors. Built for processors with AVX2 and for
// any other, and chosen when the program starts: the same products and sums in the same
// order, so the same bits either way.
__attribute__((target_clones("avx2", "default")))
void sumReceptors(const float* values, std::size_t stride, std::size_t count,
                  const std::vector<double>& emissions, double* concentrations)
{
    std::size_t first = 0;
    // With 21 receptors this takes two blocks of 8 and leaves the last 5 to the loop below, one at
    // a time.
    for (; first + kReceptorBlock <= count; first += kReceptorBlock) {
        sumSources<kReceptorBlock>(values + first, stride, emissions, concentrations + first);
    }
    for (; first < count; ++first) {
        sumSources<1>(values + first, stride, emissions, concentrations + first);
    }
}

// One reported value: a receptor, or the point weighted from its neighbours.
struct Target {
    int number = 0;                  // receptor number in the file; 0 for the point
    std::vector<std::size_t> terms;  // positions in the computed receptors
    std::vector<double> weights;
    double weightSum = 1.0;
    double periodSum = 0.0;
    int exceedances = 0;
};

struct Neighbour {
    int receptor = 0;  // 0-based
    double distance = kSearchRadius;
};

// Holds references to the specification, data, emissions and log, which have to outlive it. Its
// counters and sums are not set back at the start of run, so one object serves one run.
class Analysis {
public:
    Analysis(const AnalysisSpec& spec, const ResultData& data, const EmissionList& emissions,
             RunLog& log);
    AnalysisEnd run(const std::filesystem::path& outputPath, const HourReader& readHour);

private:
    bool locatePeriod();
    bool selectReceptors();
    std::optional<Neighbour> nearest(const std::vector<int>& chosen) const;
    bool selectPoint();
    void matchEmissions();
    void header(AnalysisOutput& out) const;
    std::vector<std::int64_t> hoursToRead() const;
    void processHour(std::int64_t h, HourPrefetch<float>& prefetch, AnalysisOutput& out);
    void computeConcentrations();
    void recordContributions(int t);
    void reduceTargets(std::int64_t h, int t, AnalysisOutput& out);
    void reduceAllReceptors(std::int64_t h, int t, AnalysisOutput& out);
    void closingRows(AnalysisOutput& out) const;
    bool hasAttribution() const;
    int divisor() const;

    const AnalysisSpec& spec;
    const ResultData& data;
    const EmissionList& emissions;
    RunLog& log;
    const std::size_t sources;
    const std::size_t receptors;

    std::int64_t startPosition = -1;
    std::int64_t endPosition = -1;
    int hours = 0;
    Selection selection = Selection::AllReceptors;
    // May hold a receptor twice, when it is listed twice or fills in for a missing neighbour;
    // targets refer to positions here, not to receptor numbers.
    std::vector<int> computed;  // 0-based receptors whose concentrations are computed
    std::vector<Target> targets;
    std::vector<std::string> receptorPrefixes;

    std::vector<double> SRCEMISS;
    std::vector<int> EMISSLOC;  // 1-based source position, 0 when not found
    std::vector<float> HRVAL;   // sources in use x receptors, as read
    // Stays set from a missing hour until the next read that succeeds.
    bool isHrvalMissing = false;
    std::vector<double> HRCONC;
    std::vector<float> gathered;  // the computed receptors' values, source by source
    std::vector<double> PERSUM;
    std::vector<double> CONTRIB;  // selected receptors x sources x hours, when attributed

    int validHours = 0;
    int validInPeriod = 0;
    int completedPeriods = 0;
};

Analysis::Analysis(const AnalysisSpec& spec, const ResultData& data,
                   const EmissionList& emissions, RunLog& log)
    : spec(spec), data(data), emissions(emissions), log(log), sources(data.SRCNAME.size()),
      receptors(static_cast<std::size_t>(data.nrec))
{
}

AnalysisEnd Analysis::run(const std::filesystem::path& outputPath, const HourReader& readHour)
{
    if (!locatePeriod() || !selectReceptors()) {
        return AnalysisEnd::Refused;
    }
    matchEmissions();
    AnalysisOutput out(outputPath);
    if (!out.isOpen()) {
        return AnalysisEnd::OutputFailed;
    }
    out.title(spec.baseFile);
    header(out);
    HRVAL.assign(sources * receptors, 0.0f);
    HRCONC.assign(computed.size(), 0.0);
    if (hasAttribution()) {
        CONTRIB.assign(computed.size() * sources * static_cast<std::size_t>(std::max(hours, 0)),
                       0.0);
    }
    // The schedule from hoursToRead fixes which hours are delivered and in what order, so
    // processHour has to call next for exactly those hours.
    HourPrefetch<float> prefetch(
        [&](std::int64_t h, std::span<float> values) { return readHour(h, values) ? 0 : -1; },
        hoursToRead(), HRVAL.size());
    for (std::int64_t h = startPosition; h <= endPosition; ++h) {
        processHour(h, prefetch, out);
    }
    closingRows(out);
    return out.commit() ? AnalysisEnd::Done : AnalysisEnd::OutputFailed;
}

bool Analysis::locatePeriod()
{
    const std::vector<std::int32_t>& stamps = data.HRSTAMP;
    // The search does not stop at the first match: if a stamp occurs twice, the last position
    // counts.
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        if (stamps[i] == spec.startStamp) {
            startPosition = static_cast<std::int64_t>(i);
        }
        if (stamps[i] == spec.endStamp) {
            endPosition = static_cast<std::int64_t>(i);
        }
    }
    if (startPosition < 0 || endPosition < 0) {
        log.record(LogRecord().text("requested interval is not in the nc file"));
        return false;
    }
    if (endPosition < startPosition) {
        log.record(LogRecord().text("requested interval ends before it starts"));
        return false;
    }
    hours = static_cast<int>(endPosition - startPosition + 1);
    return true;
}

// The receptors the output names; refused when the control file asks for what is not there.
bool Analysis::selectReceptors()
{
    // The hour number is later taken modulo this value, so 0 would divide by zero.
    if (spec.averagingHours < 1) {
        log.record(LogRecord().text("Averaging time must be at least 1 hour"));
        return false;
    }
    if (spec.interpolate || spec.nearest) {
        return selectPoint();
    }
    if (spec.receptorCount == 0) {
        // Position equals receptor index here, which lets computeConcentrations read HRVAL without
        // gathering and reduceAllReceptors index HRCONC by receptor.
        computed.resize(receptors);
        for (std::size_t i = 0; i < receptors; ++i) {
            computed[i] = static_cast<int>(i);
            const int number = static_cast<int>(i) + 1;
            receptorPrefixes.push_back(
                AnalysisOutput::receptorPrefix(number, data.RECX[i], data.RECY[i]));
        }
        PERSUM.assign(receptors, 0.0);
        return true;
    }
    selection = Selection::Listed;
    for (int k = 0; k < spec.receptorCount; ++k) {
        const int number = spec.receptorSlots[k];
        if (number < 1 || number > data.nrec) {
            log.record(LogRecord().text("Receptor").integer(number).text(" is not in the nc file"));
            return false;
        }
        computed.push_back(number - 1);
        targets.push_back({number, {static_cast<std::size_t>(k)}, {1.0}});
    }
    return true;
}

// The receptor closest to the point within the search radius, not yet chosen; of equal
// distances the lower receptor number.
std::optional<Neighbour> Analysis::nearest(const std::vector<int>& chosen) const
{
    std::optional<Neighbour> best;
    double bestDistance = kSearchRadius;
    for (std::size_t i = 0; i < receptors; ++i) {
        if (std::find(chosen.begin(), chosen.end(), static_cast<int>(i)) != chosen.end()) {
            continue;
        }
        const double dx = double(data.RECX[i]) - spec.pointX;
        const double dy = double(data.RECY[i]) - spec.pointY;
        const double distance = std::sqrt(dx * dx + dy * dy);
        // Strictly less, so a receptor at exactly 50000 is out of reach.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = Neighbour{static_cast<int>(i), distance};
        }
    }
    return best;
}

bool Analysis::selectPoint()
{
    const std::optional<Neighbour> first = nearest({});
    if (!first) {
        log.record(LogRecord().text("No receptor within 50000 of the point"));
        return false;
    }
    if (spec.nearest) {
        selection = Selection::Nearest;
        computed = {first->receptor};
        targets.push_back({first->receptor + 1, {0}, {1.0}});
        return true;
    }
    selection = Selection::Interpolated;
    std::vector<Neighbour> neighbours = {*first};
    computed = {first->receptor};
    while (neighbours.size() < 4) {
        const std::optional<Neighbour> next = nearest(computed);
        // Too few receptors in reach: the rank repeats the one before at the search radius.
        neighbours.push_back(next ? *next : Neighbour{neighbours.back().receptor, kSearchRadius});
        // A repeated receptor is added as well, so that computed and neighbours stay aligned and
        // the terms 0 to 3 below exist.
        computed.push_back(neighbours.back().receptor);
    }
    Target point{0, {0, 1, 2, 3}, {}};
    double total = 0.0;
    for (const Neighbour& neighbour : neighbours) {
        const double offsetDistance = neighbour.distance + kDistanceOffset;
        // Distances 0, 1, 3 and 9 give weights 1, 0.25, 0.0625 and 0.01, in all 1.3225; after the
        // division below the closest holds about 0.756.
        const double weight = 1.0 / (offsetDistance * offsetDistance);
        point.weights.push_back(weight);
        total += weight;
    }
    // Summed again after scaling: rounding can leave it a hair off 1, and reduceTargets divides by
    // it.
    point.weightSum = 0.0;
    for (double& weight : point.weights) {
        weight /= total;
        point.weightSum += weight;
    }
    targets.push_back(point);
    return true;
}

// Compares each listed id with each source of the file. A source that fits several ids keeps the
// emission of the last; an id that fits several sources gives its emission to each, while EMISSLOC
// keeps the last position. An id without a match is only logged, and the analysis goes on even
// when none fits.
void Analysis::matchEmissions()
{
    SRCEMISS.assign(sources, -1.0);
    EMISSLOC.assign(emissions.EMISSID.size(), 0);
    bool isAnyFound = false;
    for (std::size_t k = 0; k < emissions.EMISSID.size(); ++k) {
        const std::string& id = emissions.EMISSID[k];
        for (std::size_t i = 0; i < sources; ++i) {
            if (!sameSourceName(id, data.SRCNAME[i])) {
                continue;
            }
            SRCEMISS[i] = emissions.EMISS[k];
            EMISSLOC[k] = static_cast<int>(i) + 1;
            isAnyFound = true;
            log.record(LogRecord().text(id).doublePrecision(emissions.EMISS[k]));
            log.record(LogRecord()
                           .text("Source " + id + " was found in file at location ")
                           .integer(static_cast<long long>(i) + 1));
        }
        if (EMISSLOC[k] == 0) {
            log.record(LogRecord().text("Source " + id + " not found in file"));
        }
    }
    if (!isAnyFound) {
        log.record(LogRecord().text("None of the sources specified match the file sources"));
    }
    // Unmatched sources still hold -1 here and become 0, as do negative emissions, so they drop
    // out of the sums.
    for (double& emission : SRCEMISS) {
        emission = std::max(emission, 0.0);
    }
}

void Analysis::header(AnalysisOutput& out) const
{
    if (selection == Selection::AllReceptors) {
        out.header(2, hours, data.nrec);
        return;
    }
    out.header(spec.frequency ? 3 : 1, hours, static_cast<int>(targets.size()));
}

// The hours processHour reads, in its order: the stamped ones within the requested stamps.
std::vector<std::int64_t> Analysis::hoursToRead() const
{
    std::vector<std::int64_t> positions;
    for (std::int64_t h = startPosition; h <= endPosition; ++h) {
        const std::int32_t stamp = data.HRSTAMP[h];
        // The same tests as in processHour; if only one of the two changes, the hours read and the
        // hours used no longer agree.
        if (data.RAWSTAMP[h] != kMissingStamp && stamp >= spec.startStamp
            && stamp <= spec.endStamp) {
            positions.push_back(h);
        }
    }
    return positions;
}

void Analysis::processHour(std::int64_t h, HourPrefetch<float>& prefetch, AnalysisOutput& out)
{
    const bool isValid = data.RAWSTAMP[h] != kMissingStamp;
    if (!isValid) {
        isHrvalMissing = true;
    }
    const std::int32_t stamp = data.HRSTAMP[h];
    // Checked against the stamps as well as the positions, since an hour between the two positions
    // may carry a stamp outside them. Such an hour writes no row and adds to no count.
    if (stamp < spec.startStamp || stamp > spec.endStamp) {
        return;
    }
    log.record(LogRecord().integer(stamp));
    // A failed read leaves the previous hour's values in place, as the analysis always did.
    if (isValid && prefetch.next(HRVAL) == 0) {
        // Only a successful read clears the flag: when a read fails right after a missing hour,
        // the hour is still treated as missing and its concentrations are 0.
        isHrvalMissing = false;
    }
    // Counts positions from 1, missing hours included, so a gap in the data does not shift the
    // periods.
    const int t = static_cast<int>(h - startPosition) + 1;
    computeConcentrations();
    if (!CONTRIB.empty()) {
        recordContributions(t);
    }
    if (isValid) {
        ++validHours;
        ++validInPeriod;
    }
    if (selection == Selection::AllReceptors) {
        reduceAllReceptors(h, t, out);
    } else {
        reduceTargets(h, t, out);
    }
}

// HRCONC of the computed receptors: the products of value and emission over the sources in
// use, large and small ones summed apart. Missing and negative values add nothing.
void Analysis::computeConcentrations()
{
    const std::size_t count = computed.size();
    // A missing hour gives 0, not kMissingValue; it adds nothing to a sum, and divisor decides how
    // far it weighs on the average.
    if (isHrvalMissing) {
        std::fill(HRCONC.begin(), HRCONC.end(), 0.0);
        return;
    }
    const float* values = HRVAL.data();
    std::size_t stride = receptors;
    if (selection != Selection::AllReceptors) {
        // Packs the chosen receptors side by side, as sumReceptors expects. With 3 chosen out of
        // 100, source j = 1 and computed[2] = 6, HRVAL[106] goes to gathered[5].
        gathered.resize(sources * count);
        for (std::size_t j = 0; j < sources; ++j) {
            for (std::size_t k = 0; k < count; ++k) {
                gathered[j * count + k] = HRVAL[j * receptors + computed[k]];
            }
        }
        values = gathered.data();
        stride = count;
    }
    sumReceptors(values, stride, count, SRCEMISS, HRCONC.data());
}

void Analysis::recordContributions(int t)
{
    const std::size_t hourCount = static_cast<std::size_t>(hours);
    for (std::size_t k = 0; k < computed.size(); ++k) {
        for (std::size_t j = 0; j < sources; ++j) {
            const double value =
                isHrvalMissing ? kMissingValue : HRVAL[j * receptors + computed[k]];
            // Hours run fastest, then sources, then receptors: with 5 sources and 24 hours, k = 1,
            // j = 2, t = 3 is element (1 * 5 + 2) * 24 + 2 = 170. closingRows reads with the same
            // order.
            double& contribution = CONTRIB[(k * sources + j) * hourCount + (t - 1)];
            if (value > kFillThreshold || isHrvalMissing) {
                contribution = kMissingValue;
            } else if (!(value < 0.0)) {
                // A negative value takes neither branch and leaves the 0 assigned in run.
                contribution = value * SRCEMISS[j];
            }
        }
    }
}

// The valid hours of the period, but at least three quarters of its length, rounded down. For 8
// hours the floor is 6: 7 valid hours divide by 7, 4 valid ones by 6, which lowers the average of
// a thin period. Both callers return earlier for one-hour averaging; from 2 hours on the floor is
// at least 1, so the result is never 0.
int Analysis::divisor() const
{
    const int completeHours =
        static_cast<int>(static_cast<float>(spec.averagingHours) * kCompleteness);
    return std::max(validInPeriod, completeHours);
}

// Weights HRCONC into one value per target. With one-hour averaging that value is final: it is
// written, or in a frequency run only counted. Longer periods collect it in periodSum, and their
// averages are written in a frequency run too.
void Analysis::reduceTargets(std::int64_t h, int t, AnalysisOutput& out)
{
    const int averaging = spec.averagingHours;
    const bool isCounted = spec.frequency && spec.threshold > 0.0;
    for (Target& target : targets) {
        double value = 0.0;
        for (std::size_t n = 0; n < target.terms.size(); ++n) {
            value += target.weights[n] * HRCONC[target.terms[n]];
        }
        if (averaging == 1) {
            const double concentration = value / target.weightSum;
            if (!spec.frequency) {
                out.valueRow(target.number, data.HRSTAMP[h], concentration);
            } else if (isCounted && concentration > spec.threshold) {
                ++target.exceedances;
            }
        } else if (value >= 0.0) {
            target.periodSum += value;
        }
    }
    // A period closes by hour number, so hours left over at the end write nothing: 30 hours at 8
    // give rows at 8, 16 and 24.
    if (averaging == 1 || t % averaging != 0) {
        return;
    }
    for (Target& target : targets) {
        const double average = target.periodSum / target.weightSum / divisor();
        out.valueRow(target.number, data.HRSTAMP[h], average);
        if (isCounted && average > spec.threshold) {
            ++target.exceedances;
        }
        target.periodSum = 0.0;
    }
    ++completedPeriods;
    // Reset after the loop, as divisor needs the count for each target.
    validInPeriod = 0;
}

// Like reduceTargets, but PERSUM holds the sums by receptor and a stamp row comes before each set
// of values. It counts no periods, as closingRows writes no frequencies for all receptors.
void Analysis::reduceAllReceptors(std::int64_t h, int t, AnalysisOutput& out)
{
    const int averaging = spec.averagingHours;
    if (averaging == 1) {
        out.stampRow(data.HRSTAMP[h]);
        out.receptorRows(receptorPrefixes, HRCONC);
        return;
    }
    for (std::size_t i = 0; i < receptors; ++i) {
        if (HRCONC[i] >= 0.0) {
            PERSUM[i] += HRCONC[i];
        }
    }
    if (t % averaging != 0) {
        return;
    }
    out.stampRow(data.HRSTAMP[h]);
    const double periodDivisor = divisor();
    std::vector<double> averages(receptors);
    for (std::size_t i = 0; i < receptors; ++i) {
        averages[i] = PERSUM[i] / periodDivisor;
        PERSUM[i] = 0.0;
    }
    out.receptorRows(receptorPrefixes, std::move(averages));
    validInPeriod = 0;
}

// Gives the same answer in run and in closingRows, since selection and hours are fixed before the
// first call; closingRows relies on that to find CONTRIB allocated. The limit on the hours also
// bounds that buffer.
bool Analysis::hasAttribution() const
{
    return (selection == Selection::Listed || selection == Selection::Nearest)
        && hours <= kAttributionHours;
}

void Analysis::closingRows(AnalysisOutput& out) const
{
    if (spec.frequency && selection != Selection::AllReceptors && spec.threshold > 0.0) {
        // The number the exceedances are set against: closed periods, or valid hours when each
        // hour stands alone.
        const int periods = spec.averagingHours > 1 ? completedPeriods : validHours;
        for (const Target& target : targets) {
            out.frequencyRow(target.number, target.exceedances, periods);
        }
    }
    if (!hasAttribution()) {
        return;
    }
    std::vector<int> numbers;
    for (const Target& target : targets) {
        numbers.push_back(target.number);
    }
    out.attributionStart(static_cast<int>(emissions.EMISSID.size()), numbers);
    std::vector<double> row(computed.size());
    for (int t = 1; t <= hours; ++t) {
        out.stampRow(data.HRSTAMP[startPosition + t - 1]);
        for (std::size_t k = 0; k < EMISSLOC.size(); ++k) {
            // The test for 0 comes first, as it keeps the index EMISSLOC[k] - 1 from going below
            // the start.
            if (EMISSLOC[k] == 0 || SRCEMISS[EMISSLOC[k] - 1] <= 0.0) {
                continue;
            }
            const std::size_t j = static_cast<std::size_t>(EMISSLOC[k] - 1);
            for (std::size_t r = 0; r < computed.size(); ++r) {
                row[r] = CONTRIB[(r * sources + j) * static_cast<std::size_t>(hours) + (t - 1)];
            }
            out.sourceRow(emissions.EMISSID[k], emissions.EMISS[k], row);
        }
    }
}

}  // namespace

AnalysisEnd analyse(const AnalysisSpec& spec, const ResultData& data,
                    const EmissionList& emissions, const std::filesystem::path& outputPath,
                    const HourReader& readHour, RunLog& log)
{
    return Analysis(spec, data, emissions, log).run(outputPath, readHour);
}

}  // namespace sievekit
