#pragma once
// Calibration tables of the 16 gauges.

class CSensorSet {
public:
};
