#pragma once
// The statistics of every run of one pass, fed one hour at a time: weighted hourly
// concentrations, per-source hourly maxima, the top-100 hours, daily averages with the
// top-ten days and 30-day maxima, eight-hour averages and exceedance counts.
//
// Receptors, hour indexes and day numbers held in the tables are counted from 1, as the
// report prints them; 0 means "none".

#include "workerpool.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tallyrun {

// What one run brings to the pass: thresholds and the matched source weights.
struct RunWeights
{
    double POI = 0.0;   // 1-hour threshold
    double POI24 = 0.0; // 24-hour threshold
    // Per run source j: the file slot it matched (1-based), 0 when none.
    std::vector<int> SRCCOR;
    // Per file slot: the run's weight; below 0 for a slot no source of the run named.
    std::vector<double> RUNSRCEM;
};

struct RankEntry
{
    int time = 0;     // hour index (top-100) or day number (top-ten)
    int receptor = 0;
};

// The highest of a set of receptor values and the first receptor holding it.
struct Peak
{
    double value = 0.0;
    int receptor = 0; // 0 when no value qualifies
};

struct SourceMaximum
{
    double value = 0.0;
    int receptor = 0;
};

constexpr int kHourRanks = 100;
constexpr int kDayRanks = 10;
constexpr int kBands = 10;

// A slot summed into a run's concentrations: where its values start in an hour, and its weight.
struct SlotTerm
{
    std::size_t offset = 0;
    double weight = 0.0;
};

// One run's state. Per-receptor arrays are contiguous over receptors.
struct RunStatistics
{
    RunWeights weights;

    // Per year.
    std::vector<SourceMaximum> SMAX; // per run source j
    std::array<double, kHourRanks> HI100V{};
    std::array<RankEntry, kHourRanks> HI100{};
    std::array<double, kDayRanks> HI2V{};
    std::array<RankEntry, kDayRanks> HI2{};
    double MMAX = 0.0;
    int RECNOM = 0;
    int MJDAT = 0;
    double M3MAX = 0.0;
    int RECNOM3 = 0;
    int M3JDAT = 0;
    double EMAX = 0.0;
    int EHMAX = 0;
    int EREC = 0;
    // Annual sums of the year's counted hours; their averages after the year's end.
    std::vector<double> YAV;
    int yearHours = 0;
    double YEARMAX = 0.0;
    int YEARREC = 0; // kept from year to year while no annual average exceeds 0
    std::vector<std::int32_t> F;   // [receptor][band]: hours in band, cumulative after conversion
    std::vector<std::int32_t> F24; // [receptor][band]: days, likewise

    // Per pass.
    std::vector<double> MAXREC;
    std::vector<std::int32_t> MAXRECT;
    std::vector<double> MAXDAY;
    std::vector<std::int32_t> MAXDAYT;

    // Working state: the open day's sums, the ring of closed days' averages (newest at
    // dayHead), the eight-hour ring [slot][receptor].
    std::vector<double> openDaySum;
    int openDayHours = 0;
    std::vector<double> dayAverages; // [slot][receptor], 30 slots, 18-hour floor
    int dayHead = -1;
    int closedDays = 0; // closed days held in the ring, at most 30
    std::vector<double> quarterAverages; // [slot][receptor], 92 slots, plain averages
    std::array<int, 92> quarterHours{};  // hours counted in each slot's day
    int quarterHead = -1;
    std::vector<double> EAV;
    int validRingHours = 0; // the newest hours of EAV in which every receptor's value is valid
    // The slots summed in an hour, in slot order: in an hour of finite values, and in one
    // holding a NaN or -Inf. Set at each year's start.
    std::vector<SlotTerm> finiteTerms;
    std::vector<SlotTerm> allTerms;
};

// Whether the values hold a NaN, which no maximum would ever rank (float and double).
template <typename T>
bool holdsNaN(std::span<const T> values);

// Whether any of the values is not the netCDF fill value (float and double).
template <typename T>
bool holdsValue(std::span<const T> values);

class PassStatistics
{
public:
    // The runs are shared out among up to threads threads; every figure is the same for
    // any count, as each run's statistics are worked out in the same order by one thread.
    // Hours are queued and worked on in batches, so the threads meet once a batch.
    PassStatistics(int receptors, int sourceSlots, std::vector<RunWeights> runs,
                   std::size_t threads = 1);

    // Clears the pass-long maxima and the day ring.
    void startPass();
    // Year start. firstStamp is the hour of the year's first record (0 when it has none):
    // the first open day is that hour's day, so data that start mid-year open no empty first
    // day.
    void startYear(std::int32_t firstStamp, bool isFirstYear);
    // One stamped hour, h counted from 1 over the pass. VAL holds [slot][receptor]; values
    // above 9.0E36 count as 0. The values are taken: VAL is left with as many of no meaning.
    // VAL may hold doubles or floats: the figures of floats are those of the values widened
    // to doubles.
    template <typename T>
    void addHour(int h, std::int32_t stamp, std::vector<T>& VAL);
    // An hour whose stamp is the fill value (a calm or missing hour of the model), standing
    // for the hour clockStamp: the clock runs on, nothing is counted.
    void addMissingHour(std::int32_t clockStamp);
    // Closes the year's last day; with convertExceedances the band counts become cumulative.
    void endYear(bool convertExceedances);

    // Bytes of state per receptor and run (the pass-long and year arrays and the rings).
    static std::size_t bytesPerReceptorAndRun();
    // Hours queued before they are worked on; a reader ahead of the pass by as many keeps
    // the threads busy.
    std::size_t batchHours() const { return batchSize; }

    int runCount() const { return static_cast<int>(runs.size()); }
    const RunStatistics& run(int n) const { return runs[n]; }

private:
    struct Clock
    {
        int year = 0;
        int month = 0;
        int day = 0;
        int hourOfDay = 0;
        int dayNumber = 0;
    };

    // A closed day as the hour that closed it saw it.
    struct DayClose
    {
        int dayNumber = 0;
        std::int32_t stamp = 0; // hour 24 of the closed day
        int year = 0;
        int month = 0;
        int day = 0;
    };
    // A queued hour: a stamped hour with its values, or a missing hour that closes a day.
    struct QueuedHour
    {
        bool isStamped = false;
        int h = 0;
        std::int32_t stamp = 0;
        bool isFinite = true;
        int eightHourSlot = 0;
        bool closesDay = false;
        DayClose close;
        bool isSingle = false; // its values are in singles, else in values
        std::vector<double> values;
        std::vector<float> singles;
        std::vector<double> slotMaxima; // each slot's highest value, in an hour of finite values
        // Per receptor chunk: whether its values are finite, and its slots' highest values.
        std::vector<char> isChunkFinite;
        std::vector<double> chunkMaxima; // [chunk][slot]
    };
    // One thread's working arrays: a value and a band per receptor.
    struct Scratch
    {
        std::vector<double> work;
        std::vector<std::int32_t> bands;
    };
    QueuedHour& queueHour();
    std::size_t chunkCount() const;
    // Clears a chunk's fill values and finds whether it is finite and its slot maxima.
    void prepareChunk(QueuedHour& hour, std::size_t chunk) const;
    // Whether the hour is finite and its slot maxima, from its chunks'.
    void combineChunks(QueuedHour& hour) const;
    // Calls job for every index below count, side by side, each index on one thread with
    // that thread's arrays.
    void shareOut(std::size_t count, const std::function<void(std::size_t, Scratch&)>& job);
    // Each run's concentrations of the queued hour q.
    double* queuedConcentrations(std::size_t run, std::size_t q)
    {
        return &concentrations[(run * batchSize + q) * receptorCount];
    }
    void sumReceptorChunk(std::size_t q, std::size_t chunk);
    template <typename T>
    void sumRuns(const T* VAL, std::size_t q, std::size_t chunk, bool isFinite);
    // Works through the queued hours and empties the queue.
    void workQueue();
    void setClock(std::int32_t stamp);
    // Whether the hour just set on the clock closes the open day; if so, the clock's month
    // and day become the closed day's.
    bool closesDay();
    DayClose closing(int dayNumber) const;
    void closeDay(RunStatistics& run, Scratch& scratch, const DayClose& close, bool isRegularClose);
    void evaluateThirtyDays(RunStatistics& run, Scratch& scratch, int closedDayNumber);
    void evaluateThreeMonths(RunStatistics& run, Scratch& scratch, const DayClose& close);
    Peak windowMaximum(Scratch& scratch, const double* ring, int slots, int head, int days);
    void evaluateYear(RunStatistics& run);
    void hourOfRun(RunStatistics& run, Scratch& scratch, const QueuedHour& hour);
    void sourceMaxima(RunStatistics& run, const QueuedHour& hour);
    // The run's concentrations of an hour: its slot of the eight-hour ring.
    double* ringSlot(RunStatistics& run, int slot) const { return &run.EAV[slot * receptorCount]; }
    void eightHourAverages(RunStatistics& run, Scratch& scratch, int h);

    const int receptorCount;
    const int slotCount;
    std::vector<RunStatistics> runs;
    Clock clock;
    int openDay = 1;
    bool isFirstYear = true;
    int eightHourSlot = 0;
    std::size_t batchSize = 1;
    std::vector<QueuedHour> queue; // its first queued entries wait; the rest keep their buffers
    std::size_t queued = 0;
    std::vector<double> concentrations; // [run][queued hour][receptor]
    std::vector<Scratch> scratches; // one per thread
    std::unique_ptr<WorkerPool> pool; // none for one thread
};

} // namespace tallyrun
