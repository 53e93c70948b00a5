#pragma once
// The rules a test's run judges by, without state: where levels begin in the stored
// readings, the uneven-settlement and settlement-ratio alarms, the stability of a level by
// the standard method, the next level's target and where a restored unloading stands.

#include "record/recordtypes.h"

#include <vector>

namespace testrun {

// Readings whose control loads differ by at most this belong to one level.
constexpr float kLevelTolerance = 0.1f;

// First reading of the level that ends at reading last.
int LevelFirst(const std::vector<Data_Struct>& data, int last);
// Last reading of the level before the newest reading's level; -1 for the first level.
int PreviousLevelLast(const std::vector<Data_Struct>& data);

// |largest / smallest| of the level settlements of the reported gauges exceeds allowed;
// a smallest settlement within (-0.002, 0.00001) counts as 0.01.
bool UnevenSettlement(const char present[16], const float values[16], const float previous[16], float allowed);

enum class RatioCheck { kFine, kNoGauges, kAlarm };
// This level's mean settlement against the previous level's; previousLevel null for the
// first level (always fine), beforePrevious null when the previous level was the first.
RatioCheck SettlementRatio(const char present[16], const float values[16], const float* previousLevel,
                           const float* beforePrevious, float ratioAllowed, float maxSettle);

// Reading number (0 = the level's first) falls on a positive multiple of 30 minutes of the
// level's schedule of loading intervals (from the ninth reading on every interval is the
// ninth entry). With 5, 10, 15, 15, 15, 30 ... these are the readings 3, 5, 6, 7 ...
bool IsHalfHourReading(int number, const int intervals[9]);
// Means of the reported gauges (|value| >= 0.001) at the half-hour readings of a level,
// oldest first; levelReadings is newest first and its newest (the live row) is left out.
// A reading where no gauge qualifies gives no mean.
std::vector<float> HalfHourMeans(const std::vector<Data_Struct>& levelReadings, const char present[16],
                                 const int intervals[9]);
// Stable hours counted over means two apart, restarting at an unstable one; stops once
// needed is reached.
int StableHours(const std::vector<float>& means, float threshold, int needed);

// Target of the next level: target + step, cut to the maximum unless unclamped.
int NextTarget(int target, float step, float maxLoad, bool unclamped);

// Where a restored test stands in its unloading: the last control load, the last drop of
// more than 0.1 and the number of such drops in a row back from the newest reading.
struct UnloadPlace {
    int load = 0;
    int step = 0;
    int level = 0;
};
UnloadPlace RestoredUnloadPlace(const std::vector<Data_Struct>& data);

// Readings back from the newest whose control loads differ by less than 0.1 from the one
// after them: how far a restored test had come in its level.
int RestoredLevelSteps(const std::vector<Data_Struct>& data);

} // namespace testrun
