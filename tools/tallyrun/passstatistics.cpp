#include "passstatistics.h"

#include "dateroutines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>

namespace tallyrun {
namespace {

constexpr double kFillLimit = 9.0e36; // the float fill value 9.96921E36 lies above it
constexpr int kDaySlots = 30;
constexpr int kQuarterSlots = 92;
constexpr int kEightHourSlots = 8;
constexpr int kDailyHourFloor = 18;
constexpr double kEightHourDivisorFloor = 6.0;
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
// Queued hours: enough that threads meet seldom, few enough to stay in memory.
constexpr std::size_t kQueueBytes = 32 * 1024 * 1024;
constexpr std::size_t kLargestBatch = 16;
// Receptors of one share of the summing: a chunk's values of every slot stay in the cache.
constexpr std::size_t kReceptorChunk = 512;

// Band 1..10 of a value above its threshold: whole multiples reached, capped at 10
// before the conversion so a huge quotient never overflows the integer. Written without a
// branch so that a loop over receptors vectorises.
int band(double value, double threshold)
{
    return static_cast<int>(std::min(value / threshold, double(kBands)));
}

// Counts each value above the threshold in its band of the receptor's row of counts.
void countExceedances(const double* values, std::size_t count, double threshold,
                      std::int32_t* bandCounts, std::int32_t* bands)
{
#pragma omp simd
    for (std::size_t r = 0; r < count; ++r) {
        bands[r] = values[r] > threshold ? band(values[r], threshold) : 0;
    }
    for (std::size_t r = 0; r < count; ++r) {
        if (bands[r] > 0) {
            ++bandCounts[r * kBands + bands[r] - 1];
        }
    }
}

// The lowest T above kFillLimit: a value is a fill value when it is at least this.
template <typename T>
T fillValueFloor()
{
    const T limit = static_cast<T>(kFillLimit);
    return limit > kFillLimit ? limit : std::nextafter(limit, std::numeric_limits<T>::infinity());
}

// Fill values of one slot's receptors become 0; their highest value goes to maximum.
// Returns false when they hold a NaN or -Inf, which a product with weight 0 would carry into
// the sums. One pass without a branch, so that it vectorises.
template <typename T>
bool clearFillValues(T* values, std::size_t count, double& maximum)
{
    static const T floor = fillValueFloor<T>();
    int nonFinite = 0;
    T highest = -std::numeric_limits<T>::infinity();
#pragma omp simd reduction(| : nonFinite) reduction(max : highest)
    for (std::size_t r = 0; r < count; ++r) {
        const T value = values[r] >= floor ? T(0) : values[r];
        nonFinite |= !(value >= -std::numeric_limits<T>::max());
        highest = std::max(highest, value);
        values[r] = value;
    }
    maximum = highest;
    return nonFinite == 0;
}

// Enters a value at the first rank whose value is not above it (so it goes above an equal
// one); the ranks from there move down one place and the last is dropped.
template <std::size_t N>
void insertRank(std::array<double, N>& values, std::array<RankEntry, N>& entries, double value,
                RankEntry entry)
{
    if (values[N - 1] > value) {
        return;
    }
    std::size_t k = 0;
    while (values[k] > value) {
        ++k;
    }
    for (std::size_t c = N - 1; c > k; --c) {
        values[c] = values[c - 1];
        entries[c] = entries[c - 1];
    }
    values[k] = value;
    entries[k] = entry;
}

// The result of scanning for values strictly above the best so far, starting at floor: the
// first receptor holding the highest value. Found as a vector maximum (a NaN never wins the
// comparison) and one search, which also takes the first of +0 and -0.
Peak firstPeak(const double* values, std::size_t count, double floor)
{
    double maximum = floor;
#pragma omp simd reduction(max : maximum)
    for (std::size_t r = 0; r < count; ++r) {
        maximum = values[r] > maximum ? values[r] : maximum;
    }
    if (!(maximum > floor)) {
        return {floor, 0};
    }
    std::size_t r = 0;
    while (!(values[r] == maximum)) {
        ++r;
    }
    return {values[r], static_cast<int>(r) + 1};
}

// The highest of the values times the weight and the first receptor holding it.
template <typename T>
Peak weightedPeak(const T* values, std::size_t count, double weight)
{
    Peak peak{kMinusInfinity, 0};
    for (std::size_t r = 0; r < count; ++r) {
        const double product = values[r] * weight;
        if (product > peak.value) {
            peak = {product, static_cast<int>(r) + 1};
        }
    }
    return peak;
}

// Days in the three months that end with month m (February of 29 days in a leap year).
int quarterDays(int month, bool isLeap)
{
    switch (month) {
    case 6:
    case 11:
        return 91;
    case 2:
    case 3:
        return isLeap ? 91 : 90;
    case 4:
        return isLeap ? 90 : 89;
    default:
        return 92;
    }
}

// Turns band counts into counts of band k or above, in place, for every receptor.
void makeCumulative(std::vector<std::int32_t>& counts)
{
    for (std::size_t first = 0; first < counts.size(); first += kBands) {
        std::int32_t* bands = &counts[first];
        for (int k = 0; k < kBands - 1; ++k) {
            for (int j = k + 1; j < kBands; ++j) {
                bands[k] += bands[j];
            }
        }
    }
}

// Four doubles: one register where the processor has AVX2, two on any other x86-64.
using DoubleQuad = double __attribute__((vector_size(32)));
using FloatQuad = float __attribute__((vector_size(16)));

// A lane of doubles from values of type T, widened exactly.
template <typename Lane, typename T>
[[gnu::always_inline]] inline void loadLane(const T* values, Lane& lane)
{
    if constexpr (std::is_same_v<Lane, double>) {
        lane = *values;
    } else if constexpr (std::is_same_v<T, double>) {
        std::memcpy(&lane, values, sizeof lane);
    } else {
        FloatQuad single;
        std::memcpy(&single, values, sizeof single);
        lane = __builtin_convertvector(single, DoubleQuad);
    }
}

// Weighted sums of Count neighbouring lanes of receptors over the terms, in the terms'
// order; the sums stay in registers until the last term.
template <typename Lane, std::size_t Count, typename T>
void sumTerms(const T* values, const std::vector<SlotTerm>& terms, double* sums)
{
    constexpr std::size_t kLaneWidth = sizeof(Lane) / sizeof(double);
    Lane acc[Count] = {};
    for (const SlotTerm& term : terms) {
        const T* slotValues = values + term.offset;
        for (std::size_t i = 0; i < Count; ++i) {
            Lane value;
            loadLane(slotValues + i * kLaneWidth, value);
            acc[i] = value * term.weight + acc[i];
        }
    }
    std::memcpy(sums, acc, sizeof acc);
}

// Each receptor's mean over the eight-hour ring [slot][receptor], as described at
// eightHourAverages; IsWholeRing when every value in the ring is valid.
template <bool IsWholeRing>
void eightHourMeans(const double* ring, std::size_t nrec, double* EAVT)
{
#pragma omp simd
    for (std::size_t r = 0; r < nrec; ++r) {
        double sum = 0.0;
        double validHours = 0.0;
        for (int p = 0; p < kEightHourSlots; ++p) {
            const double value = ring[p * nrec + r];
            const bool isValid = IsWholeRing || value >= 0;
            sum += isValid ? value : 0.0;
            validHours += isValid ? 1.0 : 0.0;
        }
        if constexpr (IsWholeRing) {
            EAVT[r] = sum * (1.0 / kEightHourSlots);
        } else {
            EAVT[r] = sum / std::max(validHours, kEightHourDivisorFloor);
        }
    }
}

} // namespace

template <typename T>
bool holdsNaN(std::span<const T> values)
{
    int found = 0;
#pragma omp simd reduction(| : found)
    for (std::size_t k = 0; k < values.size(); ++k) {
        found |= values[k] != values[k];
    }
    return found != 0;
}

template bool holdsNaN(std::span<const float> values);
template bool holdsNaN(std::span<const double> values);

template <typename T>
bool holdsValue(std::span<const T> values)
{
    static const T floor = fillValueFloor<T>();
    return std::ranges::any_of(values, [](T value) { return !(value >= floor); });
}

template bool holdsValue(std::span<const float> values);
template bool holdsValue(std::span<const double> values);

PassStatistics::PassStatistics(int receptors, int sourceSlots, std::vector<RunWeights> weights,
                               std::size_t threads)
    : receptorCount(receptors), slotCount(sourceSlots), runs(weights.size())
{
    const std::size_t threadCount = std::max<std::size_t>(1, std::min(threads, runs.size()));
    scratches.resize(threadCount);
    for (Scratch& scratch : scratches) {
        scratch.work.resize(receptors);
        scratch.bands.resize(receptors);
    }
    if (threadCount > 1) {
        pool = std::make_unique<WorkerPool>(threadCount);
    }
    // An hour's values and the runs' concentrations of it.
    const std::size_t hourBytes = std::max<std::size_t>(
        1, std::size_t(receptors) * (std::size_t(sourceSlots) + runs.size()) * sizeof(double));
    batchSize = std::clamp<std::size_t>(kQueueBytes / hourBytes, 1, kLargestBatch);
    concentrations.resize(runs.size() * batchSize * std::size_t(receptors));
    const std::size_t nrec = receptors;
    // Each run's arrays are made and first touched on the thread that works on them most:
    // the zeroing and the page faults of some hundred MB go side by side.
    shareOut(runs.size(), [&](std::size_t n, Scratch&) {
        RunStatistics& run = runs[n];
        run.weights = std::move(weights[n]);
        run.weights.RUNSRCEM.resize(sourceSlots, -1.0);
        run.SMAX.resize(run.weights.SRCCOR.size());
        run.F.resize(nrec * kBands);
        run.F24.resize(nrec * kBands);
        run.MAXREC.resize(nrec);
        run.MAXRECT.resize(nrec);
        run.MAXDAY.resize(nrec);
        run.MAXDAYT.resize(nrec);
        run.openDaySum.resize(nrec);
        run.dayAverages.resize(nrec * kDaySlots);
        run.quarterAverages.resize(nrec * kQuarterSlots);
        run.YAV.resize(nrec);
        run.EAV.resize(nrec * kEightHourSlots);
    });
}

std::size_t PassStatistics::bytesPerReceptorAndRun()
{
    // Maxima, open day, annual sum and the rings.
    const std::size_t doubles = 5 + kDaySlots + kQuarterSlots + kEightHourSlots;
    const std::size_t integers = 2 + 2 * kBands;                 // stamps, band counts
    return doubles * sizeof(double) + integers * sizeof(std::int32_t);
}

PassStatistics::QueuedHour& PassStatistics::queueHour()
{
    if (queued == queue.size()) {
        queue.emplace_back();
    }
    QueuedHour& hour = queue[queued++];
    hour.isStamped = false;
    hour.closesDay = false;
    return hour;
}

void PassStatistics::shareOut(std::size_t count,
                              const std::function<void(std::size_t, Scratch&)>& job)
{
    if (!pool) {
        for (std::size_t index = 0; index < count; ++index) {
            job(index, scratches.front());
        }
        return;
    }
    // Each thread takes the next index not yet taken: a thread the system holds back delays
    // only what it took.
    std::atomic<std::size_t> next{0};
    pool->run([&](std::size_t part) {
        for (std::size_t index = next++; index < count; index = next++) {
            job(index, scratches[part]);
        }
    });
}

// Every run's concentrations of queued hour q over one chunk of receptors, summed slot by
// slot in file order. A slot of weight 0 adds only zeros unless the chunk holds a NaN or
// -Inf, so it is skipped in every other chunk with the same result. Receptors go in blocks
// small enough for the sums to stay in registers while every run passes over the block.
// Built twice, for processors with AVX2 and for any other, and chosen when the program
// starts: the same products and sums in the same order, so the same bits either way.
__attribute__((target_clones("avx2", "default")))
void PassStatistics::sumReceptorChunk(std::size_t q, std::size_t chunk)
{
    const QueuedHour& hour = queue[q];
    if (!hour.isStamped) {
        return;
    }
    const bool isFinite = hour.isChunkFinite[chunk] != 0;
    if (hour.isSingle) {
        sumRuns(hour.singles.data(), q, chunk, isFinite);
    } else {
        sumRuns(hour.values.data(), q, chunk, isFinite);
    }
}

// Inlined into each build of sumReceptorChunk, so that it is built for AVX2 as well.
template <typename T>
[[gnu::always_inline]] inline void PassStatistics::sumRuns(const T* VAL, std::size_t q,
                                                          std::size_t chunk, bool isFinite)
{
    constexpr std::size_t kQuads = 4;
    constexpr std::size_t kBlock = 4 * kQuads;
    static_assert(kReceptorChunk % kBlock == 0);
    const std::size_t nrec = receptorCount;
    const std::size_t end = std::min(nrec, (chunk + 1) * kReceptorChunk);
    std::size_t first = chunk * kReceptorChunk;
    for (; first + kBlock <= end; first += kBlock) {
        for (std::size_t n = 0; n < runs.size(); ++n) {
            const RunStatistics& run = runs[n];
            sumTerms<DoubleQuad, kQuads>(VAL + first, isFinite ? run.finiteTerms : run.allTerms,
                                         queuedConcentrations(n, q) + first);
        }
    }
    for (; first < end; ++first) {
        for (std::size_t n = 0; n < runs.size(); ++n) {
            const RunStatistics& run = runs[n];
            sumTerms<double, 1>(VAL + first, isFinite ? run.finiteTerms : run.allTerms,
                                queuedConcentrations(n, q) + first);
        }
    }
}

// The queued hours: first, receptor chunk by receptor chunk, each chunk's fill values and
// slot maxima and every run's concentrations, so that a chunk's values are read once for all
// runs; then each run's statistics, hour by hour.
void PassStatistics::workQueue()
{
    if (queued == 0) {
        return;
    }
    const std::size_t chunks = chunkCount();
    shareOut(queued * chunks, [&](std::size_t unit, Scratch&) {
        prepareChunk(queue[unit / chunks], unit % chunks);
        sumReceptorChunk(unit / chunks, unit % chunks);
    });
    for (std::size_t q = 0; q < queued; ++q) {
        combineChunks(queue[q]);
    }
    shareOut(runs.size(), [&](std::size_t n, Scratch& scratch) {
        RunStatistics& run = runs[n];
        for (std::size_t q = 0; q < queued; ++q) {
            const QueuedHour& hour = queue[q];
            if (hour.closesDay) {
                closeDay(run, scratch, hour.close, true);
            }
            if (hour.isStamped) {
                std::memcpy(ringSlot(run, hour.eightHourSlot), queuedConcentrations(n, q),
                            receptorCount * sizeof(double));
                hourOfRun(run, scratch, hour);
            }
        }
    });
    queued = 0;
}

std::size_t PassStatistics::chunkCount() const
{
    return (std::size_t(receptorCount) + kReceptorChunk - 1) / kReceptorChunk;
}

void PassStatistics::prepareChunk(QueuedHour& hour, std::size_t chunk) const
{
    if (!hour.isStamped) {
        return;
    }
    const std::size_t nrec = receptorCount;
    const std::size_t first = chunk * kReceptorChunk;
    const std::size_t end = std::min(nrec, first + kReceptorChunk);
    bool isFinite = true;
    for (int s = 0; s < slotCount; ++s) {
        const std::size_t offset = s * nrec + first;
        double& maximum = hour.chunkMaxima[chunk * slotCount + s];
        isFinite = (hour.isSingle ? clearFillValues(&hour.singles[offset], end - first, maximum)
                                  : clearFillValues(&hour.values[offset], end - first, maximum))
            && isFinite;
    }
    hour.isChunkFinite[chunk] = isFinite;
}

void PassStatistics::combineChunks(QueuedHour& hour) const
{
    if (!hour.isStamped) {
        return;
    }
    const std::size_t chunks = chunkCount();
    hour.isFinite = std::ranges::all_of(hour.isChunkFinite, [](char is) { return is != 0; });
    hour.slotMaxima.assign(slotCount, kMinusInfinity);
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        for (int s = 0; s < slotCount; ++s) {
            hour.slotMaxima[s] = std::max(hour.slotMaxima[s], hour.chunkMaxima[chunk * slotCount + s]);
        }
    }
}

void PassStatistics::startPass()
{
    shareOut(runs.size(), [&](std::size_t n, Scratch&) {
        RunStatistics& run = runs[n];
        std::ranges::fill(run.MAXREC, 0.0);
        std::ranges::fill(run.MAXRECT, 0);
        std::ranges::fill(run.MAXDAY, 0.0);
        std::ranges::fill(run.MAXDAYT, 0);
        std::ranges::fill(run.openDaySum, 0.0);
        std::ranges::fill(run.dayAverages, 0.0);
        run.openDayHours = 0;
        run.dayHead = kDaySlots - 1;
        run.closedDays = 0;
        std::ranges::fill(run.quarterAverages, 0.0);
        run.quarterHours.fill(0);
        run.quarterHead = kQuarterSlots - 1;
    });
}

void PassStatistics::startYear(std::int32_t firstStamp, bool isFirst)
{
    shareOut(runs.size(), [&](std::size_t n, Scratch&) {
        RunStatistics& run = runs[n];
        run.HI100V.fill(-1.0);
        run.HI100.fill({});
        run.HI2V.fill(-1.0);
        run.HI2.fill({});
        std::ranges::fill(run.SMAX, SourceMaximum{});
        for (double& weight : run.weights.RUNSRCEM) {
            weight = std::max(weight, 0.0);
        }
        run.finiteTerms.clear();
        run.allTerms.clear();
        for (int s = 0; s < slotCount; ++s) {
            const double weight = run.weights.RUNSRCEM[s];
            const SlotTerm term{static_cast<std::size_t>(s) * receptorCount, weight};
            if (weight > 0) {
                run.finiteTerms.push_back(term);
            }
            run.allTerms.push_back(term);
        }
        run.MMAX = 0.0;
        run.RECNOM = 0;
        run.MJDAT = 0;
        run.M3MAX = 0.0;
        run.RECNOM3 = 0;
        run.M3JDAT = 0;
        std::ranges::fill(run.YAV, 0.0);
        run.yearHours = 0;
        run.EMAX = 0.0;
        run.EHMAX = 0;
        run.EREC = 0;
        std::ranges::fill(run.F, 0);
        std::ranges::fill(run.F24, 0);
        std::ranges::fill(run.EAV, 0.0);
        run.validRingHours = kEightHourSlots;
    });
    isFirstYear = isFirst;
    eightHourSlot = 0;
    if (isValidStamp(firstStamp)) {
        setClock(firstStamp);
    } else {
        clock.dayNumber = 1;
    }
    clock.hourOfDay = 0;
    openDay = clock.dayNumber;
}

void PassStatistics::setClock(std::int32_t stamp)
{
    const StampParts parts = splitStamp(stamp);
    clock.year = parts.year;
    clock.month = parts.month;
    clock.day = parts.day;
    clock.hourOfDay = parts.hour;
    clock.dayNumber = JULIAN(clock.year, clock.month, clock.day);
}

template <typename T>
void PassStatistics::addHour(int h, std::int32_t stamp, std::vector<T>& VAL)
{
    QueuedHour& hour = queueHour();
    hour.isSingle = std::is_same_v<T, float>;
    std::vector<T>& values = std::get<std::vector<T>&>(std::tie(hour.values, hour.singles));
    values.resize(VAL.size());
    values.swap(VAL);
    hour.isStamped = true;
    hour.h = h;
    hour.stamp = stamp;
    hour.isChunkFinite.resize(chunkCount());
    hour.chunkMaxima.resize(chunkCount() * slotCount);
    hour.eightHourSlot = eightHourSlot;
    setClock(stamp);
    if (closesDay()) {
        hour.closesDay = true;
        hour.close = closing(openDay);
        openDay = clock.dayNumber;
    }
    eightHourSlot = (eightHourSlot + 1) % kEightHourSlots;
    if (queued == batchSize) {
        workQueue();
    }
}

template void PassStatistics::addHour(int h, std::int32_t stamp, std::vector<double>& VAL);
template void PassStatistics::addHour(int h, std::int32_t stamp, std::vector<float>& VAL);

void PassStatistics::addMissingHour(std::int32_t clockStamp)
{
    setClock(clockStamp);
    if (closesDay()) {
        QueuedHour& hour = queueHour();
        hour.closesDay = true;
        hour.close = closing(openDay);
        openDay = clock.dayNumber;
        if (queued == batchSize) {
            workQueue();
        }
    }
}

void PassStatistics::endYear(bool convertExceedances)
{
    workQueue();
    const DayClose close = closing(clock.dayNumber);
    shareOut(runs.size(), [&](std::size_t n, Scratch& scratch) {
        RunStatistics& run = runs[n];
        closeDay(run, scratch, close, false);
        evaluateYear(run);
        if (convertExceedances) {
            makeCumulative(run.F);
            makeCumulative(run.F24);
        }
    });
}

// A day closes at hour 1 of a later day; every run closes the same day in the same hour.
bool PassStatistics::closesDay()
{
    if (clock.dayNumber <= openDay || clock.hourOfDay != 1) {
        return false;
    }
    const MonthDay closed = CALDAY(clock.year, openDay);
    clock.month = closed.month;
    clock.day = closed.day;
    return true;
}

PassStatistics::DayClose PassStatistics::closing(int dayNumber) const
{
    return {dayNumber, makeStamp(clock.year, clock.month, clock.day, 24), clock.year, clock.month,
            clock.day};
}

void PassStatistics::closeDay(RunStatistics& run, Scratch& scratch, const DayClose& close,
                              bool isRegularClose)
{
    const std::size_t nrec = receptorCount;
    const double divisor = std::max(run.openDayHours, kDailyHourFloor);
    run.dayHead = (run.dayHead + 1) % kDaySlots;
    double* TEMPDMAX = &run.dayAverages[run.dayHead * nrec];
    for (std::size_t r = 0; r < nrec; ++r) {
        TEMPDMAX[r] = run.openDaySum[r] / divisor;
    }

    double dayMaximum = -1.0;
    int dayReceptor = 0;
    if (run.weights.POI24 > 0) {
        countExceedances(TEMPDMAX, nrec, run.weights.POI24, run.F24.data(), scratch.bands.data());
    }
    for (std::size_t r = 0; r < nrec; ++r) {
        const double average = TEMPDMAX[r];
        if (average > run.MAXDAY[r]) {
            run.MAXDAY[r] = average;
            run.MAXDAYT[r] = close.stamp;
        }
        if (average > dayMaximum) {
            dayMaximum = average;
            dayReceptor = static_cast<int>(r) + 1;
        }
    }
    insertRank(run.HI2V, run.HI2, dayMaximum, {close.dayNumber, dayReceptor});

    run.closedDays = std::min(run.closedDays + 1, kDaySlots);
    if (!isRegularClose || !isFirstYear || close.dayNumber >= kDaySlots) {
        evaluateThirtyDays(run, scratch, close.dayNumber);
    }

    // The three-month ring takes the day's plain average; a day without hours has none.
    run.quarterHead = (run.quarterHead + 1) % kQuarterSlots;
    run.quarterHours[run.quarterHead] = run.openDayHours;
    double* quarterDay = &run.quarterAverages[run.quarterHead * nrec];
    for (std::size_t r = 0; r < nrec; ++r) {
        quarterDay[r] = run.openDayHours > 0 ? run.openDaySum[r] / run.openDayHours : 0.0;
    }
    if ((!isRegularClose || !isFirstYear || close.dayNumber >= kQuarterSlots)
        && isLastDay(close.month, close.day)) {
        evaluateThreeMonths(run, scratch, close);
    }
    std::ranges::fill(run.openDaySum, 0.0);
    run.openDayHours = 0;
}

// The mean of the last 30 closed days' averages; a ring not yet holding 30 closed days
// gives no value.
void PassStatistics::evaluateThirtyDays(RunStatistics& run, Scratch& scratch, int closedDayNumber)
{
    if (run.closedDays < kDaySlots) {
        return;
    }
    const Peak peak =
        windowMaximum(scratch, run.dayAverages.data(), kDaySlots, run.dayHead, kDaySlots);
    if (peak.value > run.MMAX) {
        run.MMAX = peak.value;
        run.RECNOM = peak.receptor;
        run.MJDAT = closedDayNumber;
    }
}

// The mean of the daily averages of the three months that end with the closed day; a
// window with a day that counted no hour gives no value.
void PassStatistics::evaluateThreeMonths(RunStatistics& run, Scratch& scratch, const DayClose& close)
{
    const int days = quarterDays(close.month, isLeapYear(close.year));
    for (int i = 0; i < days; ++i) {
        if (run.quarterHours[(run.quarterHead + kQuarterSlots - i) % kQuarterSlots] == 0) {
            return;
        }
    }
    const Peak peak = windowMaximum(scratch, run.quarterAverages.data(), kQuarterSlots,
                                    run.quarterHead, days);
    if (peak.value > run.M3MAX) {
        run.M3MAX = peak.value;
        run.RECNOM3 = peak.receptor;
        run.M3JDAT = close.dayNumber;
    }
}

// The mean over the newest days of a ring, summed oldest first, and the lowest receptor
// holding the highest mean.
Peak PassStatistics::windowMaximum(Scratch& scratch, const double* ring, int slots, int head, int days)
{
    const std::size_t nrec = receptorCount;
    std::vector<double>& work = scratch.work;
    std::ranges::fill(work, 0.0);
    for (int i = days - 1; i >= 0; --i) {
        const double* day = &ring[(head + slots - i) % slots * nrec];
        for (std::size_t r = 0; r < nrec; ++r) {
            work[r] += day[r];
        }
    }
    for (std::size_t r = 0; r < nrec; ++r) {
        work[r] /= days;
    }
    return firstPeak(work.data(), nrec, kMinusInfinity);
}

// Annual averages over the year's counted hours, and the highest of them above 0.
void PassStatistics::evaluateYear(RunStatistics& run)
{
    if (run.yearHours >= 1) {
        for (double& sum : run.YAV) {
            sum /= run.yearHours;
        }
    }
    const Peak peak = firstPeak(run.YAV.data(), run.YAV.size(), 0.0);
    run.YEARMAX = peak.value;
    if (peak.receptor > 0) {
        run.YEARREC = peak.receptor;
    }
}

void PassStatistics::hourOfRun(RunStatistics& run, Scratch& scratch, const QueuedHour& hour)
{
    const std::size_t nrec = receptorCount;
    const std::int32_t stamp = hour.stamp;
    const int h = hour.h;
    sourceMaxima(run, hour);
    const double* RECVEC = ringSlot(run, hour.eightHourSlot);

    // The maxima start at 0, so a value that raises one is never negative. The stamps go
    // first, while the maxima are still the old ones: each loop alone vectorises.
    double* openDaySum = run.openDaySum.data();
    double* YAV = run.YAV.data();
    double* MAXREC = run.MAXREC.data();
    std::int32_t* MAXRECT = run.MAXRECT.data();
#pragma omp simd
    for (std::size_t r = 0; r < nrec; ++r) {
        openDaySum[r] += RECVEC[r];
        YAV[r] += RECVEC[r];
        MAXRECT[r] = RECVEC[r] > MAXREC[r] ? stamp : MAXRECT[r];
    }
    double invalid = 0.0; // 1 once a value is negative or NaN
#pragma omp simd reduction(max : invalid)
    for (std::size_t r = 0; r < nrec; ++r) {
        MAXREC[r] = RECVEC[r] > MAXREC[r] ? RECVEC[r] : MAXREC[r];
        invalid = RECVEC[r] >= 0 ? invalid : 1.0;
    }
    run.validRingHours = invalid > 0 ? 0 : std::min(run.validRingHours + 1, kEightHourSlots);
    ++run.openDayHours;
    ++run.yearHours;

    if (run.weights.POI > 0) {
        countExceedances(RECVEC, nrec, run.weights.POI, run.F.data(), scratch.bands.data());
    }
    if (h >= kEightHourSlots && nrec > 0) {
        eightHourAverages(run, scratch, h);
    }
    const Peak hourMaximum = firstPeak(RECVEC, nrec, -1.0);
    insertRank(run.HI100V, run.HI100, hourMaximum.value, {h, hourMaximum.receptor});
}

// The highest weighted value of each named source this year; the earliest hour and the
// lowest receptor keep a tie. Rounding keeps the order of values times a positive weight,
// so in an hour of finite values the slot's maximum times the weight is the highest
// product, and only a source it raises needs the receptor scan.
void PassStatistics::sourceMaxima(RunStatistics& run, const QueuedHour& hour)
{
    const std::size_t nrec = receptorCount;
    for (std::size_t j = 0; j < run.SMAX.size(); ++j) {
        const int slot = run.weights.SRCCOR[j];
        if (slot <= 0) {
            continue;
        }
        const double weight = run.weights.RUNSRCEM[slot - 1];
        if (weight <= 0) {
            continue;
        }
        if (hour.isFinite && !(hour.slotMaxima[slot - 1] * weight > run.SMAX[j].value)) {
            continue;
        }
        const std::size_t offset = (slot - 1) * nrec;
        const Peak peak = hour.isSingle ? weightedPeak(&hour.singles[offset], nrec, weight)
                                        : weightedPeak(&hour.values[offset], nrec, weight);
        if (peak.value > run.SMAX[j].value) {
            run.SMAX[j] = {peak.value, peak.receptor};
        }
    }
}

// The mean of the ring's valid (non-negative) values, divided by at least 6. Slots are
// summed in ring order; adding +0 for an invalid hour leaves a sum as it is. While every
// value in the ring is valid the divisor is 8, and dividing by 8 is exactly multiplying by
// 1/8, which is much quicker.
void PassStatistics::eightHourAverages(RunStatistics& run, Scratch& scratch, int h)
{
    const std::size_t nrec = receptorCount;
    double* EAVT = scratch.work.data();
    if (run.validRingHours == kEightHourSlots) {
        eightHourMeans<true>(run.EAV.data(), nrec, EAVT);
    } else {
        eightHourMeans<false>(run.EAV.data(), nrec, EAVT);
    }
    const Peak peak = firstPeak(EAVT, nrec, run.EMAX);
    if (peak.receptor > 0) {
        run.EMAX = peak.value;
        run.EHMAX = h;
        run.EREC = peak.receptor;
    }
}

} // namespace tallyrun
