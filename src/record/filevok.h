#pragma once
// Reader and writer of the fixed-width text test-data file.

class CFileVOK {
public:
};
