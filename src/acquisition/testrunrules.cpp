/*
 * Calculations on stored readings and gauge values that keep nothing between calls. LevelFirst
 * divides the readings into levels by control load, and PreviousLevelLast builds on it. The
 * settlement checks compare a level with earlier ones, HalfHourMeans yields the means that
 * StableHours counts over, and the last functions find the next target and the place of a restored
 * test. Readings run oldest first, except in HalfHourMeans.
 */
#include "acquisition/testrunrules.h"

#include <algorithm>
#include <cmath>

namespace testrun {

int LevelFirst(const std::vector<Data_Struct>& data, int last)
{
    if (last < 0 || last >= int(data.size())) return -1;
    int first = last;
    // Compares with reading last, not with the neighbour, so a slow drift cannot stretch a level:
    // loads 100, 100.06, 100.12 with last = 2 give 1.
    while (first > 0 && std::fabs(data[size_t(first - 1)].control - data[size_t(last)].control) <= kLevelTolerance)
        --first;
    return first;
}

int PreviousLevelLast(const std::vector<Data_Struct>& data)
{
    if (data.empty()) return -1;
    return LevelFirst(data, int(data.size()) - 1) - 1;
}

bool UnevenSettlement(const char present[16], const float values[16], const float previous[16], float allowed)
{
    float largest = 0.0f;
    float smallest = 99999.0f;
    for (int g = 0; g < 16; ++g) {
        if (!present[g]) continue;
        const float d = values[g] - previous[g];
        largest = std::max(largest, d);
        smallest = std::min(smallest, d);
    }
    // Keeps a near-zero settlement from blowing up the ratio: settlements 0.5 and 0 give 0.5 /
    // 0.01 = 50.
    if (smallest > -0.002f && smallest < 0.00001f) smallest = 0.01f;
    return std::fabs(largest / smallest) > allowed;
}

RatioCheck SettlementRatio(const char present[16], const float values[16], const float* previousLevel,
                           const float* beforePrevious, float ratioAllowed, float maxSettle)
{
    if (!previousLevel) return RatioCheck::kFine;
    int m = 0;
    float thisLevel = 0.0f, cumulative = 0.0f, lastLevel = 0.0f;
    for (int g = 0; g < 16; ++g) {
        if (!present[g]) continue;
        ++m;
        thisLevel += values[g] - previousLevel[g];
        cumulative += values[g];
        // Without a level before the previous one, its settlement counts from zero.
        lastLevel += previousLevel[g] - (beforePrevious ? beforePrevious[g] : 0.0f);
    }
    if (m == 0) return RatioCheck::kNoGauges;
    thisLevel /= float(m);
    cumulative /= float(m);
    lastLevel /= float(m);
    // A previous level without settlement: any settlement now is an unbounded ratio.
    const bool ratioReached = lastLevel == 0.0f ? thisLevel > 0.0f : ratioAllowed <= thisLevel / lastLevel;
    // Both limits must be met. With means of 10 now and 2 before, a ratio of 5 reaches an allowed
    // 5, but a cumulative mean equal to maxSettle raises no alarm.
    return ratioReached && cumulative > maxSettle ? RatioCheck::kAlarm : RatioCheck::kFine;
}

bool IsHalfHourReading(int number, const int intervals[9])
{
    long minutes = 0;
    // Adds the intervals before the reading: with 5, 10, 15, 15, reading 3 lies at 30 minutes and
    // counts, reading 4 at 45 does not.
    for (int i = 0; i < number; ++i) minutes += intervals[std::min(i, 8)];
    return minutes > 0 && minutes % 30 == 0;
}

std::vector<float> HalfHourMeans(const std::vector<Data_Struct>& levelReadings, const char present[16],
                                 const int intervals[9])
{
    std::vector<float> means;
    const int count = int(levelReadings.size());
    // Oldest first, without the newest (the live row).
    for (int number = 0; number + 1 < count; ++number) {
        if (!IsHalfHourReading(number, intervals)) continue;
        // Turns the oldest-first number into a newest-first index: of 5 readings, number 3 is at
        // index 1.
        const Data_Struct& r = levelReadings[size_t(count - 1 - number)];
        float sum = 0.0f;
        int n = 0;
        for (int g = 0; g < 16; ++g) {
            if (!present[g] || std::fabs(r.gauge[g]) < 0.001f) continue;
            sum += r.gauge[g];
            ++n;
        }
        if (n > 0) means.push_back(sum / float(n));
    }
    return means;
}

int StableHours(const std::vector<float>& means, float threshold, int needed)
{
    int count = 0;
    // Means 1.00, 1.20, 1.05, 1.22 with threshold 0.1 differ by 0.05 and 0.02 two apart, which
    // counts 2 if needed allows it.
    for (size_t i = 2; i < means.size() && count < needed; ++i)
        count = std::fabs(means[i] - means[i - 2]) < threshold ? count + 1 : 0;
    return count;
}

int NextTarget(int target, float step, float maxLoad, bool unclamped)
{
    // The step loses its fraction: 200 with step 50.9 gives 250, or 240 under a maximum of 240.
    const int next = target + static_cast<int>(step);
    return unclamped ? next : std::min(next, static_cast<int>(maxLoad));
}

UnloadPlace RestoredUnloadPlace(const std::vector<Data_Struct>& data)
{
    UnloadPlace place;
    if (data.empty()) return place;
    place.load = static_cast<int>(data.back().control);
    bool stepFound = false;
    bool counting = true;
    // Walks back from the newest reading. Loads 100, 200, 300, 200, 100 give load 100, step 100
    // and level 2. If a rise comes first, level stays 0 but the search for a step goes on.
    for (size_t i = data.size() - 1; i > 0; --i) {
        const float drop = data[i - 1].control - data[i].control;
        if (drop > kLevelTolerance) {
            if (!stepFound) {
                place.step = static_cast<int>(drop);
                stepFound = true;
            }
            if (counting) ++place.level;
        } else if (-drop > kLevelTolerance) {
            counting = false;
            if (stepFound) break;
        }
    }
    return place;
}

int RestoredLevelSteps(const std::vector<Data_Struct>& data)
{
    int k = 0;
    for (size_t i = data.size(); i >= 2; --i) {
        // Ends at the first change of load: 100, 200, 200, 200 gives 2.
        if (std::fabs(data[i - 1].control - data[i - 2].control) >= kLevelTolerance) break;
        ++k;
    }
    return k;
}

} // namespace testrun
