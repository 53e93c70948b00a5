#pragma once
// Byte layout of the binary test-data file: the current ".VOK"/".ORG" layout and the two
// older acquisition layouts. Offsets and sizes in bytes; the current layout is little-endian.

#include <QByteArray>

namespace orglayout {

// ---- current layout, fixed part
inline constexpr int kHeaderText = 0, kHeaderTextSize = 40;
inline constexpr int kTestType = 40;
inline constexpr int kProjectName = 44;
inline constexpr int kPileNo = 124;
inline constexpr int kLongitude = 204;  // f32: the layout leaves the encoding open
inline constexpr int kLatitude = 208;   // f32
inline constexpr int kDesignCapacity = 212;
inline constexpr int kPileLength = 216;
inline constexpr int kPileDiameter = 220;
inline constexpr int kPlateShape = 224;
inline constexpr int kPlateArea = 228;
inline constexpr int kJackNo = 232;
inline constexpr int kDispSensorNo = 312;
inline constexpr int kPressSensorNo = 392;
inline constexpr int kTestingUnit = 472;
inline constexpr int kTestingUnit2 = 552;   // a second copy, skipped on reading
inline constexpr int kTestDate = 632;
inline constexpr int kStartTime = 640;
inline constexpr int kZero648 = 648, kZero648Size = 20;
inline constexpr int kUpperPileLength = 668;
inline constexpr int kPileModulus = 672;
inline constexpr int kConcreteDensity = 676;
inline constexpr int kResistanceRatio = 680;
inline constexpr int kMiddlePileLength = 684;
inline constexpr int kZero688 = 688, kZero688Size = 10;
inline constexpr int kLevelSettleRatio = 698;
inline constexpr int kUnevenSettleRatio = 702;
inline constexpr int kMaxLoadingTime = 706;
inline constexpr int kMaxSettle = 710;
inline constexpr int kMaxLoad = 714;
inline constexpr int kFirstLoad = 718;
inline constexpr int kLoadDropAllowed = 722;
inline constexpr int kLoadLevels = 726;
inline constexpr int kUnloadLevels = 730;
inline constexpr int kStandard = 734;
inline constexpr int kLoadInterval = 738;     // i32[9]
inline constexpr int kZero774 = 774;          // 4 zero bytes
inline constexpr int kUnloadInterval = 778;   // i32[9]
inline constexpr int kZero814 = 814;          // 4 zero bytes
inline constexpr int kUnloadTime = 818;
inline constexpr int kLastUnloadTime = 822;
inline constexpr int kStableCount = 826;
inline constexpr int kStablePeriod = 830;
inline constexpr int kStableSettle = 834;
inline constexpr int kFastLoad = 838;          // u8
inline constexpr int kHoldTime = 839;          // i32, unaligned
inline constexpr int kPressureShieldOn = 843;  // u8
inline constexpr int kPressureShield = 844;
inline constexpr int kCustomLoads = 848;       // u8
inline constexpr int kCustomLoad = 849;        // f32[20]
inline constexpr int kCustomUnload = 929;      // f32[10]
inline constexpr int kCustomUnload2 = 969;     // f32[10], a second copy, skipped on reading
inline constexpr int kPressureCoef = 1009;
inline constexpr int kAdHigh = 1013;
inline constexpr int kAdLow = 1017;
inline constexpr int kSensorRatedPa = 1021;
inline constexpr int kJackRatedPa = 1025;
inline constexpr int kJackRatedForce = 1029;
inline constexpr int kJackCount = 1033;
inline constexpr int kOilSlope = 1037;
inline constexpr int kOilOffset = 1041;
inline constexpr int kCalPa = 1045;            // f32[10]
inline constexpr int kCalStress = 1085;        // f32[10]
inline constexpr int kJackA = 1125;            // f32[5], then 20 zero bytes
inline constexpr int kJackB = 1165;
inline constexpr int kJackForce = 1205;
inline constexpr int kMeasLoad = 1245;
inline constexpr int kShownLoad = 1285;
inline constexpr int kPerJackZeroSize = 20;
// The block after the displayed loads keeps, in its first four bytes, the measured-load
// factor that the stored loads carry (0 for none); older files have zeros there.
inline constexpr int kLoadFactorSize = 4;
inline constexpr int kConvMethod = 1325;
inline constexpr int kStandardCode = 1329;
inline constexpr int kLoadStep = 1369;
inline constexpr int kLoadUnitChoice = 1373;   // u8
inline constexpr int kZero1374 = 1374, kZero1374Size = 55;
inline constexpr int kGaugePresent = 1429;     // u8[16]: the enable flags, read as present
inline constexpr int kGaugeSettlement = 1445;  // u8[16]
inline constexpr int kGaugeEnable = 1461;      // u8[16]
inline constexpr int kSensorValue = 1477;      // f32[16]
inline constexpr int kOverRange = 1541;
inline constexpr int kZero1545 = 1545, kZero1545Size = 2;
inline constexpr int kDirection = 1547;        // u8[16]
inline constexpr int kZero1563 = 1563, kZero1563Size = 82;
inline constexpr int kTail = 1645;

// ---- ".VOK" tail
inline constexpr int kVokDeviceNo = 1645;
inline constexpr int kVokArchiveNo = 1665;
inline constexpr int kVokTailSize = 40;

// ---- ".ORG" tail
inline constexpr int kOrgCommandVariant = 1645;  // u8
inline constexpr int kOrgGaugeAdjust = 1646;     // f32[16]
inline constexpr int kOrgStartMode = 1710;       // u8
inline constexpr int kOrgTestRun = 1711;         // u8
inline constexpr int kOrgLoadSpeed = 1712;
inline constexpr int kOrgTopUpSpeed = 1716;
inline constexpr int kOrgZero1720Size = 3;
inline constexpr int kOrgDeviceNo = 1723;
inline constexpr int kOrgArchiveNo = 1743;
inline constexpr int kOrgZero1763Size = 7;
inline constexpr int kOrgTailSize = 125;

inline constexpr int kVokReadings = kTail + kVokTailSize;  // 1685
inline constexpr int kOrgReadings = kTail + kOrgTailSize;  // 1770

inline constexpr int kTimeText = 8;        // hh:mm:ss
inline constexpr int kLogText = 30;
inline constexpr int kGauges = 16;
inline constexpr int kReadingBytes = 84;   // per reading in the readings block
inline constexpr int kLogEntryBytes = 47;  // per entry in the log block
inline constexpr float kNoReading = -6666.0f;

// Counts the readers accept at most (checked against the file size too).
inline constexpr int kMaxReadings = 9999999;
inline constexpr int kMaxOldReadings = 100000;
inline constexpr int kMaxLogEntries = 100000;

// ---- line-header layout
inline constexpr int kHeadLines = 15, kHeadLineBytes = 80;
inline constexpr int kHeadBlock = kHeadLines * kHeadLineBytes;  // 1200
inline constexpr int kOldReadingBytes = 80;                      // 4 + 8 + 4 + 64 per reading
inline constexpr int kOldLogEntryBytes = 47;                     // 1 + 30 + 8 + 4 + 4
inline constexpr int kSnapshotBytes = 336;

// ---- packed layout (big-endian floats, BCD dates)
inline constexpr int kPackedUnit = 0, kPackedProject = 9, kPackedPileNo = 18, kPackedText4 = 27;
inline constexpr int kPackedTextSize = 9;
inline constexpr int kPackedKind = 36;
inline constexpr int kPackedPileLength = 37, kPackedPileDiameter = 46;
inline constexpr int kPackedPlateArea = 55, kPackedDesignCapacity = 59;
inline constexpr int kPackedFloats = 63;   // 10 f32, unused
inline constexpr int kPackedByte105 = 105;
inline constexpr int kPackedDate = 106, kPackedTime = 109;
inline constexpr int kPackedByte112 = 112, kPackedGaugeMask = 113, kPackedByte114 = 114;
inline constexpr int kPackedHeader = 128;
inline constexpr int kPackedRecord = 69;
inline constexpr int kPackedRecControl = 0, kPackedRecTime = 4, kPackedRecLoad = 7, kPackedRecGauges = 11;
inline constexpr int kPackedGauges = 8;

inline const QByteArray kBrand = "VOK";
inline const QByteArray kModelStem = "QK";
inline const QByteArray kFormatDate = "20121105";

} // namespace orglayout
